/*
 * Collects search criteria into a TJovFind, with one page for text and ticked criteria and another
 * for contacts. Rows are driven by the Criterion enum, which indexes the tick boxes, the editors
 * and the loaded flags alike. The caller's record is copied into m_find by SetFind, and
 * CollectFind overlays the state of the controls on that copy. The chosen project's id lives only
 * in m_find, while its editor merely displays the name. OK passes through CheckCriteria first, so
 * a ticked status, degree or project without a choice keeps the dialog open.
 */
#include "TFmJovFind.h"

#include "ButtonEdit.h"
#include "CodeTexts.h"
#include "DragPanel.h"
#include "LumaroApplication.h"
#include "TFmSelProject.h"
#include "TLinkmanEditor.h"
#include "ValueCombo.h"
#include "WaitCursor.h"
#include "wqjTools.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

QComboBox *fixedList(const QStringList &texts, QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    combo->addItems(texts);
    combo->setMinimumWidth(200);
    return combo;
}

} // namespace

TFmJovFind::TFmJovFind(QWidget *owner)
    : TFmModal(owner)
    , m_pickProject(ExecuteSelProject)
    , m_pages(new QTabWidget(this))
    , m_text(new QLineEdit)
    , m_project(new ButtonEdit)
    , m_linkmen(new TLinkmanEditor(LumaroApplication::dataInterface(), LumaroApplication::icons()))
{
    setObjectName(QStringLiteral("TFmJovFind"));
    setWindowTitle(QStringLiteral("查询"));

    auto *basic = new QWidget;
    auto *textGroup = new QGroupBox(QStringLiteral("主题/内容"));
    auto *textBox = new QVBoxLayout(textGroup);
    textBox->addWidget(m_text);
    m_text->setObjectName(QStringLiteral("edtText"));

    QStringList statuses;
    // The codes are added in ascending order from 0, so an entry's index is its code. CollectFind
    // depends on this: choosing the fourth status yields index 3 and thus Status 3. The degree
    // list below works the same way.
    for (int code = 0; code <= 5; ++code)
        statuses << GetStatusText(code);
    QStringList degrees;
    for (int code = 0; code <= 3; ++code)
        degrees << GetDegreeLevelText(code);
    const auto valueCombo = [this](Criterion criterion) {
        // The combo calls back for its stored values, so opening the dialog costs no query for
        // them.
        return new ValueCombo([this, criterion] { LoadDistinctValues(criterion); }, nullptr);
    };
    m_editors[LabelTag] = valueCombo(LabelTag);
    m_editors[Environment] = valueCombo(Environment);
    m_editors[Status] = fixedList(statuses, nullptr);
    m_editors[DegreeLevel] = fixedList(degrees, nullptr);
    m_editors[Energy] = valueCombo(Energy);
    m_editors[Project] = m_project;
    m_project->setReadOnly(true);
    connect(m_project, &ButtonEdit::buttonClicked, this, &TFmJovFind::SelectProject);

    // The rows must stay in the order of Criterion, since the loop below pairs row i with editor i
    // and stores its box as check i.
    const struct
    {
        const char *caption;
        const char *check;
        const char *editor;
    } rows[] = {
        {"标签", "chkLabelTag", "cbbLabelTag"}, {"环境", "chkEnvironment", "cbbEnvironment"},
        {"状态", "chkStatus", "cbbStatus"},     {"轻重缓急", "chkDegreeLevel", "cbbDegreeLevel"},
        {"精力", "chkEnergy", "cbbEnergy"},     {"项目", "chkProject", "edtProject"},
    };
    auto *criteria = new QFormLayout;
    criteria->setHorizontalSpacing(12);
    criteria->setVerticalSpacing(10);
    for (int i = 0; i < CriterionCount; ++i) {
        auto *check = new QCheckBox(QString::fromUtf8(rows[i].caption));
        check->setObjectName(QLatin1String(rows[i].check));
        m_editors[i]->setObjectName(QLatin1String(rows[i].editor));
        QWidget *editor = m_editors[i];
        connect(check, &QCheckBox::toggled, editor, &QWidget::setEnabled);
        criteria->addRow(check, editor);
        m_checks[i] = check;
    }

    auto *basicLayout = new QVBoxLayout(basic);
    basicLayout->setContentsMargins(16, 14, 16, 14);
    basicLayout->setSpacing(12);
    basicLayout->addWidget(textGroup);
    basicLayout->addLayout(criteria);
    basicLayout->addStretch();
    m_pages->addTab(basic, QStringLiteral("基本"));
    m_linkmen->setObjectName(QStringLiteral("LinkmanEditor"));
    m_pages->addTab(m_linkmen, QStringLiteral("联系人"));

    auto *rowsLayout = new QVBoxLayout;
    rowsLayout->setContentsMargins(8, 8, 8, 8);
    rowsLayout->addWidget(m_pages);
    StackAbovePanel(this, rowsLayout, MakeOkCancelPanel(this).panel);
    // Measured after the layout is complete; the width is at least 380.
    setFixedSize(sizeHint().expandedTo(QSize(380, 0)));
    // Needed at the end because fixed lists start on their first entry and editors start enabled.
    ResetCriteria();
}

