/*
 * Turns one row of a constant colour table into what a ribbon window needs: a QPalette for its
 * widgets and a style sheet for the ribbon. Both go through the same lookup by name, so a palette
 * and a style sheet asked for with one name agree with each other. Nothing is kept between calls
 * and nothing is applied here; the caller sets both results on its widgets and asks again when the
 * skin changes.
 */
#include "Skins.h"

#include <QColor>

namespace {

// The rows of the table fill these fields by position, so a new field needs its value at the same
// place in each row. The colours are "#rrggbb" texts because both QColor and a style sheet read
// that form.
struct SkinColors
{
    const char *name;
    const char *face;      // ribbon and window background
    const char *light;     // top of the tool bar page gradient
    const char *border;    // lines between groups, tab frames
    const char *text;      // tab and group captions
    const char *accent;    // application button, selection
    bool dark;             // light text on dark faces
};

// The first row is the fallback of colorsOf() and has to stay the one kDefault names. names()
// lists the skins in this order.
const SkinColors kSkins[] = {
    {"Office2007Blue", "#dfe9f5", "#f5f9fd", "#8db2e3", "#15428b", "#1d4f91", false},
    {"Office2007Black", "#3b3b3b", "#5a5a5a", "#202020", "#f0f0f0", "#d98c1f", true},
    {"Office2007Green", "#e3efdc", "#f6fbf3", "#94bd7d", "#2f5a1a", "#4b8a2a", false},
    {"Caramel", "#efe2c9", "#fbf5ea", "#c9a66b", "#5c3b12", "#a86b24", false},
    {"Coffee", "#e6d8c6", "#f7efe4", "#a98c6a", "#4a3018", "#6f4a2a", false},
    {"DarkSide", "#2e3338", "#4a5158", "#15191c", "#e6e9ec", "#3d8ee0", true},
    {"GlassOceans", "#d6ecf3", "#f2fafd", "#7fbad0", "#0e4a63", "#1b86b0", false},
    {"iMaginary", "#ece6f4", "#faf7fd", "#b29ccf", "#432a66", "#7a4fb0", false},
    {"Lilian", "#e4e6ea", "#f7f8fa", "#a3a8b1", "#2d333b", "#5b6878", false},
    {"LiquidSky", "#d9e8fb", "#f4f9ff", "#86aee6", "#163f7a", "#2d6fd0", false},
    {"McSkin", "#e8e8e8", "#fafafa", "#b0b0b0", "#333333", "#4a8fe7", false},
    {"Silver", "#e9ebee", "#fbfbfc", "#aeb4bd", "#3a4250", "#7d8898", false},
    {"Springtime", "#eaf4dc", "#fafdf5", "#a8cf7c", "#3b5f16", "#e07aa0", false},
    {"Summer2008", "#fdf0d2", "#fffaf0", "#e8b960", "#6b4300", "#e08a00", false},
    {"Valentine", "#f9e1e8", "#fef5f8", "#e39ab1", "#7a1f3d", "#c8325e", false},
};

// The comparison is case-sensitive: "mcskin" does not match "McSkin" and gets the first row. The
// reference points into the constant table, so it stays valid for the whole run.
const SkinColors &colorsOf(const QString &name)
{
    for (const SkinColors &skin : kSkins) {
        if (name == QLatin1String(skin.name))
            return skin;
    }
    return kSkins[0];
}

QString css(const char *color)
{
    return QString::fromLatin1(color);
}

} // namespace

const QString Skins::kDefault = QStringLiteral("Office2007Blue");

QStringList Skins::names()
{
    QStringList result;
    for (const SkinColors &skin : kSkins)
        result << QString::fromLatin1(skin.name);
    return result;
}

bool Skins::contains(const QString &name)
{
    // No fallback here, so a caller can tell an unknown name from the default skin, which
    // palette() and ribbonStyleSheet() do not reveal.
    return names().contains(name);
}

QPalette Skins::palette(const QString &name)
{
    const SkinColors &skin = colorsOf(name);
    QPalette palette;
    const QColor face(css(skin.face));
    const QColor text(css(skin.text));
    palette.setColor(QPalette::Window, face);
    palette.setColor(QPalette::Button, QColor(css(skin.light)));
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::Highlight, QColor(css(skin.accent)));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    // Lists and editors keep dark text on a light ground in every skin.
    palette.setColor(QPalette::Base, Qt::white);
    // The light colour of a dark skin, such as "#5a5a5a", would leave the black text of alternate
    // rows hard to read, so those skins get a pale grey instead.
    palette.setColor(QPalette::AlternateBase, QColor(css(skin.dark ? "#f0f0f0" : skin.light)));
    palette.setColor(QPalette::Text, Qt::black);
    return palette;
}

QString Skins::ribbonStyleSheet(const QString &name)
{
    const SkinColors &skin = colorsOf(name);
    const QString face = css(skin.face);
    const QString light = css(skin.light);
    const QString border = css(skin.border);
    const QString text = css(skin.text);
    const QString accent = css(skin.accent);
    // A selected tab is painted with the light colour, which in a dark skin is still dark, hence
    // white there.
    const QString selectedText = skin.dark ? QStringLiteral("#ffffff") : text;
    // The rules find their widgets by object name, so a renamed ribbon widget loses its style. The
    // numbers follow the order of the arguments below, from %1 for the face to %6 for the selected
    // text; one arg() call fills them all, and a number may occur several times.
    return QStringLiteral(
               "#ribbon { background: %1; border-bottom: 1px solid %3; }"
               "#ribbonTabs::tab { padding: 4px 14px; margin-top: 2px; border: 1px solid transparent; color: %4; }"
               "#ribbonTabs::tab:selected { background: %2; color: %6; border: 1px solid %3; border-bottom: none;"
               " border-top-left-radius: 3px; border-top-right-radius: 3px; }"
               "#ribbonPages { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %2, stop:1 %1);"
               " border-top: 1px solid %3; }"
               "#ribbonGroup { border-right: 1px solid %3; }"
               "#ribbonGroup QToolBar { background: transparent; border: none; }"
               "#ribbonGroup QToolButton { color: %6; }"
               "#ribbonGroupCaption { color: %4; }"
               "#ribbonApplicationButton { color: white; font-weight: bold; padding: 3px 10px; border: 1px solid %5;"
               " border-radius: 3px; background: %5; }"
               "#ribbonApplicationButton::menu-indicator { image: none; }")
        .arg(face, light, border, text, accent, selectedText);
}
