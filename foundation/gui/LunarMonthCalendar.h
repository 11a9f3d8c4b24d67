#pragma once

#include <QCalendarWidget>

#include <functional>

// A month calendar that writes under each day its lunar day (the month name
// on a lunar month's first day), or the solar term or feast day falling on it.
// Feast days come from whoever shows the calendar, so this widget stays free
// of the suite's data.
class LunarMonthCalendar : public QCalendarWidget
{
    Q_OBJECT
public:
    using FeastProvider = std::function<QString(const QDate &)>;

    explicit LunarMonthCalendar(QWidget *parent = nullptr);

    void setFeastProvider(FeastProvider provider);
    // The text under a day: a feast day first, then a solar term, then the
    // lunar day.
    QString cellText(const QDate &date) const;
    // Which of the three cellText gave, for colouring.
    enum class CellKind { Lunar, SolarTerm, Feast };
    CellKind cellKind(const QDate &date) const;

protected:
    void paintCell(QPainter *painter, const QRect &rect, QDate date) const override;

private:
    FeastProvider m_feastProvider;
};
