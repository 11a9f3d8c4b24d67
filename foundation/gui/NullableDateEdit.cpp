#include "NullableDateEdit.h"

#include "Clock.h"
#include "LunarMonthCalendar.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

NullableDateEdit::NullableDateEdit(QWidget *parent)
    : NullableEdit(parent)
{
    auto *dropDown = new QAction(style()->standardIcon(QStyle::SP_ArrowDown), QStringLiteral("选择日期"), this);
    dropDown->setToolTip(QStringLiteral("选择日期"));
    connect(dropDown, &QAction::triggered, this, &NullableDateEdit::showPopup);
    addAction(dropDown, QLineEdit::TrailingPosition);

    m_popup = new QFrame(this, Qt::Popup);
    m_popup->setFrameShape(QFrame::StyledPanel);
    m_calendar = new LunarMonthCalendar(m_popup);
    m_todayButton = new QPushButton(QStringLiteral("今天"), m_popup);
    m_clearButton = new QPushButton(QStringLiteral("清除"), m_popup);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_todayButton);
    buttons->addWidget(m_clearButton);
    auto *layout = new QVBoxLayout(m_popup);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_calendar);
    layout->addLayout(buttons);

    connect(m_calendar, &QCalendarWidget::clicked, this, [this](QDate picked) {
        setDate(DateTimeUtils::fromDate(picked));
        hidePopup();
    });
    connect(m_calendar, &QCalendarWidget::activated, this, [this](QDate picked) {
        setDate(DateTimeUtils::fromDate(picked));
        hidePopup();
    });
    connect(m_todayButton, &QPushButton::clicked, this, [this] {
        setToday();
        hidePopup();
    });
    connect(m_clearButton, &QPushButton::clicked, this, [this] {
        clearValue();
        hidePopup();
    });
}

void NullableDateEdit::setToday()
{
    setDate(DateTimeUtils::fromDate(Clock::today()));
}

void NullableDateEdit::showPopup()
{
    commitText();
    const QDate shown = isEmpty() ? Clock::today() : DateTimeUtils::toDate(date());
    m_calendar->setSelectedDate(shown);
    m_calendar->setCurrentPage(shown.year(), shown.month());
    m_popup->adjustSize();
    QPoint at = mapToGlobal(QPoint(0, height()));
    if (const QScreen *screen = this->screen()) {
        const QRect room = screen->availableGeometry();
        if (at.y() + m_popup->height() > room.bottom())
            at.setY(mapToGlobal(QPoint(0, 0)).y() - m_popup->height());
        at.setX(qBound(room.left(), at.x(), room.right() - m_popup->width()));
    }
    m_popup->move(at);
    m_popup->show();
    m_calendar->setFocus();
}

void NullableDateEdit::hidePopup()
{
    m_popup->hide();
}

bool NullableDateEdit::parseText(const QString &text, TDateTime &value) const
{
    static const char *const formats[] = {"yyyy-M-d", "yyyy/M/d", "yyyy.M.d", "yyyyMMdd"};
    for (const char *format : formats) {
        const QDate day = QDate::fromString(text, QLatin1String(format));
        if (day.isValid()) {
            value = DateTimeUtils::fromDate(day);
            return true;
        }
    }
    return false;
}

QString NullableDateEdit::formatValue(TDateTime value) const
{
    return DateTimeUtils::toDate(value).toString(QStringLiteral("yyyy-MM-dd"));
}

TDateTime NullableDateEdit::normalized(TDateTime value) const
{
    return DateTimeUtils::dateOf(value);
}

void NullableDateEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F4
        || (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier))) {
        showPopup();
        return;
    }
    NullableEdit::keyPressEvent(event);
}
