/*
 * Checks the selectors of the contact form and the tables behind them. The CityCodeTest cases look
 * values up in a small hand-made CityCode or in the shipped one, and read table files written for
 * the purpose. The ContactBlockTest cases work the widgets as a user would. Where a
 * LinkmanContactBlock is involved, they then read the TLinkman it was loaded with, because edits
 * land in that record at once, without a store step. Drop-down lists are filled when they open, so
 * a test has to open a combo before it looks at its rows.
 */
#include "ButtonEdit.h"
#include "CityCode.h"
#include "ContactsFixture.h"
#include "DisplayNameRule.h"
#include "DropDownCombo.h"
#include "LinkmanContactBlock.h"
#include "LinkmanValueLists.h"
#include "SysSet.h"
#include "TestHome.h"
#include "items/LineList.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

namespace {

// Expected lists are built by LineList itself, so a comparison does not depend on the separator or
// on how an empty list is written.
QString lines(const QStringList &entries)
{
    return LineList::join(entries);
}

// Copies the rows in order with repeats included, so one equality check covers both the order and
// the absence of duplicates.
QStringList items(const QComboBox *combo)
{
    QStringList list;
    for (int i = 0; i < combo->count(); ++i)
        list << combo->itemText(i);
    return list;
}

// Opening the popup is what triggers the fill. Hiding it at once lets a second call count as a new
// opening.
void dropDown(DropDownCombo *combo)
{
    combo->showPopup();
    combo->hidePopup();
}

// Rows are province, city, county and post code. The two 台中市 rows differ in the post code alone,
// which shows both that a county is listed once and that the first row's code wins. The countries
// are deliberately out of order.
CityCode smallTables()
{
    return CityCode({{"北京市", "北京", "北京", "100000"},
                     {"北京市", "北京", "东城区", "100010"},
                     {"河北省", "石家庄", "石家庄", "50000"},
                     {"河北省", "石家庄", "井陉县", "50300"},
                     {"河北省", "唐山", "唐山", "63000"},
                     {"台湾", "台湾", "台中市", "400"},
                     {"台湾", "台湾", "台中市", "420"}},
                    {{"Japan", "日本"}, {"Angola", "安哥拉"}, {"China", "中国"}});
}

} // namespace

TEST(CityCodeTest, ListsEachValueOnceInTableOrder)
{
    const CityCode tables = smallTables();
    // Countries come out in pinyin order (an, ri, zhong). Sorting by the English names would put
    // 中国 second, and sorting by code point would put it first, so the expected list rules out
    // both.
    const struct
    {
        const char *name;
        // Lookups with different numbers of arguments are wrapped into one shape so that a single
        // loop can run them all.
        std::function<void(QString &)> lookup;
        QStringList expected;
    } cases[] = {
        {"provinces", [&](QString &t) { tables.GetProvinces(t); }, {"北京市", "河北省", "台湾"}},
        {"cities", [&](QString &t) { tables.GetCities("河北省", t); }, {"石家庄", "唐山"}},
        {"municipality", [&](QString &t) { tables.GetCities("北京市", t); }, {"北京"}},
        {"counties", [&](QString &t) { tables.GetCounties("北京市", "北京", t); }, {"北京", "东城区"}},
        {"adjacent pair once", [&](QString &t) { tables.GetCounties("台湾", "台湾", t); }, {"台中市"}},
        {"unknown province", [&](QString &t) { tables.GetCities("火星", t); }, {}},
        {"case-sensitive city", [&](QString &t) { tables.GetCounties("河北省", "石家", t); }, {}},
        {"countries sorted", [&](QString &t) { tables.GetCountries(t); }, {"安哥拉", "日本", "中国"}},
    };
    for (const auto &c : cases) {
        // The text starts out filled to prove that a lookup replaces it. For an unknown province
        // even "old" has to go, leaving the empty list.
        QString text = QStringLiteral("old");
        c.lookup(text);
        EXPECT_EQ(text, lines(c.expected)) << c.name;
    }
}

