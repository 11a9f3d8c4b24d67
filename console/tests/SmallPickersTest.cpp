/*
 * Checks the modal pickers for a time range, a single day and a label, energy or environment text,
 * both through their Execute functions and on dialogs built directly. An Execute call blocks until
 * its dialog closes, so such a test first queues a callback with whenShown, which fills in the
 * dialog and closes it from inside. The test then compares the return value and the caller's
 * variables with what was entered. The fixture registers a fake data source with the application,
 * whose record of reads shows when stored values are fetched.
 */
#include "DataInterfaceStub.h"
#include "LumaroApplication.h"
#include "NullableDateEdit.h"
#include "ScriptedMessageService.h"
#include "TFmInputLabelEnergyEnvironment.h"
#include "TFmSelProjectTimeGridDate.h"
#include "TFmTimeRound.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

namespace {

using Kind = TFmInputLabelEnergyEnvironment::Kind;

// With the time left out this gives midnight, so at(2024, 3, 1) also serves as the plain day that
// the date editors return.
TDateTime at(int y, int m, int d, int h = 0, int min = 0, int s = 0)
{
    return DateTimeUtils::encodeDateTime(y, m, d, h, min, s);
}

// Runs work on the dialog of type D once it is shown modally.
template <typename D>
void whenShown(std::function<void(D *)> work)
{
    // Must be queued before the blocking Execute call: the zero timer fires only when an event
    // loop runs, which here is the dialog's own. The callback is copied into the timer because
    // whenShown returns before it runs. It has to close the dialog, or the Execute call never
    // returns.
    QTimer::singleShot(0, [work] {
        auto *dialog = qobject_cast<D *>(QApplication::activeModalWidget());
        // A failed ASSERT leaves only this lambda, not the test that queued it.
        ASSERT_NE(dialog, nullptr);
        work(dialog);
    });
}

// Stored value lists by kind; counts the reads.
class DistinctValuesData : public DataInterfaceStub
{
public:
    // Each string holds one value per line, with CRLF after each, as the tests below fill them.
    QString labels, energies, environments;
    // Keeps the order of the calls as well as their number, so one comparison shows both which
    // list was read and how often.
    QStringList reads;

    void GetDistinctLabelTag(QString &values) override
    {
        reads << QStringLiteral("label");
        values = labels;
    }
    void GetDistinctEnergy(QString &values) override
    {
        reads << QStringLiteral("energy");
        values = energies;
    }
    void GetDistinctEnvironment(QString &values) override
    {
        reads << QStringLiteral("environment");
        values = environments;
    }
};

// The application is given a bare pointer to the data member, so TearDown takes it back before the
// fixture and its data are destroyed.
class SmallPickers : public ::testing::Test
{
protected:
    void SetUp() override { LumaroApplication::setDataInterface(&data); }
    void TearDown() override { LumaroApplication::setDataInterface(nullptr); }

    DistinctValuesData data;
    ScriptedMessageService script;
};

// Returns the entries in list order, so comparisons with it also check the order of presets and
// added values.
QStringList items(const QComboBox *combo)
{
    QStringList list;
    for (int i = 0; i < combo->count(); ++i)
        list << combo->itemText(i);
    return list;
}

} // namespace

// CheckRange returns an empty text for an accepted range and the message otherwise. In the last
// case the end is just one second before the begin, yet it falls on the previous day and is
// refused.
TEST(TimeRound, ChecksRefuseAnEndDayBeforeTheBeginDay)
{
    const QString endBeforeBegin = QStringLiteral("结束时间不能早于起始时间");
    const struct
    {
        TDateTime begin, end;
        QString failure;
    } cases[] = {
        {at(2024, 3, 1), at(2024, 3, 31), QString()},
        {at(2024, 3, 1), at(2024, 3, 1), QString()},
        {at(2024, 3, 1, 18), at(2024, 3, 1, 8), QString()}, // days count, not times
        {at(2024, 3, 2), at(2024, 3, 1), endBeforeBegin},
        {at(2025, 1, 1), at(2024, 12, 31, 23, 59, 59), endBeforeBegin},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TFmTimeRound::CheckRange(c.begin, c.end), c.failure)
            << DateTimeUtils::toIsoText(c.begin).toStdString() << " " << DateTimeUtils::toIsoText(c.end).toStdString();
}

