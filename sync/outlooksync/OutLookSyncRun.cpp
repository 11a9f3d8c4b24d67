/*
 * Holds what the sync directions share: a run wrapped in error handling, long database batches
 * around the small per-item transactions, progress, temporary files, and the upkeep of entry ids.
 * run() calls the derived class's runPasses, which calls passStep before each item and beginItem
 * before writing. The batch flag and start time tie these together, as progress is reported only
 * when no batch is open.
 */
#include "OutLookSyncRun.h"

#include "Clock.h"
#include "DataInterface.h"


#include "DataTransaction.h"

#include <cmath>
#include <exception>
#include <stdexcept>

namespace {
// The age at which passStep commits a batch, and so also the pace of progress reports while items
// are being written.
constexpr qint64 kBatchMSecs = 250;
} // namespace

OutLookSyncRun::OutLookSyncRun(IDataInterface &data, OutLookSession &session, const OutLookSyncOptions &options)
    : m_data(data)
    , m_session(session)
    , m_options(options)
{
}

// run() cleans up as well, but an exception not derived from std::exception passes it by.
OutLookSyncRun::~OutLookSyncRun()
{
    dropItemFiles();
}

// Returns true only with an empty error. The first failure is the one reported: an error of the
// final commit is kept only if the passes ended without one.
bool OutLookSyncRun::run(QString &error)
{
    error.clear();
    m_counts = OutLookSyncCounts{};
    try {
        runPasses();
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
        if (error.isEmpty())
            error = QStringLiteral("未知错误");
    }
    // What was done stays done, also when the run stopped half-way.
    try {
        commitBatch(true);
    } catch (const std::exception &e) {
        if (error.isEmpty())
            error = QString::fromUtf8(e.what());
    }
    dropItemFiles();
    return error.isEmpty();
}

QString OutLookSyncRun::unreadableNote() const
{
    const QStringList files = m_session.unreadableFiles();
    if (files.isEmpty())
        return QString();
    return QStringLiteral("\n%1个文件无法读取: %2").arg(files.size()).arg(files.join(QStringLiteral("、")));
}

// Called before each DataTransaction; while a batch is open it does nothing, so many items share
// one.
void OutLookSyncRun::beginItem()
{
    if (m_batchOpen)
        return;
    m_data.BeginTrans();
    m_batchOpen = true;
    m_batchStarted = QDateTime::currentMSecsSinceEpoch();
}

// True means that no batch is open now, false that the batch is too young and goes on.
bool OutLookSyncRun::commitBatch(bool always)
{
    if (!m_batchOpen)
        return true;
    if (!always && QDateTime::currentMSecsSinceEpoch() - m_batchStarted < kBatchMSecs)
        return false;
    // Cleared before the commit, so that after a failure the next beginItem starts a new batch and
    // no second commit is tried on this one.
    m_batchOpen = false;
    try {
        m_data.CommitTrans();
    } catch (...) {
        // A failing rollback is swallowed so that the commit's own exception is the one rethrown.
        try {
            m_data.RollbackTrans();
        } catch (...) {
        }
        throw;
    }
    return true;
}

void OutLookSyncRun::reportOverall(int value)
{
    // Between passes the batch is committed, so that the dialog may repaint.
    commitBatch(true);
    if (m_progress)
        m_progress(value, -1);
}


// With k = 1 of 3 the pass value is rounded up to 34 and the overall value to the nearest, 33. The
// value -1 stands for one not reported here.
void OutLookSyncRun::passStep(int k, int n, bool withOverall)
{
    dropItemFiles();
    const int pass = n > 0 ? int(std::ceil(100.0 * k / n)) : 100;
    if (commitBatch(false) && m_progress)
        m_progress(withOverall ? int(std::lround(100.0 * k / n)) : -1, pass);
}

TDateTime OutLookSyncRun::rangeBegin() const
{
    return DateTimeUtils::fromDate(m_options.begin);
}

TDateTime OutLookSyncRun::rangeEnd() const
{
    // The end day counts whole.
    return DateTimeUtils::fromDate(m_options.end.addDays(1));
}

TDateTime OutLookSyncRun::periodEnd() const
{
    return DateTimeUtils::endOfDay(DateTimeUtils::fromDate(m_options.end));
}

bool OutLookSyncRun::inRange(const QDateTime &when) const
{
    if (m_options.all)
        return true;
    const TDateTime t = DateTimeUtils::fromQDateTime(when);
    return t >= rangeBegin() && t < rangeEnd();
}

// The file lasts until the next dropItemFiles, so its name must be used before the next passStep.
QString OutLookSyncRun::richTextFile(const QString &text)
{
    return m_itemFiles.withText(text, QStringLiteral(".rtf"));
}

void OutLookSyncRun::dropFile(const QString &fileName)
{
    m_itemFiles.adopt(fileName);
}

void OutLookSyncRun::dropItemFiles()
{
    m_itemFiles.removeAll();
}

