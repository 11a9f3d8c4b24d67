#pragma once

#include "SchedulerHit.h"

#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QWidget>


class QPainter;
class SchedulerControl;
struct SchedulerRange;

// What the day and month views share: the events they show, selecting,
// opening and deleting them, and typing a new event into a selected range.
class SchedulerViewBase : public QWidget
{
    Q_OBJECT
public:
    explicit SchedulerViewBase(SchedulerControl *control);

    const QList<SchedulerEventBox> &boxes() const { return m_boxes; }
    virtual SchedulerHit hitAt(const QPoint &point) const = 0;
    // Lays the shown events out again.
    virtual void rebuild() = 0;
    // The typed caption of a new event while it is being entered.
    QLineEdit *inPlaceEditor() const { return m_inPlace; }

    // The event's start and shown finish on the wall clock of the local zone,
    // which the rows and cells follow: a 9:00 event sits on the 9:00 row on a
    // day that changes to or from daylight-saving time too.
    static std::pair<QDateTime, QDateTime> wallTimes(const SchedulerEvent &event);
    static QDateTime wall(const QDateTime &time);

protected:
    // Where a range selection starting at the hit begins.
    virtual SchedulerRange rangeAt(const SchedulerHit &hit) const = 0;
    virtual QRect rangeRect() const = 0;

    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

    // Selection by a click on an event; Ctrl adds or takes away.
    void selectAt(const SchedulerHit &hit, Qt::KeyboardModifiers modifiers);
    void paintBox(QPainter &painter, const SchedulerEventBox &box) const;
    void startInPlace(const QString &text);

    SchedulerControl *m_control;
    QList<SchedulerEventBox> m_boxes;

private:
    void finishInPlace(bool keep);
    bool eventFilter(QObject *watched, QEvent *event) override;

    QPointer<QLineEdit> m_inPlace;
};