// The caller passes 10:30 and 07:00, but the editors show bare days and the times do not come
// back. The begin becomes midnight and the end 23:59:59, so the whole end day belongs to the
// range, even when both days are the same.
TEST_F(SmallPickers, TimeRoundHandsBackTheBeginDayAndTheEndOfTheEndDay)
{
    const struct
    {
        QDate begin, end;
        TDateTime beginDT, endDT;
    } cases[] = {
        {{2024, 3, 1}, {2024, 3, 31}, at(2024, 3, 1), at(2024, 3, 31, 23, 59, 59)},
        {{2024, 2, 29}, {2024, 2, 29}, at(2024, 2, 29), at(2024, 2, 29, 23, 59, 59)},
        {{2023, 12, 31}, {2024, 1, 1}, at(2023, 12, 31), at(2024, 1, 1, 23, 59, 59)},
    };
    for (const auto &c : cases) {
        whenShown<TFmTimeRound>([&c](TFmTimeRound *dialog) {
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("时间范围"));
            EXPECT_EQ(dialog->edtBegTime()->date(), at(2020, 5, 6)); // shows the caller's days
            EXPECT_EQ(dialog->edtEndTime()->date(), at(2020, 5, 9));
            dialog->edtBegTime()->setDate(DateTimeUtils::fromDate(c.begin));
            dialog->edtEndTime()->setDate(DateTimeUtils::fromDate(c.end));
            dialog->accept();
        });
        TDateTime begin = at(2020, 5, 6, 10, 30);
        TDateTime end = at(2020, 5, 9, 7);
        ASSERT_TRUE(ExecuteTimeRound(begin, end, nullptr));
        EXPECT_EQ(DateTimeUtils::toQDateTime(begin), DateTimeUtils::toQDateTime(c.beginDT));
        EXPECT_EQ(DateTimeUtils::toQDateTime(end), DateTimeUtils::toQDateTime(c.endDT));
        // Compares the raw value as well, so the end must equal what endOfDay gives and not merely
        // match after conversion to QDateTime.
        EXPECT_EQ(end, DateTimeUtils::endOfDay(DateTimeUtils::fromDate(c.end)));
    }
    EXPECT_TRUE(script.texts().isEmpty());
}

// The first accept is refused with a message and leaves the dialog open; only the second, with
// both days on 10 March, lets the Execute call return. The checks between the two therefore have
// to run inside the callback.
TEST_F(SmallPickers, TimeRoundKeepsItsDaysOpenWhenTheEndIsBeforeTheBegin)
{
    whenShown<TFmTimeRound>([this](TFmTimeRound *dialog) {
        dialog->edtBegTime()->setDate(at(2024, 3, 10));
        dialog->edtEndTime()->setDate(at(2024, 3, 9));
        dialog->accept();
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(script.texts(), QStringList{QStringLiteral("结束时间不能早于起始时间")});
        EXPECT_EQ(dialog->edtBegTime()->date(), at(2024, 3, 10)); // entries kept
        dialog->edtEndTime()->setDate(at(2024, 3, 10));
        dialog->accept();
    });
    TDateTime begin = at(2024, 1, 1);
    TDateTime end = at(2024, 1, 2);
    ASSERT_TRUE(ExecuteTimeRound(begin, end, nullptr));
    EXPECT_EQ(begin, at(2024, 3, 10));
    EXPECT_EQ(end, at(2024, 3, 10, 23, 59, 59));
}

