#pragma once

#include <QList>
#include <QString>

#include <utility>

// One record of the device record text: its segments in the order written.
// A key names the first segment that carries it; later ones of the same key
// are kept but never read.
class DeviceRecord
{
public:
    using Segment = std::pair<QString, QString>;

    void append(const QString &key, const QString &value);
    void appendInteger(const QString &key, qint64 value);
    void appendDate(const QString &key, double value);
    void appendFlag(const QString &key, bool value);

    bool has(const QString &key) const;
    // The value of the key's first segment; empty when there is none.
    QString text(const QString &key) const;
    // A missing key or a value that is not a number gives fallback.
    qint64 integer(const QString &key, qint64 fallback = 0) const;
    double date(const QString &key, double fallback = 0) const;
    // False exactly when the value is "0"; a missing key gives fallback.
    bool flag(const QString &key, bool fallback = false) const;

    const QList<Segment> &segments() const { return m_segments; }
    bool isEmpty() const { return m_segments.isEmpty(); }

private:
    const QString *find(const QString &key) const;

    QList<Segment> m_segments;
};
