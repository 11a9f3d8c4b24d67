#include "TFmModal.h"

#include "LastCondition.h"
#include "LumaroApplication.h"
#include "NullableEdit.h"

#include <QScreen>
#include <QShowEvent>

namespace {
const QString kWidth = QStringLiteral("Width");
const QString kHeight = QStringLiteral("Height");
} // namespace

TFmModal::TFmModal(QWidget *parentWindow)
    : TFmSkinBase(parentWindow ? parentWindow : LumaroApplication::mainWindow())
{
}

TFmModal::~TFmModal()
{
    if (m_loadSize && m_sizeLoaded)
        SaveFormSize();
}

QString TFmModal::sizeSection() const
{
    if (!m_sizeSection.isEmpty())
        return m_sizeSection;
    const QString className = QString::fromLatin1(metaObject()->className());
    return className.mid(className.lastIndexOf(QLatin1Char(':')) + 1) + QStringLiteral("Config");
}

void TFmModal::accept()
{
    if (!NullableEdit::TakeTypedValues(this))
        return;
    TFmSkinBase::accept();
}

void TFmModal::LoadFormSize()
{
    m_sizeSection = sizeSection();
    m_sizeLoaded = true;
    const IniFile ini = lastConditionFile();
    int w = width();
    int h = height();
    const int storedWidth = ini.readInteger(m_sizeSection, kWidth, w);
    const int storedHeight = ini.readInteger(m_sizeSection, kHeight, h);
    if (storedWidth > w)
        w = storedWidth;
    if (storedHeight > 0)
        h = storedHeight;
    // A size remembered on a larger screen must not push the buttons off this one.
    if (QScreen *s = screen()) {
        const QSize available = s->availableGeometry().size();
        w = qMin(w, available.width());
        h = qMin(h, available.height());
    }
    resize(w, h);
}

void TFmModal::SaveFormSize()
{
    IniFile ini = lastConditionFile();
    const QString section = sizeSection();
    ini.writeInteger(section, kWidth, width());
    ini.writeInteger(section, kHeight, height());
}

void TFmModal::showEvent(QShowEvent *event)
{
    if (m_loadSize && !m_sizeLoaded && !event->spontaneous())
        LoadFormSize();
    TFmSkinBase::showEvent(event);
}
