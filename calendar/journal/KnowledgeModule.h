#pragma once

#include "IModule.h"

#include <QObject>
#include <QPointer>

class IDataInterface;
class QAction;
class QToolBar;
class QWidget;
class TFmKnowledge;
class TFmKnowledgeView;
class TFmMDIChildBase;

// The knowledge module as the main window hosts it: the tree frame in the
// navigation group's area, the document view, and the ribbon's commands
// "保存", "刷新" and "删除" that reach the view.
class KnowledgeModule : public QObject, public IModule
{
    Q_OBJECT
public:
    KnowledgeModule(IDataInterface &data, QWidget *groupArea, QToolBar *bar, QObject *parent = nullptr);

    // OpenKnowledgeView: the view is made on first use and shown.
    void OpenKnowledgeView();
    static bool owns(const TFmMDIChildBase *view);
    explicit KnowledgeModule(const ModuleContext &context)
        : KnowledgeModule(context.data, context.groupArea("nbpKnowledge"), context.barOf("dxbKnowledgeEdit"), context.parent)
    {
    }

    // IModule
    QStringList groups() const override { return {QStringLiteral("nbpKnowledge")}; }
    void OpenView(const QString &) override { OpenKnowledgeView(); }
    bool ownsView(const QString &, const TFmMDIChildBase *view) const override { return owns(view); }
    void GroupActivated(const QString &) override { GroupActivated(); }
    void SaveState() override { SaveLastKnowledgeID(); }
    // The group was made active: the tree is filled the first time.
    void GroupActivated();
    // The tree's selected document; for the main window's GetSelectedKnowledgeID.
    QString GetSelectedKnowledgeID() const;
    void SelectKnowledge(const QString &knowledgeId);
    // SetKnowledgeSaveEnabled.
    void SetSaveEnabled(bool enabled);
    // At the main window's close.
    void SaveLastKnowledgeID() const;

    TFmKnowledgeView *frame() const { return m_frame; }
    TFmKnowledge *view() const;
    QAction *actKnowledgeSave() const { return m_save; }
    QAction *actKnowledgeRefresh() const { return m_refresh; }
    QAction *actKnowledgeDelete() const { return m_delete; }

private:
    IDataInterface &m_data;
    TFmKnowledgeView *m_frame;
    QPointer<TFmKnowledge> m_view;
    QAction *m_save;
    QAction *m_refresh;
    QAction *m_delete;
};
