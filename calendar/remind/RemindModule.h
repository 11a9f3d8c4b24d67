#pragma once

#include "IModule.h"

#include <QObject>
#include <QPointer>

class IDataInterface;
class NavigationPane;
class QAction;
class QToolBar;
class TFmMDIChildBase;
class TFmRemind;
struct RemindClickHandlers;

// The reminder list as the main window hosts it: the links of the
// navigation group that choose the kind shown, and the ribbon's commands
// "新建", "编辑" and "删除" that reach the view.
class RemindModule : public QObject, public IModule
{
    Q_OBJECT
public:
    RemindModule(IDataInterface &data, RemindClickHandlers &handlers, NavigationPane *navigation, QToolBar *bar,
                 QObject *parent = nullptr);

    // OpenRemindView: the view is made on first use, showing the one-time reminders.
    void OpenRemindView();
    static bool owns(const TFmMDIChildBase *view);
    // With the standard click handlers.
    explicit RemindModule(const ModuleContext &context);

    // IModule
    QStringList groups() const override { return {QStringLiteral("nbpRemind")}; }
    void OpenView(const QString &) override { OpenRemindView(); }
    bool ownsView(const QString &, const TFmMDIChildBase *view) const override { return owns(view); }

    TFmRemind *view() const;
    QAction *actRemindNew() const { return m_new; }
    QAction *actRemindEdit() const { return m_edit; }
    QAction *actRemindDelete() const { return m_delete; }

private:
    void linkClicked(const QString &group, const QString &link);

    IDataInterface &m_data;
    RemindClickHandlers &m_handlers;
    QPointer<TFmRemind> m_view;
    QAction *m_new;
    QAction *m_edit;
    QAction *m_delete;
};
