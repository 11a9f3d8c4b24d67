// One contact: save and read of every field with its photo and note, its
// categories and circle, its reminder, recycling and the cascade of a delete.
#include "LinkmanFixture.h"

#include "TempFiles.h"

#include <QDir>
#include <QFileInfo>

namespace {

using TextField = QString TLinkman::*;

// Every text field of a contact but LinkmanID and the two file names.
const std::pair<const char *, TextField> kTextFields[] = {
    {"TypeID", &TLinkman::TypeID}, {"TypeName", &TLinkman::TypeName}, {"Name", &TLinkman::Name},
    {"DisplayName", &TLinkman::DisplayName}, {"NativePlace", &TLinkman::NativePlace},
    {"StrongSuit", &TLinkman::StrongSuit}, {"InterestLove", &TLinkman::InterestLove},
    {"NickName", &TLinkman::NickName}, {"Constellation", &TLinkman::Constellation},
    {"ShengXiao", &TLinkman::ShengXiao}, {"Folk", &TLinkman::Folk}, {"BloodType", &TLinkman::BloodType},
    {"Politics", &TLinkman::Politics}, {"TechnicalPost", &TLinkman::TechnicalPost}, {"Degree", &TLinkman::Degree},
    {"Speciality", &TLinkman::Speciality}, {"GraduateSchool", &TLinkman::GraduateSchool},
    {"CertificateName", &TLinkman::CertificateName}, {"CertificateNumber", &TLinkman::CertificateNumber},
    {"PersonWeb", &TLinkman::PersonWeb}, {"RememberContent", &TLinkman::RememberContent},
    {"InternetName", &TLinkman::InternetName}, {"QQ", &TLinkman::QQ}, {"Skype", &TLinkman::Skype},
    {"MSN", &TLinkman::MSN}, {"PersonEmail", &TLinkman::PersonEmail}, {"CompanyEmail", &TLinkman::CompanyEmail},
    {"OtherEmail", &TLinkman::OtherEmail}, {"Content", &TLinkman::Content}, {"PictureExt", &TLinkman::PictureExt},
    {"CompanyName", &TLinkman::CompanyName}, {"DepartName", &TLinkman::DepartName},
    {"HeadShip", &TLinkman::HeadShip}, {"AssistantName", &TLinkman::AssistantName},
    {"AssistantPhone", &TLinkman::AssistantPhone}, {"HomeCountry", &TLinkman::HomeCountry},
    {"HomeProvince", &TLinkman::HomeProvince}, {"HomeCity", &TLinkman::HomeCity},
    {"HomeCounty", &TLinkman::HomeCounty}, {"HomePostCode", &TLinkman::HomePostCode},
    {"HomeAddress", &TLinkman::HomeAddress}, {"CompanyKind", &TLinkman::CompanyKind},
    {"CompanyIndustry", &TLinkman::CompanyIndustry}, {"CompanyOperation", &TLinkman::CompanyOperation},
    {"CompanyBankName", &TLinkman::CompanyBankName}, {"CompanyBankNumber", &TLinkman::CompanyBankNumber},
    {"CompanyScotNumber", &TLinkman::CompanyScotNumber}, {"CompanyCountry", &TLinkman::CompanyCountry},
    {"CompanyProvince", &TLinkman::CompanyProvince}, {"CompanyCity", &TLinkman::CompanyCity},
    {"CompanyCounty", &TLinkman::CompanyCounty}, {"CompanyPostCode", &TLinkman::CompanyPostCode},
    {"CompanyAddress", &TLinkman::CompanyAddress}, {"CompanyWeb", &TLinkman::CompanyWeb},
    {"LinkmanCircleID", &TLinkman::LinkmanCircleID}, {"LinkmanCircleName", &TLinkman::LinkmanCircleName},
    {"RemindID", &TLinkman::RemindID}, {"LabelTag", &TLinkman::LabelTag},
    {"BusinessPhone", &TLinkman::BusinessPhone}, {"CompanyPhone", &TLinkman::CompanyPhone},
    {"BusinessPhone2", &TLinkman::BusinessPhone2}, {"CompanyFax", &TLinkman::CompanyFax},
    {"HomePhone", &TLinkman::HomePhone}, {"HomePhone2", &TLinkman::HomePhone2}, {"HomeFax", &TLinkman::HomeFax},
    {"OtherPhone", &TLinkman::OtherPhone}, {"MainPhone", &TLinkman::MainPhone},
    {"MobilePhone", &TLinkman::MobilePhone}, {"PagerNumber", &TLinkman::PagerNumber},
    {"CarPhone", &TLinkman::CarPhone}, {"RadioPhone", &TLinkman::RadioPhone}, {"OtherFax", &TLinkman::OtherFax},
    {"Telex", &TLinkman::Telex}, {"User1", &TLinkman::User1}, {"User2", &TLinkman::User2},
    {"User3", &TLinkman::User3}, {"User4", &TLinkman::User4},
};

// The length is given because the data holds a zero byte, at which a plain C string would end. 8
// bytes of header, 13 of text and 2 at the end make 23; the closing zero of the literal is the
// 24th.
const QByteArray kPhoto("\x89PNG\r\n\x1a\n photo bytes \x00\xff", 24);
const QByteArray kRtf("{\\rtf1\\ansi 备注}");

TDateTime day(int y, int m, int d)
{
    return DateTimeUtils::encodeDate(y, m, d);
}

} // namespace

