#pragma once

#include "ButtonEdit.h"
#include "DataInterface.h"
#include "DropDownCombo.h"
#include "LumaroApplication.h"
#include "NullableDateEdit.h"
#include "NullableTimeEdit.h"
#include "RemindKindCaption.h"
#include "TAttachEditor.h"
#include "TFmModal.h"
#include "TLinkmanEditor.h"
#include "TRichEditor.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>

#include <functional>

class QGridLayout;
class QPushButton;
class QVBoxLayout;

// What every item editor shares: the title, the optional planning fields, the
// project and reminder buttons, and the pages "内容", "联系人" and "附件".
// An editor builds the parts it has; a missing part is a null control and is
// neither shown nor stored. The editor works on a copy of the record; it
// stores nothing in the database itself.
//
// A project that the project picker inserts belongs to the editor: the first
// opening of the picker starts a nested transaction, which the editor's OK
// keeps and its cancel rolls back, so a cancelled editor leaves no project
// behind, whether or not its caller has a transaction open.
class TFmItemEdit : public TFmModal
{
    Q_OBJECT
public:
    enum Part {
        kDates = 0x1,      // begin and completion, date and time
        kQualities = 0x2,  // environment, energy, priority, label
        kProject = 0x4,
        kRemind = 0x8,
        kProgress = 0x10,  // expected completion, status, percentage
        kTitleGroup = 0x20 // the title in a group "标题" instead of a row "主题："
    };

    using ProjectPicker = std::function<bool(QString &projectId, QString &projectName, QWidget *owner)>;
    using RemindPicker = std::function<bool(quint8 &kind, QString &remindId, quint8 jovType, const QString &itemId,
                                            QWidget *owner, const QString &title, const QString &content)>;

    TFmItemEdit(IDataInterface *data, int parts, QWidget *parentWindow);
    ~TFmItemEdit() override;

    // The project and reminder dialogs; tests put their own in.
    void setProjectPicker(ProjectPicker picker) { m_pickProject = std::move(picker); }
    void setRemindPicker(RemindPicker picker) { m_pickRemind = std::move(picker); }

    // The first reason OK cannot store the controls, empty when it can. The
    // attachments are asked separately (CanClose shows its own message).
    virtual QString CheckInput() const;
    // OK: attachments closed, checks, store, close.
    void accept() override;
    // Every other way of closing asks the attachment frame first.
    void done(int result) override;

    void btnProjectClick();
    void btnRemindClick();

    QLineEdit *edtTitle() const { return m_title; }
    NullableDateEdit *edtBeginDate() const { return m_beginDate; }
    NullableTimeEdit *edtBeginTime() const { return m_beginTime; }
    NullableDateEdit *edtIntendDate() const { return m_intendDate; }
    NullableTimeEdit *edtIntendTime() const { return m_intendTime; }
    NullableDateEdit *edtCompleteDate() const { return m_completeDate; }
    NullableTimeEdit *edtCompleteTime() const { return m_completeTime; }
    QComboBox *cbbStatus() const { return m_status; }
    QSpinBox *edtComPercent() const { return m_percent; }
    DropDownCombo *cbbEnvironment() const { return m_environment; }
    DropDownCombo *cbbEnergy() const { return m_energy; }
    QComboBox *cbbDegreeLevel() const { return m_degreeLevel; }
    DropDownCombo *cbbLabelTag() const { return m_labelTag; }
    ButtonEdit *btnProject() const { return m_project; }
    ButtonEdit *btnRemind() const { return m_remind; }
    QTabWidget *pages() const { return m_pages; }
    TRichEditor *RichEditor() const { return m_rich; }
    TLinkmanEditor *LinkmanEditor() const { return m_linkmen; }
    TAttachEditor *AttachEditor() const { return m_attach; }
    QPushButton *btnOk() const { return m_ok; }
    QPushButton *btnCancel() const { return m_cancel; }

