#pragma once

#include "IModule.h"

#include <QList>
#include <QObject>
#include <QPointer>

class IDataInterface;
class QAction;
class QToolBar;
class TFmCalendar;
class TFmMDIChildBase;

// The calendar as the main window hosts it: its view and the ribbon's
// calendar commands that reach it, with the view kinds as one check group.
class CalendarModule : public QObject, public IModule
{
    Q_OBJECT
public:
    // The tool bars dxbCalendarEdit, dxbCalendarView, dxbCalendarOut and
    // dxbCalendarPrint (any may be null).
    CalendarModule(IDataInterface &data, const QList<QToolBar *> &bars, QObject *parent = nullptr);

    // OpenCalendarView: the view is made on first use and shown.
    void OpenCalendarView();
    static bool owns(const TFmMDIChildBase *view);
    explicit CalendarModule(const ModuleContext &context)
        : CalendarModule(context.data,
                         {context.barOf("dxbCalendarEdit"), context.barOf("dxbCalendarView"),
                          context.barOf("dxbCalendarOut"), context.barOf("dxbCalendarPrint")},
                         context.parent)
    {
    }

    // IModule
    QStringList groups() const override { return {QStringLiteral("nbpCalendar")}; }
    void OpenView(const QString &) override { OpenCalendarView(); }
    bool ownsView(const QString &, const TFmMDIChildBase *view) const override { return owns(view); }
    // "新建日程" while the calendar is shown: the event is made in the scheduler, on the selected time.
    QList<std::pair<NewItemKind, NewItemRoute>> newItemRoutes() const override;

    TFmCalendar *view() const;
    QAction *command(const QString &name) const;
    // Checks the view-kind command of kind (1 day … 5 time line); none for another value.
    void SyncCalendarViewActions(int kind);

private:
    template <class F>
    QAction *addCommand(QToolBar *bar, const char *name, const QString &caption, const char *icon, F call);

    IDataInterface &m_data;
    QPointer<TFmCalendar> m_view;
    QList<QAction *> m_commands;
    QList<QAction *> m_kinds;
};
