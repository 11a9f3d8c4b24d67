#pragma once

#include "WidgetInterface.h"
#include "WidgetRecords.h"

#include <QStringList>
#include <QWidget>

// A small bar for widgets to live in: it answers ISidebar, keeps its widgets
// in a WidgetRecords list, writes down every notice in order ("created",
// "locked", "dragover", ...) and docks every locked widget on page 0.
class TestSidebar : public QWidget, public FormBounds<ISidebar, TestSidebar>
{
    Q_OBJECT
public:
    // A bar 150 wide at (1000, 0), as tall as the screen part tests use.
    TestSidebar();
    ~TestSidebar() override;

    static constexpr int kToolBottom = 40;
    static constexpr int kSpacing = 10;

    QWidget *GetHandle() override { return this; }
    bool GetWidgetRect(IWidget *widget, QRect &rect) override;
    int GetMonitor() const override { return m_monitor; }
    bool GetProxy(QString &server, QString &port) const override;

    void WidgetCreated(IWidget *widget) override;
    void WidgetDestroyed(IWidget *widget) override;
    void WidgetShown(IWidget *widget) override;
    void WidgetUnlocked(IWidget *widget) override;
    void WidgetLocked(IWidget *widget) override;
    void WidgetDragOver(IWidget *widget) override;

    void setMonitor(int monitor) { m_monitor = monitor; }
    const WidgetRecords &records() const { return m_records; }
    // The notices so far, each as "<notice>" or "<notice> <widget's instance tag>".
    QStringList notices;

    // Asks itself to load these libraries, one widget each, once the event
    // loop runs again (so a load never runs inside the caller's handler).
    void PostLoadWidgets(const QStringList &libraries);
    QList<IWidget *> loaded;
    QStringList loadErrors;

private:
    void note(const char *notice, IWidget *widget);
    void loadWidgets(const QStringList &libraries);

    WidgetRecords m_records;
    int m_monitor = 0;
};
