/*
 * Checks the dialog that picks a day, a kind of journal entry and a title, both as a plain object
 * and through the modal call ExecuteSelDate. That call returns only when the dialog has closed, so
 * the modal tests schedule their steps with whenShown first, and those steps have to end the
 * dialog with accept or reject. Expected titles contain formatted dates, so the fixture fixes the
 * default locale and puts the old one back.
 */
#include "LunarMonthCalendar.h"
#include "ScriptedMessageService.h"
#include "TFmSelDate.h"

#include <QApplication>
#include <QButtonGroup>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

namespace {

using Kind = TFmSelDate::Kind;

TDateTime day(int y, int m, int d)
{
    return DateTimeUtils::fromDate(QDate(y, m, d));
}

// Dates read as the suite shows them: the Chinese short date.
class SelDate : public ::testing::Test
{
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China)); }
    void TearDown() override { QLocale::setDefault(m_before); }

    ScriptedMessageService script;

private:
    // A default-constructed QLocale copies the current default. As a member it is initialised
    // before SetUp changes that default.
    QLocale m_before;
};

// Call it before opening the dialog: the zero timer fires once the dialog's own event loop runs.
// The timer keeps a copy of work, and ASSERT_NE leaves only the lambda, so work is skipped if
// another window is modal.
void whenShown(std::function<void(TFmSelDate *)> work)
{
    QTimer::singleShot(0, [work] {
        auto *dialog = qobject_cast<TFmSelDate *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        work(dialog);
    });
}

} // namespace

