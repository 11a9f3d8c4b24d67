#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QWidget>

// An image button drawn from two picture files (PNG with transparency), with
// an optional caption. On ordinary forms (DrawIamge true) it draws itself; on
// the composed forms of the sidebar and the widgets it draws nothing and the
// form draws it from CurrentImage, CurrentFont, Caption and the bounds.
//
// Whenever the button asks for a repaint of its own (a new picture, caption
// or mouse-over look), its paint first sends WM_WIDGET_REPAINT (wParam 0,
// lParam 0) to the nearest form above it, so that a composing form composes
// again. The form answers with update(), never with an immediate repaint.
// Paints that the form's own repaint causes send nothing, so a form and its
// buttons never keep each other repainting.
class TPNGButton : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(QString ImageNormal READ ImageNormal WRITE setImageNormal)
    Q_PROPERTY(QString ImageOver READ ImageOver WRITE setImageOver)
    Q_PROPERTY(bool DrawIamge READ DrawIamge WRITE setDrawIamge)
    Q_PROPERTY(double Rotate READ Rotate WRITE setRotate)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE setAutoSize)
public:
    enum StringAlignment { StringAlignmentNear, StringAlignmentCenter, StringAlignmentFar };
    Q_ENUM(StringAlignment)
    enum State { Normal, Pressed, Disabled };

    explicit TPNGButton(QWidget *parent = nullptr);

    QString Caption() const { return m_caption; }
    void setCaption(const QString &caption);
    QString ImageNormal() const { return m_imageNormal; }
    void setImageNormal(const QString &fileName);
    QString ImageOver() const { return m_imageOver; }
    void setImageOver(const QString &fileName);
    bool DrawIamge() const { return m_drawImage; }
    void setDrawIamge(bool draw);
    // Read by the composing forms; the button's own drawing ignores it.
    double Rotate() const { return m_rotate; }
    void setRotate(double degrees);
    StringAlignment stringAlignment() const { return m_alignment; }
    void setStringAlignment(StringAlignment alignment);
    // With AutoSize the button takes the size of its current picture.
    bool AutoSize() const { return m_autoSize; }
    void setAutoSize(bool autoSize);

    // The caption font and colour while the mouse is over the button; the
    // widget's font and its palette's text colour otherwise.
    QFont FontOver() const { return m_fontOver; }
    void setFontOver(const QFont &font) { m_fontOver = font; }
    QColor FontOverColor() const { return m_fontOverColor; }
    void setFontOverColor(const QColor &color) { m_fontOverColor = color; }

    // ImageOver while the mouse is over an enabled (or pressed) button and
    // ImageOver is not blank; ImageNormal otherwise.
    QString CurrentImage() const;
    // The picture of CurrentImage, read once and kept while it stays current.
    QPixmap currentPicture() const { return picture(CurrentImage()); }
    QFont CurrentFont() const;
    QColor CurrentFontColor() const;
    // The caption is drawn in the current font with one style of it:
    // strike-out, else underline, else bold and/or italic.
    QFont drawingFont() const;

    State state() const { return m_state; }
    bool isMouseOver() const { return m_mouseOver; }
    // The form that receives WM_WIDGET_REPAINT: the nearest form or window above.
    QWidget *formWidget() const;

    QSize sizeHint() const override;

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void requestRepaint();
    void applyAutoSize();
    QPixmap picture(const QString &fileName) const;

    QString m_caption;
    QString m_imageNormal;
    QString m_imageOver;
    bool m_drawImage = false;
    double m_rotate = 0.0;
    StringAlignment m_alignment = StringAlignmentNear;
    bool m_autoSize = false;
    QFont m_fontOver;
    QColor m_fontOverColor;
    State m_state = Normal;
    bool m_mouseOver = false;
    bool m_repaintRequested = false;
    bool m_painting = false;
    mutable QString m_cachedName;
    mutable QPixmap m_cachedPicture;
};
