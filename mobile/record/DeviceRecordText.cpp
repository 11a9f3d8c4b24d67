/*
 * Converts records to the keyed text and back, and that text to and from the bytes of the link.
 * Writing goes from writeReply() through writeRecord() to escape(); reading goes through
 * readSegments(), whose flat list tryReadRecord() takes as one record and readReply() splits into
 * several. Failures come back as an empty optional, so callers can tell unusable input from an
 * empty result.
 */
#include "DeviceRecordText.h"

#include <QtEndian>

const QString DeviceRecordText::kSeparator = QStringLiteral("|&|");
const QString DeviceRecordText::kEndMark = QStringLiteral("[End]");
const QString DeviceRecordText::kCountKey = QStringLiteral("Num");
const QString DeviceRecordText::kRecreateKey = QStringLiteral("ReCreate");

// The value a|b\c becomes a\|b\\c.
QString DeviceRecordText::escape(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('|'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

QString DeviceRecordText::formatInteger(qint64 value)
{
    return QString::number(value);
}

// One step of the sixth decimal is 0.0864 seconds, so times to the second survive. Half a day is
// "0.500000".
QString DeviceRecordText::formatDate(double value)
{
    // QString::number never uses the locale's decimal comma.
    return QString::number(value, 'f', 6);
}

QString DeviceRecordText::formatFlag(bool value)
{
    return value ? QStringLiteral("-1") : QStringLiteral("0");
}

std::optional<qint64> DeviceRecordText::parseInteger(const QString &value)
{
    bool ok = false;
    const qint64 number = value.trimmed().toLongLong(&ok, 10);
    // Also fails on an empty text and on a number outside 64 bits.
    if (!ok)
        return std::nullopt;
    return number;
}

std::optional<double> DeviceRecordText::parseDate(const QString &value)
{
    bool ok = false;
    const double number = value.trimmed().toDouble(&ok);
    if (!ok || !qIsFinite(number))
        return std::nullopt;
    return number;
}

bool DeviceRecordText::parseFlag(const QString &value)
{
    // The value is not trimmed, unlike the numbers, so " 0" reads as true.
    return value != QLatin1String("0");
}

QString DeviceRecordText::writeRecord(const DeviceRecord &record)
{
    QString text;
    // Only the value is escaped. A key must not contain "=" or the separator, nor begin with the
    // end mark, or it would not read back.
    for (const DeviceRecord::Segment &segment : record.segments())
        text += segment.first + QLatin1Char('=') + escape(segment.second) + kSeparator;
    return text;
}

QString DeviceRecordText::writeReply(const QList<DeviceRecord> &records)
{
    // An empty list gives "Num=0|&|[End]".
    QString text = kCountKey + QLatin1Char('=') + formatInteger(records.size()) + kSeparator;
    for (const DeviceRecord &record : records)
        text += writeRecord(record);
    return text + kEndMark;
}

QList<DeviceRecord::Segment> DeviceRecordText::readSegments(const QString &text, qsizetype limit)
{
    QList<DeviceRecord::Segment> segments;
    const QStringView view(text);
    const qsizetype size = text.size();
    qsizetype pos = 0;
    // The first "=" at or after pos, found once for all the segments before
    // it: segments without one would otherwise each search to the end.
    qsizetype equals = view.indexOf(QLatin1Char('='));
    // Comparing with <= lets one segment more than limit through, which is how tryReadRecord()
    // notices an overlong record.
    while (pos < size && (limit < 0 || segments.size() <= limit)) {
        if (view.mid(pos).startsWith(kEndMark))
            break;
        if (equals >= 0 && equals < pos)
            equals = view.indexOf(QLatin1Char('='), pos);
        // This search ignores escapes. It serves to skip segments without "=" and to stop when no
        // separator is left; the end of a value is found by the loop below. In "junk|&|a=1|&|" the
        // separator is at 4 and "=" at 8, so reading goes on at 7 with key "a".
        const qsizetype separator = view.indexOf(kSeparator, pos);
        if (equals < 0 || separator < 0)
            break;
        if (separator < equals) {
            // A segment without "=": not a field.
            pos = separator + kSeparator.size();
            continue;
        }
        const QString key = text.mid(pos, equals - pos);
        QString value;
        qsizetype at = equals + 1;
        qsizetype plain = at; // start of the characters not yet copied
        bool ended = false;
        while (at < size) {
            const QChar c = text.at(at);
            // The character after a backslash is taken as it stands, so an escaped "|" cannot
            // begin a separator. Plain runs are copied in one piece before it. A backslash at the
            // very end has nothing to escape and is treated as an ordinary character.
            if (c == QLatin1Char('\\') && at + 1 < size) {
                value += view.mid(plain, at - plain);
                value += text.at(at + 1);
                at += 2;
                plain = at;
                continue;
            }
            if (c == kSeparator.at(0) && view.mid(at).startsWith(kSeparator)) {
                value += view.mid(plain, at - plain);
                at += kSeparator.size();
                ended = true;
                break;
            }
            ++at;
        }
        if (!ended)
            break;
        segments.append({key, value});
        pos = at;
    }
    return segments;
}

DeviceRecord DeviceRecordText::readRecord(const QString &text)
{
    return tryReadRecord(text).value_or(DeviceRecord());
}

std::optional<DeviceRecord> DeviceRecordText::tryReadRecord(const QString &text)
{
    const QList<DeviceRecord::Segment> segments = readSegments(text, kMaxFieldsPerRecord);
    if (segments.size() > kMaxFieldsPerRecord)
        return std::nullopt;
    DeviceRecord record;
    for (const DeviceRecord::Segment &segment : segments)
        record.append(segment.first, segment.second);
    return record;
}

std::optional<QList<DeviceRecord>> DeviceRecordText::readReply(const QString &text, const QString &firstKey)
{
    const QList<DeviceRecord::Segment> segments = readSegments(text);
    if (segments.isEmpty() || segments.first().first != kCountKey)
        return std::nullopt;
    const std::optional<qint64> count = parseInteger(segments.first().second);
    if (!count || *count < 0)
        return std::nullopt;
    QList<DeviceRecord> records;
    for (qsizetype i = 1; i < segments.size(); ++i) {
        const DeviceRecord::Segment &segment = segments.at(i);
        // Each firstKey segment opens a new record, so that key must not occur twice in one
        // record. Once the announced number is reached, the next firstKey ends the reading and
        // surplus records are ignored. The count is only compared, never used to allocate.
        if (segment.first == firstKey) {
            if (records.size() == *count)
                break;
            records.append(DeviceRecord());
        } else if (!records.isEmpty() && records.last().segments().size() >= kMaxFieldsPerRecord) {
            return std::nullopt;
        }
        // Segments before the first record belong to none.
        if (!records.isEmpty())
            records.last().append(segment.first, segment.second);
    }
    // "Num=0|&|" passes with an empty list, which differs from the empty optional of a bad reply.
    if (records.size() != *count)
        return std::nullopt;
    return records;
}

QString DeviceRecordText::cutAtEndMark(const QString &reply)
{
    // The end mark counts only where a segment would begin.
    qsizetype pos = 0;
    while (pos < reply.size()) {
        // In "a=[End]|&|[End]" the first mark lies inside a value and is passed over, so the
        // result is "a=[End]|&|".
        if (QStringView(reply).mid(pos).startsWith(kEndMark))
            return reply.left(pos);
        qsizetype at = pos;
        bool ended = false;
        while (at < reply.size()) {
            if (reply.at(at) == QLatin1Char('\\')) {
                // May step one past the end after a final backslash; the loop condition then stops
                // it.
                at += 2;
                continue;
            }
            if (QStringView(reply).mid(at).startsWith(kSeparator)) {
                at += kSeparator.size();
                ended = true;
                break;
            }
            ++at;
        }
        if (!ended)
            break;
        pos = at;
    }
    return reply;
}

QByteArray DeviceRecordText::toBytes(const QString &text)
{
    // Two bytes for each UTF-16 unit: "A" becomes 41 00, and a character outside the basic plane
    // takes four bytes.
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    qToLittleEndian<quint16>(text.utf16(), text.size(), bytes.data());
    return bytes;
}

std::optional<QString> DeviceRecordText::fromBytes(const QByteArray &bytes)
{
    // Half a unit cannot be read. No bytes at all give an empty string, not an empty optional.
    if (bytes.size() % 2 != 0)
        return std::nullopt;
    QString text(bytes.size() / 2, Qt::Uninitialized);
    qFromLittleEndian<quint16>(bytes.constData(), text.size(), text.data());
    return text;
}

QByteArray DeviceRecordText::encodeId(qint32 id)
{
    QByteArray bytes(4, Qt::Uninitialized);
    qToLittleEndian<qint32>(id, bytes.data());
    return bytes;
}

std::optional<qint32> DeviceRecordText::decodeId(const QByteArray &bytes)
{
    // Tells an id from an empty or cut reply. The id 258 is 02 01 00 00.
    if (bytes.size() != 4)
        return std::nullopt;
    return qFromLittleEndian<qint32>(bytes.constData());
}
