/*
 * Turns a delimited text file into contacts. Load reads the bytes under a size limit, finds their
 * encoding and hands the text to SetText, which checks quotes and limits in one pass and keeps
 * just where each record starts. nextRecords then parses the records in batches, and ImportRecords
 * stores a batch in one transaction and counts it only if all of it succeeded. Record 0 is the
 * header, so data record k is entry k + 1 of m_records. A mapping gives each local field the
 * number of its source column, counted from 1; zero or less leaves the field out.
 */
#include "LinkmanImport.h"

#include "DataTransaction.h"
#include "LegacyCodec.h"
#include "SysSet.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

#include <stdexcept>

namespace {

// How a value is read. Date fits a single field, as ApplyFields puts each such value into
// Birthday.
enum class Kind { Text, Sex, Date };

// One local field of the mapping. field is null for Sex and Date, whose targets ApplyFields names
// itself.
struct ImportField
{
    const char *caption;
    QString TLinkman::*field = nullptr;
    Kind kind = Kind::Text;
    // -1 marks a field that the settings cannot rename.
    int settingsCaption = -1;
};

// The local fields in the order of the mapping list; settingsCaption is the
// row of the settings' field captions that renames the field.
const ImportField kFields[LinkmanImport::kFieldCount] = {
    {"姓名", &TLinkman::Name},
    {"显示", &TLinkman::DisplayName},
    {"单位", &TLinkman::CompanyName},
    {"部门", &TLinkman::DepartName},
    {"职务", &TLinkman::HeadShip},
    {"学位", &TLinkman::Degree},
    {"职称", &TLinkman::TechnicalPost},
    {"性别", nullptr, Kind::Sex},
    {"民族", &TLinkman::Folk},
    {"移动电话", &TLinkman::MobilePhone, Kind::Text, 11},
    {"商务电话", &TLinkman::BusinessPhone, Kind::Text, 3},
    {"商务电话2", &TLinkman::BusinessPhone2, Kind::Text, 4},
    {"商务传真", &TLinkman::CompanyFax, Kind::Text, 5},
    {"车载电话", &TLinkman::CarPhone, Kind::Text, 6},
    {"单位电话", &TLinkman::CompanyPhone, Kind::Text, 7},
    {"住宅", &TLinkman::HomePhone, Kind::Text, 8},
    {"住宅2", &TLinkman::HomePhone2, Kind::Text, 9},
    {"住宅传真", &TLinkman::HomeFax, Kind::Text, 10},
    {"其它电话", &TLinkman::OtherPhone, Kind::Text, 12},
    {"其它传真", &TLinkman::OtherFax, Kind::Text, 13},
    {"主要电话", &TLinkman::MainPhone, Kind::Text, 14},
    {"无线电话", &TLinkman::RadioPhone, Kind::Text, 15},
    {"电报", &TLinkman::Telex, Kind::Text, 16},
    {"寻呼机", &TLinkman::PagerNumber, Kind::Text, 17},
    {"助理", &TLinkman::AssistantName},
    {"助理电话", &TLinkman::AssistantPhone},
    {"专业", &TLinkman::Speciality},
    {"籍贯", &TLinkman::NativePlace},
    {"特长", &TLinkman::StrongSuit},
    {"爱好", &TLinkman::InterestLove},
    {"纪要", &TLinkman::RememberContent},
    {"毕业学校", &TLinkman::GraduateSchool},
    {"生日", nullptr, Kind::Date},
    {"证件名称", &TLinkman::CertificateName},
    {"证件号码", &TLinkman::CertificateNumber},
    {"个人邮箱", &TLinkman::PersonEmail, Kind::Text, 0},
    {"公司邮箱", &TLinkman::CompanyEmail, Kind::Text, 1},
    {"其它邮箱", &TLinkman::OtherEmail, Kind::Text, 2},
    {"QQ", &TLinkman::QQ},
    {"MSN", &TLinkman::MSN},
    {"Skype", &TLinkman::Skype},
    {"网名", &TLinkman::InternetName},
    {"网站", &TLinkman::PersonWeb},
    {"家庭地址-国家", &TLinkman::HomeCountry},
    {"家庭地址-省", &TLinkman::HomeProvince},
    {"家庭地址-市", &TLinkman::HomeCity},
    {"家庭地址-县", &TLinkman::HomeCounty},
    {"家庭地址-邮编", &TLinkman::HomePostCode},
    {"家庭地址-住址", &TLinkman::HomeAddress},
    {"单位性质", &TLinkman::CompanyKind},
    {"所在行业", &TLinkman::CompanyIndustry},
    {"主营业务", &TLinkman::CompanyOperation},
    {"开户行", &TLinkman::CompanyBankName},
    {"户行帐号", &TLinkman::CompanyBankNumber},
    {"公司地址-国家", &TLinkman::CompanyCountry},
    {"公司地址-省", &TLinkman::CompanyProvince},
    {"公司地址-市", &TLinkman::CompanyCity},
    {"公司地址-县", &TLinkman::CompanyCounty},
    {"公司地址-邮编", &TLinkman::CompanyPostCode},
    {"公司地址-住址", &TLinkman::CompanyAddress},
    {"自定义字段1", &TLinkman::User1, Kind::Text, 20},
    {"自定义字段2", &TLinkman::User2, Kind::Text, 21},
    {"自定义字段3", &TLinkman::User3, Kind::Text, 22},
    {"自定义字段4", &TLinkman::User4, Kind::Text, 23},
};

// Reads the records of a delimited text one at a time, from a position.
class RecordReader
{
public:
    // End means no text was left before the record began. After Unclosed or TooManyFields the
    // position may lie inside a record, so the reader must not go on.
    enum class Result { Record, End, Unclosed, TooManyFields };

