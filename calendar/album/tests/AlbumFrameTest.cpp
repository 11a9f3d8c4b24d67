/*
 * Checks the album list from its text file up to the dialog that edits one entry. The plain
 * AlbumList tests parse, write and read the file; the AlbumFrame tests drive a TFmAlbumTree linked
 * to a real TFmAlbum, so that a selection, an edit or a setting can be followed into the view. The
 * frame's album dialog is replaced by a queue of answers, while TFmAlbumPath is tested directly
 * with scripted message boxes. Tests that need stored albums write the list file first and then
 * call LoadAlbums.
 */
#include "AlbumFixture.h"
#include "AlbumList.h"
#include "AppFolders.h"
#include "IniFile.h"
#include "LastCondition.h"
#include "LegacyCodec.h"
#include "TFmAlbum.h"
#include "TFmAlbumPath.h"
#include "TFmAlbumTree.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTreeWidget>

namespace {

QStringList nodeTexts(const QTreeWidget *tree)
{
    QStringList texts;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        texts << tree->topLevelItem(i)->text(0);
    return texts;
}

// Replaces the whole list file with these bytes. ASSERT_TRUE needs a void function and leaves only
// this helper when it fails. The file is closed when it goes out of scope, so a test may read it
// straight after the call.
void writeListFile(const QByteArray &bytes)
{
    QFile file(AlbumList::FilePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A missing file and an empty one both give an empty array, so compare against expected content to
// tell that a file was written.
QByteArray listFileBytes()
{
    QFile file(AlbumList::FilePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class AlbumFrame : public AlbumFixture
{
protected:
    // The frame linked to a view, the album dialog answering from a queue.
    void SetUp() override
    {
        frame.setAlbumView(&view);
        // Stands in for the dialog: it notes what the frame offered as "name|path", then hands
        // back the next answer. With no answer queued it returns false, as a cancelled dialog
        // would, so a test must fill the queue before it triggers New or Edit.
        frame.setPathDialog([this](QString &name, QString &path) {
            asked << name + QLatin1Char('|') + path;
            if (answers.isEmpty())
                return false;
            const TPicPath answer = answers.takeFirst();
            name = answer.Name;
            path = answer.Path;
            return true;
        });
    }

    // Declared before the frame, which is given a pointer to it: members are destroyed in reverse
    // order, so the view outlives the frame.
    TFmAlbum view;
    TFmAlbumTree frame;
    QList<TPicPath> answers;
    QStringList asked;
};

} // namespace

TEST(AlbumList, ALineSplitsAtItsFirstBackslash)
{
    const struct
    {
        QString line;
        TPicPath album;
    } cases[] = {
        {QStringLiteral("家庭\\/home/me/照片"), {QStringLiteral("家庭"), QStringLiteral("/home/me/照片")}},
        {QStringLiteral("/home/me/pics"), {QString(), QStringLiteral("/home/me/pics")}},
        {QStringLiteral("旅行\\D:\\相片\\2008"), {QStringLiteral("旅行"), QStringLiteral("D:\\相片\\2008")}},
        {QStringLiteral("空\\"), {QStringLiteral("空"), QString()}},
    };
    // Only the first backslash separates: "旅行\D:\相片\2008" gives the name "旅行" and keeps the other
    // backslashes in the path. A line with no backslash is all path, and one ending in its only
    // backslash is a name with an empty path.
    for (const auto &c : cases) {
        EXPECT_EQ(AlbumList::ParseLine(c.line), c.album) << c.line.toStdString();
        // The way back is checked for named albums only; a nameless one is covered here just by
        // its parsing.
        if (!c.album.Name.isEmpty()) {
            EXPECT_EQ(AlbumList::FormatLine(c.album), c.line);
        }
    }
}

TEST(AlbumList, WrittenListReadsBackAndOldFilesInTheWindowsCodePageRead)
{
    const QList<TPicPath> albums = {{QStringLiteral("家庭 相册"), QStringLiteral("/home/me/我的 照片")},
                                    {QStringLiteral("b"), QStringLiteral("/tmp/b")}};
    QString error;
    ASSERT_TRUE(AlbumList::Write(AlbumList::FilePath(), albums, error)) << error.toStdString();
    // The names and the path hold spaces and Chinese characters, so this also shows that both come
    // through the file unchanged.
    EXPECT_EQ(AlbumList::Read(AlbumList::FilePath()), albums);

    // The Windows program's file: GBK, CR LF, a blank line at the end.
    writeListFile(LegacyCodec::encode(QStringLiteral("家庭\\/srv/照片\r\n\r\n旅行\\/srv/旅行\r\n")));
    // The blank line between the two albums and the CR at each line end must leave no trace: two
    // albums, not three, and no path ending in CR.
    EXPECT_EQ(AlbumList::Read(AlbumList::FilePath()),
              (QList<TPicPath>{{QStringLiteral("家庭"), QStringLiteral("/srv/照片")},
                               {QStringLiteral("旅行"), QStringLiteral("/srv/旅行")}}));
    // A file that does not exist reads as an empty list.
    EXPECT_TRUE(AlbumList::Read(AppFolders::homePath(QStringLiteral("missing.txt"))).isEmpty());
}

TEST_F(AlbumFrame, LoadsTheListAddsEditsDeletesAndSavesItOnlyOnceLoaded)
{
    writeListFile("a\\/x/a\n/x/nameless\n");
    // Saving before LoadAlbums would otherwise replace the user's list with the frame's still
    // empty tree. Neither the list nor the settings section may be written yet.
    frame.SaveSettings(); // nothing loaded yet: the list stays as it is
    EXPECT_EQ(listFileBytes(), QByteArray("a\\/x/a\n/x/nameless\n"));
    EXPECT_FALSE(lastConditionFile().sectionExists(TFmAlbumTree::kSection));

    frame.LoadAlbums();
    // A node reads "name[path]"; an album without a name keeps the brackets, as in
    // "[/x/nameless]".
    EXPECT_EQ(nodeTexts(frame.tvPath()), (QStringList{"a[/x/a]", "[/x/nameless]"}));
    // Loading selects no album, and both actions need one.
    EXPECT_FALSE(frame.btnEdit()->isEnabled());
    EXPECT_FALSE(frame.btnDelete()->isEnabled());

    const QString pictures = makeFolder(QStringLiteral("相片"), pictureNames(2));
    answers = {{QStringLiteral("新相册"), pictures}};
    frame.btnNew()->trigger();
    EXPECT_EQ(asked, QStringList{"|"});
    EXPECT_EQ(frame.tvPath()->topLevelItemCount(), 3);
    EXPECT_EQ(listFileBytes(), QByteArray("a\\/x/a\n/x/nameless\n")); // written at the close only

    frame.tvPath()->setCurrentItem(frame.tvPath()->topLevelItem(0));
    EXPECT_TRUE(frame.btnEdit()->isEnabled());
    EXPECT_TRUE(frame.btnDelete()->isEnabled());
    answers = {{QStringLiteral("改名"), pictures}};
    frame.btnEdit()->trigger();
    // Editing offers the old values first; the answer replaces them in the same node.
    EXPECT_EQ(asked.last(), QStringLiteral("a|/x/a"));
    EXPECT_EQ(frame.tvPath()->topLevelItem(0)->text(0), QStringLiteral("改名[%1]").arg(pictures));
    EXPECT_EQ(view.folder(), pictures); // the view shows the new folder
    EXPECT_EQ(view.pictures().size(), 2);

    // Index 1 is the nameless album. Deleting it leaves the renamed album and the new one, in that
    // order.
    frame.tvPath()->setCurrentItem(frame.tvPath()->topLevelItem(1));
    frame.btnDelete()->trigger();
    EXPECT_EQ(frame.tvPath()->topLevelItemCount(), 2);

    frame.SaveSettings();
    // Both remaining albums point to the same folder, so a single arg() fills both %1 markers. The
    // list is saved as UTF-8 with one LF after each album.
    EXPECT_EQ(QString::fromUtf8(listFileBytes()),
              QStringLiteral("改名\\%1\n新相册\\%1\n").arg(pictures));
    const IniFile ini = lastConditionFile();
    // LoadSettings was not called here, so these are the values a new frame starts with, stored as
    // plain numbers.
    EXPECT_EQ(ini.readString(TFmAlbumTree::kSection, QStringLiteral("PictureOrder")), QStringLiteral("0"));
    EXPECT_EQ(ini.readString(TFmAlbumTree::kSection, QStringLiteral("PictureStyle")), QStringLiteral("0"));
    EXPECT_EQ(ini.readString(TFmAlbumTree::kSection, QStringLiteral("PictureInterval")), QStringLiteral("1"));
}

TEST_F(AlbumFrame, SelectingAnAlbumShowsItsFolder)
{
    const QString pictures = makeFolder(QStringLiteral("pics"), pictureNames(3));
    QString error;
    ASSERT_TRUE(AlbumList::Write(AlbumList::FilePath(), {{QStringLiteral("p"), pictures}}, error));
    frame.LoadAlbums();
    // Making the item current is enough to load the folder into the view and start its timer; no
    // click or further call is needed.
    frame.tvPath()->setCurrentItem(frame.tvPath()->topLevelItem(0));
    EXPECT_EQ(view.folder(), pictures);
    EXPECT_TRUE(view.Timer()->isActive());
}

TEST_F(AlbumFrame, SettingsReadWithDefaultsForWhatIsNoNumberAndReachTheView)
{
    const struct
    {
        const char *order, *style, *interval;
        int orderIndex, styleIndex, seconds;
        TFmAlbum::Order viewOrder;
        TFmAlbum::EffectMode viewMode;
    } cases[] = {
        {nullptr, nullptr, nullptr, 0, 0, 1, TFmAlbum::RandomOrder, TFmAlbum::EffectsInTurn},
        {"1", "1", "5", 1, 1, 5, TFmAlbum::InOrder, TFmAlbum::RandomEffect},
        {"0", "2", "30", 0, 2, 30, TFmAlbum::RandomOrder, TFmAlbum::KeepEffect},
        {"abc", "两", "x9", 0, 0, 1, TFmAlbum::RandomOrder, TFmAlbum::EffectsInTurn},
        {"7", "-1", "0", 0, 0, 1, TFmAlbum::RandomOrder, TFmAlbum::EffectsInTurn}, // no such choice; at least a second
    };
    // A missing key, text that is no number and a number out of range all end at the same
    // defaults: order 0, style 0 and one second. In the last row 7 is no order, -1 no style, and 0
    // seconds is too short.
    for (const auto &c : cases) {
        IniFile ini = lastConditionFile();
        // Values left by the previous row would otherwise be read where this row stores nothing.
        ini.eraseSection(TFmAlbumTree::kSection);
        const auto put = [&ini](const char *key, const char *value) {
            // A null value leaves the key out altogether, which is a different case from storing
            // unreadable text.
            if (value)
                ini.writeString(TFmAlbumTree::kSection, QLatin1String(key), QString::fromUtf8(value));
        };
        put("PictureOrder", c.order);
        put("PictureStyle", c.style);
        put("PictureInterval", c.interval);
        // The view last took other values, so that each case shows them changed.
        frame.rgPicOrder()->button(1 - c.orderIndex)->setChecked(true);
        // The next style, wrapping round: for style 2 this checks (2 + 1) % 3 = 0.
        frame.rgStyleControl()->button((c.styleIndex + 1) % 3)->setChecked(true);
        // One second more than expected, so 30 starts from 31.
        frame.seInterval()->setValue(c.seconds + 1);

        frame.LoadSettings();
        const QString label = QStringLiteral("%1/%2/%3").arg(c.order, c.style, c.interval);
        EXPECT_EQ(frame.rgPicOrder()->checkedId(), c.orderIndex) << label.toStdString();
        EXPECT_EQ(frame.rgStyleControl()->checkedId(), c.styleIndex) << label.toStdString();
        EXPECT_EQ(frame.seInterval()->value(), c.seconds) << label.toStdString();
        EXPECT_EQ(view.order(), c.viewOrder) << label.toStdString();
        EXPECT_EQ(view.effectMode(), c.viewMode) << label.toStdString();
        EXPECT_EQ(view.interval(), c.seconds) << label.toStdString();
        // The view counts in seconds and its timer in milliseconds: 30 becomes 30000.
        EXPECT_EQ(view.Timer()->interval(), c.seconds * 1000) << label.toStdString();
    }
}

TEST_F(AlbumFrame, ThePauseBoxIsReported)
{
    QSignalSpy paused(&frame, &TFmAlbumTree::pauseChanged);
    frame.chkPaus()->setChecked(true);
    frame.chkPaus()->setChecked(false);
    // ASSERT_ because the lines below index both signals; with fewer than two they would read past
    // the end of the list.
    ASSERT_EQ(paused.count(), 2);
    EXPECT_TRUE(paused.at(0).at(0).toBool());
    EXPECT_FALSE(paused.at(1).at(0).toBool());
}

TEST_F(AlbumFrame, DialogChecksTheNameThenTheFolder)
{
    const QString folder = makeFolder(QStringLiteral("ok"), {});
    // These folders really exist, so the line break in the name is the only thing that can be
    // refused.
    const QString broken = makeFolder(QStringLiteral("旅行\n2024"), {});
    const QString carriage = makeFolder(QStringLiteral("旅行\r2024"), {});
    const struct
    {
        QString name, path, failure;
        TFmAlbumPath::Field field;
    } cases[] = {
        {"", folder, QStringLiteral("相册名称不能为空,请输入"), TFmAlbumPath::NameField},
        {"  ", path("missing"), QStringLiteral("相册名称不能为空,请输入"), TFmAlbumPath::NameField},
        {QStringLiteral("家\\人"), folder, QStringLiteral("相册名称不能包含字符\"\\\",请重新输入"),
         TFmAlbumPath::NameField},
        {QStringLiteral("家\n人"), folder, QStringLiteral("相册名称不能包含换行符,请重新输入"), TFmAlbumPath::NameField},
        // A folder may well be named so; the list would read it back as two albums.
        {QStringLiteral("家人"), broken, QStringLiteral("相册路径不能包含换行符,请重新选择"), TFmAlbumPath::PathField},
        {QStringLiteral("家人"), carriage, QStringLiteral("相册路径不能包含换行符,请重新选择"), TFmAlbumPath::PathField},
        {QStringLiteral("家人"), path("missing"), QStringLiteral("相册路径不存在,请重新选择"), TFmAlbumPath::PathField},
        {QStringLiteral("家人"), "", QStringLiteral("相册路径不存在,请重新选择"), TFmAlbumPath::PathField},
        {QStringLiteral("家人"), folder, "", TFmAlbumPath::NoField},
    };
    TFmAlbumPath dialog;
    // The name is checked before the path: the row with a blank name and a missing folder reports
    // the name. Spaces alone count as empty, and an empty path is reported as a folder that does
    // not exist.
    for (const auto &c : cases) {
        // Reset for each row, so that a field left from the row before cannot pass for this one's
        // result.
        TFmAlbumPath::Field field = TFmAlbumPath::NoField;
        EXPECT_EQ(TFmAlbumPath::CheckInput(c.name, c.path, field), c.failure) << c.name.toStdString();
        EXPECT_EQ(field, c.field) << c.name.toStdString();

        boxes.clear();
        // One dialog serves all rows, and a refused accept() leaves the result as it was. Without
        // this reset an earlier Accepted would show up in a later row.
        dialog.setResult(QDialog::Rejected);
        dialog.edtName()->setText(c.name);
        dialog.edtPath()->setText(c.path);
        dialog.accept();
        EXPECT_EQ(dialog.result(), c.failure.isEmpty() ? QDialog::Accepted : QDialog::Rejected);
        // Just one box, with the same text CheckInput returned, or none when the input is good.
        EXPECT_EQ(boxes.texts(), c.failure.isEmpty() ? QStringList() : QStringList{c.failure});
    }
}

TEST_F(AlbumFrame, PlusPutsTheChosenFolderIntoThePath)
{
    TFmAlbumPath dialog;
    const QString start = makeFolder(QStringLiteral("start"), {});
    const QString chosen = makeFolder(QStringLiteral("chosen"), {});
    dialog.edtPath()->setText(start);
    // The answer has to be queued before the click, because the folder request is made while the
    // click is handled.
    boxes.answerFolder(chosen);
    dialog.btn1()->click();
    EXPECT_EQ(dialog.edtPath()->text(), chosen);
    ASSERT_EQ(boxes.requests().size(), 1);
    EXPECT_EQ(boxes.requests().first().caption, QStringLiteral("请选择相册路径"));
    // The folder request starts from the path already in the field.
    EXPECT_EQ(boxes.requests().first().value, start);

    boxes.answerFolder(std::nullopt); // cancelled: the path stays
    dialog.btn1()->click();
    EXPECT_EQ(dialog.edtPath()->text(), chosen);
}