class LinkmanTest : public LinkmanFixture
{
protected:
    // Returns the contact by value. An unknown id gives an empty record and not a failure, and the
    // note, like a stored photo, is written to a temporary file on the way.
    TLinkman read(const QString &id)
    {
        TLinkman linkman;
        dm.GetLinkman(linkman, id);
        return linkman;
    }
};

TEST_F(LinkmanTest, EveryFieldRoundTripsWithPhotoAndNote)
{
    TLinkman saved;
    dm.InitLinkman(saved);
    // Each field gets a text that begins with its own name, so two columns mixed up in the save or
    // the read would show. The quote, percent sign, underscore, semicolon and dashes must come
    // back unchanged.
    for (const auto &[name, member] : kTextFields)
        saved.*member = QStringLiteral("%1：张三's 50%_;--").arg(QLatin1String(name));
    // Replaces the text the loop put there, because the ending becomes part of the name of the
    // file the photo is read into.
    saved.PictureExt = QStringLiteral("png");
    saved.Sex = LinkmanSex::kFemale;
    saved.Birthday = day(1980, 2, 29);
    saved.IsCnBirthday = true;
    saved.BirthdayRemind = true;
    saved.ImportDay = day(2005, 10, 1);
    saved.RemindType = RemindType::kYear;
    saved.Star = 5;
    // The contact is saved as already recycled; reading by id must find it all the same.
    saved.DeleteFlag = true;
    // Quarters and halves of a day have an exact binary form, so the times can be compared with
    // EXPECT_EQ and need no tolerance.
    saved.CreateDT = day(2020, 1, 2) + 0.25;
    saved.UpdateDT = day(2021, 3, 4) + 0.5;
    saved.NextConnectDT = day(2024, 5, 6) + 0.75;
    // The file name is Chinese, so the photo must be opened by a path beyond ASCII.
    saved.Picture = QDir(folder).filePath(QStringLiteral("照片.png"));
    writeFile(saved.Picture, kPhoto);
    saved.FormatContent = QDir(TempFiles::folder()).filePath(QStringLiteral("note.rtf"));
    writeFile(saved.FormatContent, kRtf);
    QString errMsg;
    ASSERT_TRUE(dm.SaveLinkman(saved, errMsg)) << qPrintable(errMsg);

    const TLinkman got = read(saved.LinkmanID);
    EXPECT_EQ(got.LinkmanID, saved.LinkmanID);
    for (const auto &[name, member] : kTextFields)
        EXPECT_EQ(got.*member, saved.*member) << name;
    EXPECT_EQ(got.Sex, saved.Sex);
    EXPECT_EQ(got.Birthday, saved.Birthday);
    EXPECT_EQ(got.IsCnBirthday, true);
    EXPECT_EQ(got.BirthdayRemind, true);
    EXPECT_EQ(got.ImportDay, saved.ImportDay);
    EXPECT_EQ(got.RemindType, saved.RemindType);
    EXPECT_EQ(got.Star, saved.Star);
    EXPECT_EQ(got.DeleteFlag, true);
    EXPECT_EQ(got.CreateDT, saved.CreateDT);
    EXPECT_EQ(got.UpdateDT, saved.UpdateDT);
    EXPECT_EQ(got.NextConnectDT, saved.NextConnectDT);
    // Files come back as new temporary files.
    EXPECT_NE(got.Picture, saved.Picture);
    // PictureExt was saved without a dot, and the file name still gets one.
    EXPECT_TRUE(got.Picture.endsWith(QStringLiteral(".png")));
    EXPECT_EQ(readFile(got.Picture), kPhoto);
    EXPECT_NE(got.FormatContent, saved.FormatContent);
    EXPECT_EQ(readFile(got.FormatContent), kRtf);
}

