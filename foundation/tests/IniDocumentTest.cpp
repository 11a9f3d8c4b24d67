/*
 * Drives the in-memory INI document through parsing, lookup, listing, editing and the check that
 * refuses unusable names and values. The tables hold one text per row; a row is parsed into its
 * own document, then a value is looked up or one edit is applied. Edits are judged by comparing
 * the whole text from toText, so a stray change to a comment, blank or line ending fails as well.
 * The tests share no document and open no file themselves, so their order does not matter.
 */
#include "IniDocument.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

struct ReadCase
{
    const char *what;
    QString text;
    QString section;
    QString key;
    // An empty string here means the key exists with an empty value, which is a different outcome
    // from nullopt.
    std::optional<QString> expected; // nullopt: missing
};

} // namespace

TEST(IniDocument, ReadsLikeTheWindowsProfileFunctions)
{
    // Names match without regard to case, so in the duplicate section rows [A] repeats [a].
    // Looking up k there gives 1 from the first [a]; j=4 stands only under the later [A] and
    // therefore counts as missing.
    const ReadCase cases[] = {
        {"odd spacing", QStringLiteral("  [ Main ]  \n   Width   =   300   \n"), QStringLiteral("Main"),
         QStringLiteral("Width"), QStringLiteral("300")},
        {"case-insensitive names", QStringLiteral("[MAIN]\nWIDTH=1\n"), QStringLiteral("main"),
         QStringLiteral(" width "), QStringLiteral("1")},
        {"Chinese names", QStringLiteral("[用户]\n名字=张三\n"), QStringLiteral("用户"), QStringLiteral("名字"),
         QStringLiteral("张三")},
        {"double quotes", QStringLiteral("[a]\nk=  \"  x y \"  \n"), QStringLiteral("a"), QStringLiteral("k"),
         QStringLiteral("  x y ")},
        {"single quotes", QStringLiteral("[a]\nk='v'\n"), QStringLiteral("a"), QStringLiteral("k"),
         QStringLiteral("v")},
        {"unmatched quotes stay", QStringLiteral("[a]\nk=\"v'\n"), QStringLiteral("a"), QStringLiteral("k"),
         QStringLiteral("\"v'")},
        {"only the first = splits", QStringLiteral("[a]\nk=x=y\n"), QStringLiteral("a"), QStringLiteral("k"),
         QStringLiteral("x=y")},
        {"semicolon inside a value", QStringLiteral("[a]\nk=v ; note\n"), QStringLiteral("a"),
         QStringLiteral("k"), QStringLiteral("v ; note")},
        {"empty value", QStringLiteral("[a]\nk=\n"), QStringLiteral("a"), QStringLiteral("k"), QString()},
        {"CR LF lines", QStringLiteral("[a]\r\nk=v\r\n"), QStringLiteral("a"), QStringLiteral("k"),
         QStringLiteral("v")},
        {"first duplicate section counts", QStringLiteral("[a]\nk=1\n[b]\nk=2\n[A]\nk=3\nj=4\n"),
         QStringLiteral("a"), QStringLiteral("k"), QStringLiteral("1")},
        {"later duplicate section unseen", QStringLiteral("[a]\nk=1\n[b]\nk=2\n[A]\nk=3\nj=4\n"),
         QStringLiteral("a"), QStringLiteral("j"), std::nullopt},
        {"first duplicate key counts", QStringLiteral("[a]\nk=1\nK=2\n"), QStringLiteral("a"), QStringLiteral("k"),
         QStringLiteral("1")},
        {"commented key", QStringLiteral("[a]\n;k=1\n"), QStringLiteral("a"), QStringLiteral("k"), std::nullopt},
        {"key before any section", QStringLiteral("k=1\n[a]\n"), QStringLiteral("a"), QStringLiteral("k"),
         std::nullopt},
        {"line without =", QStringLiteral("[a]\nk\n"), QStringLiteral("a"), QStringLiteral("k"), std::nullopt},
        {"key of the next section", QStringLiteral("[a]\n[b]\nk=1\n"), QStringLiteral("a"), QStringLiteral("k"),
         std::nullopt},
        {"empty text", QString(), QStringLiteral("a"), QStringLiteral("k"), std::nullopt},
    };
    for (const ReadCase &c : cases) {
        const IniDocument doc = IniDocument::parse(c.text);
        EXPECT_EQ(doc.hasKey(c.section, c.key), c.expected.has_value()) << c.what;
        // No row stores the text "<def>", so getting it back proves that the lookup fell through
        // to the default. The "empty value" row must give an empty string here, not the default.
        EXPECT_EQ(doc.value(c.section, c.key, QStringLiteral("<def>")), c.expected.value_or(QStringLiteral("<def>")))
            << c.what;
    }
}

