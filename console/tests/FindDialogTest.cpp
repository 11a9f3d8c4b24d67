/*
 * Drives the search dialog through its widgets and compares the record it fills with the one
 * expected. Some tests work on a dialog object directly; others call ExecuteJovFind, which runs
 * the dialog modally, and act on it from a timer that fires inside the modal loop. The fixture
 * installs a stub that serves the stored values and logs each read, a message service that records
 * the texts shown, and a project picker that either answers with P1 or declines.
 */
#include "ButtonEdit.h"
#include "DataInterfaceStub.h"
#include "LumaroApplication.h"
#include "ScriptedMessageService.h"
#include "TFmJovFind.h"
#include "TLinkmanEditor.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

namespace {

using C = TFmJovFind::Criterion;

// Stored values by kind; counts the reads.
class StoredValues : public DataInterfaceStub
{
public:
    QStringList reads;

    void GetDistinctLabelTag(QString &values) override
    {
        reads << QStringLiteral("label");
        // Stored values come as one text with a line break after each, which the dialog turns into
        // separate items, here 客户 and VIP.
        values = QStringLiteral("客户\r\nVIP\r\n");
    }
    void GetDistinctEnergy(QString &values) override
    {
        reads << QStringLiteral("energy");
        values = QStringLiteral("集中\r\n");
    }
    void GetDistinctEnvironment(QString &values) override
    {
        reads << QStringLiteral("environment");
        values = QStringLiteral("办公室\r\n家里\r\n");
    }
};

class FindDialog : public ::testing::Test
{
protected:
    void SetUp() override { LumaroApplication::setDataInterface(&data); }
    // The interface is an application-wide pointer to a member of the fixture, so it is cleared
    // before the stub is destroyed.
    void TearDown() override { LumaroApplication::setDataInterface(nullptr); }

    // A picker that chooses "P1" "项目一" and records what was preselected.
    TFmJovFind::ProjectPicker picker(bool ok = true)
    {
        // The lambda holds a pointer to the fixture, so the picker must not be used after the
        // test. The id is recorded before it is overwritten, and declining leaves both texts as
        // they came.
        return [this, ok](QString &id, QString &name, QWidget *) {
            preselected << id;
            if (ok) {
                id = QStringLiteral("P1");
                name = QStringLiteral("项目一");
            }
            return ok;
        };
    }

    StoredValues data;
    ScriptedMessageService script;
    QStringList preselected;
};

// Call this before the dialog is executed: the timer is queued now and fires once the modal loop
// runs, when the dialog is the active modal widget. The work has to close the dialog at its end,
// or the modal call would not return.
void whenShown(std::function<void(TFmJovFind *)> work)
{
    QTimer::singleShot(0, [work] {
        auto *dialog = qobject_cast<TFmJovFind *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        work(dialog);
    });
}

// Compares field by field. A field added to the record has to be added here too, or a difference
// in it goes unnoticed.
bool operator==(const TJovFind &a, const TJovFind &b)
{
    return a.Text == b.Text && a.UseStatus == b.UseStatus && a.Status == b.Status
        && a.UseDegreeLevel == b.UseDegreeLevel && a.DegreeLevel == b.DegreeLevel
        && a.UseEnvironment == b.UseEnvironment && a.Environment == b.Environment && a.UseEnergy == b.UseEnergy
        && a.Energy == b.Energy && a.UseLabelTag == b.UseLabelTag && a.LabelTag == b.LabelTag
        && a.UseProject == b.UseProject && a.ProjectID == b.ProjectID && a.LinkmanIDs == b.LinkmanIDs;
}

} // namespace