TEST_F(LinkmanTest, StoredValuesThatASaveLeavesAlone)
{
    const QString photo = QDir(folder).filePath(QStringLiteral("p.jpg"));
    writeFile(photo, kPhoto);
    const QString id = addLinkman(QStringLiteral("李四"), [&](TLinkman &l) {
        l.Picture = photo;
        l.PictureExt = QStringLiteral(".jpg");
        l.UpdateDT = day(2022, 1, 1);
    });
    // Starts from the stored record, so that the second save differs only in the fields changed
    // below.
    TLinkman again = read(id);
    // A path with no file behind it must not wipe the photo already stored.
    again.Picture = QStringLiteral("/no/such/photo.jpg");
    again.FormatContent.clear();
    // Two dates are set to 0 with different results: UpdateDT keeps its stored value of 2022,
    // while NextConnectDT is really written and reads back as 0.
    again.UpdateDT = 0;
    again.NextConnectDT = 0;
    again.Birthday = 5000000; // outside the date window
    QString errMsg;
    ASSERT_TRUE(dm.SaveLinkman(again, errMsg)) << qPrintable(errMsg);
    const TLinkman got = read(id);
    EXPECT_EQ(readFile(got.Picture), kPhoto);
    EXPECT_EQ(got.UpdateDT, day(2022, 1, 1));
    EXPECT_EQ(got.NextConnectDT, 0);
    // A date outside the window is not refused and does not make the save fail. It is stored as
    // NULL, which the next check confirms in the table, and is read back as kNoDate.
    EXPECT_EQ(got.Birthday, DateTimeUtils::kNoDate);
    EXPECT_EQ(rowCount(QStringLiteral("Linkman"), QStringLiteral("Birthday IS NULL")), 1);

    // No photo, no file; an ending from the data never leads out of the
    // temporary folder.
    const QString plain = addLinkman(QStringLiteral("王五"));
    EXPECT_TRUE(read(plain).Picture.isEmpty());
    // Here the ending tries to climb two folders up. Only ".x" of it is left in the file name, and
    // the file lies directly in the temporary folder.
    const QString odd = addLinkman(QStringLiteral("赵六"), [&](TLinkman &l) {
        l.Picture = photo;
        l.PictureExt = QStringLiteral("/../../x");
    });
    const QString oddPicture = read(odd).Picture;
    // Both sides are made absolute, so a different spelling of the same folder does not fail the
    // check.
    EXPECT_EQ(QFileInfo(oddPicture).absolutePath(), QFileInfo(TempFiles::folder()).absoluteFilePath());
    EXPECT_TRUE(oddPicture.endsWith(QStringLiteral(".x")));
}

