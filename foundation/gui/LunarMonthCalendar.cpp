#include "LunarMonthCalendar.h"

#include "Clock.h"
#include "DateTimeUtils.h"
#include "LunarCalendar.h"

#include <QPainter>

LunarMonthCalendar::LunarMonthCalendar(QWidget *parent)
    : QCalendarWidget(parent)
{
    setLocale(QLocale(QLocale::Chinese, QLocale::China));
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    setGridVisible(true);
    // Two lines per cell: the day and the text under it.
    const QFontMetrics metrics(font());
    setMinimumSize(metrics.horizontalAdvance(QStringLiteral("闰十一月")) * 7 + 24,
                   metrics.height() * 2 * 7 + 60);
}

void LunarMonthCalendar::setFeastProvider(FeastProvider provider)
{
    m_feastProvider = std::move(provider);
    updateCells();
}

LunarMonthCalendar::CellKind LunarMonthCalendar::cellKind(const QDate &date) const
{
    if (m_feastProvider && !m_feastProvider(date).isEmpty())
        return CellKind::Feast;
    if (LunarCalendar::solarTermOf(DateTimeUtils::fromDate(date)) >= 0)
        return CellKind::SolarTerm;
    return CellKind::Lunar;
}

QString LunarMonthCalendar::cellText(const QDate &date) const
{
    const TDateTime value = DateTimeUtils::fromDate(date);
    switch (cellKind(date)) {
    case CellKind::Feast:
        return m_feastProvider(date);
    case CellKind::SolarTerm:
        return LunarCalendar::solarTermName(LunarCalendar::solarTermOf(value));
    case CellKind::Lunar:
        break;
    }
    return LunarCalendar::GetLunarDayText(value);
}

void LunarMonthCalendar::paintCell(QPainter *painter, const QRect &rect, QDate date) const
{
    painter->save();
    const bool selected = date == selectedDate();
    const bool otherMonth = date.month() != monthShown() || date.year() != yearShown();
    const QPalette pal = palette();
    if (selected)
        painter->fillRect(rect.adjusted(1, 1, -1, -1), pal.color(QPalette::Highlight));
    else if (date == Clock::today())
        painter->fillRect(rect.adjusted(1, 1, -1, -1), pal.color(QPalette::AlternateBase));

    QColor dayColor = selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text);
    if (otherMonth && !selected)
        dayColor = pal.color(QPalette::Disabled, QPalette::Text);
    QColor noteColor = dayColor;
    if (!selected && !otherMonth) {
        switch (cellKind(date)) {
        case CellKind::Feast: noteColor = QColor(200, 0, 0); break;
        case CellKind::SolarTerm: noteColor = QColor(0, 120, 0); break;
        case CellKind::Lunar: noteColor = pal.color(QPalette::PlaceholderText); break;
        }
    }

    const QRect upper(rect.left(), rect.top(), rect.width(), rect.height() / 2 + 2);
    const QRect lower(rect.left(), rect.top() + rect.height() / 2, rect.width(), rect.height() / 2);
    painter->setPen(dayColor);
    painter->drawText(upper, Qt::AlignHCenter | Qt::AlignBottom, QString::number(date.day()));

    QFont small = painter->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    painter->setFont(small);
    painter->setPen(noteColor);
    painter->drawText(lower, Qt::AlignHCenter | Qt::AlignTop, cellText(date));
    painter->restore();
}
