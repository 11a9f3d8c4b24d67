#include "LinkmanImport.h"

#include "LegacyCodec.h"
#include "SysSet.h"

#include <QDateTime>
#include <QFile>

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

QList<QStringList> LinkmanImport::SplitRecords(const QString &text, QChar separator)
{
    QList<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false;
    bool fieldStarted = false;
    auto endField = [&] {
        record << field;
        field.clear();
        fieldStarted = false;
    };
    auto endRecord = [&] {
        endField();
        records << record;
        record.clear();
    };
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < size && text.at(i + 1) == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
        } else if (c == separator) {
            endField();
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < size && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            endRecord();
        } else if (c == QLatin1Char('"') && !fieldStarted) {
            quoted = true;
            fieldStarted = true;
        } else {
            field += c;
            fieldStarted = true;
        }
    }
    // The last line needs no line break of its own.
    if (fieldStarted || !field.isEmpty() || !record.isEmpty())
        endRecord();
    // A blank line has no fields at all.
    for (QStringList &r : records) {
        if (r.size() == 1 && r.constFirst().isEmpty())
            r.clear();
    }
    return records;
}

bool LinkmanImport::ReadFileText(const QString &path, QString &text, QString &error)
{
    text.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("无法读取文件“%1”：%2").arg(path, file.errorString());
        return false;
    }
    QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    text = LegacyCodec::decodeAuto(bytes);
    return true;
}

bool LinkmanImport::Load(const QString &path, QChar separator, QString &error)
{
    m_records.clear();
    m_sources.clear();
    QString text;
    if (!ReadFileText(path, text, error))
        return false;
    SetText(text, separator);
    return true;
}

void LinkmanImport::SetText(const QString &text, QChar separator)
{
    m_records = SplitRecords(text, separator);
    m_sources.clear();
    if (m_records.isEmpty())
        return;
    const QStringList &header = m_records.constFirst();
    for (int i = 0; i < header.size(); ++i)
        m_sources << TNameIndex{header[i], i + 1};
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
        return Outcome::Skipped;
    TLinkman linkman;
    data.InitLinkman(linkman);
    const bool nameMapped = mapping.value(kNameField).Index > 0;
    if (nameMapped) {
        TLinkman name;
        ApplyFields(name, pieces, mapping, false);
        TLinkman existing;
        if (data.GetLinkmanByName(existing, name.Name.trimmed())) {
            if (options.rule == DuplicateRule::NoImport)
                return Outcome::Skipped;
            linkman = existing;
        } else {
            linkman.Name = name.Name;
            linkman.TypeID = options.typeIds;
            linkman.TypeName = options.typeNames;
        }
    }
    ApplyFields(linkman, pieces, mapping, true);
    if (!data.SaveLinkman(linkman, error))
        return Outcome::Failed;
    return Outcome::Saved;
}