TEST_F(FindDialog, ShowsTheBasicPageWithItsRowsInOrderNothingTicked)
{
    TFmJovFind dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("查询"));
    ASSERT_EQ(dialog.pages()->count(), 2);
    EXPECT_EQ(dialog.pages()->tabText(0), QStringLiteral("基本"));
    EXPECT_EQ(dialog.pages()->tabText(1), QStringLiteral("联系人"));
    auto *form = dialog.findChild<QFormLayout *>();
    ASSERT_NE(form, nullptr);
    QStringList rows;
    for (int i = 0; i < form->rowCount(); ++i)
        rows << qobject_cast<QCheckBox *>(form->itemAt(i, QFormLayout::LabelRole)->widget())->text();
    EXPECT_EQ(rows, (QStringList{"标签", "环境", "状态", "轻重缓急", "精力", "项目"}));
    // The position in the box is the number kept in the record, so the order of these texts
    // matters; 等待别人 stands for status 3.
    const QStringList statuses{"未开始", "进行中", "暂停", "等待别人", "完成", "挂起"};
    const QStringList degrees{"重要且紧急", "重要不紧急", "紧急不重要", "不紧急不重要"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(dialog.combo(C::Status)->itemText(i), statuses[i]);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(dialog.combo(C::DegreeLevel)->itemText(i), degrees[i]);
    EXPECT_TRUE(dialog.edtProject()->isReadOnly());
    // The tick alone switches the editor on and off. The loop runs over the whole enumeration, so
    // a new criterion is covered as well.
    for (int c = 0; c < C::CriterionCount; ++c) {
        dialog.checkBox(C(c))->setChecked(true);
        EXPECT_TRUE(dialog.editor(C(c))->isEnabled());
        dialog.checkBox(C(c))->setChecked(false);
        EXPECT_FALSE(dialog.editor(C(c))->isEnabled());
    }
}

TEST_F(FindDialog, ChecksComeInTheirOrder)
{
    const QString status = QStringLiteral("请选择状态");
    const QString degree = QStringLiteral("请选择轻重缓急");
    const QString project = QStringLiteral("请选择项目");
    // Status is checked first, then degree, then project, and the first failure is the one
    // reported. With all three ticked and nothing chosen the message is about the status; once a
    // status is chosen it moves on to the degree. A criterion without its tick is not checked,
    // whatever it holds.
    const struct
    {
        bool useStatus;
        // -1 is a box with nothing chosen, while 0 is the first entry and a valid choice.
        int status;
        bool useDegree;
        int degree;
        bool useProject;
        bool pickProject;
        // Empty when the criteria pass.
        QString failure;
    } cases[] = {
        {false, -1, false, -1, false, false, QString()},
        {true, -1, true, -1, true, false, status},
        {true, 0, true, -1, true, false, degree},
        {true, 5, true, 3, true, false, project},
        {true, 5, true, 3, true, true, QString()},
        {false, -1, false, -1, true, false, project},
        {false, -1, false, -1, false, true, QString()},
    };
    for (const auto &c : cases) {
        TFmJovFind dialog;
        dialog.setProjectPicker(picker());
        dialog.checkBox(C::Status)->setChecked(c.useStatus);
        dialog.combo(C::Status)->setCurrentIndex(c.status);
        dialog.checkBox(C::DegreeLevel)->setChecked(c.useDegree);
        dialog.combo(C::DegreeLevel)->setCurrentIndex(c.degree);
        dialog.checkBox(C::Project)->setChecked(c.useProject);
        if (c.pickProject)
            dialog.SelectProject();
        EXPECT_EQ(dialog.CheckCriteria(), c.failure) << c.useStatus << c.status << c.useDegree << c.degree << c.useProject;
    }

    // A failure keeps the dialog open with what was entered.
    whenShown([this, project](TFmJovFind *dialog) {
        dialog->setProjectPicker(picker());
        dialog->checkBox(C::Project)->setChecked(true);
        // No project has been picked yet, so this call is refused with a message. The button then
        // runs the picker, and the second accept closes the dialog with P1 in the record.
        dialog->accept();
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(script.texts(), QStringList{project});
        EXPECT_TRUE(dialog->checkBox(C::Project)->isChecked());
        dialog->edtProject()->buttonAction()->trigger();
        dialog->accept();
    });
    TJovFind find;
    ASSERT_TRUE(ExecuteJovFind(find, nullptr));
    EXPECT_TRUE(find.UseProject);
    EXPECT_EQ(find.ProjectID, QStringLiteral("P1"));
}

