/*
 * Edits one contact by wrapping the contact frame and adding what the frame does not handle,
 * namely the categories and the two times. Load hands the record to the frame and keeps a copy,
 * and Store builds a new record from the frame and lays the dialog's own fields over it. The frame
 * and the dialog share one transaction, so what either writes while the dialog is open stands or
 * falls with OK. The contact itself goes back to the caller unsaved.
 */
#include "TFmLinkmanEdit.h"

#include "ButtonEdit.h"
#include "Clock.h"
#include "DragPanel.h"
#include "LinkmanEditHook.h"
#include "LumaroApplication.h"
#include "NullableDateEdit.h"
#include "NullableTimeEdit.h"
#include "TAttachEditor.h"
#include "TFmSelLinkmanType.h"
#include "TLinkmanEdit.h"
#include "WaitCursor.h"
#include "items/LineList.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>


TFmLinkmanEdit::TFmLinkmanEdit(IDataInterface *data, QWidget *parentWindow)
    : TFmModal(parentWindow)
    , m_data(data)
    , m_transaction(data)
{
    setWindowTitle(QStringLiteral("人脉"));
    setLoadSize(true);
    m_frame = new TLinkmanEdit(data, LumaroApplication::icons(), LumaroApplication::settings());
    // The frame gets the address of the dialog's own transaction, so its writes are ended by done
    // as well.
    m_frame->setTransaction(&m_transaction);
    m_type = new ButtonEdit;
    m_type->setReadOnly(true);
    connect(m_type, &ButtonEdit::buttonClicked, this, &TFmLinkmanEdit::btnLinkmanTypeClick);
    m_createDate = new NullableDateEdit;
    m_createTime = new NullableTimeEdit;
    m_updateDate = new NullableDateEdit;
    m_updateTime = new NullableTimeEdit;
    m_createTime->setMinimumWidth(100);
    m_updateTime->setMinimumWidth(100);
    // Shown but not editable, because Store sets the update time from the clock.
    m_updateDate->setEnabled(false);
    m_updateTime->setEnabled(false);

    auto *rows = new QVBoxLayout;
    rows->setContentsMargins(8, 8, 8, 8);
    // Nested in the dialog's gapless stack, the rows would inherit its zero spacing.
    rows->setSpacing(6);
    rows->addWidget(m_frame, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("人脉类别")));
    bottom->addWidget(m_type, 3);
    bottom->addWidget(new QLabel(QStringLiteral("创建时间")));
    bottom->addWidget(m_createDate, 2);
    bottom->addWidget(m_createTime, 1);
    bottom->addWidget(new QLabel(QStringLiteral("更新时间")));
    bottom->addWidget(m_updateDate, 2);
    bottom->addWidget(m_updateTime, 1);
    rows->addLayout(bottom);
    const OkCancelPanel panel = MakeOkCancelPanel(this);
    m_ok = panel.ok;
    StackAbovePanel(this, rows, panel.panel, true);
    resize(760, 560);
}

void TFmLinkmanEdit::Load(const TLinkman &linkman)
{
    WaitCursor wait;
    m_linkman = linkman;
    m_frame->AttachEditor()->SetForeignID(linkman.LinkmanID);
    m_frame->pgcBar()->setCurrentIndex(0);
    // Puts the inner pages of the third tab back to the first one; the cast skips this if that tab
    // holds no QTabWidget.
    if (auto *mk66Pages = qobject_cast<QTabWidget *>(m_frame->pgcBar()->widget(2)))
        mk66Pages->setCurrentIndex(0);
    m_frame->Load(linkman);
    showTypes();
    ShowDateAndTime(m_createDate, m_createTime, linkman.CreateDT);
    ShowDateAndTime(m_updateDate, m_updateTime, linkman.UpdateDT);
}

void TFmLinkmanEdit::showTypes()
{
    QString shown;
    // TypeName holds one name per line, and each gets a closing semicolon: the lines "A" and "B"
    // are shown as "A;B;".
    for (const QString &name : LineList::split(m_linkman.TypeName))
        shown += name + QLatin1Char(';');
    m_type->setText(shown);
}

void TFmLinkmanEdit::btnLinkmanTypeClick()
{
    // The picker works on copies of both lists, so ids and names change together or not at all.
    QString ids = m_linkman.TypeID;
    QString names = m_linkman.TypeName;
    if (!ExecuteSelLinkmanType(ids, names, this))
        return;
    m_linkman.TypeID = ids;
    m_linkman.TypeName = names;
    showTypes();
}

bool TFmLinkmanEdit::Store(QString &error)
{
    TLinkman stored;
    if (!m_frame->Save(stored, error))
        return false;
    // Save filled a fresh record, so the categories have to be brought over from the dialog's
    // copy.
    stored.TypeID = m_linkman.TypeID;
    stored.TypeName = m_linkman.TypeName;
    // Store can be called without accept, so typed text is committed here before the values are
    // read.
    m_createDate->commitText();
    m_createTime->commitText();
    // Day number plus time: 45000 and 0.5 give 45000.5. Without a date the sum is 0, even when a
    // time was entered; without a time the day stands alone.
    stored.CreateDT = m_createDate->isEmpty() ? 0 : m_createDate->date() + (m_createTime->isEmpty() ? 0 : m_createTime->time());
    stored.UpdateDT = Clock::nowDateTime();
    // If the page was never loaded there is nothing to compare or write, and the stored items must
    // not be replaced by an empty list.
    if (m_frame->mk66Loaded() && m_data) {
        TDynMk66 items;
        m_frame->GetMk66Items(items);
        // The join comes first so that Cancel, or a later failed commit, also takes back these
        // items.
        if (!m_transaction.join(error) || !m_data->SaveMk66s(items, stored.LinkmanID, error))
            return false;
    }
    // Replaced last, so a failed Store leaves the dialog's record intact for another try.
    m_linkman = stored;
    return true;
}

void TFmLinkmanEdit::accept()
{
    if (!NullableEdit::TakeTypedValues(this))
        return;
    QString error;
    if (!Store(error)) {
        ShowInfo(error);
        return;
    }
    TFmModal::accept();
}

void TFmLinkmanEdit::done(int result)
{
    // Asked before the transaction is ended: if the attachments cannot be closed yet, the dialog
    // stays open with its transaction still usable.
    if (!m_frame->AttachEditor()->CanClose())
        return;
    QString error;
    // A failed commit is turned into Rejected, so the caller keeps its old record and saves
    // nothing.
    if (!m_transaction.finish(result == QDialog::Accepted, error)) {
        ShowInfo(error);
        result = QDialog::Rejected;
    }
    TFmModal::done(result);
}

bool ExecuteLinkmanEditDialog(TLinkman &linkman, QWidget *owner)
{
    TFmLinkmanEdit dialog(LumaroApplication::dataInterface(), owner);
    dialog.Load(linkman);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    linkman = dialog.linkman();
    return true;
}

void RegisterLinkmanEditor()
{
    // From here on, code that knows only the hook can open this dialog, without depending on it.
    SetLinkmanEditFunction(ExecuteLinkmanEditDialog);
}