// An ISO week belongs to the year that holds its Thursday. 2021-01-01 is a Friday whose Thursday
// is 2020-12-31, hence week 53; the Thursday after Monday 2024-12-30 is 2025-01-02, hence week 1.
// The quarter cases sit on the first and last days, where an error of one month would show.
TEST_F(SelDate, TitleFollowsTheKindAndTheDay)
{
    const struct
    {
        Kind kind;
        QDate day;
        QString title;
    } cases[] = {
        {Kind::Day, {2021, 1, 1}, QStringLiteral("日记2021/1/1")},
        {Kind::Day, {2024, 12, 31}, QStringLiteral("日记2024/12/31")},
        {Kind::Week, {2021, 1, 1}, QStringLiteral("第53周周报")}, // ISO week 53 of 2020
        {Kind::Week, {2021, 1, 4}, QStringLiteral("第1周周报")},
        {Kind::Week, {2024, 12, 30}, QStringLiteral("第1周周报")}, // ISO week 1 of 2025
        {Kind::Month, {2021, 1, 31}, QStringLiteral("1月月报")},
        {Kind::Month, {2021, 12, 1}, QStringLiteral("12月月报")},
        {Kind::Season, {2021, 3, 31}, QStringLiteral("第一季度季报")},
        {Kind::Season, {2021, 4, 1}, QStringLiteral("第二季度季报")},
        {Kind::Season, {2021, 6, 30}, QStringLiteral("第二季度季报")},
        {Kind::Season, {2021, 9, 30}, QStringLiteral("第三季度季报")},
        {Kind::Season, {2021, 10, 1}, QStringLiteral("第四季度季报")},
        {Kind::Season, {2021, 12, 31}, QStringLiteral("第四季度季报")},
        {Kind::Year, {2020, 12, 31}, QStringLiteral("2020年终总结")},
        {Kind::NoKind, {2021, 1, 1}, QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TFmSelDate::ProposedTitle(c.kind, c.day), c.title) << c.day.toString(Qt::ISODate).toStdString();
}

TEST_F(SelDate, OkNeedsOneKindChecked)
{
    const QString none = QStringLiteral("请选择一种日记(日记、周报、月报、季报、年终总结)");
    const struct
    {
        Kind kind;
        QString failure;
    } cases[] = {
        {Kind::NoKind, none}, {Kind::Day, QString()}, {Kind::Week, QString()},
        {Kind::Month, QString()}, {Kind::Season, QString()}, {Kind::Year, QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TFmSelDate::CheckKind(c.kind), c.failure) << c.kind;

    // The first accept has to be refused with one message and the dialog left open. Choosing Month
    // lets the second accept end the modal call.
    whenShown([this, none](TFmSelDate *dialog) {
        dialog->setKind(Kind::NoKind);
        EXPECT_EQ(dialog->checkedKind(), Kind::NoKind);
        dialog->accept();
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(script.texts(), QStringList{none});
        dialog->kindButton(Kind::Month)->click();
        dialog->accept();
    });
    TDateTime date = day(2021, 5, 20);
    QString title;
    ASSERT_TRUE(ExecuteSelDate(date, title));
    EXPECT_EQ(title, QStringLiteral("5月月报"));
}

TEST_F(SelDate, TheProposedTitleReplacesATypedOneOnEveryDateChangeAndKindClick)
{
    TFmSelDate dialog;
    dialog.setDate(day(2021, 1, 1));
    EXPECT_EQ(dialog.kindButton(Kind::Day)->text(), QStringLiteral("日记"));
    EXPECT_TRUE(dialog.kindButton(Kind::Day)->isChecked());
    // The steps build on each other: they end with the kind Week and the day 2021-01-01, which the
    // fixed title after the loop relies on.
    const std::function<void()> changes[] = {
        [&dialog] { dialog.cncar1()->setSelectedDate(QDate(2021, 1, 2)); },
        [&dialog] { dialog.kindButton(Kind::Week)->click(); },
        [&dialog] { dialog.kindButton(Kind::Week)->click(); }, // the same kind again
        [&dialog] { dialog.cncar1()->setSelectedDate(QDate(2021, 1, 1)); },
    };
    for (const auto &change : changes) {
        // Typed anew before each change, so a change that proposes nothing would leave this text
        // and fail the comparison.
        dialog.edtTitle()->setText(QStringLiteral("我的标题"));
        change();
        EXPECT_EQ(dialog.edtTitle()->text(), TFmSelDate::ProposedTitle(dialog.checkedKind(), dialog.cncar1()->selectedDate()));
    }
    // The loop compares with ProposedTitle itself; a literal text also catches an error inside
    // that function.
    EXPECT_EQ(dialog.edtTitle()->text(), QStringLiteral("第53周周报"));

    dialog.setKind(Kind::NoKind); // nothing to propose: a typed title stays
    dialog.edtTitle()->setText(QStringLiteral("我的标题"));
    dialog.cncar1()->setSelectedDate(QDate(2021, 3, 3));
    EXPECT_EQ(dialog.edtTitle()->text(), QStringLiteral("我的标题"));
}

TEST_F(SelDate, OkHandsBackTheEditedTitleAndTheDayCancelLeavesBoth)
{
    const struct
    {
        bool ok;
        QString typed; // empty: keep the proposed title
        TDateTime date;
        QString title;
    } cases[] = {
        {true, QString(), day(2021, 1, 1), QStringLiteral("第53周周报")},
        {true, QStringLiteral("新年第一周"), day(2021, 1, 1), QStringLiteral("新年第一周")},
        {false, QStringLiteral("不要"), day(2020, 6, 15), QStringLiteral("原来的")},
    };
    for (const auto &c : cases) {
        // A cancelled call still chooses the kind the next one starts with.
        whenShown([](TFmSelDate *dialog) {
            dialog->kindButton(Kind::Month)->click();
            dialog->reject();
        });
        // Only the kind chosen in this cancelled call matters; its date and title are thrown away.
        TDateTime before = day(2000, 1, 1);
        QString beforeTitle;
        EXPECT_FALSE(ExecuteSelDate(before, beforeTitle));

        // Half a day is noon. After OK the result is the bare day, while Cancel has to leave the
        // time of day untouched too.
        TDateTime date = day(2020, 6, 15) + 0.5;
        QString title = QStringLiteral("原来的");
        whenShown([&c](TFmSelDate *dialog) {
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("选择日期"));
            EXPECT_EQ(dialog->checkedKind(), Kind::Month);
            // The proposed title replaced the caller's at once.
            EXPECT_EQ(dialog->cncar1()->selectedDate(), QDate(2020, 6, 15));
            EXPECT_EQ(dialog->edtTitle()->text(), QStringLiteral("6月月报"));
            // The kind and the date are set before the typed title, since either change would
            // replace it with a proposed one.
            dialog->kindButton(Kind::Week)->click();
            dialog->cncar1()->setSelectedDate(QDate(2021, 1, 1));
            if (!c.typed.isEmpty())
                dialog->edtTitle()->setText(c.typed);
            if (c.ok)
                dialog->accept();
            else
                dialog->reject();
        });
        EXPECT_EQ(ExecuteSelDate(date, title), c.ok);
        EXPECT_EQ(date, c.ok ? c.date : day(2020, 6, 15) + 0.5);
        EXPECT_EQ(title, c.title);
    }
}
