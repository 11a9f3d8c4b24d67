// Diary entries (table Diary) and the account's document password.

#include "Clock.h"
#include "items/ItemTables.h"
#include "sql/RecordStore.h"
#include "sql/StatementWithErrMsg.h"
#include "TDM.h"

#include <QFile>

namespace {

const RecordMap<TDiary> kDiaryMap{
    QStringLiteral("Diary"),
    {
        field("DiaryID", &TDiary::DiaryID),
        field("DiaryDT", &TDiary::DiaryDT, WriteRule::NullOutsideWindow),
        field("Title", &TDiary::Title),
        field("Content", &TDiary::Content),
        fileField("FormatContent", &TDiary::FormatContent),
        field("Encrypt", &TDiary::Encrypt),
    },
    QString(),
};

RecordStore<TDiary> diaries(TDM &dm)
{
    return RecordStore<TDiary>(dm, kDiaryMap);
}

bool setColumn(TDM &dm, const char *column, const QVariant &value, const QString &diaryId, QString &errMsg)
{
    return dm.updateColumn(*ItemTable::of(JovType::kDiary), column, value, diaryId, errMsg);
}

} // namespace

void TDM::GetEncryptPassword(QString &password)
{
    password = QueryValue(QStringLiteral("SELECT EncryptPassword FROM UserInfo"));
}

void TDM::SetEncryptPassword(const QString &password)
{
    // Compared exactly as typed, blanks and letter case included.
    storePassword("EncryptPassword", password, PasswordHash::Matching::Exact);
}

bool TDM::CheckEncryptPassword(const QString &password, bool &matched)
{
    return checkPassword("EncryptPassword", password, PasswordHash::Matching::Exact, matched);
}

void TDM::GetDiaries(TDynDiary &list)
{
    const RecordStore<TDiary> &store = diaries(*this);
    store.readList(store.selectSql(QString(), {QStringLiteral("DiaryID"), QStringLiteral("DiaryDT"),
                                               QStringLiteral("Title"), QStringLiteral("Encrypt")})
                       + QStringLiteral(" ORDER BY t.DiaryDT DESC"),
                   {}, list);
}

void TDM::GetDiary(TDiary &entry, const QString &diaryId)
{
    diaries(*this).readByIdOrEmpty(diaryId, entry);
}

bool TDM::SaveDiary(const TDiary &entry, QString &errMsg)
{
    if (!QFile::exists(entry.FormatContent)) {
        errMsg = QStringLiteral("找不到日记内容文件“%1”。").arg(entry.FormatContent);
        return false;
    }
    return diaries(*this).insertOrUpdate(entry, errMsg);
}

bool TDM::DeleteDiary(const QString &diaryId, QString &errMsg)
{
    return executeStatement(*this, QStringLiteral("DELETE FROM Diary WHERE DiaryID = ?"), {diaryId}, errMsg);
}

bool TDM::SetDiaryTitle(const QString &diaryId, const QString &title, QString &errMsg)
{
    return setColumn(*this, "Title", title, diaryId, errMsg);
}

void TDM::InitDiary(TDiary &entry)
{
    entry = TDiary{};
    entry.DiaryID = RecordStore<TDiary>::newId();
    entry.DiaryDT = DateTimeUtils::dateOf(Clock::nowDateTime());
}

void TDM::SetDiaryEncrypt(const QString &diaryId, bool encrypt)
{
    QString errMsg;
    setColumn(*this, "Encrypt", encrypt, diaryId, errMsg);
}
