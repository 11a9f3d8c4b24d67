#pragma once

#include <QString>

// Namespaces of the calendar service's Atom documents.
namespace GCalendarXml {
inline const QString kAtom = QStringLiteral("http://www.w3.org/2005/Atom");
inline const QString kGData = QStringLiteral("http://schemas.google.com/g/2005");
inline const QString kGCal = QStringLiteral("http://schemas.google.com/gCal/2005");
inline const QString kEventKind = QStringLiteral("http://schemas.google.com/g/2005#event");
inline const QString kKindScheme = QStringLiteral("http://schemas.google.com/g/2005#kind");
} // namespace GCalendarXml