// The editors are changed before closing, so unchanged variables prove that the edits were
// dropped. The times 09:15 and 17:00 matter too: an accepted dialog would have replaced them.
TEST_F(SmallPickers, CancelLeavesTheCallersDatesAlone)
{
    // Both ways out count as cancelling: rejecting the dialog and closing its window.
    const std::function<void(QDialog *)> closers[] = {
        [](QDialog *dialog) { dialog->reject(); },
        [](QDialog *dialog) { dialog->close(); },
    };
    for (const auto &close : closers) {
        whenShown<TFmTimeRound>([&close](TFmTimeRound *dialog) {
            dialog->edtBegTime()->setDate(at(2030, 1, 1));
            dialog->edtEndTime()->setDate(at(2030, 2, 1));
            close(dialog);
        });
        TDateTime begin = at(2024, 3, 1, 9, 15);
        TDateTime end = at(2024, 3, 5, 17);
        EXPECT_FALSE(ExecuteTimeRound(begin, end, nullptr));
        EXPECT_EQ(begin, at(2024, 3, 1, 9, 15));
        EXPECT_EQ(end, at(2024, 3, 5, 17));

        whenShown<TFmSelProjectTimeGridDate>([&close](TFmSelProjectTimeGridDate *dialog) {
            dialog->de1()->setDate(at(2030, 1, 1));
            close(dialog);
        });
        TDateTime date = at(2024, 3, 1, 9, 15);
        EXPECT_FALSE(ExecuteSelProjectTimeGridDate(date, nullptr));
        EXPECT_EQ(date, at(2024, 3, 1, 9, 15));
    }
}

// The 09:15 of the caller's value is lost on OK: the result is midnight of the chosen day.
TEST_F(SmallPickers, DatePickerShowsTheCallersDayAndHandsBackTheChosenOne)
{
    whenShown<TFmSelProjectTimeGridDate>([](TFmSelProjectTimeGridDate *dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("选择日期"));
        EXPECT_EQ(dialog->de1()->date(), at(2024, 3, 1));
        dialog->de1()->setDate(at(2033, 12, 22));
        dialog->accept();
    });
    TDateTime date = at(2024, 3, 1, 9, 15);
    ASSERT_TRUE(ExecuteSelProjectTimeGridDate(date, nullptr));
    EXPECT_EQ(date, at(2033, 12, 22));
}

// The steps run in order on the same editor, so each expected day may come from an earlier step.
// After 20331222 is taken, the unreadable text and the blanks both fall back to 2033-12-22.
TEST_F(SmallPickers, PickerDateEditorsTakeTypedDaysAndCannotBeEmptied)
{
    TFmTimeRound range;
    TFmSelProjectTimeGridDate day;
    NullableDateEdit *const edits[] = {range.edtBegTime(), range.edtEndTime(), day.de1()};
    const struct
    {
        QString typed;
        TDateTime shown;
    } steps[] = {
        {QStringLiteral("2024-2-29"), at(2024, 2, 29)},
        {QString(), at(2024, 2, 29)}, // emptied: the last day comes back
        {QStringLiteral("20331222"), at(2033, 12, 22)},
        {QStringLiteral("不是日期"), at(2033, 12, 22)},
        {QStringLiteral("  "), at(2033, 12, 22)},
    };
    for (NullableDateEdit *edit : edits) {
        EXPECT_TRUE(edit->clearButton()->isHidden()) << edit->objectName().toStdString();
        for (const auto &step : steps) {
            edit->setText(step.typed);
            edit->commitText();
            EXPECT_EQ(edit->date(), step.shown) << edit->objectName().toStdString() << " " << step.typed.toStdString();
        }
        // Clearing by code is held to the same rule as emptying the text: the last valid day
        // stays.
        edit->clearValue();
        EXPECT_EQ(edit->date(), at(2033, 12, 22));
    }
}

// The kind is set before PrepareKind, which the caption and the visible combo are then checked
// against.
TEST_F(SmallPickers, EachKindShowsItsCaptionAndItsOwnCombo)
{
    const struct
    {
        Kind kind;
        QString caption;
        QStringList presets;
    } cases[] = {
        {Kind::Label, QStringLiteral("标签"),
         {"VIP", "策略", "电话", "橙色类别", "红色类别", "蓝色类别", "绿色类别", "紫色类别"}},
        {Kind::Energy, QStringLiteral("精力"), {"放松", "集中", "一般", "专注"}},
        {Kind::Environment, QStringLiteral("环境"), {"办公室", "餐厅", "电脑", "家里", "外出"}},
    };
    for (const auto &c : cases) {
        TFmInputLabelEnergyEnvironment dialog;
        dialog.setKind(c.kind);
        dialog.PrepareKind();
        EXPECT_EQ(dialog.windowTitle(), c.caption);
        EXPECT_EQ(dialog.lblCaption()->text(), c.caption);
        // The dialog is never shown, so isVisible would be false for each combo; isVisibleTo tells
        // whether it would appear along with the dialog.
        for (Kind other : {Kind::Label, Kind::Energy, Kind::Environment})
            EXPECT_EQ(dialog.combo(other)->isVisibleTo(&dialog), other == c.kind) << c.caption.toStdString();
        EXPECT_EQ(items(dialog.combo(c.kind)), c.presets);
        EXPECT_TRUE(dialog.value().isEmpty());
    }
    EXPECT_TRUE(data.reads.isEmpty()); // nothing read before the list drops down
}