TEST_F(LinkmanTest, UnknownContactsReadAsEmptyOrNew)
{
    const TLinkman none = read(QStringLiteral("{no such contact}"));
    EXPECT_TRUE(none.LinkmanID.isEmpty());
    EXPECT_TRUE(none.Name.isEmpty());
    // Even a contact that does not exist gets a note file, an empty one, so a caller can open the
    // path without asking first.
    EXPECT_TRUE(QFileInfo::exists(none.FormatContent));
    EXPECT_TRUE(readFile(none.FormatContent).isEmpty());

    TLinkman byName;
    // Unlike the read by id, a failed search by name hands back a new contact ready for use: it
    // has an id of its own and the defaults, such as one star.
    EXPECT_FALSE(dm.GetLinkmanByName(byName, QStringLiteral("无此人")));
    EXPECT_FALSE(byName.LinkmanID.isEmpty());
    EXPECT_EQ(byName.CertificateName, QStringLiteral("身份证"));
    EXPECT_EQ(byName.Star, 1);

    // A recycled contact is read by its id, but a name or a display name
    // stands for a live contact only, also when a recycled one came first.
    const QString id = addLinkman(QStringLiteral("回收的人"), [](TLinkman &l) { l.DisplayName = QStringLiteral("阿回"); });
    QString errMsg;
    ASSERT_TRUE(dm.RecycleLinkman(id, errMsg));
    EXPECT_TRUE(read(id).DeleteFlag);
    EXPECT_FALSE(dm.GetLinkmanByName(byName, QStringLiteral("回收的人")));
    // The record must hold a fresh id. Getting the recycled contact's id along with "false" would
    // let a caller save over that contact.
    EXPECT_NE(byName.LinkmanID, id);
    QString found;
    EXPECT_FALSE(dm.GetLinkmanIDByDisplayName(QStringLiteral("阿回"), found));
    EXPECT_TRUE(found.isEmpty());
    // Same name and same display name as the recycled contact, which came first; both searches
    // must pass over the older one.
    const QString live = addLinkman(QStringLiteral("回收的人"), [](TLinkman &l) { l.DisplayName = QStringLiteral("阿回"); });
    EXPECT_TRUE(dm.GetLinkmanByName(byName, QStringLiteral("回收的人")));
    EXPECT_EQ(byName.LinkmanID, live);
    EXPECT_TRUE(dm.GetLinkmanIDByDisplayName(QStringLiteral("阿回"), found));
    EXPECT_EQ(found, live);
    // found still holds the id of the live contact at this point, so the check after it shows that
    // a failed search empties it.
    EXPECT_FALSE(dm.GetLinkmanIDByDisplayName(QStringLiteral("无此人"), found));
    EXPECT_TRUE(found.isEmpty());
    // The live namesake has to go first: after the restore the name then belongs to one contact
    // only, and the search by name has one right answer.
    ASSERT_TRUE(dm.DeleteLinkman(live, errMsg));
    ASSERT_TRUE(dm.RestoreLinkman(id, errMsg));
    EXPECT_FALSE(read(id).DeleteFlag);
    EXPECT_TRUE(dm.GetLinkmanByName(byName, QStringLiteral("回收的人")));
    EXPECT_EQ(byName.LinkmanID, id);
}

TEST_F(LinkmanTest, CategoriesAreLineListsOfTheContact)
{
    const QString friends = addType(QStringLiteral("朋友"), QStringLiteral("00000001"));
    const QString school = addType(QStringLiteral("同学"), QStringLiteral("0000000100000001"));
    const QString work = addType(QStringLiteral("同事"), QStringLiteral("00000002"));
    const QString id = addLinkman(QStringLiteral("钱七"));
    QString errMsg;
    // Ids and names are two lists of lines in the same order: the first id belongs to the first
    // name. The call puts both in place of what the contact had.
    ASSERT_TRUE(dm.ChangeLinkmanType(id, school + QStringLiteral("\r\n") + work + QStringLiteral("\r\n"),
                                     QStringLiteral("同学\r\n同事\r\n"), errMsg));
    const TLinkman got = read(id);
    EXPECT_EQ(got.TypeID, school + QStringLiteral("\r\n") + work + QStringLiteral("\r\n"));
    EXPECT_EQ(got.TypeName, QStringLiteral("同学\r\n同事\r\n"));
    // Changing a contact that does not exist is a failure with a message, not a silent change of
    // no rows.
    EXPECT_FALSE(dm.ChangeLinkmanType(QStringLiteral("{no such contact}"), work, QString(), errMsg));
    EXPECT_FALSE(errMsg.isEmpty());

    // Deleting a category changes no contact.
    ASSERT_TRUE(dm.DeleteLinkmanType(friends, errMsg));
    EXPECT_EQ(read(id).TypeID, got.TypeID);
}