    // The reader keeps a reference to the text, which must outlive it. from has to be the start of
    // a record, since a position inside quotes would be read as plain text.
    RecordReader(const QString &text, QChar separator, qsizetype from = 0)
        : m_text(text)
        , m_separator(separator)
        , m_at(from)
    {
    }

    qsizetype position() const { return m_at; }
    int line() const { return m_line; }
    // The line of the last quote that opened a field.
    int quoteLine() const { return m_quoteLine; }

    // The next record's fields into fields, or only counted when that is
    // null; a blank line has no fields. Stops at the field past maxFields.
    Result next(QStringList *fields, int maxFields)
    {
        const qsizetype size = m_text.size();
        // A line break at the very end makes no further record: "a\n" gives one record and then
        // End.
        if (m_at >= size)
            return Result::End;
        int count = 0;
        QString field;
        bool quoted = false;
        bool fieldStarted = false;
        const auto endField = [&] {
            // With a limit of 3 the fourth field fails, before it is added to the list.
            if (++count > maxFields)
                return false;
            if (fields)
                *fields << field;
            field.clear();
            fieldStarted = false;
            return true;
        };
        // When records are only counted, no field text is built, which keeps the first pass over a
        // large file cheap.
        const auto keep = [&](QChar c) {
            if (fields)
                field += c;
        };
        // The position is already past the current character, so this looks at the one that
        // follows.
        const auto atLineFeed = [&] { return m_at < size && m_text.at(m_at) == QLatin1Char('\n'); };
        bool lineEnded = false;
        while (m_at < size && !lineEnded) {
            const QChar c = m_text.at(m_at++);
            if (quoted) {
                if (c != QLatin1Char('"')) {
                    // A line break inside quotes belongs to the value but still counts as a line
                    // of the file. "\r\n" counts once, at its "\n".
                    if (c == QLatin1Char('\n') || (c == QLatin1Char('\r') && !atLineFeed()))
                        ++m_line;
                    keep(c);
                } else if (m_at < size && m_text.at(m_at) == QLatin1Char('"')) {
                    // Two quotes inside a quoted field stand for one: "a""b" in the file is read
                    // as a"b. The second one is skipped.
                    keep(c);
                    ++m_at;
                } else {
                    // Ends the quoting but not the field: text up to the next separator is still
                    // added, so "ab"c is read as abc.
                    quoted = false;
                }
            } else if (c == m_separator) {
                if (!endField())
                    return Result::TooManyFields;
            } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
                // Takes "\r\n" as one line break; a lone "\r" or "\n" ends the record as well.
                if (c == QLatin1Char('\r') && atLineFeed())
                    ++m_at;
                ++m_line;
                lineEnded = true;
            } else if (c == QLatin1Char('"') && !fieldStarted) {
                // A quote opens a quoted field only as the field's first character; in 5"x it is
                // kept as an ordinary character.
                quoted = true;
                fieldStarted = true;
                // Remembered for the error message: an unclosed quote runs to the end of the text,
                // far from the line where it began.
                m_quoteLine = m_line;
            } else {
                keep(c);
                fieldStarted = true;
            }
        }
        // The text ended inside quotes, so whatever followed the opening quote was swallowed as
        // one value.
        if (quoted)
            return Result::Unclosed;
        // The last field has no separator after it and is closed here.
        if (!endField())
            return Result::TooManyFields;
        // A blank line would otherwise come out as one empty field. Fields are appended, so
        // callers pass an empty list.
        if (fields && count == 1 && fields->constLast().isEmpty())
            fields->clear();
        return Result::Record;
    }

private:
    const QString &m_text;
    QChar m_separator;
    qsizetype m_at = 0;
    // Counts from 1 wherever reading starts, so it is the line of the file only for a reader that
    // began at position 0. nextRecords takes its line numbers from m_records for that reason.
    int m_line = 1;
    int m_quoteLine = 1;
};

