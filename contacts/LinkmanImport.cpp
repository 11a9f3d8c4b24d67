#include "LinkmanImport.h"

#include "LegacyCodec.h"
#include "SysSet.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

enum class Kind { Text, Sex, Date };

struct ImportField
{
    const char *caption;
    QString TLinkman::*field = nullptr;
    Kind kind = Kind::Text;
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
    enum class Result { Record, End, Unclosed, TooManyFields };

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
        if (m_at >= size)
            return Result::End;
        int count = 0;
        QString field;
        bool quoted = false;
        bool fieldStarted = false;
        const auto endField = [&] {
            if (++count > maxFields)
                return false;
            if (fields)
                *fields << field;
            field.clear();
            fieldStarted = false;
            return true;
        };
        const auto keep = [&](QChar c) {
            if (fields)
                field += c;
        };
        const auto atLineFeed = [&] { return m_at < size && m_text.at(m_at) == QLatin1Char('\n'); };
        bool lineEnded = false;
        while (m_at < size && !lineEnded) {
            const QChar c = m_text.at(m_at++);
            if (quoted) {
                if (c != QLatin1Char('"')) {
                    if (c == QLatin1Char('\n') || (c == QLatin1Char('\r') && !atLineFeed()))
                        ++m_line;
                    keep(c);
                } else if (m_at < size && m_text.at(m_at) == QLatin1Char('"')) {
                    keep(c);
                    ++m_at;
                } else {
                    quoted = false;
                }
            } else if (c == m_separator) {
                if (!endField())
                    return Result::TooManyFields;
            } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
                if (c == QLatin1Char('\r') && atLineFeed())
                    ++m_at;
                ++m_line;
                lineEnded = true;
            } else if (c == QLatin1Char('"') && !fieldStarted) {
                quoted = true;
                fieldStarted = true;
                m_quoteLine = m_line;
            } else {
                keep(c);
                fieldStarted = true;
            }
        }
        if (quoted)
            return Result::Unclosed;
        if (!endField())
            return Result::TooManyFields;
        if (fields && count == 1 && fields->constLast().isEmpty())
            fields->clear();
        return Result::Record;
    }

private:
    const QString &m_text;
    QChar m_separator;
    qsizetype m_at = 0;
    int m_line = 1;
    int m_quoteLine = 1;
};

QString sizeText(qint64 bytes)
{
    constexpr qint64 kMegabyte = 1024 * 1024;
    if (bytes >= kMegabyte && bytes % kMegabyte == 0)
        return QStringLiteral("%1 MB").arg(bytes / kMegabyte);
    if (bytes >= 1024 && bytes % 1024 == 0)
        return QStringLiteral("%1 KB").arg(bytes / 1024);
    return QStringLiteral("%1 字节").arg(bytes);
}

bool isBlankRecord(const QStringList &pieces)
{
    for (const QString &piece : pieces) {
        if (!piece.trimmed().isEmpty())
            return false;
    }
    return true;
}

} // namespace

QString LinkmanImport::designedCaption(int field)
{
    return field >= 0 && field < kFieldCount ? QString::fromUtf8(kFields[field].caption) : QString();
}

QStringList LinkmanImport::fieldCaptions(const TSysSet *settings)
{
    QStringList captions;
    for (const ImportField &field : kFields) {
        QString caption;
        if (field.settingsCaption >= 0)
            caption = settings ? settings->FieldCaption(field.settingsCaption)
                               : TSysSet::DefaultFieldCaption(field.settingsCaption);
        captions << (caption.isEmpty() ? QString::fromUtf8(field.caption) : caption);
    }
    return captions;
}

quint8 LinkmanImport::ParseSexText(const QString &text)
{
    if (text.compare(QStringLiteral("男")) == 0 || text.compare(QLatin1String("man"), Qt::CaseInsensitive) == 0)
        return 1;
    if (text.compare(QStringLiteral("女")) == 0 || text.compare(QLatin1String("woman"), Qt::CaseInsensitive) == 0)
        return 2;
    return 0;
}

TDateTime LinkmanImport::ParseDateText(const QString &text)
{
    const QString value = text.trimmed();
    if (value.isEmpty())
        return 0;
    static const char *const kDateTimes[] = {"yyyy-M-d H:mm:ss", "yyyy/M/d H:mm:ss", "yyyy-M-d H:mm", "yyyy/M/d H:mm",
                                             "yyyy-M-dTH:mm:ss"};
    for (const char *format : kDateTimes) {
        const QDateTime dateTime = QDateTime::fromString(value, QString::fromLatin1(format));
        if (dateTime.isValid())
            return DateTimeUtils::fromQDateTime(dateTime);
    }
    static const char *const kDates[] = {"yyyy-M-d", "yyyy/M/d", "yyyy.M.d", "yyyyMMdd", "yyyy年M月d日"};
    for (const char *format : kDates) {
        const QDate date = QDate::fromString(value, QString::fromUtf8(format));
        if (date.isValid())
            return DateTimeUtils::fromDate(date);
    }
    return 0;
}