TEST_F(LinkmanTest, CircleKeepsIdsAndNamesInStep)
{
    const QString id = addLinkman(QStringLiteral("孙八"));
    // The ids hold letters, so that toLower below gives a different text for the same id.
    const QString b = QStringLiteral("{B0000000-0000-0000-0000-00000000000B}");
    const QString c = QStringLiteral("{C0000000-0000-0000-0000-00000000000C}");
    // The steps build on each other: all work on the same contact, and the expected lists take in
    // the steps before. Changing or moving one step changes what the later ones must give.
    const struct
    {
        bool add;
        QString circleId;
        QString circleName;
        QString ids;
        QString names;
    } steps[] = {
        {true, b, QStringLiteral("老B"), b + "\r\n", QStringLiteral("老B\r\n")},
        {true, c, QStringLiteral("小C"), b + "\r\n" + c + "\r\n", QStringLiteral("老B\r\n小C\r\n")},
        // Ids compare without letter case: already there.
        {true, b.toLower(), QStringLiteral("别名"), b + "\r\n" + c + "\r\n", QStringLiteral("老B\r\n小C\r\n")},
        {false, QStringLiteral("{not in the circle}"), QString(), b + "\r\n" + c + "\r\n",
         QStringLiteral("老B\r\n小C\r\n")},
        {false, b.toLower(), QStringLiteral("ignored"), c + "\r\n", QStringLiteral("小C\r\n")},
    };
    // Both lists are checked after every step, because the line of an id and the line of its name
    // must come and go together. Removal goes by the id alone: the last step passes the name
    // "ignored", and still the line 老B disappears.
    for (const auto &step : steps) {
        QString errMsg;
        EXPECT_TRUE(step.add ? dm.AddLinkmanCircle(id, step.circleId, step.circleName, errMsg)
                             : dm.RemoveLinkmanCircle(id, step.circleId, step.circleName, errMsg))
            << qPrintable(errMsg);
        const TLinkman got = read(id);
        EXPECT_EQ(got.LinkmanCircleID, step.ids);
        EXPECT_EQ(got.LinkmanCircleName, step.names);
    }
    QString errMsg;
    // Adding needs a contact to write to and fails without one. Removing from an unknown contact
    // succeeds, since the circle is not in it anyway.
    EXPECT_FALSE(dm.AddLinkmanCircle(QStringLiteral("{no such contact}"), b, QString(), errMsg));
    EXPECT_TRUE(dm.RemoveLinkmanCircle(QStringLiteral("{no such contact}"), b, QString(), errMsg));
}

TEST_F(LinkmanTest, StarAndReminder)
{
    const QString id = addLinkman(QStringLiteral("周九"));
    QString starError;
    EXPECT_TRUE(dm.SetLinkmanStar(4, id, starError)) << starError.toStdString();
    EXPECT_EQ(read(id).Star, 4);

    const QString first = addTimeRemind(id, JovType::kLinkman);
    // The reminder has to exist as a row of its own first; this call ties it to the contact.
    dm.SetLinkmanRemind(id, first, RemindType::kTime);
    // The reminder it already has stays when attached again.
    dm.SetLinkmanRemind(id, first, RemindType::kTime);
    EXPECT_EQ(rowCount(QStringLiteral("TimeRemind")), 1);
    const QString second = addTimeRemind(id, JovType::kLinkman);
    // Attaching a different reminder deletes the row of the one it replaces, so a contact leaves
    // no reminder behind that nothing points to.
    dm.SetLinkmanRemind(id, second, RemindType::kTime);
    EXPECT_EQ(rowCount(QStringLiteral("TimeRemind"), QStringLiteral("RemindID = ?"), {first}), 0);
    TLinkman got = read(id);
    EXPECT_EQ(got.RemindID, second);
    EXPECT_EQ(got.RemindType, RemindType::kTime);
    // An empty id with kNone takes the reminder off, and its row is deleted with it.
    dm.SetLinkmanRemind(id, QString(), RemindType::kNone);
    got = read(id);
    EXPECT_EQ(got.RemindType, RemindType::kNone);
    EXPECT_EQ(rowCount(QStringLiteral("TimeRemind")), 0);
    EXPECT_TRUE(errors.isEmpty()) << qPrintable(errors.join(QLatin1Char('\n')));
}