    // The preset items of the free-text drop-downs and the fixed lists.
    static const QStringList &environmentItems();
    static const QStringList &energyItems();
    static const QStringList &degreeLevelItems();
    static const QStringList &labelTagItems();
    static const QStringList &statusItems();

    // Begin and completion as the edits hold them: date + time, an empty
    // date being the no-date value and an empty time midnight.
    TDateTime beginValue() const;
    TDateTime completeValue() const;

protected:
    // Copies the controls into the working copy; false, with the reason, when
    // the rich text cannot be written.
    virtual bool StoreRecord(QString &error) = 0;
    // After a failed check has been shown: the control in question takes the focus.
    virtual void focusFailure() {}
    // The item kind the reminder dialog is given, and the item's id.
    virtual quint8 remindJovType() const { return JovType::kNone; }
    virtual QString itemId() const = 0;

    // Rows above the pages; editors add their own rows after the shared ones.
    QGridLayout *fieldRows() const { return m_rows; }
    int nextRow() const;
    // "label" and the widget in the next free half row (column 0 or 2).
    void addField(const QString &label, QWidget *field, int row, int column);
    QVBoxLayout *topLayout() const { return m_top; }

    // The status and percentage rules of tasks and calendar items.
    void cbbStatusPropertiesChange(int status);
    void edtComPercentPropertiesChange(int percent);

    // Shared parts of ShowRecord and StoreRecord, for every record that has
    // the fields.
    template <typename R>
    void showShared(const R &record);
    template <typename R>
    bool storeShared(R &record, QString &error) const;

    void setRemindCaption(quint8 kind);

    IDataInterface *m_data;
    QString m_projectId;
    QString m_projectName;
    quint8 m_remindType = 0;
    QString m_remindId;

private:
    void buildShared(int parts);
    bool storeRichText(QString &content, QString &formatContent, QString &error) const;
    void showRichText(const QString &formatContent);
    void finishProjectTransaction(bool keep);

    ProjectPicker m_pickProject;
    RemindPicker m_pickRemind;
    bool m_projectTransaction = false;

    QVBoxLayout *m_top = nullptr;
    QGridLayout *m_rows = nullptr;
    QLineEdit *m_title = nullptr;
    NullableDateEdit *m_beginDate = nullptr;
    NullableTimeEdit *m_beginTime = nullptr;
    NullableDateEdit *m_intendDate = nullptr;
    NullableTimeEdit *m_intendTime = nullptr;
    NullableDateEdit *m_completeDate = nullptr;
    NullableTimeEdit *m_completeTime = nullptr;
    QComboBox *m_status = nullptr;
    QSpinBox *m_percent = nullptr;
    DropDownCombo *m_environment = nullptr;
    DropDownCombo *m_energy = nullptr;
    QComboBox *m_degreeLevel = nullptr;
    DropDownCombo *m_labelTag = nullptr;
    ButtonEdit *m_project = nullptr;
    ButtonEdit *m_remind = nullptr;
    QTabWidget *m_pages = nullptr;
    TRichEditor *m_rich = nullptr;
    TLinkmanEditor *m_linkmen = nullptr;
    TAttachEditor *m_attach = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};

// Helpers shared by the show and store templates.
namespace ItemEditFields {
void showQualities(QComboBox *environment, QComboBox *energy, QComboBox *degreeLevel, QComboBox *labelTag,
                   const QString &environmentText, const QString &energyText, qint8 degree, const QString &labelText);
qint8 degreeOf(const QComboBox *degreeLevel);
} // namespace ItemEditFields

