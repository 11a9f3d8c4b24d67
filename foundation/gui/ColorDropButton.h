#pragma once

#include "SysSet.h"

#include <QColor>
#include <QToolButton>

// A colour drop-down button: the menu offers "自动" (the button's automatic
// colour), a row of common colours and "其它颜色..." (the colour dialog).
// Colours are kept as the suite stores them ($BBGGRR).
class ColorDropButton : public QToolButton
{
    Q_OBJECT
public:
    explicit ColorDropButton(const QString &text, TColor automatic, QWidget *parent = nullptr);

    TColor color() const { return m_color; }
    void setColor(TColor color);
    TColor automaticColor() const { return m_automatic; }

    static QColor toQColor(TColor color);
    static TColor fromQColor(const QColor &color);

Q_SIGNALS:
    void colorChanged(TColor color);

private:
    void chooseOther();
    void updateIcon();

    TColor m_automatic;
    TColor m_color;
};