// Uses the largest unit that divides evenly, so the limit shown is exact: 2097152 gives "2 MB",
// while 1536 stays in bytes.
QString sizeText(qint64 bytes)
{
    constexpr qint64 kMegabyte = 1024 * 1024;
    if (bytes >= kMegabyte && bytes % kMegabyte == 0)
        return QStringLiteral("%1 MB").arg(bytes / kMegabyte);
    if (bytes >= 1024 && bytes % 1024 == 0)
        return QStringLiteral("%1 KB").arg(bytes / 1024);
    return QStringLiteral("%1 字节").arg(bytes);
}

// A row of separators with nothing visible between them counts as blank, and so does a record
// without fields.
bool isBlankRecord(const QStringList &pieces)
{
    for (const QString &piece : pieces) {
        if (!LinkmanImport::visibleName(piece).isEmpty())
            return false;
    }
    return true;
}

// Covers more than spaces: format characters such as a zero-width space or a byte-order mark,
// control characters, and marks that need a letter to sit on.
bool isInvisible(QChar c)
{
    switch (c.category()) {
    case QChar::Other_Format:
    case QChar::Other_Control:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_Enclosing:
        return true;
    default:
        return c.isSpace();
    }
}

qsizetype countUnreadable(const QString &text)
{
    // Decoding puts the replacement character where bytes make no sense. One that the file really
    // contains is counted too.
    return text.count(QChar::ReplacementCharacter);
}