template <typename R>
void TFmItemEdit::showShared(const R &record)
{
    m_pages->setCurrentIndex(0);
    m_title->setText(record.Title);
    if constexpr (requires { record.BeginDT; record.EndDT; record.RemindType; }) {
        if (m_beginDate) {
            ShowDateAndTime(m_beginDate, m_beginTime, record.BeginDT);
            ShowDateAndTime(m_completeDate, m_completeTime, record.EndDT);
        }
    }
    if constexpr (requires { record.IntendDT; record.Status; record.CompletePercent; }) {
        if (m_intendDate) {
            ShowDateAndTime(m_intendDate, m_intendTime, record.IntendDT);
            // Showing is not a change: the coupling rules stay out of it.
            const QSignalBlocker percentBlocker(m_percent);
            const QSignalBlocker statusBlocker(m_status);
            m_percent->setValue(record.CompletePercent);
            m_status->setCurrentIndex(record.Status);
        }
    }
    if constexpr (requires { record.Environment; record.Energy; record.DegreeLevel; record.LabelTag; }) {
        if (m_environment)
            ItemEditFields::showQualities(m_environment, m_energy, m_degreeLevel, m_labelTag, record.Environment,
                                          record.Energy, record.DegreeLevel, record.LabelTag);
    }
    if constexpr (requires { record.RemindType; record.RemindID; }) {
        m_remindType = record.RemindType;
        m_remindId = record.RemindID;
        if (m_remind)
            setRemindCaption(m_remindType);
    }
    if constexpr (requires { record.ProjectID; record.ProjectName; }) {
        m_projectId = record.ProjectID;
        m_projectName = record.ProjectName;
        if (m_project)
            m_project->setText(m_projectName);
    }
    showRichText(record.FormatContent);
    m_linkmen->SetLinkmanIDs(record.LinkmanID);
    m_linkmen->SetLinkmanNames(record.LinkmanName);
    m_attach->LoadAttachments();
}

template <typename R>
bool TFmItemEdit::storeShared(R &record, QString &error) const
{
    R stored = record;
    stored.Title = m_title->text();
    if constexpr (requires { record.BeginDT; record.EndDT; record.RemindType; }) {
        if (m_beginDate) {
            stored.BeginDT = DateAndTime(m_beginDate, m_beginTime, DateTimeUtils::kNoDate);
            stored.EndDT = DateAndTime(m_completeDate, m_completeTime, DateTimeUtils::kNoDate);
        }
    }
    if constexpr (requires { record.IntendDT; record.Status; record.CompletePercent; }) {
        if (m_intendDate) {
            stored.IntendDT = DateAndTime(m_intendDate, m_intendTime, DateTimeUtils::kNoDate);
            stored.Status = qint8(m_status->currentIndex());
            stored.CompletePercent = quint8(qBound(0, m_percent->value(), 100));
        }
    }
    if constexpr (requires { record.Environment; record.Energy; record.DegreeLevel; record.LabelTag; }) {
        if (m_environment) {
            stored.Environment = m_environment->currentText();
            stored.Energy = m_energy->currentText();
            stored.DegreeLevel = ItemEditFields::degreeOf(m_degreeLevel);
            stored.LabelTag = m_labelTag->currentText();
        }
    }
    if constexpr (requires { record.RemindType; record.RemindID; }) {
        stored.RemindType = m_remindType;
        stored.RemindID = m_remindId;
    }
    if constexpr (requires { record.ProjectID; record.ProjectName; }) {
        stored.ProjectID = m_projectId;
        stored.ProjectName = m_projectName;
    }
    if (!storeRichText(stored.Content, stored.FormatContent, error))
        return false;
    m_linkmen->GetLinkmanIDs(stored.LinkmanID);
    m_linkmen->GetLinkmanNames(stored.LinkmanName);
    record = stored;
    return true;
}

// The Execute… functions: the dialog on a copy of the record; on OK the
// record takes the edited copy.
template <typename Dialog, typename R>
bool ExecuteItemEditor(R &record, QWidget *owner)
{
    Dialog dialog(LumaroApplication::dataInterface(), owner);
    dialog.SetRecord(record);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    record = dialog.record();
    return true;
}
