#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

class OutLookSession;

// The kinds of item a store holds; the numbers are those CreateItem takes.
enum class OutLookItemKind { Appointment = 1, Contact = 2, Task = 3, Note = 5, DistList = 7 };

// The default folders of a session.
enum class OutLookFolderKind { Calendar = 9, Contacts = 10, Notes = 12, Tasks = 13 };

// Task status and importance as the store writes them.
namespace OutLookTaskStatus {
constexpr int kNotStarted = 0;
constexpr int kInProgress = 1;
constexpr int kComplete = 2;
constexpr int kWaiting = 3;
constexpr int kDeferred = 4;
} // namespace OutLookTaskStatus

namespace OutLookImportance {
constexpr int kLow = 0;
constexpr int kNormal = 1;
constexpr int kHigh = 2;
} // namespace OutLookImportance

// Every simple property of every kind of item. Dates are local QDateTime
// values; a task or contact date that is not set is 1 January 4501.
enum class OutLookProp {
    Subject, Body, Categories, CreationTime,
    // appointments
    Location, Start, End, AllDayEvent, Recurrence,
    // tasks
    StartDate, DueDate, Status, PercentComplete, Importance, IntendDate,
    // contacts
    FullName, FileAs, LastName, FirstName, MiddleName, Birthday, Anniversary, NickName, CompanyName, Department, JobTitle,
    Email1Address, Email2Address, Email3Address, WebPage, IMAddress,
    BusinessAddress, BusinessAddressCountry, BusinessAddressState, BusinessAddressCity, BusinessAddressStreet,
    BusinessAddressPostalCode,
    HomeAddress, HomeAddressCountry, HomeAddressState, HomeAddressCity, HomeAddressStreet, HomeAddressPostalCode,
    BusinessTelephoneNumber, Business2TelephoneNumber, BusinessFaxNumber, CarTelephoneNumber,
    CompanyMainTelephoneNumber, HomeTelephoneNumber, Home2TelephoneNumber, HomeFaxNumber, MobileTelephoneNumber,
    OtherTelephoneNumber, OtherFaxNumber, PrimaryTelephoneNumber, RadioTelephoneNumber, TelexNumber, PagerNumber,
    AssistantName, AssistantTelephoneNumber,
};

// A linked contact of an appointment or task, or a member of a distribution
// list: the shown name and the entry id of the contact item.
struct OutLookLink
{
    QString Name;
    QString EntryID;
    bool operator==(const OutLookLink &other) const = default;
};
using OutLookLinks = QList<OutLookLink>;

// One item as read from a folder or made by CreateItem: a copy, changed by its
// setters and written back by Save. The entry id is given by the first Save
// and compared without regard to case.
class OutLookItem
{
public:
    OutLookItem(OutLookItemKind kind, OutLookSession *session);
    virtual ~OutLookItem();

    OutLookItemKind kind() const { return m_kind; }
    QString EntryID() const { return m_entryId; }
    bool sameEntry(const QString &entryId) const;
    static bool sameEntry(const QString &a, const QString &b);

    QVariant value(OutLookProp prop) const { return m_values.value(prop); }
    QString text(OutLookProp prop) const { return m_values.value(prop).toString(); }
    QDateTime dateTime(OutLookProp prop) const;
    int number(OutLookProp prop) const { return m_values.value(prop).toInt(); }
    bool flag(OutLookProp prop) const { return m_values.value(prop).toBool(); }
    bool has(OutLookProp prop) const { return m_values.contains(prop); }
    const QHash<OutLookProp, QVariant> &values() const { return m_values; }

    // False, with the reason, when the store refuses the value; the item then
    // keeps what it had.
    bool set(OutLookProp prop, const QVariant &value, QString *error = nullptr);

    // Linked contacts (appointments, tasks) or members (distribution lists).
    const OutLookLinks &Links() const { return m_links; }
    bool setLinks(const OutLookLinks &links, QString *error = nullptr);

    // Writes the item to its store; a new item gets its entry id here.
    bool Save(QString &error);

    // For the stores only.
    void assignEntryID(const QString &entryId) { m_entryId = entryId; }
    void setStored(OutLookProp prop, const QVariant &value) { m_values.insert(prop, value); }
    void setStoredLinks(const OutLookLinks &links) { m_links = links; }
    void attach(OutLookSession *session) { m_session = session; }
    // Tells items apart before they have an entry id; copies share it.
    quint64 serial() const { return m_serial; }

    // The date a store reads and writes for a task or contact date not set.
    static QDateTime noDate();
    static bool isNoDate(const QDateTime &value);

private:
    OutLookItemKind m_kind;
    OutLookSession *m_session;
    quint64 m_serial;
    QString m_entryId;
    QHash<OutLookProp, QVariant> m_values;
    OutLookLinks m_links;
};

using OutLookItemPtr = std::shared_ptr<OutLookItem>;