TEST_F(FindDialog, ControlsFillTheRecord)
{
    // Status and degree are expected as -1 wherever their box is left alone, because that is the
    // index of a box with nothing chosen. A value entered without its tick, or whose tick was
    // cleared later, is still collected; only its Use flag stays false.
    const struct
    {
        QString name;
        std::function<void(TFmJovFind &)> enter;
        // Applies to the expected record the changes that the entry should cause.
        std::function<void(TJovFind &)> expect;
    } cases[] = {
        {"nothing", [](TFmJovFind &) {}, [](TJovFind &f) { f.Status = -1; f.DegreeLevel = -1; }},
        {"text", [](TFmJovFind &d) { d.edtText()->setText(QStringLiteral("会议")); },
         [](TJovFind &f) { f.Text = QStringLiteral("会议"); f.Status = -1; f.DegreeLevel = -1; }},
        {"status",
         [](TFmJovFind &d) { d.checkBox(C::Status)->setChecked(true); d.combo(C::Status)->setCurrentIndex(3); },
         [](TJovFind &f) { f.UseStatus = true; f.Status = 3; f.DegreeLevel = -1; }},
        {"degree",
         [](TFmJovFind &d) { d.checkBox(C::DegreeLevel)->setChecked(true); d.combo(C::DegreeLevel)->setCurrentIndex(0); },
         [](TJovFind &f) { f.UseDegreeLevel = true; f.DegreeLevel = 0; f.Status = -1; }},
        {"free texts",
         [](TFmJovFind &d) {
             d.checkBox(C::Environment)->setChecked(true);
             d.combo(C::Environment)->setEditText(QStringLiteral("家"));
             d.checkBox(C::Energy)->setChecked(true);
             d.combo(C::Energy)->setEditText(QStringLiteral("专注"));
             d.checkBox(C::LabelTag)->setChecked(true);
             d.combo(C::LabelTag)->setEditText(QStringLiteral("电话"));
         },
         [](TJovFind &f) {
             f.UseEnvironment = f.UseEnergy = f.UseLabelTag = true;
             f.Environment = QStringLiteral("家");
             f.Energy = QStringLiteral("专注");
             f.LabelTag = QStringLiteral("电话");
             f.Status = f.DegreeLevel = -1;
         }},
        {"a value without its tick",
         [](TFmJovFind &d) { d.combo(C::Energy)->setEditText(QStringLiteral("专注")); },
         [](TJovFind &f) { f.Energy = QStringLiteral("专注"); f.Status = f.DegreeLevel = -1; }},
        {"project",
         [](TFmJovFind &d) { d.checkBox(C::Project)->setChecked(true); d.SelectProject(); },
         [](TJovFind &f) { f.UseProject = true; f.ProjectID = QStringLiteral("P1"); f.Status = f.DegreeLevel = -1; }},
        {"contacts",
         [](TFmJovFind &d) {
             // Ids and names are two parallel lists, L1 belonging to 张三. The record gets a line
             // break after every id, also after the last, which had none here.
             d.linkmanEditor()->SetLinkmanIDs(QStringLiteral("L1\r\nL2"));
             d.linkmanEditor()->SetLinkmanNames(QStringLiteral("张三\r\n李四"));
         },
         [](TJovFind &f) { f.LinkmanIDs = QStringLiteral("L1\r\nL2\r\n"); f.Status = f.DegreeLevel = -1; }},
        {"project picked, then its tick cleared",
         [](TFmJovFind &d) { d.checkBox(C::Project)->setChecked(true); d.SelectProject(); d.checkBox(C::Project)->setChecked(false); },
         [](TJovFind &f) { f.ProjectID = QStringLiteral("P1"); f.Status = f.DegreeLevel = -1; }},
    };
    for (const auto &c : cases) {
        TFmJovFind dialog;
        dialog.setProjectPicker(picker());
        TJovFind given;
        given.LinkmanIDs = QStringLiteral("L1\r\nL2");
        dialog.SetFind(given);
        c.enter(dialog);
        // The contacts come from the contacts page, which opens empty.
        TJovFind expected = given;
        expected.LinkmanIDs.clear();
        c.expect(expected);
        EXPECT_TRUE(dialog.CollectFind() == expected) << c.name.toStdString();
    }
}

TEST_F(FindDialog, ThePickerStartsAtTheRecordsProjectAndShowsTheChosenName)
{
    TFmJovFind dialog;
    TJovFind given;
    given.ProjectID = QStringLiteral("P0");
    dialog.SetFind(given);
    // This picker declines but still records the id it was offered.
    dialog.setProjectPicker(picker(false));
    dialog.SelectProject();
    // The record was given an id without a name, so the field stays empty until a picker supplies
    // one.
    EXPECT_TRUE(dialog.edtProject()->text().isEmpty());
    EXPECT_EQ(dialog.CollectFind().ProjectID, QStringLiteral("P0")); // kept when none is picked
    dialog.setProjectPicker(picker());
    dialog.SelectProject();
    EXPECT_EQ(dialog.edtProject()->text(), QStringLiteral("项目一"));
    dialog.SelectProject();
    // The declined call and the first accepted one both start at P0 from the record; the last
    // starts at P1, chosen just before.
    EXPECT_EQ(preselected, (QStringList{"P0", "P0", "P1"}));
}