// Damage of the bytes read as GB18030: bytes that start or end no
// character, and characters outside the common set (GB2312 and ASCII) that
// other text read this way shows at nearly every character while Chinese
// text holds them only now and then.
qsizetype gbDamage(const QByteArray &bytes)
{
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    const qsizetype n = bytes.size();
    qsizetype damage = 0;
    // The loop has no step of its own; each branch moves i on by the bytes it has judged.
    for (qsizetype i = 0; i < n;) {
        const uchar b = p[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        // 0x80 and 0xFF start no character, and a lead byte at the very end has lost its partner.
        if (b == 0x80 || b == 0xFF || i + 1 >= n) {
            ++damage;
            ++i;
            continue;
        }
        const uchar t = p[i + 1];
        // A digit as second byte means the four-byte form. Complete or not it counts as one
        // damage, since those characters lie outside the common set; a broken one advances by a
        // single byte so that the rest is judged again.
        if (t >= 0x30 && t <= 0x39) {
            const bool four = i + 3 < n && p[i + 2] >= 0x81 && p[i + 2] <= 0xFE && p[i + 3] >= 0x30 && p[i + 3] <= 0x39;
            ++damage;
            i += four ? 4 : 1;
            continue;
        }
        // No character has such a second byte. Only the first is skipped, because the second may
        // be a plain ASCII character such as a separator.
        if (t < 0x40 || t == 0x7F || t == 0xFF) {
            ++damage;
            ++i;
            continue;
        }
        // A valid pair, but outside the rows of GB2312. D6 D0 passes without damage, while 81 40
        // counts as one.
        if (b < 0xA1 || b > 0xF7 || t < 0xA1)
            ++damage;
        i += 2;
    }
    return damage;
}

// UTF-16 without a byte-order mark: the ASCII characters of a text file
// (separators, line breaks) leave zero bytes on one side of their pairs,
// which text in a one-byte-based encoding never holds.
LinkmanImport::Encoding utf16ByZeros(const QByteArray &bytes)
{
    qsizetype even = 0;
    qsizetype odd = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes.at(i) == '\0')
            ++((i % 2) ? odd : even);
    }
    const qsizetype pairs = bytes.size() / 2;
    // ASCII in little-endian order has its zero at the odd index. At least one pair in 16 must
    // show it, with at most one zero on the other side for every 8. "a,b" and a line feed give odd
    // 4, even 0 and pairs 4, so the test holds.
    if (odd > 0 && odd * 16 >= pairs && even * 8 <= odd)
        return LinkmanImport::Encoding::Utf16LE;
    if (even > 0 && even * 16 >= pairs && odd * 8 <= even)
        return LinkmanImport::Encoding::Utf16BE;
    // Auto here means that the zeros did not decide.
    return LinkmanImport::Encoding::Auto;
}

} // namespace

QString LinkmanImport::designedCaption(int field)
{
    return field >= 0 && field < kFieldCount ? QString::fromUtf8(kFields[field].caption) : QString();
}

// The captions come in the order of kFields, so a position in this list is also the position in a
// mapping.
QStringList LinkmanImport::fieldCaptions(const TSysSet *settings)
{
    QStringList captions;
    for (const ImportField &field : kFields) {
        QString caption;
        // Without settings the default captions serve; an empty one falls back to the caption in
        // the table.
        if (field.settingsCaption >= 0)
            caption = settings ? settings->FieldCaption(field.settingsCaption)
                               : TSysSet::DefaultFieldCaption(field.settingsCaption);
        captions << (caption.isEmpty() ? QString::fromUtf8(field.caption) : caption);
    }
    return captions;
}

// Returns 0 for text it does not know, which ApplyFields takes as unreadable. Spaces are not
// removed here, so the caller trims first.
quint8 LinkmanImport::ParseSexText(const QString &text)
{
    if (text.compare(QStringLiteral("男")) == 0 || text.compare(QLatin1String("man"), Qt::CaseInsensitive) == 0)
        return 1;
    if (text.compare(QStringLiteral("女")) == 0 || text.compare(QLatin1String("woman"), Qt::CaseInsensitive) == 0)
        return 2;
    return 0;
}

// Returns 0 both for an empty text and for one that is no date; callers who must tell them apart
// test for empty first.
TDateTime LinkmanImport::ParseDateText(const QString &text)
{
    const QString value = text.trimmed();
    if (value.isEmpty())
        return 0;
    // The common form read directly: the formats below go through the
    // time-zone rules at every try, which costs more than the rest of a
    // record's import.
    static const QRegularExpression plainDate(QStringLiteral("^(\\d{4})([-/.])(\\d{1,2})\\2(\\d{1,2})$"));
    // The back reference demands the same separator twice, so "2024-3/5" goes on to the formats
    // below. "2024-02-30" matches but is no date, and gives 0 without trying them.
    if (const QRegularExpressionMatch match = plainDate.match(value); match.hasMatch()) {
        const QDate date(match.captured(1).toInt(), match.captured(3).toInt(), match.captured(4).toInt());
        return date.isValid() ? DateTimeUtils::fromDate(date) : 0;
    }
    // A format must fit the whole text, so a value with a time is caught here and a bare date
    // falls through to the next list.
    static const char *const kDateTimes[] = {"yyyy-M-d H:mm:ss", "yyyy/M/d H:mm:ss", "yyyy-M-d H:mm", "yyyy/M/d H:mm",
                                             "yyyy-M-dTH:mm:ss"};
    for (const char *format : kDateTimes) {
        const QDateTime dateTime = QDateTime::fromString(value, QString::fromLatin1(format));
        if (dateTime.isValid())
            return DateTimeUtils::fromQDateTime(dateTime);
    }
    static const char *const kDates[] = {"yyyy-M-d", "yyyy/M/d", "yyyy.M.d", "yyyyMMdd", "yyyy年M月d日"};
    for (const char *format : kDates) {
        // Read as UTF-8 because the last format holds Chinese characters.
        const QDate date = QDate::fromString(value, QString::fromUtf8(format));
        if (date.isValid())
            return DateTimeUtils::fromDate(date);
    }
    return 0;
}

