#include "items/LineList.h"

QStringList LineList::split(const QString &text)
{
    QStringList entries = text.split(QLatin1Char('\n'));
    for (QString &entry : entries) {
        if (entry.endsWith(QLatin1Char('\r')))
            entry.chop(1);
    }
    if (!entries.isEmpty() && entries.constLast().isEmpty())
        entries.removeLast();
    return entries;
}

QString LineList::join(const QStringList &entries)
{
    QString text;
    for (const QString &entry : entries)
        text += entry + QLatin1String("\r\n");
    return text;
}

qsizetype LineList::indexOfId(const QStringList &ids, const QString &id)
{
    for (qsizetype i = 0; i < ids.size(); ++i) {
        if (ids.at(i).compare(id, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}