TEST_F(FindDialog, StoredValuesAreReadOnceOnTheFirstDropDown)
{
    TFmJovFind dialog;
    // Creating the dialog must not read any stored values; that waits until a list is dropped
    // down.
    EXPECT_TRUE(data.reads.isEmpty());
    const struct
    {
        C criterion;
        QString read;
        QStringList items;
    } cases[] = {
        {C::Environment, QStringLiteral("environment"), {"办公室", "家里"}},
        {C::Energy, QStringLiteral("energy"), {"集中"}},
        {C::LabelTag, QStringLiteral("label"), {"客户", "VIP"}},
    };
    for (const auto &c : cases) {
        data.reads.clear();
        QComboBox *box = dialog.combo(c.criterion);
        // The box is disabled without its tick, so it is enabled here directly.
        box->setEnabled(true);
        // The typed text has to survive the filling of the list, which is checked at the end of
        // the loop.
        box->setEditText(QStringLiteral("输入"));
        // The second opening must neither read again nor add the items twice; the log and the item
        // list would each show it.
        for (int i = 0; i < 2; ++i) {
            box->showPopup();
            box->hidePopup();
        }
        EXPECT_EQ(data.reads, QStringList{c.read});
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i);
        EXPECT_EQ(items, c.items);
        EXPECT_EQ(box->currentText(), QStringLiteral("输入"));
    }
}

TEST_F(FindDialog, EachOpeningStartsWithoutCriteriaAndCancelLeavesTheRecord)
{
    whenShown([this](TFmJovFind *dialog) {
        dialog->setProjectPicker(picker());
        dialog->edtText()->setText(QStringLiteral("会议"));
        // With every criterion ticked, status, degree and project all need a value, or accept
        // would be refused and the dialog would stay open.
        for (int c = 0; c < C::CriterionCount; ++c)
            dialog->checkBox(C(c))->setChecked(true);
        dialog->combo(C::Status)->setCurrentIndex(1);
        dialog->combo(C::DegreeLevel)->setCurrentIndex(2);
        dialog->combo(C::Energy)->setEditText(QStringLiteral("集中"));
        dialog->SelectProject();
        dialog->linkmanEditor()->SetLinkmanIDs(QStringLiteral("L1"));
        dialog->linkmanEditor()->SetLinkmanNames(QStringLiteral("张三"));
        dialog->accept();
    });
    TJovFind find;
    ASSERT_TRUE(ExecuteJovFind(find, nullptr));
    EXPECT_TRUE(find.UseStatus && find.UseDegreeLevel && find.UseEnergy && find.UseProject);
    EXPECT_EQ(find.LinkmanIDs, QStringLiteral("L1\r\n"));

    // Kept for comparison, since the next openings are handed the same record.
    const TJovFind searched = find;
    // Two ways to leave without accepting: rejecting the dialog and closing its window. Both have
    // to return false.
    const std::function<void(QDialog *)> closers[] = {
        [](QDialog *d) { d->reject(); },
        [](QDialog *d) { d->close(); },
    };
    for (const auto &close : closers) {
        whenShown([&close](TFmJovFind *dialog) {
            // The record still holds the earlier search at this point, yet the dialog has to open
            // blank.
            for (int c = 0; c < C::CriterionCount; ++c) {
                EXPECT_FALSE(dialog->checkBox(C(c))->isChecked()) << c;
                EXPECT_FALSE(dialog->editor(C(c))->isEnabled()) << c;
            }
            EXPECT_TRUE(dialog->edtText()->text().isEmpty());
            EXPECT_EQ(dialog->combo(C::Status)->currentIndex(), -1);
            EXPECT_TRUE(dialog->combo(C::Energy)->currentText().isEmpty());
            EXPECT_TRUE(dialog->edtProject()->text().isEmpty());
            EXPECT_EQ(dialog->linkmanEditor()->lvLinkman()->count(), 0);
            // Entered just before leaving. If it reached the record, the label text would differ
            // from the copy and the comparison would fail.
            dialog->checkBox(C::LabelTag)->setChecked(true);
            dialog->combo(C::LabelTag)->setEditText(QStringLiteral("不要"));
            close(dialog);
        });
        EXPECT_FALSE(ExecuteJovFind(find, nullptr));
        EXPECT_TRUE(find == searched);
    }
}