TEST(IniDocument, ListsSectionsAndKeysOnceInFileOrder)
{
    // ";c=0" is a comment and yields no key, Z repeats z, and [b] repeats [B]. That leaves the
    // sections B and A, and for B the keys z and y; q sits in the repeated section and is not
    // listed.
    const IniDocument doc = IniDocument::parse(QStringLiteral("[B]\nz=1\n;c=0\ny=2\nZ=3\n[A]\n[b]\nq=1\n"));
    EXPECT_EQ(doc.sections(), (QStringList{QStringLiteral("B"), QStringLiteral("A")}));
    EXPECT_EQ(doc.keys(QStringLiteral("b")), (QStringList{QStringLiteral("z"), QStringLiteral("y")}));
    EXPECT_TRUE(doc.hasSection(QStringLiteral("a")));
    // A section without keys and a section that does not exist both give an empty list, so callers
    // need hasSection to tell them apart.
    EXPECT_TRUE(doc.keys(QStringLiteral("A")).isEmpty());
    EXPECT_TRUE(doc.keys(QStringLiteral("missing")).isEmpty());
}

namespace {

struct EditCase
{
    const char *what;
    QString before;
    // Returns whether the document changed. Each row of the table must give true; edits that
    // change nothing belong in the test after it.
    std::function<bool(IniDocument &)> edit;
    QString after;
};

} // namespace

TEST(IniDocument, EditsKeepEverythingElseAsItWas)
{
    // Builds an edit to be run later. The inner lambda copies the three pointers, which stay valid
    // because the rows pass string literals.
    const auto set = [](const char *s, const char *k, const char *v) {
        return [=](IniDocument &d) {
            return d.setValue(QString::fromUtf8(s), QString::fromUtf8(k), QString::fromUtf8(v));
        };
    };
    // A changed line is written anew as key=value with the key spelled as in the file: setting
    // WIDTH to 400 turns "Width = 300" into "Width=400". A new section after text without a final
    // line break gets that break and a blank line first, and the text still ends without one. The
    // value "q" with its quotes is stored inside a second pair, because reading strips one outer
    // pair. Removing a section takes the comments below its header, while "; top" above it stays.
    const EditCase cases[] = {
        {"changed key keeps comments, spelling and order",
         QStringLiteral("; top\n[Main]\n; width of the window\nWidth = 300\nHeight=200\n\n[Other]\nx=1\n"),
         set("main", "WIDTH", "400"),
         QStringLiteral("; top\n[Main]\n; width of the window\nWidth=400\nHeight=200\n\n[Other]\nx=1\n")},
        {"new key after the section's last key", QStringLiteral("[A]\na=1\n\n; about B\n[B]\nb=2\n"),
         set("A", "c", "3"), QStringLiteral("[A]\na=1\nc=3\n\n; about B\n[B]\nb=2\n")},
        {"new key into a section without keys", QStringLiteral("[A]\n; nothing yet\n[B]\n"), set("a", "k", "v"),
         QStringLiteral("[A]\nk=v\n; nothing yet\n[B]\n")},
        {"new section at the end", QStringLiteral("[A]\na=1"), set("B", "b", "2"),
         QStringLiteral("[A]\na=1\n\n[B]\nb=2")},
        {"new file", QString(), set("S", "k", "v"), QStringLiteral("[S]\nk=v\n")},
        {"CR LF kept", QStringLiteral("[A]\r\na=1\r\n"), set("A", "b", "2"), QStringLiteral("[A]\r\na=1\r\nb=2\r\n")},
        {"value that would lose its blanks", QStringLiteral("[A]\n"), set("A", "k", " padded "),
         QStringLiteral("[A]\nk=\" padded \"\n")},
        {"value that would lose its quotes", QStringLiteral("[A]\n"), set("A", "k", "\"q\""),
         QStringLiteral("[A]\nk=\"\"q\"\"\n")},
        {"only the first duplicate section changes", QStringLiteral("[A]\nk=1\n[A]\nk=2\n"), set("a", "k", "9"),
         QStringLiteral("[A]\nk=9\n[A]\nk=2\n")},
        {"removed key, every copy in the section",
         QStringLiteral("[A]\na=1\n; keep\nA=2\nb=3\n[B]\na=1\n"),
         [](IniDocument &d) { return d.removeKey(QStringLiteral("a"), QStringLiteral("A")); },
         QStringLiteral("[A]\n; keep\nb=3\n[B]\na=1\n")},
        {"removed section, every copy with its comments",
         QStringLiteral("; top\n[A]\na=1\n; c\n[B]\nb=1\n[a]\nz=2\n"),
         [](IniDocument &d) { return d.removeSection(QStringLiteral("a")); },
         QStringLiteral("; top\n[B]\nb=1\n")},
    };
    for (const EditCase &c : cases) {
        IniDocument doc = IniDocument::parse(c.before);
        EXPECT_TRUE(c.edit(doc)) << c.what;
        EXPECT_EQ(doc.toText(), c.after) << c.what;
    }
}