// A stored value is added only if neither a preset nor an earlier stored value matches it,
// ignoring case. So "vip" is dropped because of the preset "VIP", and of "Office" and "OFFICE" the
// first spelling stays.
TEST_F(SmallPickers, StoredValuesFollowThePresetsOnceWithoutRegardToCase)
{
    data.labels = QStringLiteral("vip\r\n客户\r\n");
    data.energies = QStringLiteral("集中\r\n疲惫\r\n");
    data.environments = QStringLiteral("Office\r\nOFFICE\r\n外出\r\n");
    const struct
    {
        Kind kind;
        QString read;
        QStringList added;
    } cases[] = {
        {Kind::Label, QStringLiteral("label"), {"客户"}},
        {Kind::Energy, QStringLiteral("energy"), {"疲惫"}},
        {Kind::Environment, QStringLiteral("environment"), {"Office"}},
    };
    for (const auto &c : cases) {
        data.reads.clear();
        TFmInputLabelEnergyEnvironment dialog;
        dialog.setKind(c.kind);
        dialog.PrepareKind();
        QComboBox *combo = dialog.combo(c.kind);
        // Typed before the list is filled, to show that adding the stored values does not replace
        // the user's text.
        combo->setEditText(QStringLiteral("typed"));
        // Dropping the list down triggers the read; the second round shows that it neither reads
        // again nor adds the values twice.
        combo->showPopup();
        combo->hidePopup();
        combo->showPopup();
        combo->hidePopup();
        EXPECT_EQ(data.reads, QStringList{c.read}); // read once, only its own kind
        EXPECT_EQ(items(combo), TFmInputLabelEnergyEnvironment::PresetValues(c.kind) + c.added);
        EXPECT_EQ(dialog.value(), QStringLiteral("typed"));
    }
}

// OK hands back whatever was typed, whether or not it is a preset. An empty text counts as an
// answer and replaces "before", whereas cancelling leaves "before" in place and returns false.
TEST_F(SmallPickers, LabelPickersHandBackTheTextOnOkAndNothingOnCancel)
{
    using Execute = bool (*)(QString &, QWidget *);
    const struct
    {
        Execute execute;
        Kind kind;
        QString typed;
        bool ok;
        QString value;
    } cases[] = {
        {ExecuteInputLabelTag, Kind::Label, QStringLiteral("电话"), true, QStringLiteral("电话")},
        {ExecuteInputEnergy, Kind::Energy, QStringLiteral("随便写的"), true, QStringLiteral("随便写的")},
        {ExecuteInputEnvironment, Kind::Environment, QString(), true, QString()},
        {ExecuteInputEnvironment, Kind::Environment, QStringLiteral("家里"), false, QStringLiteral("before")},
    };
    for (const auto &c : cases) {
        whenShown<TFmInputLabelEnergyEnvironment>([&c](TFmInputLabelEnergyEnvironment *dialog) {
            // Shows that each of the three functions opens the shared dialog with its own kind.
            EXPECT_EQ(dialog->kind(), c.kind);
            dialog->combo(c.kind)->setEditText(c.typed);
            if (c.ok)
                dialog->accept();
            else
                dialog->reject();
        });
        QString value = QStringLiteral("before");
        EXPECT_EQ(c.execute(value, nullptr), c.ok);
        EXPECT_EQ(value, c.value);
    }
}
