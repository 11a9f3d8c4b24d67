#pragma once

#include "DeviceRecord.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The keyed text in which contacts, tasks, calendar items and SIM entries
// travel between the desktop and the device.
//
//   segment = key "=" value "|&|"
//   reply   = "Num=" count "|&|" records... "[End]"   (device to desktop)
//   record  = segments of one record                  (desktop to device)
//
// A key runs to the first "=" of its segment. In a value, "\" is written as
// "\\" and "|" as "\|", so a value never holds the separator and text in one
// field can never end it early or start another key; values without either
// character read the same escaped or not. Segments are read whole, never cut.
//
// Numbers: integers in decimal; dates as days since 30 December 1899 with six
// decimals and "." as the point whatever the locale; flags "-1" and "0" (only
// "0" reads as false). 949998 (1 January 4501) is the date of an item that has
// none. On the link the text is UTF-16LE without byte-order mark or terminator,
// its length given by the byte count.
class DeviceRecordText
{
public:
    static constexpr double kNoDate = 949998.0;
    // Far more fields than any record has (a contact has 51): a record with
    // more is refused whole rather than read in part.
    static constexpr qsizetype kMaxFieldsPerRecord = 1000;
    static const QString kSeparator;     // "|&|"
    static const QString kEndMark;       // "[End]"
    static const QString kCountKey;      // "Num"
    static const QString kRecreateKey;   // "ReCreate"

    static QString escape(const QString &value);

    static QString formatInteger(qint64 value);
    static QString formatDate(double value);
    static QString formatFlag(bool value);
    static std::optional<qint64> parseInteger(const QString &value);
    static std::optional<double> parseDate(const QString &value);
    static bool parseFlag(const QString &value);

    static QString writeRecord(const DeviceRecord &record);
    static QString writeReply(const QList<DeviceRecord> &records);

    // The whole segments of text, up to an end mark that stands where a
    // segment would begin. A segment without its separator is dropped. With
    // a limit, reading stops after limit + 1 segments. Linear in the text.
    static QList<DeviceRecord::Segment> readSegments(const QString &text, qsizetype limit = -1);
    // Nothing when the record has more than kMaxFieldsPerRecord fields.
    static std::optional<DeviceRecord> tryReadRecord(const QString &text);
    // An empty record when it has more.
    static DeviceRecord readRecord(const QString &text);
    // The records of a reply, each beginning at a segment of firstKey ("Oid",
    // "simname"). Nothing when the count is missing or not a number, when
    // fewer records follow than it announces, or when a record has more than
    // kMaxFieldsPerRecord fields.
    static std::optional<QList<DeviceRecord>> readReply(const QString &text, const QString &firstKey);
    // The reply up to its end mark (the whole reply when it has none).
    static QString cutAtEndMark(const QString &reply);

    static QByteArray toBytes(const QString &text);
    // Nothing for an odd byte count.
    static std::optional<QString> fromBytes(const QByteArray &bytes);

    // The id reply of Add and Edit: four bytes, little-endian.
    static QByteArray encodeId(qint32 id);
    // Nothing unless exactly four bytes came.
    static std::optional<qint32> decodeId(const QByteArray &bytes);
};
