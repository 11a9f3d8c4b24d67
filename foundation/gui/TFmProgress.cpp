#include "TFmProgress.h"

#include "LumaroApplication.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

#include <cmath>

namespace {
QPointer<TFmProgress> g_progress;
}

TFmProgress::TFmProgress(QWidget *parentWindow)
    : TFmSkinBase(parentWindow)
    , m_bar(new QProgressBar(this))
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowModality(Qt::ApplicationModal);
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFixedSize(482, 59);
    setObjectName(QStringLiteral("TFmProgress"));
    setStyleSheet(QStringLiteral("#TFmProgress { background: white; border: 1px solid #8da2c0; }"));

    auto *label = new QLabel(QStringLiteral("程序正在执行,请稍候......"), this);
    m_bar->setRange(0, 100);
    m_bar->setTextVisible(true);
    m_bar->setFixedHeight(18);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 8, 14, 10);
    layout->setSpacing(6);
    layout->addWidget(label);
    layout->addWidget(m_bar);
}

int TFmProgress::percentFor(int position, int max)
{
    if (max <= 0)
        max = 1;
    // nearbyint rounds halves to the even neighbour in the default rounding mode.
    const double value = std::nearbyint(double(position) / double(max) * 100.0);
    return int(qBound(0.0, value, 100.0));
}

void TFmProgress::setValues(int min, int max, int position)
{
    m_min = min;
    m_max = max <= 0 ? 1 : max;
    m_position = position;
    m_bar->setValue(percentFor(m_position, m_max));
}

int TFmProgress::percent() const
{
    return m_bar->value();
}

void TFmProgress::centreOnOwner()
{
    QRect area;
    if (QWidget *owner = parentWidget())
        area = owner->window()->frameGeometry();
    else if (QScreen *s = screen())
        area = s->availableGeometry();
    if (area.isValid())
        move(area.center() - rect().center());
}

void TFmProgress::ShowProgress(int min, int max, int position, QWidget *parentWindow)
{
    if (!g_progress)
        g_progress = new TFmProgress(parentWindow ? parentWindow : LumaroApplication::mainWindow());
    g_progress->setValues(min, max, position);
    if (!g_progress->isVisible()) {
        g_progress->centreOnOwner();
        g_progress->show();
    }
    QCoreApplication::processEvents();
}

void TFmProgress::StepProgress(int delta)
{
    if (!g_progress)
        return;
    g_progress->setValues(g_progress->m_min, g_progress->m_max, g_progress->m_position + delta);
    QCoreApplication::processEvents();
}

void TFmProgress::CloseProgress()
{
    delete g_progress.data();
}

TFmProgress *TFmProgress::current()
{
    return g_progress.data();
}
