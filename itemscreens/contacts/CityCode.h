#pragma once

#include <QList>
#include <QString>

// One row of the division table.
struct TCityCode
{
    QString Province;
    QString City;
    QString County;
    QString PostCode;
};

struct TCnEnCountry
{
    QString EnName;
    QString CnName;
};

// The division table of China (grouped by province, then city) and the
// country list behind the contact editor's address block. Every list comes
// back as a list control's text: one value a line, each ended by CRLF.
class CityCode
{
public:
    CityCode(QList<TCityCode> divisions, QList<TCnEnCountry> countries);

    // The tables of the share folder (Address/Divisions.txt and
    // Address/Countries.txt), read on first use and kept for the run. A table
    // that cannot be read stays empty; standardError() says why.
    static const CityCode &standard();
    static QString standardError();
    // Tab-separated rows, four fields (province, city, county, post code) or
    // two (English, Chinese name); lines that are empty or start with "#" are
    // skipped. A missing file or a malformed row rejects the whole file:
    // false, with the file, the line and the reason in error.
    static bool readDivisions(const QString &fileName, QList<TCityCode> &rows, QString &error);
    static bool readCountries(const QString &fileName, QList<TCnEnCountry> &rows, QString &error);

    const QList<TCityCode> &divisions() const { return m_divisions; }

    void GetProvinces(QString &text) const;
    void GetCities(const QString &province, QString &text) const;
    void GetCounties(const QString &province, const QString &city, QString &text) const;
    // postCode is left as it was when no row has the three names.
    void GetPostCode(const QString &province, const QString &city, const QString &county,
                     QString &postCode) const;
    // The Chinese names, in the locale's order, ignoring letter case.
    void GetCountries(QString &text) const;

private:
    QList<TCityCode> m_divisions;
    QList<TCnEnCountry> m_countries;
};
