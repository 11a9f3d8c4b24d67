#pragma once

#include "CollectBasketRules.h"

#include <QList>
#include <QWidget>

// The picture beside the collect basket: the way a note paper goes from the
// basket to the kinds it can become, each kind a spot the user clicks.
class WorkflowPicture : public QWidget
{
    Q_OBJECT
public:
    using Spot = CollectBasketRules::Spot;

    explicit WorkflowPicture(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Where a spot lies in the widget; empty for the picture itself.
    QRect spotRect(Spot spot) const;
    // The spot under a point; Spot::Picture over the rest of the picture.
    Spot spotAt(const QPoint &pos) const;
    static QString captionOf(Spot spot);
    // The spots the user can click, in drawing order.
    static const QList<Spot> &clickableSpots();

Q_SIGNALS:
    void spotClicked(CollectBasketRules::Spot spot);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    // The layout in a 300 × 520 design box, scaled into the widget.
    QRectF designRect(Spot spot) const;
    QTransform toWidget() const;

    Spot m_hover = Spot::Picture;
};