// Returns false with an empty error when cancelled and with a text when the file is refused;
// either way nothing of the file is kept. Empty text succeeds with no records.
bool LinkmanImport::SetText(const QString &text, QChar separator, QString &error, const std::atomic<bool> *cancel)
{
    clear();
    // Kept for the life of the import, as the records are just positions in it.
    m_text = text;
    m_separator = separator;
    RecordReader reader(m_text, separator);
    for (;;) {
        // The flag is looked at once per 1024 records, which keeps the check cheap and still
        // answers soon in a long file.
        if (cancel && m_records.size() % 1024 == 0 && cancel->load()) {
            error.clear();
            clear();
            return false;
        }
        // Taken before next() moves the reader on.
        const RecordStart start{reader.position(), reader.line()};
        const RecordReader::Result result = reader.next(nullptr, m_limits.columns);
        if (result == RecordReader::Result::End)
            break;
        if (result == RecordReader::Result::Unclosed) {
            error = QStringLiteral("第%1行开始的引号没有结束，文件不能导入。请检查这一行的引号。")
                        .arg(reader.quoteLine());
            clear();
            return false;
        }
        if (result == RecordReader::Result::TooManyFields) {
            error = QStringLiteral("第%1行的字段多于%2个，文件不能导入。").arg(start.line).arg(m_limits.columns);
            clear();
            return false;
        }
        // Tested before the record is added, which leaves room for the header: with a limit of
        // 1000, the header and 1000 data records pass and the next one is refused. Blank lines
        // count as records.
        if (m_records.size() > m_limits.rows) {
            error = QStringLiteral("文件的数据多于%1行，不能导入。请把它分成几个较小的文件。").arg(m_limits.rows);
            clear();
            return false;
        }
        m_records << start;
    }
    if (m_records.isEmpty())
        return true;
    QStringList header;
    // The pass above only counted fields, so the header is read a second time, now with its texts.
    RecordReader(m_text, separator, m_records.constFirst().at).next(&header, m_limits.columns);
    // Numbered from 1, because a mapping uses zero for a field without a source.
    for (int i = 0; i < header.size(); ++i)
        m_sources << TNameIndex{header[i], i + 1};
    return true;
}

// Parses the record from the text at each call. k counts data records from 0 and must be below
// dataCount(), as it is not checked.
QStringList LinkmanImport::dataRecord(int k) const
{
    QStringList fields;
    RecordReader(m_text, m_separator, m_records[k + 1].at).next(&fields, m_limits.columns);
    return fields;
}

// Forgets the file but leaves m_limits alone, so limits set before a load stay in force.
void LinkmanImport::clear()
{
    m_encoding = Encoding::Utf8;
    m_unreadable = 0;
    m_next = 0;
    m_text.clear();
    m_records.clear();
    m_sources.clear();
}

QString LinkmanImport::encodingName(Encoding encoding)
{
    switch (encoding) {
    case Encoding::Auto:
        return QStringLiteral("自动");
    case Encoding::Utf8:
        return QStringLiteral("UTF-8");
    case Encoding::Gb18030:
        return QStringLiteral("GB18030（GBK）");
    case Encoding::Utf16LE:
        return QStringLiteral("UTF-16LE");
    case Encoding::Utf16BE:
        return QStringLiteral("UTF-16BE");
    }
    return QString();
}