TEST_F(LinkmanTest, DeleteTakesEverythingThatHangsOnTheContact)
{
    const QString id = addLinkman(QStringLiteral("吴十"));
    // This contact and its log entry are there to survive: they are the one row left in each of
    // the counts below.
    const QString other = addLinkman(QStringLiteral("郑十一"));
    dm.SetLinkmanRemind(id, addTimeRemind(id, JovType::kLinkman), RemindType::kTime);
    TDynMk66 items;
    // Fills the list with default items for the contact; they reach the table only with the save
    // that follows.
    dm.GetDefaultMk66s(id, items);
    QString errMsg;
    ASSERT_TRUE(dm.SaveMk66s(items, id, errMsg)) << qPrintable(errMsg);
    // A made-up id that only serves as the owner of the reminder. The log entry gets its own id
    // from InitConnectList, so what ties the two together is the RemindID written into the entry.
    const QString entry = QStringLiteral("{E0000000-0000-0000-0000-000000000001}");
    addConnect(id, day(2024, 3, 1), QStringLiteral("见面"), addTimeRemind(entry, JovType::kConnectList));
    addConnect(other, day(2024, 3, 2));
    TAttach attach;
    dm.InitAttach(attach);
    attach.ForeignID = id;
    attach.FileName = QStringLiteral("/tmp/名片.pdf");
    // Attached as a link, with only a path given; the test creates no such file.
    attach.AttachLink = AttachLink::kLink;
    ASSERT_TRUE(dm.SaveAttach(attach, errMsg)) << qPrintable(errMsg);

    ASSERT_TRUE(dm.DeleteLinkman(id, errMsg)) << qPrintable(errMsg);
    EXPECT_EQ(rowCount(QStringLiteral("Linkman")), 1);
    EXPECT_EQ(rowCount(QStringLiteral("MK66")), 0);
    // The entry left is the other contact's, so the delete went by contact and did not empty the
    // log.
    EXPECT_EQ(rowCount(QStringLiteral("ConnectList")), 1);
    // The log entry's reminder goes with the entry.
    EXPECT_EQ(rowCount(QStringLiteral("TimeRemind")), 0);
    // The att prefix picks the database schema in which the attachments are kept, so the delete
    // has to reach beyond the main one.
    EXPECT_EQ(rowCount(QStringLiteral("att.Attach")), 0);
}

TEST_F(LinkmanTest, DeleteStopsWhenTheReminderCannotGo)
{
    const QString id = addLinkman(QStringLiteral("冯十二"));
    dm.SetLinkmanRemind(id, addTimeRemind(id, JovType::kLinkman), RemindType::kTime);
    addConnect(id, day(2024, 3, 1));
    // The trigger aborts every delete of a reminder, which is a way to make one step of the
    // cascade fail on demand.
    ASSERT_TRUE(dm.ExecuteStatement(QStringLiteral(
        "CREATE TRIGGER KeepReminds BEFORE DELETE ON TimeRemind BEGIN SELECT RAISE(ABORT, 'kept'); END")));
    QString errMsg;
    // The caller opens the transaction and also undoes it: DeleteLinkman reports the failure, and
    // the rollback takes back whatever it had deleted by then.
    dm.BeginTrans();
    EXPECT_FALSE(dm.DeleteLinkman(id, errMsg));
    dm.RollbackTrans();
    EXPECT_FALSE(errMsg.isEmpty());
    // Contact and log entry are both there after the rollback, so a delete that fails halfway
    // costs no data when it runs inside a transaction.
    EXPECT_EQ(rowCount(QStringLiteral("Linkman")), 1);
    EXPECT_EQ(rowCount(QStringLiteral("ConnectList")), 1);
}
