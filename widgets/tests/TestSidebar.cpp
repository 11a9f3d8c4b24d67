/*
 * Plays the host for widgets under test: their callbacks are written to notices, and creation,
 * destruction, locking and unlocking also update m_records. The page number kept there, 0 for
 * docked and -1 for floating, feeds the places GetWidgetRect hands out. Libraries are loaded from
 * a queued call, and the results end up in loaded or loadErrors.
 */
#include "TestSidebar.h"

#include "WidgetLoader.h"

TestSidebar::TestSidebar()
{
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setGeometry(1000, 0, 150, 900);
}

TestSidebar::~TestSidebar()
{
    // Widgets go before the bar they talk to, last first.
    const QList<IWidget *> widgets = m_records.widgets();
    // The loop walks a list of its own, because a widget that reports WidgetDestroyed while it is
    // deleted is taken out of m_records.
    for (auto it = widgets.rbegin(); it != widgets.rend(); ++it)
        delete (*it)->GetHandle();
}

void TestSidebar::note(const char *notice, IWidget *widget)
{
    const QString tag = widget->GetHandle()->property("tag").toString();
    notices << (tag.isEmpty() ? QString::fromLatin1(notice) : QString::fromLatin1(notice) + QLatin1Char(' ') + tag);
}

bool TestSidebar::GetWidgetRect(IWidget *widget, QRect &rect)
{
    return m_records.widgetRect(widget, x(), kToolBottom + kSpacing, kSpacing, rect);
}

bool TestSidebar::GetProxy(QString &server, QString &port) const
{
    server.clear();
    port.clear();
    return false;
}

void TestSidebar::WidgetCreated(IWidget *widget)
{
    note("created", widget);
    m_records.add(widget);
    if (widget->GetLocked())
        m_records.setPage(m_records.indexOf(widget), 0);
}

void TestSidebar::WidgetDestroyed(IWidget *widget)
{
    note("destroyed", widget);
    m_records.remove(widget);
}

void TestSidebar::WidgetShown(IWidget *widget)
{
    note("shown", widget);
}

void TestSidebar::WidgetUnlocked(IWidget *widget)
{
    note("unlocked", widget);
    // A widget that is not in the records has a negative index; it leaves its notice and nothing
    // else.
    if (const int at = m_records.indexOf(widget); at >= 0)
        m_records.setPage(at, -1);
}

void TestSidebar::WidgetLocked(IWidget *widget)
{
    note("locked", widget);
    if (const int at = m_records.indexOf(widget); at >= 0)
        m_records.setPage(at, 0);
}

void TestSidebar::WidgetDragOver(IWidget *widget)
{
    note("dragover", widget);
}

void TestSidebar::PostLoadWidgets(const QStringList &libraries)
{
    QMetaObject::invokeMethod(this, [this, libraries] { loadWidgets(libraries); }, Qt::QueuedConnection);
}

void TestSidebar::loadWidgets(const QStringList &libraries)
{
    int instance = 0;
    // Instances count from 1 again on each call, and a library that fails still uses up its
    // number.
    for (const QString &library : libraries) {
        QString error;
        if (IWidget *widget = WidgetLoader::createWidget(library, this, ++instance, &error))
            loaded << widget;
        else
            loadErrors << error;
    }
}
