/*
 * Exercises the import of contacts from delimited text files at two levels. The plain tests hand
 * raw text, bytes or files to LinkmanImport and check splitting, limits, decoding and value
 * parsing without a contact store. The tests on the LinkmanImportTest fixture add a store,
 * temporary files and a scripted category picker, and either import single records through
 * ImportRecord or drive TFmImportLinkman through its file, mapping and import steps. Loading and
 * importing in the wizard may end after the starting call returns, so these tests wait for
 * sourceLoaded or importFinished before they look at results. Contacts written by one case stay
 * for the next within a test, so the order of cases often matters.
 */
#include "ContactsFixture.h"
#include "LegacyCodec.h"
#include "LinkmanImport.h"
#include "TFmImportLinkman.h"
#include "items/LineList.h"

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// The header's names followed by every data record, as the import splits them.
QList<QStringList> splitRecords(const QString &text, QChar separator)
{
    LinkmanImport import;
    QString error;
    EXPECT_TRUE(import.SetText(text, separator, error)) << error.toStdString();
    QStringList header;
    for (const TNameIndex &source : import.sources())
        header << source.Name;
    QList<QStringList> records{header};
    for (int k = 0; k < import.dataCount(); ++k)
        records << import.dataRecord(k);
    // An empty text still yields one record here, the header without names. It is turned into an
    // empty list so that the "empty text" case can expect no records at all.
    return records == QList<QStringList>{{}} ? QList<QStringList>() : records;
}