// A miss leaves the argument alone here, unlike the list lookups, which clear it. 唐山 and 井陉县 both
// exist in 河北省 but not in one row, so "kept" survives.
TEST(CityCodeTest, PostCodeOfTheFirstRowOrUnchanged)
{
    const CityCode tables = smallTables();
    const struct
    {
        const char *province, *city, *county, *expected;
    } cases[] = {
        {"河北省", "石家庄", "井陉县", "50300"},
        {"台湾", "台湾", "台中市", "400"},
        {"河北省", "唐山", "井陉县", "kept"},
    };
    for (const auto &c : cases) {
        QString postCode = QStringLiteral("kept");
        tables.GetPostCode(c.province, c.city, c.county, postCode);
        EXPECT_EQ(postCode, QString::fromUtf8(c.expected)) << c.county;
    }
}

TEST(CityCodeTest, ShippedTablesStartWithBeijingAndEndWithTianjin)
{
    const CityCode &tables = CityCode::standard();
    QString text;
    tables.GetProvinces(text);
    const QStringList provinces = LineList::split(text);
    // Stops the test on a wrong count, because first() and last() must not be called on an empty
    // list.
    ASSERT_EQ(provinces.size(), 32);
    EXPECT_EQ(provinces.first(), QStringLiteral("北京市"));
    EXPECT_EQ(provinces.last(), QStringLiteral("天津市"));
    tables.GetCounties(QStringLiteral("北京市"), QStringLiteral("北京"), text);
    // value(0) gives an empty string when the list is empty, so a failed lookup shows up as a
    // mismatch instead of an invalid access.
    EXPECT_EQ(LineList::split(text).value(0), QStringLiteral("北京"));
    tables.GetCountries(text);
    EXPECT_TRUE(LineList::split(text).contains(QStringLiteral("安哥拉")));
}

// The shipped tables: the whole division table of China with its post codes
// and the country list, read without complaint.
TEST(CityCodeTest, ShippedTablesCascadeFromProvinceToCounty)
{
    const CityCode &tables = CityCode::standard();
    EXPECT_TRUE(CityCode::standardError().isEmpty()) << CityCode::standardError().toStdString();
    EXPECT_GT(tables.divisions().size(), 3000);
    QString text;
    tables.GetCountries(text);
    EXPECT_EQ(LineList::split(text).size(), 192);

    // Each row walks the same path as the form: the city must be offered for the province, the
    // county for the city, and the three together must give the post code.
    const struct
    {
        const char *province, *city, *county, *postCode;
    } rows[] = {
        {"北京市", "北京", "东城区", "100010"},
        {"广东省", "深圳市", "南山区", "518000"},
        {"河北省", "石家庄市", "井陉县", "050300"}, // the leading 0 is kept
        {"新疆维吾尔自治区", "乌鲁木齐市", "天山区", "830000"},
        {"台湾", "台湾", "台中市", "400"},
        {"山东省", "菏泽市", "曹县", "274000"},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.county);
        tables.GetCities(QString::fromUtf8(r.province), text);
        EXPECT_TRUE(LineList::split(text).contains(QString::fromUtf8(r.city)));
        tables.GetCounties(QString::fromUtf8(r.province), QString::fromUtf8(r.city), text);
        EXPECT_TRUE(LineList::split(text).contains(QString::fromUtf8(r.county)));
        // Declared inside the loop because a miss leaves the argument unchanged; a variable shared
        // by the rows could carry over the code of the row before. The text above can be shared,
        // since list lookups replace it.
        QString postCode;
        tables.GetPostCode(QString::fromUtf8(r.province), QString::fromUtf8(r.city), QString::fromUtf8(r.county), postCode);
        EXPECT_EQ(postCode, QString::fromUtf8(r.postCode));
    }
    // A city has a row for each of its counties, so the exact count also shows that cities are not
    // repeated.
    tables.GetCities(QStringLiteral("广东省"), text);
    EXPECT_EQ(LineList::split(text).size(), 21);
    tables.GetCities(QStringLiteral("北京市"), text);
    EXPECT_EQ(text, lines({"北京"}));
}

