/*
 * Turns the drag and drop events of one hooked widget into a single queued callback. setControl
 * installs this object as an event filter, eventFilter answers the drags, and on a drop
 * collectDrop sorts the URLs into the lists the callback gets. The widget's own acceptDrops value
 * is saved when hooking and put back when unhooking, so the two must stay paired.
 */
#include "TDropLink.h"

#include "wqjTools.h"

#include <QAbstractScrollArea>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

#include <algorithm>

TDropLink::TDropLink(QObject *parent)
    : QObject(parent)
{
}

TDropLink::~TDropLink()
{
    unhook();
}

QWidget *TDropLink::dropTarget() const
{
    if (auto *area = qobject_cast<QAbstractScrollArea *>(m_control.data()))
        return area->viewport();
    return m_control;
}

void TDropLink::setControl(QWidget *control)
{
    if (control == m_control)
        return;
    // Must run before m_control changes, because unhook finds the widget to restore through it.
    unhook();
    m_control = control;
    hook();
}

void TDropLink::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    // Switching off falls back to the saved value: a widget that took drops before it was hooked
    // still takes them, any other stops.
    if (QWidget *target = dropTarget())
        target->setAcceptDrops(active || m_previousAcceptDrops);
}

void TDropLink::hook()
{
    QWidget *target = dropTarget();
    if (!target)
        return;
    m_previousAcceptDrops = target->acceptDrops();
    target->installEventFilter(this);
    if (m_active)
        target->setAcceptDrops(true);
}

void TDropLink::unhook()
{
    QWidget *target = dropTarget();
    if (target) {
        target->removeEventFilter(this);
        target->setAcceptDrops(m_previousAcceptDrops);
    }
    m_control = nullptr;
}

bool TDropLink::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *drag = static_cast<QDropEvent *>(event);
        const QList<QUrl> urls = drag->mimeData()->urls();
        const bool anyFile = std::any_of(urls.begin(), urls.end(), [](const QUrl &url) { return url.isLocalFile(); });
        if (!accepting() || !anyFile)
            return QObject::eventFilter(watched, event);
        // accept() keeps the copy action just set; acceptProposedAction() would bring back the
        // proposed one, which may be a move.
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        QString rootPath;
        QStringList files;
        QStringList originFiles;
        if (!accepting() || !collectDrop(drop->mimeData(), rootPath, files, originFiles))
            return QObject::eventFilter(watched, event);
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        // The lists are captured by value because the mime data need not outlive the drop event.
        // With this as context, Qt discards the call if the link is destroyed first.
        QMetaObject::invokeMethod(
            this,
            [this, rootPath, files, originFiles] {
                if (m_onDropFile)
                    m_onDropFile(this, rootPath, files, originFiles);
            },
            Qt::QueuedConnection);
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

bool TDropLink::collectDrop(const QMimeData *data, QString &rootPath, QStringList &files, QStringList &originFiles)
{
    rootPath.clear();
    files.clear();
    originFiles.clear();
    if (!data || !data->hasUrls())
        return false;
    const QList<QUrl> urls = data->urls();
    for (const QUrl &url : urls) {
        if (!url.isLocalFile())
            continue;
        const QString path = QDir::cleanPath(url.toLocalFile());
        const QFileInfo info(path);
        if (!info.exists())
            continue;
        // The first existing entry decides: /data/a.txt followed by /other/b gives "/data/". An
        // entry directly under "/" already has its slash, so none is added.
        if (originFiles.isEmpty()) {
            rootPath = info.absolutePath();
            if (!rootPath.endsWith(QLatin1Char('/')))
                rootPath += QLatin1Char('/');
        }
        originFiles.append(path);
        if (info.isDir())
            CollectFiles(path, files);
        else
            files.append(path);
    }
    // A dropped empty folder still counts as a drop: originFiles then holds it although files
    // gained nothing.
    return !originFiles.isEmpty();
}

void TDropLink::CollectFiles(const QString &folder, QStringList &list)
{
    FindFiles(list, folder, QStringLiteral("*.*"), true);
}
