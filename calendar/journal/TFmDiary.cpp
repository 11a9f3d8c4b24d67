/*
 * Shows and saves the text of the entry selected in the diary tree. The view keeps no id of its
 * own: loading and saving both ask the tree for its current node, so changes must be saved before
 * the selection moves. The tree sees to this by calling CanLeave before a change and LoadSelected
 * after it. The document's modified flag decides whether there is anything to save and whether the
 * save command is enabled.
 */
#include "TFmDiary.h"

#include "DataInterface.h"
#include "LumaroApplication.h"
#include "MessageService.h"
#include "TFmDiaryView.h"
#include "TreeItemCount.h"
#include "TRichEditor.h"
#include "WaitCursor.h"
#include "wqjTools.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QMenu>
#include <QVBoxLayout>

TFmDiary::TFmDiary(IDataInterface &data, TFmDiaryView *tree, std::function<void(bool)> enableSave)
    : m_data(data)
    , m_tree(tree)
    , m_enableSave(std::move(enableSave))
    , m_rich(new TRichEditor)
{
    setObjectName(QStringLiteral("FmDiary"));
    setWindowTitle(QStringLiteral("日记"));
    m_rich->setObjectName(QStringLiteral("RichEditor"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_rich);
    QMenu *menu = m_rich->pmRichEdit();
    menu->addSeparator();
    m_save = menu->addAction(QStringLiteral("保存"));
    m_save->setObjectName(QStringLiteral("mniSave"));
    m_save->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    m_save->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // Adding the action to this widget as well lets Ctrl+S work while the focus is anywhere inside
    // the view.
    addAction(m_save);
    connect(m_save, &QAction::triggered, this, &TFmDiary::SaveDiary);
    // Clearing and loading text can fire this as well, which is why LoadSelected resets the flag
    // and the command when it is done.
    connect(m_rich->redtRecord(), &QTextEdit::textChanged, this, [this] { setSaveEnabled(isModified()); });
    setSaveEnabled(false);
    if (m_tree)
        m_tree->setDiaryView(this);
    // The status bar counts the entries the tree shows, not its year and month folders.
    m_count = new TreeItemCount(m_tree ? m_tree->tvDiary() : nullptr, [](QTreeWidgetItem *item) {
        const DiaryNode *node = diaryOf(item);
        return node && node->isEntry();
    }, this);
    connect(m_count, &TreeItemCount::countChanged, this, &TFmDiary::SendRecordCount);
}

void TFmDiary::setSaveEnabled(bool enabled)
{
    if (m_enableSave)
        m_enableSave(enabled);
}

bool TFmDiary::isModified() const
{
    return m_rich->redtRecord()->document()->isModified();
}

void TFmDiary::LoadView()
{
    LoadSelected();
    SendRecordCount(m_count->current());
}

void TFmDiary::LoadSelected()
{
    WaitCursor wait;
    const QString id = m_tree ? m_tree->GetSelectedDiaryID() : QString();
    if (!id.isEmpty()) {
        TDiary entry;
        m_data.GetDiary(entry, id);
        m_rich->redtRecord()->clear();
        QString error;
        // An entry with no file yet, such as one never saved, starts with an empty editor.
        if (QFileInfo::exists(entry.FormatContent))
            m_rich->redtRecord()->LoadFromFile(entry.FormatContent, error);
        m_rich->redtRecord()->document()->setModified(false);
        setEnabled(true);
    } else {
        setEnabled(false);
    }
    setSaveEnabled(false);
}

int TFmDiary::askSave()
{
    return LumaroApplication::messages().showBox(MessageRequest::box(
        this, QMessageBox::Information, MessageService::kCaption, QStringLiteral("是否保存正在修改的信息"),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes));
}

bool TFmDiary::CanLeave()
{
    if (!isModified())
        return true;
    switch (askSave()) {
    case QMessageBox::Yes:
        // A failed save keeps the entry open rather than losing the text.
        return SaveEntry(m_tree ? m_tree->GetSelectedNode() : nullptr);
    case QMessageBox::No:
        return true;
    default:
        return false;
    }
}

// Saves the editor's text under the given node. A missing node or a folder counts as success, so
// it never blocks leaving or closing.
bool TFmDiary::SaveEntry(DiaryNode *node)
{
    if (!node || !node->isEntry())
        return true;
    // The node holds no file name, so the stored row is read first; the node's own fields then go
    // over it, which also fills them in for an entry not stored yet.
    TDiary entry;
    m_data.GetDiary(entry, node->diary.DiaryID);
    if (entry.FormatContent.isEmpty())
        entry.FormatContent = GetUniqueTempFileName(QStringLiteral(".rtf"));
    entry.DiaryID = node->diary.DiaryID;
    entry.DiaryDT = node->diary.DiaryDT;
    entry.Encrypt = node->diary.Encrypt;
    entry.Title = node->text(0);
    entry.Content = m_rich->redtRecord()->toPlainText();
    QString error;
    // The row is saved only after the file was written, and both steps report through the same
    // error string.
    if (m_rich->redtRecord()->SaveToFile(entry.FormatContent, error) && m_data.SaveDiary(entry, error)) {
        node->diary.Title = entry.Title;
        m_rich->redtRecord()->document()->setModified(false);
        return true;
    }
    ShowInfo(QStringLiteral("修改失败，下列信息供参考:%1").arg(error));
    return false;
}

void TFmDiary::SaveDiary()
{
    WaitCursor wait;
    if (isModified())
        SaveEntry(m_tree ? m_tree->GetSelectedNode() : nullptr);
    // After a failed save the flag is still set, so the command stays enabled for another try.
    setSaveEnabled(isModified());
}

void TFmDiary::DeleteDiary()
{
    if (!ShowQuestion(QStringLiteral("是否删除选中的信息")))
        return;
    DiaryNode *node = m_tree ? m_tree->GetSelectedNode() : nullptr;
    if (!node || !node->isEntry())
        return;
    QString error;
    if (!m_data.DeleteDiary(node->diary.DiaryID, error)) {
        ShowInfo(QStringLiteral("删除失败，下列信息供参考:%1").arg(error));
        return;
    }
    // The node goes only after its row is deleted. RemoveNode keeps the tree silent, so
    // LoadSelected does not run and the editor has to be emptied here.
    m_tree->RemoveNode(node);
    m_rich->redtRecord()->clear();
    m_rich->redtRecord()->document()->setModified(false);
    setEnabled(false);
    setSaveEnabled(false);
}

void TFmDiary::closeEvent(QCloseEvent *event)
{
    // Ignoring the event keeps the window open after a cancel or a failed save; answering no
    // closes it without saving.
    if (isModified()) {
        switch (askSave()) {
        case QMessageBox::Yes:
            if (!SaveEntry(m_tree ? m_tree->GetSelectedNode() : nullptr)) {
                event->ignore();
                return;
            }
            break;
        case QMessageBox::No:
            break;
        default:
            event->ignore();
            return;
        }
    }
    TFmMDIChildBase::closeEvent(event);
}
