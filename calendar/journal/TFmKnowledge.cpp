/*
 * Shows one document's text above its attachments and saves it back. m_loadedId remembers which
 * document the text came from, so a save goes to that one even if the tree's selection has moved.
 * SaveDocument returns nothing: it clears the modified flag only on success, and CanLeave and
 * closeEvent read the flag afterwards to learn whether it worked. The tree is given a pointer to
 * this view on construction and loses it on closing.
 */
#include "TFmKnowledge.h"

#include "DataInterface.h"
#include "DataTransaction.h"
#include "LumaroApplication.h"
#include "MessageService.h"
#include "TAttachEditor.h"
#include "TDropLink.h"
#include "TFmKnowledgeView.h"
#include "TreeItemCount.h"
#include "TRichEditor.h"
#include "WaitCursor.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QMenu>
#include <QSplitter>
#include <QVBoxLayout>

#include <stdexcept>

TFmKnowledge::TFmKnowledge(IDataInterface &data, TFmKnowledgeView *tree, std::function<void(bool)> enableSave)
    : m_data(data)
    , m_tree(tree)
    , m_enableSave(std::move(enableSave))
    , m_rich(new TRichEditor)
    , m_attach(new TAttachEditor)
    , m_splitter(new QSplitter(Qt::Vertical))
{
    setObjectName(QStringLiteral("FmKnowledge"));
    setWindowTitle(QStringLiteral("知识管理"));
    m_rich->setObjectName(QStringLiteral("RichEditor"));
    m_attach->setObjectName(QStringLiteral("AttachEditor"));
    m_attach->setDataInterface(&data);
    auto *bottom = new QWidget;
    bottom->setObjectName(QStringLiteral("pnlBottom"));
    auto *bottomLayout = new QVBoxLayout(bottom);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    bottomLayout->addWidget(m_attach);
    m_splitter->addWidget(m_rich);
    m_splitter->addWidget(bottom);
    m_splitter->setStretchFactor(0, 3);
    m_splitter->setStretchFactor(1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_splitter);

    QMenu *menu = m_rich->pmRichEdit();
    menu->addSeparator();
    m_save = menu->addAction(QStringLiteral("保存"));
    m_save->setObjectName(QStringLiteral("mniSave"));
    m_save->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    m_save->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(m_save);
    connect(m_save, &QAction::triggered, this, &TFmKnowledge::SaveDocument);
    // Only enables the command; switching it off is left to ResetModified, which runs after a
    // document is loaded or successfully saved.
    connect(m_rich->redtRecord(), &QTextEdit::textChanged, this, [this] {
        if (isModified())
            setSaveEnabled(true);
    });

    m_attach->SetForeignID(QString());
    ResetModified();
    if (m_tree)
        m_tree->setDocumentView(this);
    // The status bar counts the documents the tree shows.
    m_count = new TreeItemCount(m_tree ? m_tree->tvDocIndex() : nullptr, {}, this);
    connect(m_count, &TreeItemCount::countChanged, this, &TFmKnowledge::SendRecordCount);
}

void TFmKnowledge::setSaveEnabled(bool enabled)
{
    if (m_enableSave)
        m_enableSave(enabled);
}

void TFmKnowledge::LoadView()
{
    LoadDocument(QString());
    SendRecordCount(m_count->current());
}

bool TFmKnowledge::isModified() const
{
    return m_rich->redtRecord()->document()->isModified();
}

void TFmKnowledge::ResetModified()
{
    m_rich->redtRecord()->document()->setModified(false);
    setSaveEnabled(false);
}

void TFmKnowledge::ClearDocument()
{
    // With m_loadedId empty, SaveDocument does nothing until a document is loaded again. The
    // modified flag is reset further down, after the clear that may have changed it.
    m_loadedId.clear();
    m_rich->redtRecord()->clear();
    m_attach->SetForeignID(QString());
    m_attach->LoadAttachments();
    ResetModified();
    setEnabled(false);
}