bool LinkmanImport::SetText(const QString &text, QChar separator, QString &error)
{
    clear();
    m_text = text;
    m_separator = separator;
    RecordReader reader(m_text, separator);
    for (;;) {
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
    RecordReader(m_text, separator, m_records.constFirst().at).next(&header, m_limits.columns);
    for (int i = 0; i < header.size(); ++i)
        m_sources << TNameIndex{header[i], i + 1};
    return true;
}

QStringList LinkmanImport::dataRecord(int k) const
{
    QStringList fields;
    RecordReader(m_text, m_separator, m_records[k + 1].at).next(&fields, m_limits.columns);
    return fields;
}

void LinkmanImport::clear()
{
    m_text.clear();
    m_records.clear();
    m_sources.clear();
}

QString LinkmanImport::DecodeText(const QByteArray &bytes)
{
    // Stateless: a character cut off at the end shows as damaged.
    if (bytes.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringConverter::Utf16LE, QStringConverter::Flag::Stateless).decode(bytes);
    if (bytes.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringConverter::Utf16BE, QStringConverter::Flag::Stateless).decode(bytes);
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    const QString text = QString::fromUtf8(bytes);
    // A UTF-8 file with a damaged byte or two is still UTF-8; GBK text read
    // as UTF-8 is damaged at nearly every Chinese character, and a sound
    // character comes out only by chance.
    qsizetype damaged = 0;
    qsizetype wide = 0;
    for (const QChar c : text) {
        if (c == QChar::ReplacementCharacter)
            ++damaged;
        else if (c.unicode() >= 0x80)
            ++wide;
    }
    if (damaged == 0 || damaged * 4 <= wide)
        return text;
    return LegacyCodec::decode(bytes);
}

bool LinkmanImport::ReadFileText(const QString &path, qint64 maxBytes, QString &text, QString &error)
{
    text.clear();
    const QFileInfo info(path);
    QFile file(path);
    // Only a regular file: a device or a pipe may never end.
    if (info.exists() && !info.isFile()) {
        error = QStringLiteral("无法读取文件“%1”：它不是普通文件").arg(path);
        return false;
    }
    const QString tooLarge =
        QStringLiteral("文件“%1”大于%2，不能导入。请把它分成几个较小的文件。").arg(path, sizeText(maxBytes));
    if (info.size() > maxBytes) {
        error = tooLarge;
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("无法读取文件“%1”：%2").arg(path, file.errorString());
        return false;
    }
    const QByteArray bytes = file.read(maxBytes + 1);
    if (bytes.size() > maxBytes) {
        error = tooLarge;
        return false;
    }
    text = DecodeText(bytes);
    return true;
}

bool LinkmanImport::Load(const QString &path, QChar separator, QString &error)
{
    clear();
    QString text;
    if (!ReadFileText(path, m_limits.fileBytes, text, error))
        return false;
    return SetText(text, separator, error);
}

void LinkmanImport::ApplyFields(TLinkman &linkman, const QStringList &pieces, const QList<TNameIndex> &mapping,
                                bool skipName)
{
    for (int f = 0; f < kFieldCount && f < mapping.size(); ++f) {
        const int index = mapping[f].Index;
        if (index <= 0 || index > pieces.size() || (skipName && f == kNameField))
            continue;
        const QString &value = pieces[index - 1];
        const ImportField &field = kFields[f];
        switch (field.kind) {
        case Kind::Text:
            linkman.*field.field = value;
            break;
        case Kind::Sex:
            linkman.Sex = ParseSexText(value);
            break;
        case Kind::Date:
            linkman.Birthday = ParseDateText(value);
            break;
        }
    }
}

LinkmanImport::Outcome LinkmanImport::ImportRecord(IDataInterface &data, const QStringList &pieces,
                                                   const QList<TNameIndex> &mapping, const Options &options,
                                                   QString &error)
{
    if (isBlankRecord(pieces))
        return Outcome::Blank;
    TLinkman linkman;
    data.InitLinkman(linkman);
    bool existed = false;
    if (mapping.value(kNameField).Index > 0) {
        TLinkman read;
        ApplyFields(read, pieces, mapping, false);
        // The name as the lookup sees it is the name stored, so that " 王五 "
        // and "王五" are one contact; a blank name would match every other
        // record without one.
        const QString name = read.Name.trimmed();
        if (name.isEmpty())
            return Outcome::NoName;
        TLinkman existing;
        if (data.GetLinkmanByName(existing, name)) {
            if (options.rule == DuplicateRule::NoImport)
                return Outcome::Skipped;
            linkman = existing;
            existed = true;
        } else {
            linkman.Name = name;
            linkman.TypeID = options.typeIds;
            linkman.TypeName = options.typeNames;
        }
    }
    ApplyFields(linkman, pieces, mapping, true);
    if (!data.SaveLinkman(linkman, error))
        return Outcome::Failed;
    return existed ? Outcome::Updated : Outcome::Added;
}