TEST(CityCodeTest, MalformedTableIsRejectedWithItsLine)
{
    // The error must name the place: a line number counted from 1, or the offending text itself.
    // In "10001O" the last character is the letter O, not a zero.
    const struct
    {
        const char *name;
        // Chooses the reader: country rows have two fields, division rows four.
        bool countries;
        QByteArray content;
        const char *error; // empty when the file is accepted
    } cases[] = {
        {"sound", false, "# 注释\n北京市\t北京\t东城区\t100010\n\n台湾\t台湾\t台中市\t400\n", ""},
        {"too few fields", false, "北京市\t北京\t东城区\t100010\n北京市\t北京\t西城区\n", "第 2 行"},
        {"too many fields", false, "北京市\t北京\t东城区\t100010\t多余\n", "第 1 行"},
        {"empty county", false, "北京市\t北京\t\t100010\n", "第 1 行"},
        {"post code not digits", false, "北京市\t北京\t东城区\t10001O\n", "10001O"},
        {"country without Chinese name", true, "Angola\t安哥拉\nJapan\t\n", "第 2 行"},
        {"missing file", false, QByteArray(), "无法读取"},
    };
    const QString folder = currentTestHome();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString fileName = QDir(folder).filePath(QString::fromLatin1(c.name) + QStringLiteral(".txt"));
        // A null array, as opposed to an empty one, means that no file is written, which makes the
        // "missing file" case.
        if (!c.content.isNull()) {
            // The file object ends with this block, which flushes and closes it before the reader
            // opens the same name.
            QFile file(fileName);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.content);
        }
        QString error;
        bool read = false;
        qsizetype count = 0;
        if (c.countries) {
            QList<TCnEnCountry> rows;
            read = CityCode::readCountries(fileName, rows, error);
            count = rows.size();
        } else {
            QList<TCityCode> rows;
            read = CityCode::readDivisions(fileName, rows, error);
            count = rows.size();
        }
        const QString expected = QString::fromUtf8(c.error);
        EXPECT_EQ(read, expected.isEmpty());
        if (expected.isEmpty()) {
            // The accepted content has four lines, but the comment and the blank line do not count
            // as rows.
            EXPECT_EQ(count, 2);
        } else {
            // A rejected file must leave no rows behind, not even the good ones read before the
            // bad line: "too few fields" has a sound first line and still ends with 0.
            EXPECT_EQ(count, 0);
            EXPECT_TRUE(error.contains(expected)) << error.toStdString();
        }
    }
}

// The tables are a member so that they outlive the blocks which the test bodies build on them.
class ContactBlockTest : public ContactsFixture
{
protected:
    CityCode tables = smallTables();
};