// Gives nullptr for a row whose editor is no combo, so code that loops over the criteria has to
// test the result.
QComboBox *TFmJovFind::combo(Criterion criterion) const
{
    return qobject_cast<QComboBox *>(m_editors[criterion]);
}

void TFmJovFind::SetFind(const TJovFind &find)
{
    m_find = find;
    ResetCriteria();
}

void TFmJovFind::ResetCriteria()
{
    m_text->clear();
    for (int i = 0; i < CriterionCount; ++i) {
        m_checks[i]->setChecked(false);
        // Unticking a box that is already unticked emits no toggled signal, so the editor has to
        // be disabled explicitly.
        m_editors[i]->setEnabled(false);
        if (QComboBox *box = combo(static_cast<Criterion>(i))) {
            box->setCurrentIndex(-1);
            if (box->isEditable())
                box->setEditText(QString());
        }
    }
    m_project->clear();
    m_linkmen->SetLinkmanIDs(QString());
    m_linkmen->SetLinkmanNames(QString());
}

TJovFind TFmJovFind::CollectFind() const
{
    // Starting from m_find keeps the project id, which no control holds, and the fields that the
    // dialog does not edit.
    TJovFind find = m_find;
    find.Text = m_text->text();
    find.UseStatus = m_checks[Status]->isChecked();
    // An index of -1 means that nothing is chosen. It may end up in the record for an unticked
    // criterion, but CheckCriteria refuses it for a ticked one.
    find.Status = static_cast<qint8>(combo(Status)->currentIndex());
    find.UseDegreeLevel = m_checks[DegreeLevel]->isChecked();
    find.DegreeLevel = static_cast<qint8>(combo(DegreeLevel)->currentIndex());
    find.UseEnvironment = m_checks[Environment]->isChecked();
    find.Environment = combo(Environment)->currentText();
    find.UseEnergy = m_checks[Energy]->isChecked();
    find.Energy = combo(Energy)->currentText();
    find.UseLabelTag = m_checks[LabelTag]->isChecked();
    find.LabelTag = combo(LabelTag)->currentText();
    find.UseProject = m_checks[Project]->isChecked();
    // The contacts, like the text above, have no tick box and are taken over as they are.
    m_linkmen->GetLinkmanIDs(find.LinkmanIDs);
    return find;
}

QString TFmJovFind::CheckCriteria() const
{
    if (m_checks[Status]->isChecked() && combo(Status)->currentIndex() < 0)
        return QStringLiteral("请选择状态");
    if (m_checks[DegreeLevel]->isChecked() && combo(DegreeLevel)->currentIndex() < 0)
        return QStringLiteral("请选择轻重缓急");
    // Without a project the search would look for items of no project.
    if (m_checks[Project]->isChecked() && m_find.ProjectID.isEmpty())
        return QStringLiteral("请选择项目");
    return QString();
}

// Meant for the three free-text criteria only. A fixed list passed here would lose its entries to
// label tags, because the last branch takes whatever is neither environment nor energy.
void TFmJovFind::LoadDistinctValues(Criterion criterion)
{
    QComboBox *box = combo(criterion);
    if (!box || m_loaded[criterion])
        return;
    m_loaded[criterion] = true;
    IDataInterface *data = LumaroApplication::dataInterface();
    if (!data)
        return;
    WaitCursor wait;
    QString values;
    if (criterion == Environment)
        data->GetDistinctEnvironment(values);
    else if (criterion == Energy)
        data->GetDistinctEnergy(values);
    else
        data->GetDistinctLabelTag(values);
    // Clearing an editable combo also empties its text, and refilling it selects the first entry,
    // so the typed text is saved here and put back afterwards.
    const QString typed = box->currentText();
    box->clear();
    box->addItems(AppendDistinctValues({}, SplitString(values, QStringLiteral("\r\n"))));
    box->setEditText(typed);
}

void TFmJovFind::SelectProject()
{
    // The picker works on a copy, so a cancelled choice leaves the earlier project in m_find.
    QString projectId = m_find.ProjectID;
    QString projectName;
    if (!m_pickProject || !m_pickProject(projectId, projectName, this))
        return;
    m_find.ProjectID = projectId;
    m_project->setText(projectName);
}

void TFmJovFind::accept()
{
    const QString failure = CheckCriteria();
    if (!failure.isEmpty()) {
        ShowInfo(failure);
        return;
    }
    // Collecting again after this gives the same record, which is what ExecuteJovFind does once
    // the dialog has closed.
    m_find = CollectFind();
    TFmModal::accept();
}

bool ExecuteJovFind(TJovFind &Find, QWidget *ParentHandle)
{
    TFmJovFind dialog(ParentHandle);
    dialog.SetFind(Find);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    Find = dialog.CollectFind();
    return true;
}
