/*
 * Loads two tab-separated tables and answers lookups over them as CRLF text. readDivisions and
 * readCountries both go through readRows, which applies a field count and a check given per table,
 * and the constructor takes the finished lists. standard() builds one shared instance from the
 * share folder and puts a failure into loadError(), which standardError() returns after forcing
 * that load. The province, city and county lists need grouped rows, since distinctRun compares
 * only neighbours.
 */
#include "CityCode.h"

#include "AppFolders.h"

#include <QCollator>
#include <QDebug>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QTextStream>

#include <algorithm>
#include <functional>

namespace {

// Each row of the file split at tabs into exactly `fields` fields, checked by
// `rowError` (empty when the row is sound).
bool readRows(const QString &fileName, int fields, const std::function<QString(const QStringList &)> &rowError,
              QList<QStringList> &rows, QString &error)
{
    // Cleared before the file is opened, so a failed open cannot leave the caller with rows of an
    // earlier read.
    rows.clear();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        error = QStringLiteral("无法读取地址表 %1").arg(fileName);
        return false;
    }
    QTextStream in(&file);
    for (int number = 1; !in.atEnd(); ++number) {
        const QString line = in.readLine();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // Empty parts are kept, so a division row that ends in a tab still has four fields, the
        // last one an empty post code.
        const QStringList parts = line.split(QLatin1Char('\t'));
        // The field count is tested first, which lets rowError index its fields without a check of
        // its own.
        QString reason = parts.size() == fields ? rowError(parts)
                                                : QStringLiteral("应有 %1 列，实有 %2 列").arg(fields).arg(parts.size());
        if (!reason.isEmpty()) {
            // The sound rows read so far go as well, so a caller gets the whole file or nothing.
            rows.clear();
            error = QStringLiteral("地址表 %1 第 %2 行格式不正确：%3").arg(fileName).arg(number).arg(reason);
            return false;
        }
        rows << parts;
    }
    return true;
}

// A function-local static exists from the first call on, whatever the order in which other statics
// are initialised.
QString &loadError()
{
    static QString error;
    return error;
}

// The tables are grouped, so keeping a value only when it differs from the
// last one kept lists each value once.
QString distinctRun(const QList<TCityCode> &rows, const std::function<bool(const TCityCode &)> &wanted,
                    const std::function<const QString &(const TCityCode &)> &value)
{
    QString text;
    QString last;
    // any marks that a value has been kept; without it an empty first value would equal the
    // initial last and be dropped.
    bool any = false;
    for (const TCityCode &row : rows) {
        if (!wanted(row))
            continue;
        const QString &current = value(row);
        // Values A, A, B give A and B, but A, B, A would list A twice.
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
    // The lambda runs once, on the first call, and the tables are const afterwards. Each file is
    // read on its own, so a failure in one leaves the other table usable.
    static const CityCode tables = [] {
        QList<TCityCode> divisions;
        QList<TCnEnCountry> countries;
        QString error;
        if (!readDivisions(AppFolders::sharePath(QStringLiteral("Address/Divisions.txt")), divisions, error))
            loadError() = error;
        if (!readCountries(AppFolders::sharePath(QStringLiteral("Address/Countries.txt")), countries, error))
            loadError() = error;
        if (!loadError().isEmpty())
            qWarning().noquote() << loadError();
        return CityCode(std::move(divisions), std::move(countries));
    }();
    return tables;
}

QString CityCode::standardError()
{
    // Called for its effect: loadError() is filled only while the tables are being built.
    standard();
    return loadError();
}

bool CityCode::readDivisions(const QString &fileName, QList<TCityCode> &rows, QString &error)
{
    // Static, so the lambda below can use it without a capture. The pattern also matches an empty
    // post code, unlike the three names, which must be present.
    static const QRegularExpression postCode(QStringLiteral("^[0-9]*$"));
    QList<QStringList> lines;
    const bool read = readRows(
        fileName, 4,
        [](const QStringList &row) {
            if (row[0].isEmpty() || row[1].isEmpty() || row[2].isEmpty())
                return QStringLiteral("省、市、县不能为空");
            if (!postCode.match(row[3]).hasMatch())
                return QStringLiteral("邮编“%1”不是数字").arg(row[3]);
            return QString();
        },
        lines, error);
    // After a failure lines is empty, so rows ends up empty too and not with its former content.
    rows.clear();
    for (const QStringList &row : std::as_const(lines))
        rows << TCityCode{row[0], row[1], row[2], row[3]};
    return read;
}

bool CityCode::readCountries(const QString &fileName, QList<TCnEnCountry> &rows, QString &error)
{
    QList<QStringList> lines;
    const bool read = readRows(
        fileName, 2,
        [](const QStringList &row) {
            return row[0].isEmpty() || row[1].isEmpty() ? QStringLiteral("国家名称不能为空") : QString();
        },
        lines, error);
    rows.clear();
    for (const QStringList &row : std::as_const(lines))
        rows << TCnEnCountry{row[0], row[1]};
    return read;
}

void CityCode::GetProvinces(QString &text) const
{
    // The value lambdas name a reference as their return type; returning a QString by value would
    // leave distinctRun with a reference to a destroyed temporary.
    text = distinctRun(m_divisions, [](const TCityCode &) { return true; },
                       [](const TCityCode &row) -> const QString & { return row.Province; });
}

void CityCode::GetCities(const QString &province, QString &text) const
{
    // Rows of other provinces are filtered out before neighbours are compared. An unknown province
    // gives an empty text.
    text = distinctRun(m_divisions, [&](const TCityCode &row) { return row.Province == province; },
                       [](const TCityCode &row) -> const QString & { return row.City; });
}

void CityCode::GetCounties(const QString &province, const QString &city, QString &text) const
{
    // Both names are compared, so a city name that occurs in two provinces does not mix their
    // counties.
    text = distinctRun(m_divisions,
                       [&](const TCityCode &row) { return row.Province == province && row.City == city; },
                       [](const TCityCode &row) -> const QString & { return row.County; });
}

void CityCode::GetPostCode(const QString &province, const QString &city, const QString &county,
                           QString &postCode) const
{
    // The names must match exactly, and the first matching row decides.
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
    // The collator serves as the sort's comparison, giving the Chinese locale's order in place of
    // plain code point order. Equal names are not merged here.
    QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(names.begin(), names.end(), collator);
    text.clear();
    for (const QString &name : names)
        text += name + QStringLiteral("\r\n");
}