// An empty id means the tree's selected document; if there is none, the view is disabled and
// nothing is read.
void TFmKnowledge::LoadDocument(const QString &knowledgeId)
{
    WaitCursor wait;
    const QString id = knowledgeId.isEmpty() && m_tree ? m_tree->GetSelectedKnowledgeID() : knowledgeId;
    if (id.isEmpty()) {
        setEnabled(false);
        return;
    }
    setEnabled(true);
    TKnowledge document;
    m_data.GetKnowledge(document, id);
    m_rich->redtRecord()->clear();
    QString error;
    if (QFileInfo::exists(document.FormatContent))
        m_rich->redtRecord()->LoadFromFile(document.FormatContent, error);
    m_loadedId = id;
    m_attach->LoadAttachments(id);
    // Comes after the text is loaded, because clear and LoadFromFile can set the flag and enable
    // saving.
    ResetModified();
    // Files can be dropped on the list again.
    m_attach->drplnkFile()->setControl(nullptr);
    m_attach->drplnkFile()->setControl(m_attach->lvAttach());
}

void TFmKnowledge::SaveDocument()
{
    // The document shown is the one its text belongs to.
    if (m_loadedId.isEmpty())
        return;
    // The row is read again, so fields not edited here keep their stored values, and an empty id
    // afterwards means the document is gone.
    TKnowledge document;
    m_data.GetKnowledge(document, m_loadedId);
    if (document.KnowledgeID.isEmpty()) {
        LumaroApplication::messages().info(this, QStringLiteral("保存失败，下列信息供参看:%1").arg(QStringLiteral("资料已被删除")));
        return;
    }
    // The lambda reports a failure by throwing; its text comes back as the returned string, which
    // is empty on success. The file is written before the row is saved.
    const QString error = RunInTransaction(m_data, [&] {
        document.Content = m_rich->redtRecord()->toPlainText();
        QString message;
        if (!m_rich->redtRecord()->SaveToFile(document.FormatContent, message))
            throw std::runtime_error(message.toStdString());
        if (!m_data.SaveKnowledge(document, message))
            throw std::runtime_error(message.toStdString());
    });
    if (!error.isEmpty()) {
        LumaroApplication::messages().info(this, QStringLiteral("保存失败，下列信息供参看:%1").arg(error));
        return;
    }
    ResetModified();
}

// Reads the selected document from the store again, replacing what is in the editor.
void TFmKnowledge::ReloadDocument()
{
    if (!m_tree || m_tree->GetSelectedKnowledgeID().isEmpty()) {
        LumaroApplication::messages().info(this, QStringLiteral("请选择你要修改的信息"));
        return;
    }
    LoadDocument(QString());
}

void TFmKnowledge::DeleteSelected()
{
    if (m_tree)
        m_tree->DeleteSelected();
}

bool TFmKnowledge::attachCanClose()
{
    return m_attach->CanClose();
}

int TFmKnowledge::askSave()
{
    return LumaroApplication::messages().showBox(MessageRequest::box(
        this, QMessageBox::Information, MessageService::kCaption, QStringLiteral("是否保存正在修改的信息"),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes));
}

// Says whether the view may let go of its document. Open attachments are tested first, so the save
// question comes up only when leaving is possible.
bool TFmKnowledge::CanLeave()
{
    if (!attachCanClose()) {
        LumaroApplication::messages().info(this, QStringLiteral("附件被打开,请先关闭附件"));
        return false;
    }
    if (!isModified())
        return true;
    switch (askSave()) {
    case QMessageBox::Yes:
        SaveDocument();
        // A failed save keeps the changes here rather than dropping them.
        return !isModified();
    case QMessageBox::No:
        return true;
    default:
        return false;
    }
}

void TFmKnowledge::closeEvent(QCloseEvent *event)
{
    // A cancel or a failed save ignores the event, which keeps the view open.
    if (isModified()) {
        switch (askSave()) {
        case QMessageBox::Yes:
            SaveDocument();
            if (isModified()) {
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
    // Tested after the save, so a completed save stands even when an open attachment then keeps
    // the view open.
    if (!attachCanClose()) {
        event->ignore();
        return;
    }
    // Only a close that goes through detaches the view; after a refusal the tree still needs it.
    if (m_tree)
        m_tree->setDocumentView(nullptr);
    TFmMDIChildBase::closeEvent(event);
}
