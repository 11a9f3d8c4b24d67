#include "LinkmanListRules.h"

#include "wqjTools.h"

#include <QHash>

namespace LinkmanListRules {

namespace {

// The upper-case pinyin initial of one character; null when it has none.
// A list asks for the same few hundred first characters over and over, so
// each is worked out once.
QChar initialOf(QChar c)
{
    static QHash<char16_t, QChar> known;
    auto it = known.constFind(c.unicode());
    if (it == known.constEnd()) {
        const QString initial = GetPinyinInitials(QString(c));
        it = known.insert(c.unicode(), initial.isEmpty() ? QChar() : initial.front().toUpper());
    }
    return *it;
}

bool keyMatches(const QString &text, QChar letter)
{
    if (text.isEmpty())
        return false;
    if (text.front().toUpper() == letter.toUpper())
        return true;
    // Only the first character counts: a name that begins with a character
    // without a known initial is found under "全部" alone.
    const QChar initial = initialOf(text.front());
    return !initial.isNull() && initial == letter.toUpper();
}

} // namespace

bool matchesLetter(const QString &name, const QString &displayName, QChar letter)
{
    return keyMatches(name, letter) || keyMatches(displayName, letter);
}

DateFilter lastConnectFilter(int kind, TDateTime today)
{
    using D = DateTimeUtils;
    switch (kind) {
    case 0:
        return {D::addDays(today, -6), D::addDays(today, 1), false};
    case 1: {
        // Weeks run Monday to Sunday; the end is the last millisecond of Sunday.
        const TDateTime monday = D::addDays(today, 1 - D::toDate(today).dayOfWeek());
        return {monday, D::addDays(monday, 7) - 1.0 / 86400000.0, false};
    }
    case 2:
        return {0, D::addDays(today, -15), false};
    case 3:
        return {0, D::incMonth(today, -1), false};
    case 4:
        return {0, D::incMonth(today, -2), false};
    case 5:
        return {0, D::incMonth(today, -3), false};
    case 6:
        return {0, D::incMonth(today, -6), false};
    case 7:
        return {0, D::incYear(today, -1), false};
    default:
        return {0, 0, true};
    }
}

DateFilter openItemsFilter(int kind, TDateTime today)
{
    using D = DateTimeUtils;
    switch (kind) {
    case 0:
        return {today, D::addDays(today, 7), false};
    case 1:
        return {today, D::addDays(today, 14), false};
    case 2:
        return {today, D::incMonth(today, 1), false};
    case 3:
        return {today, D::incMonth(today, 2), false};
    case 4:
        return {D::incMonth(today, 2), 2958465.99999, false};
    default:
        return {0, 0, true};
    }
}

QStringList groupColumns(int kind)
{
    static const QStringList kColumns[kGroupKinds] = {
        {},
        {QStringLiteral("ColCompanyName")},
        {QStringLiteral("ColDepartName")},
        {QStringLiteral("ColCompanyName"), QStringLiteral("ColDepartName")},
        {QStringLiteral("ColHeadShip")},
        {QStringLiteral("ColDegree")},
        {QStringLiteral("ColTechnicalPost")},
        {QStringLiteral("ColSex")},
        {QStringLiteral("ColFolk")},
        {QStringLiteral("ColHomeProvince"), QStringLiteral("ColHomeCity")},
        {QStringLiteral("ColCompanyProvince"), QStringLiteral("ColCompanyCity")},
        {QStringLiteral("ColStar")},
        {QStringLiteral("ColLabelTag")},
    };
    return kind >= 0 && kind < kGroupKinds ? kColumns[kind] : QStringList();
}

} // namespace LinkmanListRules