LinkmanImport::Decoded LinkmanImport::Decode(const QByteArray &bytes, Encoding choice)
{
    QByteArrayView body(bytes);
    Encoding encoding = choice;
    // A byte-order mark is believed when the choice is automatic or names the same encoding. Under
    // a different choice it stays in the body and is decoded like other bytes.
    const auto dropMark = [&](const char *mark, Encoding marked) {
        if (!bytes.startsWith(mark) || (choice != Encoding::Auto && choice != marked))
            return false;
        body = body.sliced(qstrlen(mark));
        encoding = marked;
        return true;
    };
    // The first mark that fits ends the search. The zeros are counted only for an automatic choice
    // without a mark, and may leave the encoding at Auto.
    if (!dropMark("\xFF\xFE", Encoding::Utf16LE) && !dropMark("\xFE\xFF", Encoding::Utf16BE)
        && !dropMark("\xEF\xBB\xBF", Encoding::Utf8) && choice == Encoding::Auto) {
        encoding = utf16ByZeros(bytes);
    }
    Decoded decoded;
    if (encoding == Encoding::Auto) {
        // Chinese text in GB18030 read as UTF-8 is damaged at nearly every
        // character, and UTF-8 read as GB18030 at nearly every other one
        // (bytes that pair into no character or into rare ones): the reading
        // damaged less is the file's. A tie goes to UTF-8 unless it read no
        // character past ASCII at all.
        const QString utf8 = QString::fromUtf8(body);
        const qsizetype utf8Damage = countUnreadable(utf8);
        // Tells whether UTF-8 found at least one real character past ASCII, which settles a tie in
        // its favour.
        const bool wide = std::any_of(utf8.cbegin(), utf8.cend(), [](QChar c) {
            return c.unicode() >= 0x80 && c != QChar::ReplacementCharacter;
        });
        // Reading without damage settles it for UTF-8, so the second scan is spared. The bytes D6
        // D0 show 2 damaged characters as UTF-8 and none as GB18030, so GB18030 is taken.
        const qsizetype gb = utf8Damage == 0 ? 0 : gbDamage(body.toByteArray());
        if (utf8Damage == 0 || utf8Damage < gb || (utf8Damage == gb && wide)) {
            decoded.text = utf8;
            decoded.encoding = Encoding::Utf8;
            decoded.unreadable = utf8Damage;
            return decoded;
        }
        encoding = Encoding::Gb18030;
    }
    decoded.encoding = encoding;
    switch (encoding) {
    case Encoding::Utf16LE:
    case Encoding::Utf16BE:
        // Stateless: a character cut off at the end shows as damaged.
        decoded.text = QStringDecoder(encoding == Encoding::Utf16LE ? QStringConverter::Utf16LE
                                                                    : QStringConverter::Utf16BE,
                                      QStringConverter::Flag::Stateless)
                           .decode(body);
        break;
    case Encoding::Gb18030:
        decoded.text = LegacyCodec::decode(body.toByteArray());
        break;
    default:
        decoded.text = QString::fromUtf8(body);
        break;
    }
    // Counted after decoding, so damage is reported for an encoding the user chose as well.
    decoded.unreadable = countUnreadable(decoded.text);
    return decoded;
}

bool LinkmanImport::ReadFileBytes(const QString &path, qint64 maxBytes, QByteArray &bytes, QString &error)
{
    bytes.clear();
    const QFileInfo info(path);
    QFile file(path);
    // Only a regular file: a device or a pipe may never end.
    if (info.exists() && !info.isFile()) {
        error = QStringLiteral("无法读取文件“%1”：它不是普通文件").arg(path);
        return false;
    }
    const QString tooLarge =
        QStringLiteral("文件“%1”大于%2，不能导入。请把它分成几个较小的文件。").arg(path, sizeText(maxBytes));
    // Refuses a large file by its reported size before reading any of it.
    if (info.size() > maxBytes) {
        error = tooLarge;
        return false;
    }
    // A path that does not exist also ends here, with the system's reason in the message.
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("无法读取文件“%1”：%2").arg(path, file.errorString());
        return false;
    }
    // Asks for one byte more than allowed, so a file that has grown since the size was taken, or
    // reported it too small, is still noticed without being read whole.
    bytes = file.read(maxBytes + 1);
    if (bytes.size() > maxBytes) {
        bytes.clear();
        error = tooLarge;
        return false;
    }
    return true;
}

