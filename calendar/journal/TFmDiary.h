#pragma once

#include "TFmMDIChildBase.h"

#include <functional>

class DiaryNode;
class IDataInterface;
class QAction;
class TFmDiaryView;
class TreeItemCount;
class TRichEditor;

// The diary module view "日记": the entry selected in the diary tree in the
// rich-text editor, saved and deleted from here.
class TFmDiary : public TFmMDIChildBase
{
    Q_OBJECT
public:
    TFmDiary(IDataInterface &data, TFmDiaryView *tree, std::function<void(bool)> enableSave);

    void LoadSelected();
    bool CanLeave();
    // False when the save failed (the user was told).
    bool SaveEntry(DiaryNode *node);
    void SaveDiary();
    void DeleteDiary();

    bool isModified() const;
    TRichEditor *RichEditor() const { return m_rich; }
    QAction *mniSave() const { return m_save; }

protected:
    void LoadView() override;
    void closeEvent(QCloseEvent *event) override;

private:
    void setSaveEnabled(bool enabled);
    int askSave();

    IDataInterface &m_data;
    TFmDiaryView *m_tree;
    std::function<void(bool)> m_enableSave;
    TRichEditor *m_rich;
    QAction *m_save;
    TreeItemCount *m_count;
};
