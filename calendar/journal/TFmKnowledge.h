#pragma once

#include "TFmMDIChildBase.h"

#include <functional>

class IDataInterface;
class QAction;
class QSplitter;
class TAttachEditor;
class TFmKnowledgeView;
class TRichEditor;
class TreeItemCount;

// The knowledge module view "知识管理": the document selected in the
// knowledge tree, its rich text above and its attachments below.
class TFmKnowledge : public TFmMDIChildBase
{
    Q_OBJECT
public:
    TFmKnowledge(IDataInterface &data, TFmKnowledgeView *tree, std::function<void(bool)> enableSave);

    // '' loads the tree's selected document; no document disables the view.
    void LoadDocument(const QString &knowledgeId);
    bool CanLeave();
    void SaveDocument();
    void ReloadDocument();
    void DeleteSelected();
    void ResetModified();
    // No document: the editor and the list are emptied, the view disabled.
    void ClearDocument();

    bool isModified() const;
    // False while an attachment is open (the attachment frame says so).
    bool attachCanClose();
    // The document shown, whose row a save writes.
    QString loadedId() const { return m_loadedId; }

    TRichEditor *RichEditor() const { return m_rich; }
    TAttachEditor *AttachEditor() const { return m_attach; }
    QAction *mniSave() const { return m_save; }

protected:
    void LoadView() override;
    void closeEvent(QCloseEvent *event) override;

private:
    // Yes/No/Cancel "是否保存正在修改的信息".
    int askSave();
    void setSaveEnabled(bool enabled);

    IDataInterface &m_data;
    TFmKnowledgeView *m_tree;
    std::function<void(bool)> m_enableSave;
    TRichEditor *m_rich;
    TAttachEditor *m_attach;
    QSplitter *m_splitter;
    QAction *m_save;
    QString m_loadedId;
    TreeItemCount *m_count;
};