bool LinkmanImport::Load(const QString &path, QChar separator, QString &error, Encoding choice,
                         const std::atomic<bool> *cancel)
{
    clear();
    QByteArray bytes;
    if (!ReadFileBytes(path, m_limits.fileBytes, bytes, error))
        return false;
    Decoded decoded = Decode(bytes, choice);
    // Releases the raw bytes before the scan, so they are not held in memory beside the decoded
    // text.
    bytes = QByteArray();
    if (!SetText(decoded.text, separator, error, cancel))
        return false;
    // Set after SetText, which clears both values at its start.
    m_encoding = decoded.encoding;
    m_unreadable = decoded.unreadable;
    return true;
}

QString LinkmanImport::readingText() const
{
    QString text = QStringLiteral("文件按%1编码读取").arg(encodingName(m_encoding));
    if (m_unreadable > 0)
        text += QStringLiteral("，有%1个字符无法识别").arg(m_unreadable);
    return text + QStringLiteral("。");
}

// Trims both ends and leaves invisible characters inside the text alone. A result that is empty
// means there is nothing to see.
QString LinkmanImport::visibleName(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isInvisible(text.at(begin)))
        ++begin;
    while (end > begin && isInvisible(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

// Returns how many values were given but could not be used. With skipName the name is left out,
// because ImportRecord has already set it in its trimmed form.
int LinkmanImport::ApplyFields(TLinkman &linkman, const QStringList &pieces, const QList<TNameIndex> &mapping,
                               bool skipName)
{
    int unreadable = 0;
    for (int f = 0; f < kFieldCount && f < mapping.size(); ++f) {
        const int index = mapping[f].Index;
        // A row may be shorter than the header; a column beyond its end is treated like one that
        // is not mapped.
        if (index <= 0 || index > pieces.size() || (skipName && f == kNameField))
            continue;
        const QString &value = pieces[index - 1];
        // A value the file does not give, or gives damaged, never takes the
        // place of what is stored.
        if (visibleName(value).isEmpty())
            continue;
        if (value.contains(QChar::ReplacementCharacter)) {
            ++unreadable;
            continue;
        }
        const ImportField &field = kFields[f];
        switch (field.kind) {
        case Kind::Text:
            // Stored as the file gives it, spaces included.
            linkman.*field.field = value;
            break;
        case Kind::Sex:
            // Zero means the text was not understood: the stored value stays and the value is
            // counted.
            if (const quint8 sex = ParseSexText(value.trimmed()))
                linkman.Sex = sex;
            else
                ++unreadable;
            break;
        case Kind::Date:
            if (const TDateTime date = ParseDateText(value); date != 0)
                linkman.Birthday = date;
            else
                ++unreadable;
            break;
        }
    }
    return unreadable;
}

// Stores one record and tells what became of it. The early results return before SaveLinkman, so
// they leave the database as it was.
LinkmanImport::Outcome LinkmanImport::ImportRecord(IDataInterface &data, const QStringList &pieces,
                                                   const QList<TNameIndex> &mapping, const Options &options,
                                                   QString &error, int *unreadable)
{
    // Set first so that the early returns below report zero too.
    if (unreadable)
        *unreadable = 0;
    if (isBlankRecord(pieces))
        return Outcome::Blank;
    TLinkman linkman;
    data.InitLinkman(linkman);
    bool existed = false;
    // Without a mapped name no lookup takes place, and a saved record counts as added.
    if (const int index = mapping.value(kNameField).Index; index > 0) {
        // The name as the lookup sees it is the name stored, so that " 王五 "
        // and "王五" are one contact; a blank name would match every other
        // record without one.
        const QString name = visibleName(pieces.value(index - 1));
        if (name.isEmpty())
            return Outcome::NoName;
        if (name.contains(QChar::ReplacementCharacter))
            return Outcome::Unreadable;
        TLinkman existing;
        if (data.GetLinkmanByName(existing, name)) {
            if (options.rule == DuplicateRule::NoImport)
                return Outcome::Skipped;
            // Starts from the stored contact, so fields that the file lacks or gives damaged keep
            // their values.
            linkman = existing;
            existed = true;
        } else {
            linkman.Name = name;
            // Types are given to new contacts; one found by name keeps its own.
            linkman.TypeID = options.typeIds;
            linkman.TypeName = options.typeNames;
        }
    }
    const int damaged = ApplyFields(linkman, pieces, mapping, true);
    if (unreadable)
        *unreadable = damaged;
    if (!data.SaveLinkman(linkman, error))
        return Outcome::Failed;
    return existed ? Outcome::Updated : Outcome::Added;
}

// Hands out the next records and moves m_next past them; an empty list means the file is used up.
// With 10 data records and m_next at 8, asking for 5 gives 2.
QList<LinkmanImport::Record> LinkmanImport::nextRecords(int count)
{
    QList<Record> records;
    const int end = std::min(dataCount(), m_next + count);
    records.reserve(end - m_next);
    if (m_next >= end)
        return records;
    // One reader over the run of records: each is read once.
    RecordReader reader(m_text, m_separator, m_records[m_next + 1].at);
    for (; m_next < end; ++m_next) {
        Record record;
        record.line = m_records[m_next + 1].line;
        // The result needs no test, because SetText has already read the same text with the same
        // limit.
        reader.next(&record.fields, m_limits.columns);
        records << std::move(record);
    }
    return records;
}

bool LinkmanImport::ImportRecords(IDataInterface &data, const QList<Record> &records, const QList<TNameIndex> &mapping,
                                  const Options &options, Tally &tally, QString &error)
{
    // Counted apart from tally, so a batch that fails leaves the caller's totals as they were.
    Tally batch;
    error = RunInTransaction(data, [&] {
        // Starts from zero whenever the work runs, so running it again would not count records
        // twice.
        batch = Tally{};
        for (const Record &record : records) {
            QString failure;
            int unreadable = 0;
            const Outcome outcome = ImportRecord(data, record.fields, mapping, options, failure, &unreadable);
            // The exception leaves the work before it can finish, which makes one failed record
            // fail the whole batch. Its text carries the line in the file.
            if (outcome == Outcome::Failed)
                throw std::runtime_error(QStringLiteral("第%1行：%2").arg(record.line).arg(failure).toStdString());
            ++batch.outcomes[int(outcome)];
            ++batch.records;
            if (unreadable > 0) {
                ++batch.rowsWithUnreadable;
                batch.unreadableValues += unreadable;
            }
        }
    });
    if (!error.isEmpty())
        return false;
    // Relies on Failed being the last outcome; one added after it would be left out of the totals.
    for (int i = 0; i <= int(Outcome::Failed); ++i)
        tally.outcomes[i] += batch.outcomes[i];
    tally.rowsWithUnreadable += batch.rowsWithUnreadable;
    tally.unreadableValues += batch.unreadableValues;
    tally.records += batch.records;
    return true;
}

// The skipped rows include those without a usable name, and the brackets break that part down: 3
// duplicates, 2 nameless rows and 1 unreadable name read as 6 skipped. Blank rows are not
// mentioned.
QString LinkmanImport::Tally::text() const
{
    const int nameless = count(Outcome::NoName);
    const int unreadableNames = count(Outcome::Unreadable);
    QString text = QStringLiteral("新增%1个，更新%2个，跳过%3行")
                       .arg(count(Outcome::Added))
                       .arg(count(Outcome::Updated))
                       .arg(count(Outcome::Skipped) + nameless + unreadableNames);
    QStringList reasons;
    if (nameless > 0)
        reasons << QStringLiteral("%1行没有姓名").arg(nameless);
    if (unreadableNames > 0)
        reasons << QStringLiteral("%1行的姓名无法识别").arg(unreadableNames);
    if (!reasons.isEmpty())
        text += QStringLiteral("（其中") + reasons.join(QStringLiteral("，")) + QStringLiteral("）");
    if (rowsWithUnreadable > 0)
        text += QStringLiteral("；%1行有无法识别的值（共%2个），这些值没有导入，原有的值保留")
                    .arg(rowsWithUnreadable)
                    .arg(unreadableValues);
    return text;
}
