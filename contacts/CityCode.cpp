/*
 * Answers address questions from two tab-separated tables, one of divisions with post codes and
 * one of countries. standard() loads both once from the share folder, and the queries then scan
 * the rows in memory. Lists are handed back as one text with a line break after each name, so a
 * choice of province, city and county narrows step by step down to GetPostCode.
 */
#include "CityCode.h"

#include "AppFolders.h"

#include <QCollator>
#include <QFile>
#include <QLocale>
#include <QTextStream>

#include <algorithm>
#include <functional>

namespace {

// A file that cannot be opened gives no rows and no error. Blank lines, lines starting with "#"
// and lines with too few fields are left out.
QList<QStringList> readRows(const QString &fileName, int fields)
{
    QList<QStringList> rows;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return rows;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList parts = line.split(QLatin1Char('\t'));
        // Further fields are kept, so callers may rely on at least this many but not on exactly
        // this many.
        if (parts.size() >= fields)
            rows << parts;
    }
    return rows;
}

// The tables are grouped, so keeping a value only when it differs from the
// last one kept lists each value once.
QString distinctRun(const QList<TCityCode> &rows, const std::function<bool(const TCityCode &)> &wanted,
                    const std::function<const QString &(const TCityCode &)> &value)
{
    // The values A, A, B give A and B, but A, B, A would list A twice: the rows wanted must stand
    // together by value.
    QString text;
    QString last;
    // Lets an empty first value be listed, which would otherwise equal the still empty last.
    bool any = false;
    for (const TCityCode &row : rows) {
        if (!wanted(row))
            continue;
        const QString &current = value(row);
        if (any && current == last)
            continue;
        any = true;
        last = current;
        text += current + QStringLiteral("\r\n");
    }
    return text;
}

} // namespace

CityCode::CityCode(QList<TCityCode> divisions, QList<TCnEnCountry> countries)
    : m_divisions(std::move(divisions))
    , m_countries(std::move(countries))
{
}

const CityCode &CityCode::standard()
{
    // Built at the first call and kept until the program ends, so later changes to the files are
    // not seen.
    static const CityCode tables(readDivisions(AppFolders::sharePath(QStringLiteral("Address/Divisions.txt"))),
                                 readCountries(AppFolders::sharePath(QStringLiteral("Address/Countries.txt"))));
    return tables;
}

QList<TCityCode> CityCode::readDivisions(const QString &fileName)
{
    QList<TCityCode> divisions;
    for (const QStringList &row : readRows(fileName, 4))
        divisions << TCityCode{row[0], row[1], row[2], row[3]};
    return divisions;
}

QList<TCnEnCountry> CityCode::readCountries(const QString &fileName)
{
    QList<TCnEnCountry> countries;
    for (const QStringList &row : readRows(fileName, 2))
        countries << TCnEnCountry{row[0], row[1]};
    return countries;
}

void CityCode::GetProvinces(QString &text) const
{
    // The return type of the second lambda must be spelled out: without it the lambda would return
    // a copy, and the reference made from it would dangle.
    text = distinctRun(m_divisions, [](const TCityCode &) { return true; },
                       [](const TCityCode &row) -> const QString & { return row.Province; });
}

void CityCode::GetCities(const QString &province, QString &text) const
{
    text = distinctRun(m_divisions, [&](const TCityCode &row) { return row.Province == province; },
                       [](const TCityCode &row) -> const QString & { return row.City; });
}

void CityCode::GetCounties(const QString &province, const QString &city, QString &text) const
{
    // The province is compared too, so a city name found in two provinces does not mix their
    // counties.
    text = distinctRun(m_divisions,
                       [&](const TCityCode &row) { return row.Province == province && row.City == city; },
                       [](const TCityCode &row) -> const QString & { return row.County; });
}

// The first matching row wins. Without a match postCode keeps what the caller had in it, so it
// should be set beforehand.
void CityCode::GetPostCode(const QString &province, const QString &city, const QString &county,
                           QString &postCode) const
{
    for (const TCityCode &row : m_divisions) {
        if (row.Province == province && row.City == city && row.County == county) {
            postCode = row.PostCode;
            return;
        }
    }
}

void CityCode::GetCountries(QString &text) const
{
    QStringList names;
    for (const TCnEnCountry &country : m_countries)
        names << country.CnName;
    // The locale is fixed to Chinese so that the order does not depend on the user's system.
    QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(names.begin(), names.end(), collator);
    text.clear();
    for (const QString &name : names)
        text += name + QStringLiteral("\r\n");
}
