/*
 * Describes the contact grid in a single table, from which the columns, the field behind each
 * column and the cells of a contact are made. Column 0 is the contact's key, and column n shows
 * row n - 1 of the table, so columns(), field() and cells() agree as long as they walk it in the
 * same order. applySettingsCaptions later replaces some captions by column name, without regard to
 * position.
 */
#include "LinkmanColumns.h"

#include "LanguageResource.h"
#include "LumaroApplication.h"
#include "SysSet.h"
#include "TIM.h"

namespace {

// How a column gets its value when it is not a plain text field of the contact.
enum class Special { None, Sex, Star, Date, DateTime };

// One row of the table. special decides which pointer is read: None needs field, Date and DateTime
// need date, and Sex and Star need neither because cells() reads those members directly.
struct ColumnInfo
{
    const char *name;
    const char *caption;
    // Must be set where special is None, as cells() follows it without a test.
    QString TLinkman::*field;
    Special special = Special::None;
    TDateTime TLinkman::*date = nullptr;
    // The field shown when it is not the name after "Col".
    const char *fieldName = nullptr;
};

// Grid order; the first seventeen after the key and the three record dates start visible.
const ColumnInfo kColumns[] = {
    {"ColName", "姓名", &TLinkman::Name},
    {"ColDisplayName", "显示", &TLinkman::DisplayName},
    {"ColCompanyName", "单位", &TLinkman::CompanyName},
    {"ColDepartName", "部门", &TLinkman::DepartName},
    {"ColStar", "星级", nullptr, Special::Star, nullptr, "Star"},
    {"ColHeadShip", "职务", &TLinkman::HeadShip},
    {"ColDegree", "学位", &TLinkman::Degree},
    {"ColTechnicalPost", "职称", &TLinkman::TechnicalPost},
    {"ColSex", "性别", nullptr, Special::Sex, nullptr, "Sex"},
    {"ColFolk", "民族", &TLinkman::Folk},
    {"ColLabelTag", "标签", &TLinkman::LabelTag},
    {"ColPersonEmail", "邮件", &TLinkman::PersonEmail},
    {"ColHomePhone", "住宅", &TLinkman::HomePhone},
    {"ColMobilePhone", "移动电话", &TLinkman::MobilePhone},
    {"ColRadioPhone", "无线电话", &TLinkman::RadioPhone},
    {"ColCarPhone", "车载电话", &TLinkman::CarPhone},
    {"ColPagerNumber", "寻呼机", &TLinkman::PagerNumber},
    {"ColQQ", "QQ", &TLinkman::QQ},
    {"ColMSN", "MSN", &TLinkman::MSN},
    {"ColSkype", "Skype", &TLinkman::Skype},
    {"ColInternalName", "网名", &TLinkman::InternetName, Special::None, nullptr, "InternetName"},
    {"ColPersonWeb", "网站", &TLinkman::PersonWeb},
    {"ColHomeCountry", "家庭地址-国家", &TLinkman::HomeCountry},
    {"ColHomeProvince", "家庭地址-省", &TLinkman::HomeProvince},
    {"ColHomeCity", "家庭地址-市", &TLinkman::HomeCity},
    {"ColHomeCounty", "家庭地址-县", &TLinkman::HomeCounty},
    {"ColHomeAddress", "家庭地址-住址", &TLinkman::HomeAddress},
    {"ColShengxiao", "生肖", &TLinkman::ShengXiao, Special::None, nullptr, "ShengXiao"},
    {"ColBloodType", "血型", &TLinkman::BloodType},
    {"ColConstellation", "星座", &TLinkman::Constellation},
    {"ColNickName", "昵称", &TLinkman::NickName},
    {"ColPolitics", "政治面貌", &TLinkman::Politics},
    {"ColSpeciality", "专业", &TLinkman::Speciality},
    {"ColNativePlace", "籍贯", &TLinkman::NativePlace},
    {"ColGraduateSchool", "毕业学校", &TLinkman::GraduateSchool},
    {"ColStrongSuit", "特长", &TLinkman::StrongSuit},
    {"ColInterestLove", "爱好", &TLinkman::InterestLove},
    {"ColRememberContent", "纪要", &TLinkman::RememberContent},
    {"ColBirthday", "生日", nullptr, Special::Date, &TLinkman::Birthday},
    {"ColImportDay", "纪念日", nullptr, Special::Date, &TLinkman::ImportDay},
    {"ColCertificateName", "证件名称", &TLinkman::CertificateName},
    {"ColCertificateNumber", "证件号码", &TLinkman::CertificateNumber},
    {"ColCompanyKind", "单位性质", &TLinkman::CompanyKind},
    {"ColCompanyIndustry", "所在行业", &TLinkman::CompanyIndustry},
    {"ColCompanyOperation", "主营业务", &TLinkman::CompanyOperation},
    {"ColCompanyBankName", "开户行", &TLinkman::CompanyBankName},
    {"ColCompanyBankNumber", "户行帐号", &TLinkman::CompanyBankNumber},
    {"ColCompanyScotNumber", "单位税号", &TLinkman::CompanyScotNumber},
    {"ColCompanyPhone", "单位电话", &TLinkman::CompanyPhone},
    {"ColCompanyFax", "商务传真", &TLinkman::CompanyFax},
    {"ColCompanyCountry", "公司地址-国家", &TLinkman::CompanyCountry},
    {"ColCompanyProvince", "公司地址-省", &TLinkman::CompanyProvince},
    {"ColCompanyCity", "公司地址-市", &TLinkman::CompanyCity},
    {"ColCompanyCounty", "公司地址-县", &TLinkman::CompanyCounty},
    {"ColCompanyAddress", "公司地址-住址", &TLinkman::CompanyAddress},
    {"ColAssistantName", "助理", &TLinkman::AssistantName},
    {"ColAssistantPhone", "助理电话", &TLinkman::AssistantPhone},
    {"ColCreateDT", "创建日期", nullptr, Special::DateTime, &TLinkman::CreateDT},
    {"ColUpdateDT", "更新日期", nullptr, Special::DateTime, &TLinkman::UpdateDT},
    {"ColNextConnectDT", "下次联系日期", nullptr, Special::DateTime, &TLinkman::NextConnectDT},
    {"ColCompanyEmail", "公司邮箱", &TLinkman::CompanyEmail},
    {"ColOtherEmail", "其它邮箱", &TLinkman::OtherEmail},
    {"ColBusinessPhone", "商务", &TLinkman::BusinessPhone},
    {"ColBusinessPhone2", "商务2", &TLinkman::BusinessPhone2},
    {"ColHomePhone2", "住宅2", &TLinkman::HomePhone2},
    {"ColHomeFax", "住宅传真", &TLinkman::HomeFax},
    {"ColOtherPhone", "其它电话", &TLinkman::OtherPhone},
    {"ColOtherFax", "其它传真", &TLinkman::OtherFax},
    {"ColMainPhone", "主要电话", &TLinkman::MainPhone},
    {"ColTelex", "电报", &TLinkman::Telex},
    {"ColUser1", "自定义字段1", &TLinkman::User1},
    {"ColUser2", "自定义字段2", &TLinkman::User2},
    {"ColUser3", "自定义字段3", &TLinkman::User3},
    {"ColUser4", "自定义字段4", &TLinkman::User4},
};
// Counts table rows from the top without the key: ColPagerNumber is the last one visible at first
// and ColQQ the first one hidden. A row put in before them moves this border.
constexpr int kFirstHidden = 17;

} // namespace

