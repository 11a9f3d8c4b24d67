/*
 * Supplies the choices for the contact editor's combo boxes, either from lists built in here or
 * from values read out of the stored contacts. A fixed list is put into its combo at once and is
 * complete. A stored list gets its built-in items at once, while the query behind readStored waits
 * for the first drop-down, so opening the editor costs no database reads for these lists.
 */
#include "LinkmanValueLists.h"

#include "DataInterface.h"
#include "DropDownCombo.h"

namespace LinkmanValueLists {

namespace {

// Splits at spaces, so no item can contain one. Where a list runs over several literals, each but
// the last must end in a space, or the items at the seam would fuse into one.
QStringList words(const char *spaced)
{
    return QString::fromUtf8(spaced).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace

QStringList fixedItems(Fixed list)
{
    // The blank item is put in front separately because words() drops empty parts. It takes index
    // 0, so "男" is at index 1.
    switch (list) {
    case Fixed::Sex:
        return QStringList{QString()} + words("男 女");
    case Fixed::BloodType:
        return QStringList{QString()} + words("A B O AB");
    case Fixed::Constellation:
        return QStringList{QString()} + words("牧羊座 金牛座 双子座 巨蟹座 狮子座 处女座 天秤座 天蝎座 射手座 摩羯座 水瓶座 双鱼座");
    case Fixed::Shengxiao:
        return QStringList{QString()} + words("鼠 牛 虎 兔 龙 蛇 马 羊 猴 鸡 狗 猪");
    }
    return {};
}

void fill(QComboBox *combo, Fixed list)
{
    combo->clear();
    combo->addItems(fixedItems(list));
}

QStringList formItems(Stored list)
{
    switch (list) {
    case Stored::DepartName:
        return words("采购部 销售部 开发部 服务部 管理部 制造部");
    case Stored::HeadShip:
        return words("董事长 总经理 部门经理 主管 工程师 普通职员");
    case Stored::Degree:
        return words("博士 硕士 学士 大专 中专 高中 其它");
    case Stored::TechnicalPost:
        return words("正高级 高级工程师 高级经济师 高级会计师 系统分析员 副高 工程师 经济师 会计师 高级程序员 中级 "
                     "助理工程师 助理经济师 助理会计师 程序员 助理级 技术员 经济员 会计员 员级 其它");
    case Stored::Folk:
        return words("汉族 回族 畲族 塔塔尔族 阿昌族 哈萨克族 土家族 景颇族 哈尼族 土族 白族 维吾尔族 保安族 赫哲族 "
                     "乌孜别克族 基诺族 布依族 拉祜族 锡伯族 黎族 东乡族 蒙古族 仫佬族 达斡尔族 藏族 毛南族 裕固族 "
                     "俄罗斯族 德昂族 傈僳族 瑶族 朝鲜族 布朗族 满族 彝族 门巴族 侗族 苗族 佤族 羌族 独龙族 怒族 "
                     "珞巴族 普米族 傣族 纳西族 高山族 壮族 鄂伦春族 塔吉克族 京族 仡佬族 鄂温克族 撒拉族 柯尔克孜族 水族");
    case Stored::Politics:
        return words("无 共产党员 团员 国民党革命委员会 民主同盟 民主建国会 民主促进会 农工民主党 致公党 九三学社 "
                     "台湾民主自治同盟");
    case Stored::LabelTag:
        return words("VIP 策略 电话 橙色类别 红色类别 蓝色类别 绿色类别 紫色类别");
    // Lists such as CompanyName or Speciality have no built-in items and offer stored values
    // alone.
    default:
        return {};
    }
}

namespace {

// Each list needs a case here as well as in the enum; one without a case would leave values as it
// came in.
void readStored(IDataInterface *data, Stored list, QString &values)
{
    switch (list) {
    case Stored::CompanyName: data->GetDistinctCompanyName(values); break;
    case Stored::DepartName: data->GetDistinctDepartName(values); break;
    case Stored::HeadShip: data->GetDistinctHeadShip(values); break;
    case Stored::Degree: data->GetDistinctDegree(values); break;
    case Stored::TechnicalPost: data->GetDistinctTechnicalPost(values); break;
    case Stored::Folk: data->GetDistinctFolk(values); break;
    case Stored::Politics: data->GetDistinctPolitics(values); break;
    case Stored::Speciality: data->GetDistinctSpeciality(values); break;
    case Stored::GraduateSchool: data->GetDistinctGraduateSchool(values); break;
    // Read through the general query, by table and column name.
    case Stored::CertificateName:
        data->GetDistinctValues(QStringLiteral("Linkman"), QStringLiteral("CertificateName"), values);
        break;
    case Stored::CompanyKind: data->GetDistinctCompanyKind(values); break;
    case Stored::CompanyIndustry: data->GetDistinctCompanyIndustry(values); break;
    case Stored::LabelTag: data->GetDistinctLinkmanLabelTag(values); break;
    }
}

} // namespace

void bind(DropDownCombo *combo, Stored list, IDataInterface *data)
{
    combo->clear();
    combo->addItems(formItems(list));
    // Clears the filled mark after the built-in items are in, so that the next drop-down counts as
    // the first and runs the query, also when a combo is bound again.
    combo->setFilled(false);
    // The lambda keeps the bare data pointer until the drop-down, so data must live at least as
    // long as the combo can be opened. With a null pointer values stays untouched.
    FillOnFirstDropDown(combo, [data, list](QString &values) {
        if (data)
            readStored(data, list, values);
    });
}

} // namespace LinkmanValueLists
