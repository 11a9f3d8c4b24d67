#pragma once

#include "IModule.h"

#include <QObject>
#include <QPointer>

class IDataInterface;
class QAction;
class QToolBar;
class QWidget;
class TFmDiary;
class TFmDiaryView;
class TFmMDIChildBase;

// The diary module as the main window hosts it: the tree frame in the
// navigation group's area, the editor view, and the ribbon's commands
// "新建", "保存" and "删除".
class DiaryModule : public QObject, public IModule
{
    Q_OBJECT
public:
    DiaryModule(IDataInterface &data, QWidget *groupArea, QToolBar *bar, QObject *parent = nullptr);

    void OpenDiaryView();
    static bool owns(const TFmMDIChildBase *view);
    explicit DiaryModule(const ModuleContext &context)
        : DiaryModule(context.data, context.groupArea("nbpDiary"), context.barOf("dxbDiaryEdit"), context.parent)
    {
    }

    // IModule
    QStringList groups() const override { return {QStringLiteral("nbpDiary")}; }
    void OpenView(const QString &) override { OpenDiaryView(); }
    bool ownsView(const QString &, const TFmMDIChildBase *view) const override { return owns(view); }
    void GroupActivated(const QString &) override { GroupActivated(); }
    // The group was made active: the tree is filled the first time.
    void GroupActivated();
    // SetDiarySaveEnabled.
    void SetSaveEnabled(bool enabled);

    TFmDiaryView *frame() const { return m_frame; }
    TFmDiary *view() const;
    QAction *actDiaryNew() const { return m_new; }
    QAction *actDiarySave() const { return m_save; }
    QAction *actDiaryDelete() const { return m_delete; }

private:
    IDataInterface &m_data;
    TFmDiaryView *m_frame;
    QPointer<TFmDiary> m_view;
    QAction *m_new;
    QAction *m_save;
    QAction *m_delete;
};
