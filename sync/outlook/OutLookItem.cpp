/*
 * Holds an item's values in a hash and its links in a list, both changed only after the session's
 * checkWrite agrees. Save passes the whole item to the session, which gives a new one its entry
 * id.
 */
#include "OutLookItem.h"

#include "OutLookSession.h"

#include <atomic>

OutLookItem::OutLookItem(OutLookItemKind kind, OutLookSession *session)
    : m_kind(kind)
    , m_session(session)
{
    static std::atomic<quint64> next{0};
    // Copying an item does not run this constructor, so a copy keeps the serial; numbering starts
    // at 1.
    m_serial = ++next;

}

OutLookItem::~OutLookItem() = default;

bool OutLookItem::sameEntry(const QString &entryId) const
{
    return sameEntry(m_entryId, entryId);
}

bool OutLookItem::sameEntry(const QString &a, const QString &b)
{
    // An empty id matches nothing, so two unsaved items are never taken for the same entry.
    return !a.isEmpty() && a.compare(b, Qt::CaseInsensitive) == 0;
}

QDateTime OutLookItem::dateTime(OutLookProp prop) const
{
    const QVariant v = m_values.value(prop);
    return v.isValid() ? v.toDateTime() : noDate();
}

bool OutLookItem::set(OutLookProp prop, const QVariant &value, QString *error)
{
    QString reason;
    if (m_session && !m_session->checkWrite(*this, prop, reason)) {
        if (error)
            *error = reason;
        return false;
    }
    m_values.insert(prop, value);
    return true;
}

bool OutLookItem::setLinks(const OutLookLinks &links, QString *error)
{
    QString reason;
    // Links have no property of their own: the store is asked about Subject, and refusing that
    // refuses the links too.
    if (m_session && !m_session->checkWrite(*this, OutLookProp::Subject, reason)) {
        if (error)
            *error = reason;
        return false;
    }
    m_links = links;
    return true;
}

bool OutLookItem::Save(QString &error)
{
    error.clear();
    if (!m_session) {
        error = QStringLiteral("项目已不属于任何存储");
        return false;
    }
    return m_session->saveItem(*this, error);
}

QDateTime OutLookItem::noDate()
{
    return QDateTime(QDate(4501, 1, 1), QTime(0, 0));
}

bool OutLookItem::isNoDate(const QDateTime &value)
{
    // Any date from 1 January 4501 on counts as not set, whatever its time of day.
    return !value.isValid() || value.date().year() >= 4501;
}
