#pragma once

#include <QPalette>
#include <QString>
#include <QStringList>

// The skins of the ribbon windows, each a palette for the window and a style
// sheet for the ribbon, drawn from a handful of colours. Names are those the
// settings store ("Office2007Blue", "McSkin" …); an unknown name reads as
// the default skin.
class Skins
{
public:
    static const QString kDefault;

    static QStringList names();
    static bool contains(const QString &name);
    static QPalette palette(const QString &name);
    static QString ribbonStyleSheet(const QString &name);
};
