#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

class QMimeData;
class QWidget;
class TDropLink;

// rootPath: the folder of the first dropped entry, with a trailing '/';
// files: the dropped files with every dropped folder replaced by the files
// below it; originFiles: the entries as dropped.
using TDropFileEvent = std::function<void(TDropLink *sender, const QString &rootPath, const QStringList &files,
                                          const QStringList &originFiles)>;

// Lets the user drop files and folders from the file manager onto one
// control and reports them in one event. Drops are copies: the dragged files
// stay where they are. The event runs from the event loop just after the
// drop, so that the file manager is released before the handler asks anything.
class TDropLink : public QObject
{
    Q_OBJECT
public:
    explicit TDropLink(QObject *parent = nullptr);
    ~TDropLink() override;

    QWidget *Control() const { return m_control; }
    // Hooks the control (for a scroll area, its viewport, which gets the
    // drops); the previous control is unhooked first. nullptr only unhooks.
    void setControl(QWidget *control);

    bool Active() const { return m_active; }
    void setActive(bool active);

    void setOnDropFile(TDropFileEvent handler) { m_onDropFile = std::move(handler); }

    // The local files of a drop as the event reports them; false when it holds none.
    static bool collectDrop(const QMimeData *data, QString &rootPath, QStringList &files, QStringList &originFiles);
    // Appends every file below folder; names beginning with '.' are skipped,
    // files and folders alike.
    static void CollectFiles(const QString &folder, QStringList &list);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *dropTarget() const;
    void hook();
    void unhook();
    bool accepting() const { return m_active && m_onDropFile; }

    QPointer<QWidget> m_control;
    bool m_active = true;
    bool m_previousAcceptDrops = false;
    TDropFileEvent m_onDropFile;
};