TEST_F(ContactBlockTest, PhoneRowsShowAndEditTheSelectedField)
{
    // Declared before the block and so destroyed after it, since the block works on this record
    // through the pointer given to Load.
    TLinkman linkman;
    linkman.MobilePhone = QStringLiteral("13800000000");
    linkman.HomePhone = QStringLiteral("010-1234");
    linkman.CompanyFax = QStringLiteral("010-9999");
    LinkmanContactBlock block(nullptr, tables);
    block.Load(&linkman);
    const QStringList shown{block.edtPhone(0)->text(), block.edtPhone(1)->text(), block.edtPhone(2)->text(),
                            block.edtPhone(3)->text()};
    EXPECT_EQ(shown, QStringList({"13800000000", "010-1234", "", "010-9999"}));
    EXPECT_EQ(block.cbbPhoneCaption(0)->currentText(), QStringLiteral("手机"));

    // The edit goes to the field the row shows at that moment. Row 0 then moves to the home number
    // and back, and "139" can reappear because it was written to the record, not just left in the
    // edit.
    block.edtPhone(0)->setText(QStringLiteral("139"));
    block.cbbPhoneCaption(0)->setCurrentIndex(5); // 住宅电话
    EXPECT_EQ(block.edtPhone(0)->text(), QStringLiteral("010-1234"));
    block.cbbPhoneCaption(0)->setCurrentIndex(8);
    EXPECT_EQ(block.edtPhone(0)->text(), QStringLiteral("139"));
    EXPECT_EQ(linkman.MobilePhone, QStringLiteral("139"));
    EXPECT_EQ(linkman.HomePhone, QStringLiteral("010-1234")); // switching wrote nothing

    // The caption is switched first, so the text set next belongs to the company address and the
    // personal one stays empty.
    block.cbbEmailCaption()->setCurrentIndex(1);
    block.btnEmail()->setText(QStringLiteral("a@b.cn"));
    EXPECT_EQ(linkman.CompanyEmail, QStringLiteral("a@b.cn"));
    EXPECT_TRUE(linkman.PersonEmail.isEmpty());
}

TEST_F(ContactBlockTest, CustomCaptionsRenameButKeepTheFields)
{
    TSysSet settings(nullptr);
    // Set before the block is built. A caption is just a label: the row renamed to 移动 must still
    // show MobilePhone.
    ASSERT_TRUE(settings.SetMobilePhoneCaption(QStringLiteral("移动")));
    TLinkman linkman;
    linkman.MobilePhone = QStringLiteral("138");
    LinkmanContactBlock block(&settings, tables);
    block.Load(&linkman);
    EXPECT_EQ(block.cbbPhoneCaption(0)->currentText(), QStringLiteral("移动"));
    EXPECT_EQ(block.edtPhone(0)->text(), QStringLiteral("138"));
    EXPECT_EQ(block.cbbAddress()->itemText(1), QStringLiteral("商务地址"));
}

TEST_F(ContactBlockTest, AddressKindSwitchesAndCascadeFills)
{
    TLinkman linkman;
    linkman.CompanyProvince = QStringLiteral("北京市");
    linkman.CompanyPostCode = QStringLiteral("100001");
    LinkmanContactBlock block(nullptr, tables);
    block.Load(&linkman);
    // The block starts on the home address, so the province stored for the company is not shown
    // yet.
    EXPECT_EQ(block.cbbProvince()->currentText(), QString());

    dropDown(block.cbbCity()); // no province: nothing to offer
    EXPECT_EQ(block.cbbCity()->count(), 0);

    block.cbbProvince()->setEditText(QStringLiteral("河北省"));
    dropDown(block.cbbCity());
    EXPECT_EQ(items(block.cbbCity()), QStringList({"石家庄", "唐山"}));
    block.cbbCity()->setEditText(QStringLiteral("石家庄"));
    block.cbbCounty()->setEditText(QStringLiteral("井陉县"));
    // Opening the post code list looks up the three values above and fills the empty field, and
    // the record follows: 河北省, 石家庄, 井陉县 gives 50300.
    dropDown(block.cbbPostCode());
    EXPECT_EQ(linkman.HomePostCode, QStringLiteral("50300"));
    EXPECT_EQ(linkman.HomeCity, QStringLiteral("石家庄"));

    block.cbbAddress()->setCurrentIndex(1);
    EXPECT_EQ(block.cbbProvince()->currentText(), QStringLiteral("北京市"));
    block.cbbCity()->setEditText(QStringLiteral("北京"));
    block.cbbCounty()->setEditText(QStringLiteral("东城区"));
    // The tables would give 100010 here, but the record already holds 100001, and an existing code
    // is not overwritten.
    dropDown(block.cbbPostCode()); // a typed post code stays
    EXPECT_EQ(linkman.CompanyPostCode, QStringLiteral("100001"));
    EXPECT_EQ(linkman.HomeProvince, QStringLiteral("河北省"));

    dropDown(block.cbbProvince());
    EXPECT_EQ(items(block.cbbProvince()), QStringList({"北京市", "河北省", "台湾"}));
    EXPECT_EQ(block.cbbProvince()->currentText(), QStringLiteral("北京市"));
}

