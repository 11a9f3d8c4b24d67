/*
 * Keeps a record as a plain list of key and text pairs, with the typed appenders and getters
 * converting through DeviceRecordText. Every getter goes through find(), so all of them agree on
 * which segment a key means.
 */
#include "DeviceRecord.h"

#include "DeviceRecordText.h"

void DeviceRecord::append(const QString &key, const QString &value)
{
    m_segments.append({key, value});
}

void DeviceRecord::appendInteger(const QString &key, qint64 value)
{
    append(key, DeviceRecordText::formatInteger(value));
}

void DeviceRecord::appendDate(const QString &key, double value)
{
    append(key, DeviceRecordText::formatDate(value));
}

void DeviceRecord::appendFlag(const QString &key, bool value)
{
    append(key, DeviceRecordText::formatFlag(value));
}

// A linear, case-sensitive search from the front. The pointer leads into m_segments, so it must
// not be kept across an append.
const QString *DeviceRecord::find(const QString &key) const
{
    for (const Segment &segment : m_segments) {
        if (segment.first == key)
            return &segment.second;
    }
    return nullptr;
}

bool DeviceRecord::has(const QString &key) const
{
    return find(key) != nullptr;
}

QString DeviceRecord::text(const QString &key) const
{
    const QString *value = find(key);
    return value ? *value : QString();
}

qint64 DeviceRecord::integer(const QString &key, qint64 fallback) const
{
    const QString *value = find(key);
    if (!value)
        return fallback;
    return DeviceRecordText::parseInteger(*value).value_or(fallback);
}

double DeviceRecord::date(const QString &key, double fallback) const
{
    const QString *value = find(key);
    if (!value)
        return fallback;
    return DeviceRecordText::parseDate(*value).value_or(fallback);
}

bool DeviceRecord::flag(const QString &key, bool fallback) const
{
    const QString *value = find(key);
    // There is no parse failure here as there is for numbers: an empty value or "no" reads as
    // true, not as fallback.
    return value ? DeviceRecordText::parseFlag(*value) : fallback;
}
