#pragma once

#include "AttachWatchServices.h"
#include "DataInterface.h"

#include <QHash>
#include <QWidget>

#include <memory>

class QListView;
class QMenu;
class QModelIndex;
class QStackedWidget;
class QStandardItem;
class QStandardItemModel;
class QTreeView;
class TAttachManager;
class TDropLink;

// The attachments of one item, as every item editor and the project and
// knowledge views show them: added from disk, from a whole folder or by a
// drop from the file manager, and opened, exported, renamed and deleted. The
// rows go through the data interface only; inside an item editor they belong
// to its transaction. Opened files are watched until their program is done
// with them; a file kept in the database then goes back there if the user
// says so.
class TAttachEditor : public QWidget
{
    Q_OBJECT
public:
    explicit TAttachEditor(QWidget *parent = nullptr);
    ~TAttachEditor() override;

    // The application's data interface unless set.
    void setDataInterface(IDataInterface *data) { m_data = data; }
    // The desktop's launcher and watch unless set; before SetForeignID.
    void setWatchServices(AttachWatchServices services) { m_services = std::move(services); }

    // The owning item of new rows; called once, before the frame is shown.
    void SetForeignID(const QString &id);
    QString ForeignID() const { return m_foreignId; }
    // A non-empty id becomes the owning item first; the list shows its rows anew.
    void LoadAttachments(const QString &id = QString());
    // False while one of the attachments is open, unless the user declares
    // their programs closed (then each watch ends as if the file had been closed).
    bool CanClose();

    // One attachment: copies source to target for the kinds that keep a copy
    // (asking before replacing a different file), then stores the row. False,
    // with the reason shown, when the copy or the row fails; a failed copy
    // stores no row.
    bool AddAttachment(const QString &source, const QString &target, quint8 kind);
    void AddFiles(const QStringList &files, quint8 kind);

    // The commands of the pop-up menu.
    void mniNewAttachClick();
    void mniNewAttachFolderClick();
    void drplnkFileDropFile(TDropLink *sender, const QString &rootPath, const QStringList &files,
                            const QStringList &originFiles);
    void mniOpenAttachClick();
    void mniDeleteAttachClick();
    void mniOutAttachClick();
    void mniRenameClick();
    void lvAttachEdited(int row, const QString &newCaption);
    void mniViewFolderClick();
    // WM_ATTACH_CLOSED: the watch of the attachment id has ended.
    void WMAttachClosed(const QString &id, const QString &fileName);

    // The list.
    int count() const;
    TAttach attachAt(int row) const;
    QString captionAt(int row) const;
    QString kindCaptionAt(int row) const;
    void selectRows(const QList<int> &rows);
    QList<int> selectedRows() const;
    bool isIconView() const;
    void setIconView(bool iconView);
    // The folder copies live in: the account folder's "文件", with a trailing
    // '/'; empty while no account is open.
    QString attachFolder() const;

    QMenu *pmAttach() const { return m_menu; }
    QTreeView *reportView() const { return m_report; }
    QListView *iconView() const { return m_icons; }
    QWidget *lvAttach() const;
    TDropLink *drplnkFile() const { return m_drop; }
    TAttachManager *attachManager();
    // Recomputes which commands apply to the selection.
    void updateCommands();

protected:
    bool event(QEvent *event) override;
    // The open-file dialog; empty on cancel.
    virtual QStringList chooseAttachFiles();
    // "添加附件"; 255 on cancel.
    virtual quint8 chooseAttachLink();

private:
    IDataInterface *data() const;
    QString dataFolder() const;
    // The file a copy or link stands for; empty when its name leads nowhere
    // or out of the attachment folder.
    QString fileOf(const TAttach &attach) const;
    // Writes a database attachment into a folder of its own in the private
    // temporary folder; empty (with the reason shown) on failure.
    QString databaseCopy(const TAttach &attach, const QString &caption);
    // Removes the copy of an attachment whose program never got it.
    void removeDatabaseCopy(const QString &id);
    bool ensureAttachFolder();
    bool chooseSubFolder(QString &folder);
    QString storedName(const QString &target, quint8 kind) const;
    void addFolderAsCopies(const QString &folder, const QString &target);
    // files: the entries with their folders expanded; asks how they are kept.
    void addEntries(const QStringList &files, const QStringList &entries);
    void exportRows(const QList<int> &rows);
    int rowOfId(const QString &id) const;
    int currentRow() const;
    void appendRow(const TAttach &attach);
    void showContextMenu(const QPoint &pos, QWidget *view);
    void finishRename();

    void info(const QString &text);
    bool question(const QString &text, bool defaultYes);

    IDataInterface *m_data = nullptr;
    AttachWatchServices m_services;
    QString m_foreignId;
    std::unique_ptr<TAttachManager> m_manager;
    // Open database attachments: id (lower case) to the file written for them,
    // and the caption of every open attachment for CanClose.
    QHash<QString, QString> m_databaseCopies;
    QHash<QString, QString> m_openCaptions;
    bool m_applyingRename = false;

    QStandardItemModel *m_model;
    QStackedWidget *m_stack;
    QTreeView *m_report;
    QListView *m_icons;
    QMenu *m_menu;
    TDropLink *m_drop;
};