TEST_F(ContactBlockTest, DisplayNameFollowsTheNameUntilTyped)
{
    const struct
    {
        const char *stored;
        bool userTypes;
        const char *expected;
    } cases[] = {
        {"", false, "李四"},
        {"  ", false, "李四"},
        {"老张", false, "老张"},
        {"", true, "laoli"},
    };
    for (const auto &c : cases) {
        QLineEdit name;
        DropDownCombo display, company;
        DisplayNameRule rule(&name, &display, &company);
        // The text is put in by code before Load hears of it. A stored value of two spaces counts
        // as blank, so the name still replaces it.
        display.setEditText(QString::fromUtf8(c.stored));
        rule.Load(QString::fromUtf8(c.stored));
        if (c.userTypes) {
            // Real key events are needed here: QLineEdit reports them as edits by the user, which
            // setText and clear do not.
            display.lineEdit()->clear();
            QTest::keyClicks(display.lineEdit(), QStringLiteral("laoli"));
        }
        name.setText(QStringLiteral("李四"));
        EXPECT_EQ(display.currentText(), QString::fromUtf8(c.expected)) << c.stored;
    }
}

TEST_F(ContactBlockTest, DisplayNameChoicesNameTheCompany)
{
    QLineEdit name;
    DropDownCombo display, company;
    DisplayNameRule rule(&name, &display, &company);
    name.setText(QStringLiteral("张三"));
    dropDown(&display);
    EXPECT_EQ(items(&display), QStringList({"张三"}));
    company.setEditText(QStringLiteral("华为"));
    // The second opening rebuilds the choices for the new company instead of adding to them, so
    // the bare name is listed once. The text shown stays as it was.
    dropDown(&display);
    EXPECT_EQ(items(&display), QStringList({"张三", "(华为) 张三", "张三 (华为)"}));
    EXPECT_EQ(display.currentText(), QStringLiteral("张三"));
}

TEST_F(ContactBlockTest, StoredValuesJoinTheListOnceWithoutCaseDuplicates)
{
    DropDownCombo combo;
    combo.addItems({"VIP", "策略"});
    int reads = 0;
    // "vip" matches the existing "VIP" when case is ignored, and 策略 is there already, so 客户 is the
    // one value added. The counter proves that the second opening does not read again.
    FillOnFirstDropDown(&combo, [&](QString &values) {
        ++reads;
        values = lines({"vip", "客户", "策略"});
    });
    combo.setEditText(QStringLiteral("打过的"));
    dropDown(&combo);
    dropDown(&combo);
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(items(&combo), QStringList({"VIP", "策略", "客户"}));
    EXPECT_EQ(combo.currentText(), QStringLiteral("打过的"));
}

TEST_F(ContactBlockTest, CertificateKindsComeFromStoredContacts)
{
    TLinkman linkman;
    dm.InitLinkman(linkman);
    linkman.Name = QStringLiteral("王五");
    linkman.CertificateName = QStringLiteral("护照");
    QString error;
    ASSERT_TRUE(dm.SaveLinkman(linkman, error)) << error.toStdString();
    DropDownCombo combo;
    LinkmanValueLists::bind(&combo, LinkmanValueLists::Stored::CertificateName, &dm);
    // Binding reads nothing yet; the stored kind appears once the list is opened.
    EXPECT_EQ(combo.count(), 0);
    dropDown(&combo);
    EXPECT_EQ(items(&combo), QStringList({"护照"}));
}
