/*
 * Edits one log entry together with the date of the next planned contact, on copies that reach the
 * caller only after OK. Load fills the controls, accept takes half-typed dates and has Store read
 * the controls back, and done then ends the transaction. A reminder is the one thing written while
 * the dialog is open, so its button joins the transaction first and done commits it or rolls it
 * back. The rich text travels as the path of a file, with the plain text beside it.
 */
#include "TFmConnectList.h"

#include "ButtonEdit.h"
#include "DragPanel.h"
#include "DropDownCombo.h"
#include "LumaroApplication.h"
#include "NullableDateEdit.h"
#include "NullableTimeEdit.h"
#include "RemindKindCaption.h"
#include "TFmNewRemind.h"
#include "TRichEditor.h"
#include "wqjTools.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>


TFmConnectList::TFmConnectList(IDataInterface *data, QWidget *parentWindow)
    : TFmModal(parentWindow)
    , m_data(data)
    , m_transaction(data)
{
    setWindowTitle(QStringLiteral("联系记录"));
    setLoadSize(false);
    m_connectType = new DropDownCombo;
    m_importLevel = new DropDownCombo;
    m_remind = new ButtonEdit;
    // The text is only a caption of the reminder kind; the kind itself changes in btnRemindClick
    // alone.
    m_remind->setReadOnly(true);
    connect(m_remind, &ButtonEdit::buttonClicked, this, &TFmConnectList::btnRemindClick);
    m_connectDate = new NullableDateEdit;
    m_connectTime = new NullableTimeEdit;
    m_nextDate = new NullableDateEdit;
    m_nextTime = new NullableTimeEdit;
    m_rich = new TRichEditor;

    // The distinct values are queried when the list is first opened, not while the dialog is
    // built.
    FillOnFirstDropDown(m_connectType, [this](QString &values) {
        if (m_data)
            m_data->GetDistinctConnectType(values);
    });
    FillOnFirstDropDown(m_importLevel, [this](QString &values) {
        if (m_data)
            m_data->GetDistinctImportLevel(values);
    });

    auto *rows = new QGridLayout;
    rows->setContentsMargins(12, 12, 12, 12);
    // Nested in the dialog's gapless stack, the grid would inherit its zero spacing.
    rows->setSpacing(6);
    rows->setColumnStretch(1, 1);
    rows->setColumnStretch(3, 1);
    rows->addWidget(new QLabel(QStringLiteral("联系主题")), 0, 0);
    rows->addWidget(m_connectType, 0, 1);
    rows->addWidget(new QLabel(QStringLiteral("重要程度")), 0, 2);
    rows->addWidget(m_importLevel, 0, 3);
    rows->addWidget(new QLabel(QStringLiteral("联系日期")), 1, 0);
    auto *when = new QHBoxLayout;
    when->addWidget(m_connectDate, 3);
    when->addWidget(m_connectTime, 2);
    rows->addLayout(when, 1, 1);
    rows->addWidget(new QLabel(QStringLiteral("提醒")), 1, 2);
    rows->addWidget(m_remind, 1, 3);
    rows->addWidget(m_rich, 2, 0, 1, 4);
    rows->setRowStretch(2, 1);
    auto *next = new QHBoxLayout;
    next->addWidget(new QLabel(QStringLiteral("下次联系日期")));
    next->addWidget(m_nextDate, 3);
    next->addWidget(m_nextTime, 2);
    next->addStretch(4);
    rows->addLayout(next, 3, 0, 1, 4);

    const OkCancelPanel bottom = MakeOkCancelPanel(this);
    m_ok = bottom.ok;
    StackAbovePanel(this, rows, bottom.panel, true);
    resize(620, 460);
}

void TFmConnectList::Load(const TConnectList &entry, TDateTime nextConnectDT)
{
    m_entry = entry;
    m_next = nextConnectDT;
    ShowDateAndTime(m_connectDate, m_connectTime, entry.ConnectDT);
    m_connectType->setEditText(entry.ConnectType);
    m_importLevel->setEditText(entry.ImportLevel);
    // Cleared first, so an entry with no file, or one whose file is gone, shows an empty note
    // rather than the previous one.
    m_rich->redtRecord()->clear();
    if (!entry.FormatContent.isEmpty() && QFileInfo::exists(entry.FormatContent)) {
        QString error;
        // A failed load is not reported here; the dialog opens all the same.
        m_rich->redtRecord()->LoadFromFile(entry.FormatContent, error);
    }
    m_remind->setText(RemindKindCaption(entry.RemindType));
    ShowDateAndTime(m_nextDate, m_nextTime, nextConnectDT);
}

bool TFmConnectList::Store(TConnectList &entry, TDateTime &nextConnectDT, QString &error) const
{
    // Starts from the loaded entry, so fields without a control, such as ConnectID and the
    // reminder's kind and id, are carried through.
    TConnectList stored = m_entry;
    stored.ConnectDT = DateAndTime(m_connectDate, m_connectTime, 0);
    stored.ConnectType = m_connectType->currentText();
    stored.ImportLevel = m_importLevel->currentText();
    stored.Content = m_rich->redtRecord()->toPlainText();
    // A new name on each call, so the file the entry was loaded from is not overwritten.
    stored.FormatContent = GetUniqueTempFileName(QStringLiteral(".rtf"));
    if (!m_rich->redtRecord()->SaveToFile(stored.FormatContent, error))
        return false;
    // The outputs are set only after the file is written, so a failure leaves them as they were.
    // This also lets accept pass m_entry itself as the output, since the work is done on a
    // separate copy.
    entry = stored;
    nextConnectDT = DateAndTime(m_nextDate, m_nextTime, DateTimeUtils::kNoDate);
    return true;
}

void TFmConnectList::btnRemindClick()
{
    QString error;
    // Must come before the reminder is written, or Cancel could not undo it. If the reminder
    // dialog is then cancelled, the transaction stays joined until done ends it.
    if (!m_transaction.join(error)) {
        ShowInfo(error);
        return;
    }
    // Worked on as copies, so a cancelled reminder dialog leaves the entry's kind and id alone.
    quint8 kind = m_entry.RemindType;
    QString remindId = m_entry.RemindID;
    if (!ExecuteItemRemind(kind, remindId, JovType::kConnectList, m_entry.ConnectID, this,
                           m_connectType->currentText(), m_rich->redtRecord()->toPlainText()))
        return;
    m_entry.RemindType = kind;
    m_entry.RemindID = remindId;
    m_remind->setText(RemindKindCaption(kind));
}

void TFmConnectList::done(int result)
{
    QString error;
    // OK and Cancel both end here. When the commit fails the result becomes Rejected, so
    // ExecuteConnectList returns false and the caller does not store an entry whose reminder was
    // not kept.
    if (!m_transaction.finish(result == QDialog::Accepted, error)) {
        ShowInfo(error);
        result = QDialog::Rejected;
    }
    TFmModal::done(result);
}

void TFmConnectList::accept()
{
    // Has to run before Store, which reads the date and time controls; when it returns false the
    // dialog stays open.
    if (!NullableEdit::TakeTypedValues(this))
        return;
    QString error;
    if (!Store(m_entry, m_next, error)) {
        ShowInfo(error);
        return;
    }
    TFmModal::accept();
}

bool ExecuteConnectList(TConnectList &entry, TDateTime &nextConnectDT, QWidget *owner)
{
    TFmConnectList dialog(LumaroApplication::dataInterface(), owner);
    dialog.Load(entry, nextConnectDT);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    entry = dialog.entry();
    nextConnectDT = dialog.nextConnectDT();
    return true;
}