TEST(IniDocument, UnchangedValueOrMissingKeyIsNoChange)
{
    // The blanks around = are the point: rewriting the line would give "k=v", so the last
    // comparison shows that setting an equal value leaves the line alone.
    IniDocument doc = IniDocument::parse(QStringLiteral("[A]\nk = v\n"));
    EXPECT_FALSE(doc.setValue(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("v")));
    EXPECT_FALSE(doc.removeKey(QStringLiteral("A"), QStringLiteral("x")));
    EXPECT_FALSE(doc.removeSection(QStringLiteral("X")));
    EXPECT_EQ(doc.toText(), QStringLiteral("[A]\nk = v\n"));
}

TEST(IniDocument, WrittenValuesReadBackUnchanged)
{
    // Values that a plain key=value line could lose or alter: outer blanks are trimmed on reading
    // and a matching pair of quotes is stripped. Stored bare, " a" would come back as "a". The
    // others hold characters that mean something elsewhere in the file, such as =, ; and [.
    const QString values[] = {
        QString(),           QStringLiteral(" a"),     QStringLiteral("b "),    QStringLiteral("\"x\""),
        QStringLiteral("'y'"), QStringLiteral("\""),   QStringLiteral("'\""),   QStringLiteral("a=b;c"),
        QStringLiteral("$(Jov)\\Data\\张三\\"), QStringLiteral("[x]"), QStringLiteral("\t中文\t"),
    };
    for (const QString &value : values) {
        IniDocument doc;
        doc.setValue(QStringLiteral("S"), QStringLiteral("k"), value);
        // The text is parsed again so that the value passes through its written form instead of
        // coming from the document that was just edited.
        EXPECT_EQ(IniDocument::parse(doc.toText()).value(QStringLiteral("S"), QStringLiteral("k")), value)
            << value.toStdString();
    }
}

TEST(IniDocument, RefusesNamesAndValuesThatWouldBreakTheFile)
{
    // Refused input would read back as something else: ] ends a header early, a line break starts
    // a new line, = in a key moves the split, and a key starting with ; or [ looks like a comment
    // or a header. Blank names are refused too. The last two rows must pass, since those
    // characters do no harm inside a value, and neither does [ within a section name or a blank
    // within a key.
    struct Case
    {
        QString section, key, value;
        bool refused;
    } cases[] = {
        {QStringLiteral("a]b"), QStringLiteral("k"), QStringLiteral("v"), true},
        {QStringLiteral("a\nb"), QStringLiteral("k"), QStringLiteral("v"), true},
        {QStringLiteral(" "), QStringLiteral("k"), QStringLiteral("v"), true},
        {QStringLiteral("s"), QStringLiteral("a=b"), QStringLiteral("v"), true},
        {QStringLiteral("s"), QStringLiteral("a\rb"), QStringLiteral("v"), true},
        {QStringLiteral("s"), QStringLiteral(";k"), QStringLiteral("v"), true},
        {QStringLiteral("s"), QStringLiteral("[k"), QStringLiteral("v"), true},
        {QStringLiteral("s"), QString(), QStringLiteral("v"), true},
        {QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("line1\nline2"), true},
        {QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("line1\r"), true},
        {QStringLiteral("TFmAwaitEditConfig"), QStringLiteral("Width"), QStringLiteral("a]=;[\"'"), false},
        {QStringLiteral("项目 [1"), QStringLiteral("名 字"), QString(), false},
    };
    // An empty result means the input can be written. Only its presence is tested, so the wording
    // of the messages may change freely.
    for (const Case &c : cases)
        EXPECT_EQ(!IniDocument::writeProblem(c.section, c.key, c.value).isEmpty(), c.refused)
            << c.section.toStdString() << " / " << c.key.toStdString() << " / " << c.value.toStdString();
}