QList<GridColumn> LinkmanColumns::columns()
{
    // The key has no row in the table, which is why field() and cells() treat it apart.
    QList<GridColumn> columns{GridColumn::hidden(QStringLiteral("ColLinkmanID"))};
    int position = 0;
    for (const ColumnInfo &info : kColumns) {
        const QString name = QString::fromLatin1(info.name);
        // The position moves on for each row because the left side of the test runs first.
        // ColCreateDT is far beyond the border and visible through the second half alone.
        const bool visible = position++ < kFirstHidden || info.special == Special::DateTime;
        // Sex stays a text column, since its cells hold the caption and not the number.
        GridColumnKind kind = GridColumnKind::Text;
        if (info.special == Special::Date)
            kind = GridColumnKind::Date;
        else if (info.special == Special::DateTime)
            kind = GridColumnKind::DateTime;
        else if (info.special == Special::Star)
            kind = GridColumnKind::Image;
        GridColumn column = GridColumn::of(kind, name, QString::fromUtf8(info.caption), visible);
        if (info.special == Special::Star) {
            static const char *const kStars[] = {"无星级", "一星级", "二星级", "三星级", "四星级", "五星级"};
            // The picture index is one below the star count: 3 stars take picture 2, and 0 stars
            // take -1, which is no picture of the list.
            for (int star = 0; star <= 5; ++star)
                column.imageItems << GridImageItem{star, star - 1, QString::fromUtf8(kStars[star])};
            // Without the icon module the column keeps its values and texts but has no images.
            if (const TIM *icons = LumaroApplication::icons()) {
                for (int i = 0; i < icons->IlStar().count(); ++i)
                    column.images << icons->IlStar().icon(i);
            }
        }
        columns << column;
    }
    return columns;
}