// The old row goes and the new one comes in the same transaction, so a failure between the two
// does not commit the loss of the old one.
void OutLookSyncRun::keepMapRow(const QString &itemId, qint8 itemType, const QString &entryId,
                                const QString &staleEntry)
{
    QString error;
    beginItem();
    DataTransaction transaction(m_data);
    if (!staleEntry.isEmpty() && !m_data.DeleteSyncOutLook(staleEntry, error))
        throw std::runtime_error(error.toStdString());
    TSyncOutLook map;
    m_data.InitSyncOutLook(map);
    map.JovID = itemId;
    map.JovType = itemType;
    map.EntryID = entryId;
    if (!m_data.SaveSyncOutLook(map, error))
        throw std::runtime_error(error.toStdString());
    transaction.commit();
}

// Keys are upper case. Current ids are all entered before any former id: if X was formerly Y and
// another item is Y now, the key Y leads to that other item. Among equal ids the first item wins.
QHash<QString, OutLookItemPtr> OutLookSyncRun::entryIndex(OutLookFolderKind folder, OutLookItemKind kind)
{
    QHash<QString, OutLookItemPtr> index;
    QList<OutLookItemPtr> items;
    const int n = m_session.Count(folder);
    for (int i = 1; i <= n; ++i) {
        OutLookItemPtr item = m_session.Item(folder, i);
        if (!item || item->kind() != kind)
            continue;
        items.append(item);
        if (!index.contains(item->EntryID().toUpper()))
            index.insert(item->EntryID().toUpper(), item);
    }
    for (const OutLookItemPtr &item : std::as_const(items)) {
        const QString former = m_session.formerEntryID(folder, item->EntryID()).toUpper();
        if (!former.isEmpty() && !index.contains(former))
            index.insert(former, item);
    }
    return index;
}

// Opens no transaction itself; callers have one open already. A refusal throws and so ends the
// run.
void OutLookSyncRun::takeOverFormerEntry(OutLookFolderKind folder, const QString &entryId,
                                         const QList<qint8> &itemTypes)
{
    const QString former = m_session.formerEntryID(folder, entryId);
    QString error;
    if (!former.isEmpty() && !m_data.TakeOverOutLookEntryID(former, entryId, itemTypes, error))
        throw std::runtime_error(error.toStdString());
}

void OutLookSyncRun::takeOverMappedEntry(const QString &mappedId, const OutLookItem &item, qint8 itemType)
{
    // Compared exactly, while the index ignores case, so an id that differs in case alone is also
    // brought up to date.
    if (mappedId == item.EntryID())
        return;
    QString error;
    beginItem();
    DataTransaction transaction(m_data);
    if (!m_data.TakeOverOutLookEntryID(mappedId, item.EntryID(), {itemType}, error))
        throw std::runtime_error(error.toStdString());
    transaction.commit();
}

// The answer is remembered under the upper-case id, also when there is no such contact, so
// repeated links cost one read. The label is the first non-blank of display name, name and company
// name, and may stay empty.
const OutLookSyncRun::LinkedContact &OutLookSyncRun::linkedContact(const QString &linkmanId)
{
    const QString key = linkmanId.toUpper();
    if (const auto found = m_linkedContacts.constFind(key); found != m_linkedContacts.constEnd())
        return *found;
    LinkedContact contact;
    if (!linkmanId.isEmpty()) {
        TLinkman linkman;
        m_data.GetLinkman(linkman, linkmanId);
        dropFile(linkman.FormatContent);
        dropFile(linkman.Picture);
        contact.exists = !linkman.LinkmanID.isEmpty();
        for (const QString &name : {linkman.DisplayName, linkman.Name, linkman.CompanyName}) {
            if (!name.trimmed().isEmpty()) {
                contact.label = name;
                break;
            }
        }
    }
    return *m_linkedContacts.insert(key, contact);
}

namespace {
const QLatin1String kLinkmanLinkPrefix("urn:x-lumaro-linkman:");
} // namespace

QString OutLookSyncRun::linkmanLinkEntry(const QString &linkmanId)
{
    return kLinkmanLinkPrefix + linkmanId;
}

// The inverse of linkmanLinkEntry. Any other entry id gives an empty string, which sends the
// caller on to the map.
QString OutLookSyncRun::linkmanOfLinkEntry(const QString &entryId)
{
    return entryId.startsWith(kLinkmanLinkPrefix, Qt::CaseInsensitive) ? entryId.mid(kLinkmanLinkPrefix.size())
                                                                       : QString();
}

QDateTime OutLookSyncRun::toOutLook(TDateTime value)
{
    return DateTimeUtils::isNoDate(value) ? OutLookItem::noDate() : DateTimeUtils::toQDateTime(value);
}

TDateTime OutLookSyncRun::fromOutLook(const QDateTime &value)
{
    // The store's unset date lies in 4501; anything a century ahead counts as unset.
    if (OutLookItem::isNoDate(value) || value.date() >= Clock::today().addYears(100))
        return DateTimeUtils::kNoDate;
    return DateTimeUtils::fromQDateTime(value);
}

// Not for lists paired by position, since empty lines vanish: "a\r\n\r\nb" gives a and b.
QStringList OutLookSyncRun::lines(const QString &text)
{
    QStringList result;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const QString value = QString(line).remove(QLatin1Char('\r'));
        if (!value.isEmpty())
            result.append(value);
    }
    return result;
}

// Every value gets a line end, the last one too, and empty values keep their line, so parallel
// lists stay in step.
QString OutLookSyncRun::joinLines(const QStringList &values)
{
    QString text;
    for (const QString &v : values)
        text += v + QStringLiteral("\r\n");
    return text;
}
