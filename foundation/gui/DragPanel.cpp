#include "DragPanel.h"

#include "wqjGuiTools.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

DragPanel::DragPanel(QWidget *parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
}

void DragPanel::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(0, 0, width(), 0);
}

void DragPanel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // The window manager moves the window where it can; elsewhere we follow the mouse.
    m_dragging = !StartWindowDrag(window());
    m_offset = event->globalPosition().toPoint() - window()->frameGeometry().topLeft();
}

void DragPanel::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging && (event->buttons() & Qt::LeftButton))
        window()->move(event->globalPosition().toPoint() - m_offset);
    else
        QWidget::mouseMoveEvent(event);
}

void DragPanel::mouseReleaseEvent(QMouseEvent *event)
{
    m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}

OkCancelPanel MakeOkCancelPanel(QDialog *dialog, std::initializer_list<QWidget *> leading)
{
    auto *panel = new DragPanel(dialog);
    auto *ok = new QPushButton(QStringLiteral("确定"));
    auto *cancel = new QPushButton(QStringLiteral("取消"));
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(12, 8, 12, 8);
    for (QWidget *widget : leading)
        row->addWidget(widget);
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(cancel);
    return {panel, row, ok, cancel};
}

void StackAbovePanel(QDialog *dialog, QLayout *rows, QWidget *panel, bool rowsFill)
{
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(rows, rowsFill ? 1 : 0);
    if (!rowsFill)
        layout->addStretch(1);
    layout->addWidget(panel);
}