QString LinkmanColumns::field(int column)
{
    if (column == 0)
        return QStringLiteral("LinkmanID");
    // A column equal to the table's size is still valid, because the key shifts the rows by one;
    // only a larger one gives an empty name.
    if (column < 0 || column > int(std::size(kColumns)))
        return QString();
    const ColumnInfo &info = kColumns[column - 1];
    // Skipping three characters turns "ColName" into "Name". Columns whose rest is not the field's
    // name carry it in fieldName, so a new name must begin with "Col" in any case.
    return info.fieldName ? QString::fromLatin1(info.fieldName) : QString::fromLatin1(info.name + 3);
}

QList<QVariant> LinkmanColumns::cells(const TLinkman &linkman)
{
    // Made once: every row of a list shares the caption of its sex.
    static const QString kSexTexts[] = {SexCaptions[0], SexCaptions[1], SexCaptions[2]};
    // Every cell starts empty; most of a contact's fields are, and only the
    // others make a value.
    QList<QVariant> cells(1 + qsizetype(std::size(kColumns)));
    // Walks the cells in step with the table. The list must not grow from here on, or the pointer
    // would be left behind.
    QVariant *cell = cells.data();
    // Takes the pointer by reference, so it fills whichever cell the loop has reached.
    const auto text = [&cell](const QString &value) {
        if (!value.isEmpty())
            *cell = QVariant(value);
    };
    text(linkman.LinkmanID);
    for (const ColumnInfo &info : kColumns) {
        // Moves on before writing, because cell 0 already holds the key. Rows that leave their
        // cell empty are counted this way too.
        ++cell;
        switch (info.special) {
        case Special::None:
            text(linkman.*info.field);
            break;
        case Special::Sex:
            text(linkman.Sex < std::size(kSexTexts) ? kSexTexts[linkman.Sex] : SexCaptions[linkman.Sex]);
            break;
        // Written for zero as well: no stars is a value with its own text, not an empty cell.
        case Special::Star:
            *cell = QVariant(int(linkman.Star));
            break;
        case Special::Date:
        case Special::DateTime:
            // A date of zero or less counts as not set and leaves the cell invalid.
            if (linkman.*info.date > 0)
                *cell = QVariant(linkman.*info.date);
            break;
        }
    }
    return cells;
}

void LinkmanColumns::applySettingsCaptions(GridModel *model)
{
    const TSysSet *settings = LumaroApplication::settings();
    if (!settings)
        return;
    // Each column with its row in the settings' field captions. The import's field table uses the
    // same numbers for the same fields, so a change there belongs here too.
    static const std::pair<const char *, int> kCaptions[] = {
        {"ColPersonEmail", 0},   {"ColCompanyEmail", 1}, {"ColOtherEmail", 2},     {"ColBusinessPhone", 3},
        {"ColBusinessPhone2", 4}, {"ColCompanyFax", 5},   {"ColCarPhone", 6},       {"ColCompanyPhone", 7},
        {"ColHomePhone", 8},     {"ColHomePhone2", 9},   {"ColHomeFax", 10},       {"ColMobilePhone", 11},
        {"ColOtherPhone", 12},   {"ColOtherFax", 13},    {"ColMainPhone", 14},     {"ColRadioPhone", 15},
        {"ColTelex", 16},        {"ColPagerNumber", 17}, {"ColUser1", 20},         {"ColUser2", 21},
        {"ColUser3", 22},        {"ColUser4", 23}};
    // Works on a copy and hands it back once, instead of changing the model for each caption.
    QList<GridColumn> columns = model->columns();
    bool changed = false;
    for (const auto &[name, row] : kCaptions) {
        const int column = model->columnIndex(QString::fromLatin1(name));
        const QString caption = settings->FieldCaption(row);
        // An empty caption in the settings leaves the column's present one, and a column the model
        // lacks is passed over.
        if (column >= 0 && !caption.isEmpty() && columns[column].caption != caption) {
            columns[column].caption = caption;
            changed = true;
        }
    }
    // With no caption changed the columns are not set again, which spares the list its rows.
    if (!changed)
        return;
    model->setColumns(columns);
}