// The header goes through the same splitting as the data, so each case lists it as the first
// expected record. Only the separator given counts: with a tab chosen, the comma in "某公司, 北京" is
// plain text.
TEST(LinkmanImportRules, RecordsSplitAtTheSeparatorWithQuotedFieldsWhole)
{
    struct Case
    {
        const char *name;
        QString text;
        QChar separator;
        QList<QStringList> records;
    };
    // Two separators in a row enclose an empty field, so "a b  c" gives four fields. Inside quotes
    // a doubled quote stands for one, and separators and line breaks are kept as text. A blank
    // line between records stays as a record without fields, while the line break at the end of
    // the text adds no record.
    const Case cases[] = {
        {"comma", QStringLiteral("姓名,手机\n张三,139"), QLatin1Char(','), {{"姓名", "手机"}, {"张三", "139"}}},
        {"tab", QStringLiteral("姓名\t单位\r\n李四\t某公司, 北京\r\n"), QLatin1Char('\t'),
         {{"姓名", "单位"}, {"李四", "某公司, 北京"}}},
        {"space", QStringLiteral("a b  c"), QLatin1Char(' '), {{"a", "b", "", "c"}}},
        {"quoted separator", QStringLiteral("\"王五\",\"北京,海淀\",x"), QLatin1Char(','), {{"王五", "北京,海淀", "x"}}},
        {"doubled quotes", QStringLiteral("\"说\"\"好\"\"\",b"), QLatin1Char(','), {{"说\"好\"", "b"}}},
        {"line break in quotes", QStringLiteral("\"一\n二\",b\nc,d"), QLatin1Char(','), {{"一\n二", "b"}, {"c", "d"}}},
        {"blank line", QStringLiteral("a,b\n\nc,d"), QLatin1Char(','), {{"a", "b"}, {}, {"c", "d"}}},
        {"trailing empty field", QStringLiteral("a,\n"), QLatin1Char(','), {{"a", ""}}},
        {"empty text", QString(), QLatin1Char(','), {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(splitRecords(c.text, c.separator), c.records) << c.name;
}

// Besides the message, each refusal must leave no sources and no data records behind, so a caller
// can't go on with half a file.
TEST(LinkmanImportRules, DamagedTextIsRefusedNamingTheLine)
{
    struct Case
    {
        const char *name;
        QString text;
        const char *error;
    };
    const Case cases[] = {
        {"unclosed quote", QStringLiteral("姓名,单位\n张三,北京\n李四,\"某公司\n王五,上海\n"),
         "第3行开始的引号没有结束，文件不能导入。请检查这一行的引号。"},
        {"unclosed after a quoted line break", QStringLiteral("姓名,单位\n\"张\n三\",\"北京\n"),
         "第3行开始的引号没有结束，文件不能导入。请检查这一行的引号。"},
        {"header past the columns", QStringLiteral("a,b,c,d,e\n1,2\n"), "第1行的字段多于4个，文件不能导入。"},
        {"record past the columns", QStringLiteral("a,b\n1,2\n\"x\ny\",2,3,4,5,6,7\n"),
         "第3行的字段多于4个，文件不能导入。"},
        {"past the rows", QStringLiteral("a\n1\n2\n3\n4\n"), "文件的数据多于3行，不能导入。请把它分成几个较小的文件。"},
    };
    for (const Case &c : cases) {
        // The limits are, in order, the file size in bytes, the fields in a record and the data
        // records. The header isn't counted as a row: "a" followed by four values is refused as
        // more than 3 rows.
        LinkmanImport import(LinkmanImport::Limits{1024, 4, 3});
        QString error;
        EXPECT_FALSE(import.SetText(c.text, QLatin1Char(','), error)) << c.name;
        EXPECT_EQ(error, QString::fromUtf8(c.error)) << c.name;
        EXPECT_TRUE(import.sources().isEmpty()) << c.name;
        EXPECT_EQ(import.dataCount(), 0) << c.name;
    }
    // Just inside the limits, and the lines of records that span lines.
    LinkmanImport import(LinkmanImport::Limits{1024, 4, 3});
    QString error;
    ASSERT_TRUE(import.SetText(QStringLiteral("a,b,c,d\n\"1\n2\",x\n\n3\n"), QLatin1Char(','), error));
    ASSERT_EQ(import.dataCount(), 3);
    EXPECT_EQ(import.dataLine(0), 2);
    EXPECT_EQ(import.dataLine(1), 4);
    EXPECT_EQ(import.dataLine(2), 5);
    EXPECT_EQ(import.dataRecord(2), QStringList(QStringLiteral("3")));
}

// Pins the size limit from both sides: a file of exactly the limit is loaded, and one byte more is
// refused with no sources left.
TEST(LinkmanImportRules, FilesPastTheSizeLimitAreRefusedUnread)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.csv"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("姓名\n" + QByteArray(100, 'a') + "\n");
    // The file must be closed before its size is taken, since QFile buffers writes and the size on
    // disk could still be too small.
    file.close();
    const qint64 size = QFileInfo(path).size();
    QString error;
    LinkmanImport exact(LinkmanImport::Limits{size, 10, 10});
    EXPECT_TRUE(exact.Load(path, QLatin1Char(','), error)) << error.toStdString();
    // Lowering the limit by one byte makes the same file too large. The message then gives the
    // limit in bytes, while the default limit further down is shown as whole megabytes.
    LinkmanImport smaller(LinkmanImport::Limits{size - 1, 10, 10});
    EXPECT_FALSE(smaller.Load(path, QLatin1Char(','), error));
    EXPECT_EQ(error, QStringLiteral("文件“%1”大于%2 字节，不能导入。请把它分成几个较小的文件。").arg(path).arg(size - 1));
    EXPECT_TRUE(smaller.sources().isEmpty());

    // The limit a person reads in the message of the default limits.
    LinkmanImport defaults;
    QFile sparse(path);
    ASSERT_TRUE(sparse.open(QIODevice::ReadWrite));
    // The default limit is 64 * 1024 * 1024 = 67108864 bytes, and this is one more. Resizing
    // extends the file without the test having to write that much data.
    ASSERT_TRUE(sparse.resize(64 * 1024 * 1024 + 1));
    sparse.close();
    EXPECT_FALSE(defaults.Load(path, QLatin1Char(','), error));
    EXPECT_TRUE(error.contains(QStringLiteral("大于64 MB"))) << error.toStdString();
}

TEST(LinkmanImportRules, TextOfCutAndEmptyFiles)
{
    // A byte-order mark alone decodes to empty text. The length 5 is passed because the data holds
    // zero bytes, at which QByteArray would otherwise stop. In the first cut file the literal is
    // split after \xFE, or the letter a would be taken as another hex digit. Its bytes after the
    // mark are 61 00 62: one whole character, then half of one, which becomes U+FFFD.
    const std::pair<QByteArray, QString> cases[] = {
        {QByteArray(), QString()},
        {QByteArray("\xFF\xFE"), QString()},
        {QByteArray("\xEF\xBB\xBF"), QString()},
        // A UTF-16 file cut in the middle of a character.
        {QByteArray("\xFF\xFE" "a\0b", 5), QStringLiteral("a\uFFFD")},
        {QByteArray("\xFE\xFF\0a\0", 5), QStringLiteral("a\uFFFD")},
        // Only damage and no character: not taken for UTF-8.
        {QByteArray("\xB1"), LegacyCodec::decode("\xB1")},
    };
    for (const auto &[bytes, text] : cases)
        EXPECT_EQ(LinkmanImport::DecodeText(bytes), text) << bytes.toHex().toStdString();
}

TEST(LinkmanImportRules, DevicesAreNeverRead)
{
    // /dev/zero would be read without end.
    LinkmanImport import;
    QString error;
    // The size that /dev/zero reports is 0, so a check of the size limit alone would let it
    // through. The refusal has to come from the kind of file.
    EXPECT_FALSE(import.Load(QStringLiteral("/dev/zero"), QLatin1Char(','), error));
    EXPECT_EQ(error, QStringLiteral("无法读取文件“/dev/zero”：它不是普通文件"));
}

// Uses the default limits: a header of 1000 columns is accepted and one of 1001 is refused.
TEST(LinkmanImportRules, HeadersOfHundredsOfColumnsAreRead)
{
    QStringList wide;
    for (int i = 1; i <= 1001; ++i)
        wide << QStringLiteral("列%1").arg(i);
    LinkmanImport import;
    QString error;
    // mid(0, 1000) leaves out the last of the 1001 names, so this header sits exactly on the
    // limit.
    ASSERT_TRUE(import.SetText(wide.mid(0, 1000).join(QLatin1Char(',')), QLatin1Char(','), error));
    EXPECT_EQ(import.sources().size(), 1000);
    EXPECT_FALSE(import.SetText(wide.join(QLatin1Char(',')), QLatin1Char(','), error));
    EXPECT_EQ(error, QStringLiteral("第1行的字段多于1000个，文件不能导入。"));
}

TEST(LinkmanImportRules, SexAndBirthdayTexts)
{
    // The result is 1 for male, 2 for female and 0 for a text that says neither. The English words
    // match whatever their case: "WOMAN" here, and "woman" in a record imported further down.
    const std::pair<const char *, quint8> sexes[] = {{"Man", 1}, {"WOMAN", 2}, {"男", 1}, {"女", 2}, {"x", 0}, {"", 0}};
    for (const auto &[text, sex] : sexes)
        EXPECT_EQ(LinkmanImport::ParseSexText(QString::fromUtf8(text)), sex) << text;
    const TDateTime may = DateTimeUtils::encodeDate(1980, 5, 17);
    // Hyphens, slashes and the Chinese date form give the same value, and a time of day is added
    // to it. A text that is no date gives 0, and so does one with numbers out of range, such as
    // month 13 and day 40.
    const std::pair<const char *, TDateTime> dates[] = {
        {"1980-5-17", may}, {"1980/05/17", may}, {"1980年5月17日", may},
        {"1980-5-17 8:30", may + DateTimeUtils::encodeTime(8, 30)}, {"昨天", 0}, {"", 0}, {"1980-13-40", 0}};
    for (const auto &[text, date] : dates)
        EXPECT_DOUBLE_EQ(LinkmanImport::ParseDateText(QString::fromUtf8(text)), date) << text;
}

TEST(LinkmanImportRules, FilesAreReadAsUtf16Utf8OrElseGb18030)
{
    QTemporaryDir dir;
    const QString text = QStringLiteral("姓名,单位\n张三,北京某公司\n");
    QByteArray utf16le("\xFF\xFE");
    QByteArray utf16be("\xFE\xFF");
    // Writes each UTF-16 unit in both byte orders after the marks set above. 姓 is U+59D3, so it
    // becomes D3 59 in the little-endian file and 59 D3 in the big-endian one.
    for (const QChar c : text) {
        utf16le += char(c.unicode() & 0xFF);
        utf16le += char(c.unicode() >> 8);
        utf16be += char(c.unicode() >> 8);
        utf16be += char(c.unicode() & 0xFF);
    }
    const std::pair<const char *, QByteArray> files[] = {
        {"utf8.csv", text.toUtf8()},
        {"bom.csv", QByteArray("\xEF\xBB\xBF") + text.toUtf8()},
        {"gbk.csv", LegacyCodec::encode(text)},
        {"utf16le.txt", utf16le},
        {"utf16be.txt", utf16be},
    };
    for (const auto &[name, bytes] : files) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        LinkmanImport import;
        QString error;
        ASSERT_TRUE(import.Load(path, QLatin1Char(','), error)) << name;
        // The indexes of the sources count the file's columns from 1, in header order. The mark at
        // the start of a file must not end up in the first name, or 姓名 would not match here.
        EXPECT_EQ(import.sources(), (QList<TNameIndex>{{"姓名", 1}, {"单位", 2}})) << name;
        ASSERT_EQ(import.dataCount(), 1) << name;
        EXPECT_EQ(import.dataRecord(0), (QStringList{"张三", "北京某公司"})) << name;
    }
    // One damaged byte leaves the rest of a UTF-8 file as it was.
    {
        const QString path = dir.filePath(QStringLiteral("damaged.csv"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // B1 can only continue a character in UTF-8, and none is open after 海. It becomes a single
        // U+FFFD, and the file must not be taken for GB18030 because of it, which would change
        // every Chinese value.
        file.write(QStringLiteral("姓名,单位\n张三,北京某公司\n李四,上海").toUtf8() + "\xB1" +
                   QStringLiteral("某厂\n").toUtf8());
        file.close();
        LinkmanImport import;
        QString error;
        ASSERT_TRUE(import.Load(path, QLatin1Char(','), error));
        EXPECT_EQ(import.sources(), (QList<TNameIndex>{{"姓名", 1}, {"单位", 2}}));
        ASSERT_EQ(import.dataCount(), 2);
        EXPECT_EQ(import.dataRecord(0), (QStringList{"张三", "北京某公司"}));
        EXPECT_EQ(import.dataRecord(1), (QStringList{"李四", QStringLiteral("上海\uFFFD某厂")}));
    }
    // A file that can't be opened is reported through the error text and a false result, again
    // with no sources left.
    LinkmanImport missing;
    QString error;
    EXPECT_FALSE(missing.Load(dir.filePath(QStringLiteral("none.csv")), QLatin1Char(','), error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("无法读取文件"))) << error.toStdString();
    EXPECT_TRUE(missing.sources().isEmpty());
}

// Encodes the text as UTF-16 without a byte-order mark, so that Decode has to find the byte order
// from the content alone.
QByteArray utf16(const QString &text, bool bigEndian)
{
    QByteArray bytes;
    for (const QChar c : text) {
        const char high = char(c.unicode() >> 8);
        const char low = char(c.unicode() & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

// With Auto the encoding has to be worked out from the bytes. An encoding chosen by the caller is
// kept even when the bytes fit it badly, and the damage then shows in the count of unreadable
// characters.
TEST(LinkmanImportRules, TheEncodingIsTheReadingDamagedLeast)
{
    using Encoding = LinkmanImport::Encoding;
    const QString table = QStringLiteral("姓名,单位\n张三,北京某公司\n");
    struct Case
    {
        const char *name;
        QByteArray bytes;
        Encoding choice;
        Encoding encoding;
        int unreadable; // -1: some
        QString text;   // empty: not compared
    };
    const Case cases[] = {
        // Read as GBK this was "wang,鍖椾含?": the pairs of its bytes are
        // rare characters or none.
        {"UTF-8, few Chinese characters, one bad byte", QByteArray("name,city\nwang,") + QStringLiteral("北京").toUtf8() + "\xB1\n",
         Encoding::Auto, Encoding::Utf8, 1, QStringLiteral("name,city\nwang,北京\uFFFD\n")},
        {"GBK", LegacyCodec::encode(table), Encoding::Auto, Encoding::Gb18030, 0, table},
        {"GBK with a character past GB2312", LegacyCodec::encode(QStringLiteral("姓名\n朱镕基\n")), Encoding::Auto,
         Encoding::Gb18030, 0, QStringLiteral("姓名\n朱镕基\n")},
        {"UTF-16LE without a mark", utf16(table, false), Encoding::Auto, Encoding::Utf16LE, 0, table},
        {"UTF-16BE without a mark", utf16(table, true), Encoding::Auto, Encoding::Utf16BE, 0, table},
        {"ASCII", QByteArray("a,b\n"), Encoding::Auto, Encoding::Utf8, 0, QStringLiteral("a,b\n")},
        {"UTF-8 with its mark, chosen", QByteArray("\xEF\xBB\xBF") + table.toUtf8(), Encoding::Utf8, Encoding::Utf8, 0,
         table},
        {"GBK read as the UTF-8 chosen", LegacyCodec::encode(table), Encoding::Utf8, Encoding::Utf8, -1, QString()},
        {"UTF-8 read as the GB18030 chosen", table.toUtf8(), Encoding::Gb18030, Encoding::Gb18030, -1,
         LegacyCodec::decode(table.toUtf8())},
    };
    // Each case checks the encoding reported, the count of unreadable characters and, where one is
    // given, the text. For the UTF-8 file with its mark, the expected text is the table alone, so
    // the mark must be dropped even when the encoding was chosen.
    for (const Case &c : cases) {
        const LinkmanImport::Decoded decoded = LinkmanImport::Decode(c.bytes, c.choice);
        EXPECT_EQ(decoded.encoding, c.encoding) << c.name;
        // How many characters are lost when GBK is read as UTF-8, or the reverse, depends on the
        // byte pairs, so these cases ask only for some damage.
        if (c.unreadable < 0) {
            EXPECT_GT(decoded.unreadable, 0) << c.name;
        } else {
            EXPECT_EQ(decoded.unreadable, c.unreadable) << c.name;
        }
        if (!c.text.isEmpty()) {
            EXPECT_EQ(decoded.text, c.text) << c.name;
        }
    }
}

// Invisible characters and spaces are taken off both ends of a name but kept inside it. A name
// made only of them becomes empty, which lets the import treat the row as having no name.
TEST(LinkmanImportRules, NamesOfOnlyInvisibleCharactersAreBlank)
{
    const std::pair<QString, QString> names[] = {
        {QStringLiteral("\u200B"), QString()},
        {QStringLiteral(" \u200B\uFEFF\u3000\u00AD\u2060 "), QString()},
        {QStringLiteral("\u200B王五\u200D "), QStringLiteral("王五")},
        {QStringLiteral("王\u200B五"), QStringLiteral("王\u200B五")},
    };
    for (const auto &[text, name] : names)
        EXPECT_EQ(LinkmanImport::visibleName(text), name) << text.toStdString();
}

// Adds to the contact store of ContactsFixture what the import tests need: numbered files in a
// temporary directory, a category picker that answers without a window, and helpers that wait for
// the wizard.
class LinkmanImportTest : public ContactsFixture
{
protected:
    void SetUp() override
    {
        ContactsFixture::SetUp();
        // Stands in for the category dialog and accepts at once. It reads pickedIds and
        // pickedNames when it is called, so a test can set them at any time before it opens the
        // picker.
        dialogs.selectTypes = [this](QString &ids, QString &names, QWidget *) {
            ids = pickedIds;
            names = pickedNames;
            return true;
        };
    }

    QString writeFile(const QByteArray &bytes)
    {
        // The counter gives each file of a test its own name, so a later file never overwrites one
        // that a wizard was given before. The QFile closes when the function ends, so the content
        // is on disk by the time the caller has the path.
        const QString path = dir.filePath(QStringLiteral("import%1.csv").arg(++files));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // Builds a mapping as ImportRecord takes it: the position in the list is the contact field,
    // the value is the source column counted from 1. mapping({{0, 1}, {9, 2}}) fills field 0 from
    // the first column and field 9 from the second, and leaves the other entries as default
    // values, which means not mapped.
    static QList<TNameIndex> mapping(const QList<std::pair<int, int>> &fields)
    {
        QList<TNameIndex> list(LinkmanImport::kFieldCount);
        for (const auto &[field, index] : fields)
            list[field] = TNameIndex{QStringLiteral("列%1").arg(index), index};
        return list;
    }

    TLinkman byName(const QString &name)
    {
        TLinkman linkman;
        dm.GetLinkmanByName(linkman, name);
        return linkman;
    }

    // Every contact outside the recycle bin.
    TDynLinkman liveLinkmans()
    {
        TDynLinkman all;
        dm.GetLinkmans(all, QString(), 0, true);
        return all;
    }

    int linkmanCount() { return int(liveLinkmans().size()); }

    // Names the file in the wizard's box and waits until it is read.
    static void loadFile(TFmImportLinkman &wizard, const QString &path)
    {
        // The spy must exist before the path is set, because setting it starts the load. If the
        // signal came during setText, wait() would look for a further one and time out, so the spy
        // is checked for entries first.
        QSignalSpy loaded(&wizard, &TFmImportLinkman::sourceLoaded);
        wizard.btnSelFile()->setText(path);
        // A failed ASSERT leaves only this helper, not the test that called it, so the test's
        // later checks still run and may fail as well.
        ASSERT_TRUE(!loaded.isEmpty() || loaded.wait(20000));
        EXPECT_FALSE(wizard.busy());
    }

    // Starts the import and waits for its end; true when it completed.
    static bool runImport(TFmImportLinkman &wizard)
    {
        // Created before the start for the same reason as in loadFile: an import that ends within
        // StartImport must still be seen.
        QSignalSpy finished(&wizard, &TFmImportLinkman::importFinished);
        if (!wizard.StartImport())
            return false;
        // The tests never show the wizard, so isVisible() would be false for its buttons.
        // isVisibleTo() tells whether the button would show if the wizard did.
        EXPECT_TRUE(wizard.btnCancelWork()->isVisibleTo(&wizard));
        // A refused start and a timeout also return false. A test that expects a failed import
        // therefore has to check the message as well, to know that the import ran.
        if (finished.isEmpty() && !finished.wait(60000))
            return false;
        return finished.first().first().toBool();
    }

    QTemporaryDir dir;
    int files = 0;
    LinkmanViewDialogs dialogs;
    QString pickedIds;
    QString pickedNames;
};

TEST_F(LinkmanImportTest, DuplicateRulesDecideBetweenUpdateSkipAndNew)
{
    const QString friends = addType(QStringLiteral("朋友"), QStringLiteral("00000001"), 1);
    const QString zhang = addLinkman(QStringLiteral("张三"), {friends});
    {
        TLinkman linkman = byName(QStringLiteral("张三"));
        linkman.CompanyName = QStringLiteral("旧单位");
        linkman.QQ = QStringLiteral("10001");
        QString error;
        ASSERT_TRUE(dm.SaveLinkman(linkman, error));
    }
    QString error;
    const QString recycled = addLinkman(QStringLiteral("回收"));
    ASSERT_TRUE(dm.RecycleLinkman(recycled, error));
    // Name, company, sex and birthday mapped; QQ not.
    const QList<TNameIndex> fields = mapping({{0, 1}, {2, 2}, {7, 3}, {32, 4}});
    // The category in the options is meant for new contacts. 张三 already has the category 朋友, so
    // the checks below can tell whether an update touches it.
    LinkmanImport::Options update{LinkmanImport::DuplicateRule::Update, QStringLiteral("T1"), QStringLiteral("同事")};
    LinkmanImport::Options noImport = update;
    noImport.rule = LinkmanImport::DuplicateRule::NoImport;
    using Outcome = LinkmanImport::Outcome;
    struct Case
    {
        const char *name;
        QStringList pieces;
        const LinkmanImport::Options &options;
        Outcome outcome;
    };
    // The cases share one store and run in order. The first matches 张三 despite the spaces around
    // the name and sets 新单位. The second must then leave that value alone, or the check of
    // CompanyName below would find 别处.
    const Case cases[] = {
        {"existing, update", {" 张三 ", "新单位", "男", "1980-5-17"}, update, Outcome::Updated},
        {"existing, no import", {"张三", "别处"}, noImport, Outcome::Skipped},
        {"new, no import", {"李四", "某公司", "woman"}, noImport, Outcome::Added},
        {"blank line", {}, update, Outcome::Blank},
        {"blank pieces", {"", " "}, update, Outcome::Blank},
    };
    for (const Case &c : cases) {
        QString failure;
        EXPECT_EQ(LinkmanImport::ImportRecord(dm, c.pieces, fields, c.options, failure), c.outcome) << c.name;
    }
    const TLinkman updated = byName(QStringLiteral("张三"));
    // The same ID shows that the contact was changed in place. QQ, which isn't mapped, and the
    // category keep their old values.
    EXPECT_EQ(updated.LinkmanID, zhang);
    EXPECT_EQ(updated.CompanyName, QStringLiteral("新单位"));
    EXPECT_EQ(updated.QQ, QStringLiteral("10001"));
    EXPECT_EQ(updated.Sex, 1);
    EXPECT_DOUBLE_EQ(updated.Birthday, DateTimeUtils::encodeDate(1980, 5, 17));
    EXPECT_EQ(LineList::split(updated.TypeID), QStringList(friends));
    const TLinkman added = byName(QStringLiteral("李四"));
    EXPECT_EQ(added.Sex, 2);
    // Fewer pieces than the birthday's index: the field keeps its default.
    EXPECT_LE(added.Birthday, 0);
    EXPECT_EQ(added.TypeID, QStringLiteral("T1"));
    EXPECT_EQ(added.TypeName, QStringLiteral("同事"));
    // 张三 and 李四 are left: the skipped and blank rows add nothing, and the contact in the recycle
    // bin isn't counted.
    EXPECT_EQ(linkmanCount(), 2);
}

TEST_F(LinkmanImportTest, ARecycledContactIsNeverTheOneUpdated)
{
    QString error;
    const QString recycled = addLinkman(QStringLiteral("回收"));
    ASSERT_TRUE(dm.RecycleLinkman(recycled, error));
    const QList<TNameIndex> fields = mapping({{0, 1}, {2, 2}});
    // The order of the rules matters. Under Update the only contact of that name is in the bin, so
    // the row is added as a live contact with 甲. NoImport then finds that live contact and skips
    // the row, so 乙 is never stored.
    for (const auto rule : {LinkmanImport::DuplicateRule::Update, LinkmanImport::DuplicateRule::NoImport}) {
        SCOPED_TRACE(int(rule));
        LinkmanImport::Options options{rule, QString(), QString()};
        const QString company = rule == LinkmanImport::DuplicateRule::Update ? QStringLiteral("甲") : QStringLiteral("乙");
        EXPECT_EQ(LinkmanImport::ImportRecord(dm, {"回收", company}, fields, options, error),
                  rule == LinkmanImport::DuplicateRule::Update ? LinkmanImport::Outcome::Added
                                                               : LinkmanImport::Outcome::Skipped);
    }
    // The contact in the recycle bin is as it was; the file's row is a live contact.
    TLinkman inBin;
    dm.GetLinkman(inBin, recycled);
    EXPECT_TRUE(inBin.DeleteFlag);
    EXPECT_EQ(inBin.CompanyName, QString());
    const TDynLinkman live = liveLinkmans();
    ASSERT_EQ(live.size(), 1);
    EXPECT_EQ(live[0].Name, QStringLiteral("回收"));
    EXPECT_EQ(live[0].CompanyName, QStringLiteral("甲"));
}

TEST_F(LinkmanImportTest, NamesAreStoredTrimmedAndBlankNamesAreNotImported)
{
    const QList<TNameIndex> fields = mapping({{0, 1}, {9, 2}});
    const LinkmanImport::Options options;
    using Outcome = LinkmanImport::Outcome;
    // The second row matches only because the first was stored without its spaces. A row with a
    // phone number but no name gives NoName, while a row without any value gives Blank.
    const std::pair<QStringList, Outcome> rows[] = {
        {{" 王五 ", "111"}, Outcome::Added},
        {{"王五", "222"}, Outcome::Updated},
        {{"", "333"}, Outcome::NoName},
        {{"  ", "444"}, Outcome::NoName},
        {{}, Outcome::Blank},
    };
    for (const auto &[pieces, outcome] : rows) {
        QString error;
        EXPECT_EQ(LinkmanImport::ImportRecord(dm, pieces, fields, options, error), outcome)
            << pieces.join(u'|').toStdString();
    }
    const TDynLinkman all = liveLinkmans();
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all[0].Name, QStringLiteral("王五"));
    EXPECT_EQ(all[0].MobilePhone, QStringLiteral("222"));
}

TEST_F(LinkmanImportTest, WithoutTheNameMappedEveryLineIsANewContactWithoutCategory)
{
    addLinkman(QStringLiteral("张三"));
    LinkmanImport::Options options{LinkmanImport::DuplicateRule::NoImport, QStringLiteral("T1"), QStringLiteral("同事")};
    QString error;
    // Column 1 goes to field 1, the display name, and not to field 0, the name. Without a name
    // there is nothing to compare, so the row is added even under NoImport and next to a contact
    // called 张三. The category in the options isn't applied either.
    ASSERT_EQ(LinkmanImport::ImportRecord(dm, {"张三", "13900000000"}, mapping({{1, 1}, {9, 2}}), options, error),
              LinkmanImport::Outcome::Added);
    TDynLinkman all;
    dm.GetLinkmans(all, QString(), 0, true);
    ASSERT_EQ(all.size(), 2);
    // The new contact is the one without a name. Picking it this way avoids relying on the order
    // in which GetLinkmans returns the two.
    const TLinkman &added = all[0].Name.isEmpty() ? all[0] : all[1];
    EXPECT_EQ(added.DisplayName, QStringLiteral("张三"));
    EXPECT_EQ(added.MobilePhone, QStringLiteral("13900000000"));
    EXPECT_TRUE(added.TypeID.isEmpty());
}

TEST_F(LinkmanImportTest, WizardMapsByDragAutoMapAndCancel)
{
    TFmImportLinkman wizard(dm, dialogs);
    wizard.ResetWizard();
    EXPECT_FALSE(wizard.btnNext()->isEnabled());
    EXPECT_EQ(wizard.lvPartnership()->topLevelItem(9)->text(0), QStringLiteral("手机"));
    loadFile(wizard, writeFile(QStringLiteral("姓名,手机,移动电话,备注\n张三,1,2,3\n").toUtf8()));
    EXPECT_TRUE(wizard.btnNext()->isEnabled());
    EXPECT_EQ(wizard.lblReading()->text(), QStringLiteral("文件按UTF-8编码读取。"));
    wizard.NextStep();
    ASSERT_EQ(wizard.step(), 1);
    // Nothing is mapped yet, so this call must be refused with a message and stay on step 1.
    wizard.NextStep();
    EXPECT_EQ(wizard.step(), 1);
    EXPECT_EQ(boxes.texts(), QStringList(QStringLiteral("请设置字段的对应关系")));

    wizard.AutoMap();
    // Joins the name and column number of each source not yet mapped, in list order, so "移动电话3" is
    // the third column of the file. A mapped source leaves this list, and the number stays with it
    // when it comes back.
    auto sources = [&] {
        QStringList names;
        for (int i = 0; i < wizard.lvSrc()->topLevelItemCount(); ++i)
            names << wizard.lvSrc()->topLevelItem(i)->text(0) + wizard.lvSrc()->topLevelItem(i)->text(1);
        return names;
    };
    EXPECT_EQ(wizard.mapping()[0], (TNameIndex{"姓名", 1}));
    EXPECT_EQ(wizard.mapping()[9], (TNameIndex{"手机", 2}));
    EXPECT_EQ(sources(), (QStringList{"移动电话3", "备注4"}));
    // Dropping onto a mapped field gives its previous source back at the end.
    wizard.MapSource(1, 9);
    // Row 1 of the source list was 备注, column 4. It takes field 9 over from 手机, and 手机 goes to the
    // end of the source list.
    EXPECT_EQ(wizard.mapping()[9], (TNameIndex{"备注", 4}));
    EXPECT_EQ(sources(), (QStringList{"移动电话3", "手机2"}));
    // A field dropped on the source list goes back before the target.
    wizard.UnmapField(0, 1);
    EXPECT_EQ(sources(), (QStringList{"移动电话3", "姓名1", "手机2"}));
    EXPECT_EQ(wizard.lvPartnership()->topLevelItem(0)->text(1), QString());
    wizard.CancelMap();
    EXPECT_EQ(wizard.mappedCount(), 0);
    EXPECT_EQ(sources(), (QStringList{"移动电话3", "姓名1", "手机2", "备注4"}));
    // Another separator splits the header again and drops the mapping.
    wizard.MapSource(0, 9);
    QSignalSpy loaded(&wizard, &TFmImportLinkman::sourceLoaded);
    wizard.rbSpeChar(2)->setChecked(true);
    ASSERT_TRUE(!loaded.isEmpty() || loaded.wait(20000));
    EXPECT_EQ(wizard.mappedCount(), 0);
    // The header has none of the new separators in it, so the whole line becomes a single source
    // with index 1.
    EXPECT_EQ(sources(), QStringList(QStringLiteral("姓名,手机,移动电话,备注1")));
}

TEST_F(LinkmanImportTest, WizardRefusesADamagedFileAndCountsWhatItImported)
{
    addLinkman(QStringLiteral("张三"));
    {
        TFmImportLinkman wizard(dm, dialogs);
        wizard.ResetWizard();
        loadFile(wizard, writeFile(QStringLiteral("姓名,单位\n张三,\"北京\n李四,上海\n").toUtf8()));
        EXPECT_EQ(boxes.texts(), QStringList(QStringLiteral("第2行开始的引号没有结束，文件不能导入。请检查这一行的引号。")));
        EXPECT_EQ(wizard.lvSrc()->topLevelItemCount(), 0);
    }
    boxes.clear();
    TFmImportLinkman wizard(dm, dialogs);
    wizard.ResetWizard();
    // The wizard updates duplicates unless told otherwise. The first row updates the existing 张三,
    // the second adds 李四, and the third matches 张三 again once its spaces are off. The message thus
    // counts two updates for one contact, and the later row's 丙 is the value that stays.
    loadFile(wizard, writeFile(QStringLiteral("姓名,单位\n张三,甲\n李四,乙\n 张三 ,丙\n").toUtf8()));
    EXPECT_TRUE(boxes.texts().isEmpty());
    wizard.NextStep();
    wizard.AutoMap();
    wizard.NextStep();
    ASSERT_EQ(wizard.step(), 2);
    EXPECT_TRUE(runImport(wizard));
    EXPECT_EQ(boxes.texts(), QStringList(QStringLiteral("从文件导入人脉完成：新增1个，更新2个，跳过0行。")));
    EXPECT_EQ(linkmanCount(), 2);
    EXPECT_EQ(byName(QStringLiteral("张三")).CompanyName, QStringLiteral("丙"));
}

TEST_F(LinkmanImportTest, StepChecks)
{
    const QString file = writeFile("a,b\n");
    struct Case
    {
        int step;
        QString file;
        int mapped;
        const char *failure;
    };
    // An empty failure text means that the step may be left. Step 0 wants a file that exists, not
    // just a path, step 1 wants at least one mapped field, and step 2 passes without looking at
    // the mapping.
    const Case cases[] = {
        {0, QString(), 0, "请选择要导入的文件"},
        {0, dir.filePath(QStringLiteral("none.csv")), 0, "请选择要导入的文件"},
        {0, file, 0, ""},
        {1, file, 0, "请设置字段的对应关系"},
        {1, file, 1, ""},
        {2, file, 0, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TFmImportLinkman::CheckStep(c.step, c.file, c.mapped), QString::fromUtf8(c.failure)) << c.step;
}

TEST_F(LinkmanImportTest, ImportSavesEveryLineOrNothingAndSaysWhich)
{
    pickedIds = QStringLiteral("T9");
    pickedNames = LineList::join({QStringLiteral("客户"), QStringLiteral("北京")});
    const QString file = writeFile(
        LegacyCodec::encode(QStringLiteral("姓名,单位,性别\n张三,\"某公司,北京\",男\n\n李四,,女\n,无名,男\n")));
    // The failing run goes first. It must leave the store empty, or the second run, with the same
    // file, would not report two new contacts.
    for (const bool failing : {true, false}) {
        SCOPED_TRACE(failing);
        boxes.clear();
        TFmImportLinkman wizard(dm, dialogs);
        wizard.ResetWizard();
        loadFile(wizard, file);
        wizard.NextStep();
        wizard.AutoMap();
        wizard.NextStep();
        ASSERT_EQ(wizard.step(), 2);
        wizard.SelectLinkmanType();
        EXPECT_EQ(wizard.edtSelectLinkmanType()->text(), QStringLiteral("客户;北京;"));
        if (failing) {
            // The second contact cannot be written: the first is not kept either.
            ASSERT_TRUE(dm.ExecuteStatement(QStringLiteral(
                "CREATE TEMP TRIGGER fail_li BEFORE INSERT ON main.Linkman WHEN NEW.Name = '李四' "
                "BEGIN SELECT RAISE(ABORT, '写入被拒绝'); END")));
        }
        EXPECT_EQ(runImport(wizard), !failing);
        EXPECT_FALSE(wizard.pbImport()->isVisible());
        EXPECT_TRUE(wizard.btnStart()->isEnabled());
        EXPECT_FALSE(wizard.btnNext()->isEnabled());
        ASSERT_EQ(boxes.texts().size(), 1);
        if (failing) {
            EXPECT_TRUE(boxes.texts()[0].startsWith(QStringLiteral("导入失败"))) << boxes.texts()[0].toStdString();
            EXPECT_TRUE(boxes.texts()[0].contains(QStringLiteral("第4行"))) << boxes.texts()[0].toStdString();
            EXPECT_EQ(linkmanCount(), 0);
            EXPECT_NE(wizard.result(), QDialog::Accepted);
            // The trigger outlives the wizard, so it has to be dropped before the next pass, which
            // inserts 李四 for real.
            ASSERT_TRUE(dm.ExecuteStatement(QStringLiteral("DROP TRIGGER fail_li")));
        } else {
            // Only the nameless row counts as skipped; the blank line isn't mentioned in the
            // message.
            EXPECT_EQ(boxes.texts()[0],
                      QStringLiteral("从文件导入人脉完成：新增2个，更新0个，跳过1行（其中1行没有姓名）。"));
            EXPECT_EQ(wizard.result(), QDialog::Accepted);
            EXPECT_EQ(linkmanCount(), 2);
            const TLinkman zhang = byName(QStringLiteral("张三"));
            EXPECT_EQ(zhang.CompanyName, QStringLiteral("某公司,北京"));
            EXPECT_EQ(zhang.Sex, 1);
            EXPECT_EQ(zhang.TypeID, QStringLiteral("T9"));
            EXPECT_EQ(byName(QStringLiteral("李四")).Sex, 2);
        }
    }
}

// Files a user may be handed: each shape is read and imported through the
// wizard; the message says what was done, and the stored contact keeps every
// value the file does not give readably.
TEST_F(LinkmanImportTest, HostileFilesNeverChangeWhatTheyCannotSay)
{
    const TDateTime birthday = DateTimeUtils::encodeDate(1980, 5, 6);
    const QString zhang = addLinkman(QStringLiteral("张三"), {});
    {
        TLinkman linkman = byName(QStringLiteral("张三"));
        linkman.CompanyName = QStringLiteral("旧单位");
        linkman.Sex = 1;
        linkman.Birthday = birthday;
        linkman.MobilePhone = QStringLiteral("13900000000");
        QString error;
        ASSERT_TRUE(dm.SaveLinkman(linkman, error));
    }
    const QString header = QStringLiteral("姓名,单位,性别,生日,手机\n");
    struct Case
    {
        const char *name;
        QByteArray bytes;
        const char *reading;
        const char *message;
        int added;
    };
    // In the second case the two stray bytes are two unreadable characters within one value.
    // Together with the sex "x" and the birthday 昨天 that makes three values left out, while the
    // phone of one space is merely empty and not counted. How the file was read is repeated in the
    // closing message only when characters were unreadable. A damaged name is skipped, since it
    // can't be known which contact it means.
    const Case cases[] = {
        {"empty cells under the update rule", (header + QStringLiteral("张三,,,,\n")).toUtf8(), "文件按UTF-8编码读取。",
         "从文件导入人脉完成：新增0个，更新1个，跳过0行。", 0},
        {"unreadable values under the update rule",
         (header + QStringLiteral("张三,")).toUtf8() + "\xB1\xB2" + QStringLiteral(",x,昨天, \n").toUtf8(),
         "文件按UTF-8编码读取，有2个字符无法识别。",
         "从文件导入人脉完成：新增0个，更新1个，跳过0行；1行有无法识别的值（共3个），这些值没有导入，原有的值保留。"
         "文件按UTF-8编码读取，有2个字符无法识别。",
         0},
        {"a name of only zero-width spaces", (header + QStringLiteral("\u200B\u200B,甲,男,,\n")).toUtf8(),
         "文件按UTF-8编码读取。", "从文件导入人脉完成：新增0个，更新0个，跳过1行（其中1行没有姓名）。", 0},
        {"an unreadable name", (header + QStringLiteral("张")).toUtf8() + "\xB1" + QStringLiteral(",甲\n").toUtf8(),
         "文件按UTF-8编码读取，有1个字符无法识别。",
         "从文件导入人脉完成：新增0个，更新0个，跳过1行（其中1行的姓名无法识别）。文件按UTF-8编码读取，有1个字符无法识别。",
         0},
        {"UTF-16 without a byte-order mark", utf16(header + QStringLiteral("李四,乙,女,1990-1-2,138\n"), false),
         "文件按UTF-16LE编码读取。", "从文件导入人脉完成：新增1个，更新0个，跳过0行。", 1},
        {"GBK", LegacyCodec::encode(header + QStringLiteral("王五,丙,男,,\n")), "文件按GB18030（GBK）编码读取。",
         "从文件导入人脉完成：新增1个，更新0个，跳过0行。", 1},
    };
    // Starts at 1 for 张三 and grows with each case that adds a contact, since all cases write to
    // the same store.
    int expected = linkmanCount();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        TFmImportLinkman wizard(dm, dialogs);
        wizard.ResetWizard();
        loadFile(wizard, writeFile(c.bytes));
        EXPECT_EQ(wizard.lblReading()->text(), QString::fromUtf8(c.reading));
        wizard.NextStep();
        wizard.AutoMap();
        wizard.NextStep();
        ASSERT_EQ(wizard.step(), 2);
        EXPECT_TRUE(runImport(wizard));
        EXPECT_EQ(boxes.texts(), QStringList(QString::fromUtf8(c.message)));
        expected += c.added;
        EXPECT_EQ(linkmanCount(), expected);
        // Checked after each case, including those that don't name 张三: neither an empty nor an
        // unreadable cell may replace a stored value.
        const TLinkman stored = byName(QStringLiteral("张三"));
        EXPECT_EQ(stored.LinkmanID, zhang);
        EXPECT_EQ(stored.CompanyName, QStringLiteral("旧单位"));
        EXPECT_EQ(stored.Sex, 1);
        EXPECT_DOUBLE_EQ(stored.Birthday, birthday);
        EXPECT_EQ(stored.MobilePhone, QStringLiteral("13900000000"));
    }
    EXPECT_DOUBLE_EQ(byName(QStringLiteral("李四")).Birthday, DateTimeUtils::encodeDate(1990, 1, 2));
    EXPECT_EQ(byName(QStringLiteral("王五")).CompanyName, QStringLiteral("丙"));

    // Another encoding chosen reads the file again in it.
    TFmImportLinkman wizard(dm, dialogs);
    wizard.ResetWizard();
    loadFile(wizard, writeFile((header + QStringLiteral("北京,甲\n")).toUtf8()));
    QSignalSpy loaded(&wizard, &TFmImportLinkman::sourceLoaded);
    // The entry is found by its encoding value, so the test doesn't depend on the order of the
    // box. Changing the entry starts a new load, which the spy above waits for.
    wizard.cbEncoding()->setCurrentIndex(wizard.cbEncoding()->findData(int(LinkmanImport::Encoding::Gb18030)));
    ASSERT_TRUE(!loaded.isEmpty() || loaded.wait(20000));
    EXPECT_TRUE(wizard.lblReading()->text().startsWith(QStringLiteral("文件按GB18030（GBK）编码读取")))
        << wizard.lblReading()->text().toStdString();
    ASSERT_GT(wizard.lvSrc()->topLevelItemCount(), 0);
    EXPECT_NE(wizard.lvSrc()->topLevelItem(0)->text(0), QStringLiteral("姓名"));
}

// The records are written a batch at a time: a failure keeps the batches
// before it and says so, a cancel stops after the batch being written.
TEST_F(LinkmanImportTest, BatchesBeforeAFailureOrACancelAreKept)
{
    QString text = QStringLiteral("姓名,单位\n");
    // Two full batches and a part of a third, so there are records after the batch that fails as
    // well as after the one that is cancelled.
    const int rows = TFmImportLinkman::kBatchRecords * 2 + 10;
    for (int i = 1; i <= rows; ++i)
        text += QStringLiteral("人%1,单位%1\n").arg(i);
    const QString file = writeFile(text.toUtf8());
    // Takes a wizard through loading and automatic mapping up to the import step, ready for
    // StartImport.
    const auto prepared = [&](TFmImportLinkman &wizard) {
        wizard.ResetWizard();
        loadFile(wizard, file);
        wizard.NextStep();
        wizard.AutoMap();
        wizard.NextStep();
    };
    {
        // Lies in the second batch, so the first is complete when the insert fails, and the
        // records of the second before this one are lost with it.
        const int failing = TFmImportLinkman::kBatchRecords + 20;
        ASSERT_TRUE(dm.ExecuteStatement(QStringLiteral("CREATE TEMP TRIGGER fail_one BEFORE INSERT ON main.Linkman "
                                                       "WHEN NEW.Name = '人%1' BEGIN SELECT RAISE(ABORT, '写入被拒绝'); END")
                                            .arg(failing)));
        TFmImportLinkman wizard(dm, dialogs);
        prepared(wizard);
        EXPECT_FALSE(runImport(wizard));
        ASSERT_EQ(boxes.texts().size(), 1);
        const QString message = boxes.texts()[0];
        EXPECT_TRUE(message.startsWith(QStringLiteral("导入失败"))) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("第%1行").arg(failing + 1))) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("此前的%1行已经导入：新增%1个").arg(TFmImportLinkman::kBatchRecords)))
            << message.toStdString();
        EXPECT_EQ(linkmanCount(), TFmImportLinkman::kBatchRecords);
        EXPECT_TRUE(wizard.storedAny());
        EXPECT_TRUE(wizard.btnStart()->isEnabled());
        ASSERT_TRUE(dm.ExecuteStatement(QStringLiteral("DROP TRIGGER fail_one")));
    }
    boxes.clear();
    TFmImportLinkman wizard(dm, dialogs);
    prepared(wizard);
    QSignalSpy finished(&wizard, &TFmImportLinkman::importFinished);
    ASSERT_TRUE(wizard.StartImport());
    // Asked for right after the start, before the test lets events run. The batch under way is
    // still finished, and the rest is left out.
    wizard.CancelWork();
    ASSERT_TRUE(!finished.isEmpty() || finished.wait(60000));
    EXPECT_FALSE(finished.first().first().toBool());
    // The first batch is already in the store from the failed import above, so the same rows now
    // count as updates and none as new. For the same reason the number of contacts below stays at
    // one batch.
    EXPECT_EQ(boxes.texts(),
              QStringList(QStringLiteral("导入已取消。已导入%1行：新增0个，更新%1个，跳过0行；其余的行没有导入。")
                              .arg(TFmImportLinkman::kBatchRecords)));
    EXPECT_EQ(linkmanCount(), TFmImportLinkman::kBatchRecords);
    EXPECT_NE(wizard.result(), QDialog::Accepted);
}

} // namespace
