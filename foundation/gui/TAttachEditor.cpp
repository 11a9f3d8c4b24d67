/*
 * Shows an item's attachments as a list and adds, opens, exports, renames and deletes them through
 * the data interface. The first model column carries the record itself, and both views share that
 * model and one selection. An opened attachment is handed to the attach manager; a
 * WM_ATTACH_CLOSED event later ends the watch and can write a database attachment's temporary copy
 * back. The manager, the captions of open attachments and the paths of their copies outlive a
 * reload of the list. CanClose consults the first two before the editor may go.
 */
#include "TAttachEditor.h"

#include "account/AttachFiles.h"
#include "AttachCopyJournal.h"
#include "AttachLauncher.h"
#include "FileDialogs.h"
#include "account/DataFolders.h"
#include "LanguageResource.h"
#include "LumaroApplication.h"
#include "MessageService.h"
#include "Messages.h"
#include "SuiteEvent.h"
#include "TAttachManager.h"
#include "TDropLink.h"
#include "TFmAttachLink.h"
#include "TFmProgress.h"
#include "TempFiles.h"
#include "WaitCursor.h"
#include "wqjGuiTools.h"
#include "wqjTools.h"

#include <QAbstractItemDelegate>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QListView>
#include <QMenu>
#include <QSaveFile>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTreeView>
#include <QVBoxLayout>

#include <cstdio>

namespace {

// Data roles on the item in column 0. appendRow writes them and attachAt rebuilds the record from
// them, so a field added to one must be added to the other.
enum Role {
    AttachIdRole = Qt::UserRole + 1,
    ForeignIdRole,
    FileNameRole,
    AttachLinkRole,
};

// The link chooser reports a cancel with the same value that marks a record without a chosen kind.
constexpr quint8 kCancelled = AttachLink::kNotChosen;

// Ties the progress window to a scope, so it closes on every way out of the adding loops. Copying
// is forbidden because a second object would close the window a second time.
class ProgressRun
{
public:
    ProgressRun(int count, QWidget *owner) { TFmProgress::ShowProgress(0, count, 0, owner->window()); }
    ~ProgressRun() { TFmProgress::CloseProgress(); }
    ProgressRun(const ProgressRun &) = delete;
    ProgressRun &operator=(const ProgressRun &) = delete;
};

bool isCopyKind(quint8 kind)
{
    return kind == AttachLink::kAccountCopy || kind == AttachLink::kFilesFolderCopy;
}

bool sameFile(const QString &a, const QString &b)
{
    // The canonical path resolves links and relative parts, so two spellings of one file compare
    // equal. It is empty for a missing file, and the first test keeps two missing files from
    // counting as the same.
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

// Copies source over target as one step: target keeps its old contents
// unless the whole copy succeeded.
bool copyReplacing(const QString &source, const QString &target, QString &error)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        error = in.errorString();
        return false;
    }
    // Writes go to a temporary file until commit() puts it in the target's place. Every failure
    // below returns before commit(), which is what leaves the old target intact.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) {
        error = out.errorString();
        return false;
    }
    char buffer[64 * 1024];
    for (;;) {
        // A negative count is a read error and 0 is the end of the file, so the two need separate
        // tests. With full reads, a file of 150000 bytes arrives as 65536, 65536 and 18928 bytes,
        // then 0.
        const qint64 read = in.read(buffer, sizeof(buffer));
        if (read < 0) {
            error = in.errorString();
            out.cancelWriting();
            return false;
        }
        if (read == 0)
            break;
        if (out.write(buffer, read) != read) {
            error = out.errorString();
            out.cancelWriting();
            return false;
        }
    }
    if (!out.commit()) {
        error = out.errorString();
        return false;
    }
    return true;
}

QString withSlash(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

} // namespace

TAttachEditor::TAttachEditor(QWidget *parent)
    : QWidget(parent)
    , m_services(AttachWatchServices::system())
    , m_model(new QStandardItemModel(0, 2, this))
    , m_stack(new QStackedWidget(this))
    , m_report(new QTreeView)
    , m_icons(new QListView)
    , m_menu(new QMenu(this))
    , m_drop(new TDropLink(this))
{
    setObjectName(QStringLiteral("AttachEditor"));
    m_model->setHorizontalHeaderLabels({QStringLiteral("文件"), QStringLiteral("类型")});

    m_stack->setObjectName(QStringLiteral("lvAttach"));
    m_report->setModel(m_model);
    m_report->setRootIsDecorated(false);
    m_report->setUniformRowHeights(true);
    m_report->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_report->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_report->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_report->setIconSize(QSize(16, 16));
    m_report->setAllColumnsShowFocus(true);
    m_report->header()->setStretchLastSection(false);
    m_report->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_report->header()->setSectionResizeMode(1, QHeaderView::Interactive);
    m_report->header()->resizeSection(1, 190);

    m_icons->setModel(m_model);
    // With one selection model for both views, the selection survives a switch between them, and
    // the code below can ask m_report whichever view is showing. The model must be set on the view
    // before this call.
    m_icons->setSelectionModel(m_report->selectionModel());
    m_icons->setViewMode(QListView::IconMode);
    m_icons->setIconSize(QSize(32, 32));
    m_icons->setGridSize(QSize(96, 72));
    m_icons->setWordWrap(true);
    m_icons->setResizeMode(QListView::Adjust);
    m_icons->setMovement(QListView::Static);
    m_icons->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_icons->setEditTriggers(QAbstractItemView::NoEditTriggers);

    m_stack->addWidget(m_report);
    m_stack->addWidget(m_icons);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);

    for (QAbstractItemView *view : {static_cast<QAbstractItemView *>(m_report), static_cast<QAbstractItemView *>(m_icons)}) {
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(view, &QWidget::customContextMenuRequested, this,
                [this, view](const QPoint &pos) { showContextMenu(pos, view); });
        // A double click can leave the row deselected, for example with Ctrl held, so the command
        // runs only if some row is still selected.
        connect(view, &QAbstractItemView::doubleClicked, this, [this] {
            if (currentRow() >= 0)
                mniOpenAttachClick();
        });
        // The delegate commits an edit before it closes the editor, so the new name has been
        // handled by the time finishRename locks the rows again. An abandoned edit closes the
        // editor as well and is locked the same way.
        connect(view->itemDelegate(), &QAbstractItemDelegate::closeEditor, this, &TAttachEditor::finishRename);
    }
    // This signal also fires for changes made by code. m_applyingRename keeps the updates inside
    // lvAttachEdited from calling it again; a mere change of the editable flag arrives there with
    // an unchanged name and ends early.
    connect(m_model, &QStandardItemModel::itemChanged, this, [this](QStandardItem *item) {
        if (!m_applyingRename && item->column() == 0)
            lvAttachEdited(item->row(), item->text());
    });
    connect(m_report->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TAttachEditor::updateCommands);
    connect(m_report->selectionModel(), &QItemSelectionModel::currentChanged, this, &TAttachEditor::updateCommands);

    // The menu's commands, with shortcuts that work while the list has the focus.
    struct Command
    {
        const char *name;
        const char *caption;
        QKeySequence shortcut;
        void (TAttachEditor::*run)();
    };
    // The object names are what updateCommands looks up, so a renamed entry would no longer be
    // enabled or disabled. An entry with a null name becomes a separator.
    const Command commands[] = {
        {"mniNewAttach", "添加", QKeySequence(Qt::CTRL | Qt::Key_A), &TAttachEditor::mniNewAttachClick},
        {"mniNewAttachFolder", "添加文件夹", QKeySequence(Qt::CTRL | Qt::Key_L), &TAttachEditor::mniNewAttachFolderClick},
        {"mniOpenAttach", "打开", QKeySequence(Qt::CTRL | Qt::Key_O), &TAttachEditor::mniOpenAttachClick},
        {"mniDeleteAttach", "删除  ", QKeySequence(Qt::Key_Delete), &TAttachEditor::mniDeleteAttachClick},
        {"mniOutAttach", "导出", QKeySequence(Qt::CTRL | Qt::Key_U), &TAttachEditor::mniOutAttachClick},
        {nullptr, nullptr, QKeySequence(), nullptr},
        {"mniRename", "重命名", QKeySequence(Qt::Key_F2), &TAttachEditor::mniRenameClick},
    };
    for (const Command &command : commands) {
        if (!command.name) {
            m_menu->addSeparator();
            continue;
        }
        QAction *action = m_menu->addAction(QString::fromUtf8(command.caption));
        action->setObjectName(QString::fromLatin1(command.name));
        action->setShortcut(command.shortcut);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // A shortcut needs its action on a widget that is in use, and the menu is mostly hidden.
        // Adding the action to the editor too makes the key work while the focus is on the editor
        // or inside it.
        addAction(action);
        connect(action, &QAction::triggered, this, command.run);
    }
    QMenu *viewMenu = m_menu->addMenu(QStringLiteral("视图"));
    viewMenu->menuAction()->setObjectName(QStringLiteral("mniN1"));
    auto *views = new QActionGroup(this);
    QAction *large = viewMenu->addAction(QStringLiteral("大图标"));
    large->setObjectName(QStringLiteral("mniLargeIcon"));
    QAction *small = viewMenu->addAction(QStringLiteral("小图标"));
    small->setObjectName(QStringLiteral("mniSmallIcon"));
    for (QAction *action : {large, small}) {
        action->setCheckable(true);
        views->addAction(action);
    }
    small->setChecked(true);
    // These listen to triggered, not toggled. setIconView checks the matching action itself, and
    // setChecked does not emit triggered, so the two do not call each other in a circle.
    connect(large, &QAction::triggered, this, [this] { setIconView(true); });
    connect(small, &QAction::triggered, this, [this] { setIconView(false); });
    QAction *viewFolder = m_menu->addAction(QStringLiteral("查看目录"));
    viewFolder->setObjectName(QStringLiteral("mniViewFolder"));
    connect(viewFolder, &QAction::triggered, this, &TAttachEditor::mniViewFolderClick);
    connect(m_menu, &QMenu::aboutToShow, this, &TAttachEditor::updateCommands);

    // The stack encloses both views, so a drop is accepted in either one.
    m_drop->setControl(m_stack);
    m_drop->setActive(true);
    m_drop->setOnDropFile([this](TDropLink *sender, const QString &rootPath, const QStringList &files,
                                 const QStringList &originFiles) {
        drplnkFileDropFile(sender, rootPath, files, originFiles);
    });
    updateCommands();
}

// Defined here because destroying m_manager needs the complete TAttachManager type.
TAttachEditor::~TAttachEditor() = default;

// ---- Set-up and the list ----

IDataInterface *TAttachEditor::data() const
{
    // An interface set on this editor wins over the application's. The result can be null when
    // neither exists, which the loading and folder methods below allow for.
    return m_data ? m_data : LumaroApplication::dataInterface();
}

TAttachManager *TAttachEditor::attachManager()
{
    // Created on first use, and m_services is read at that moment. CanClose tests m_manager
    // directly, so that asking to close does not create a manager.
    if (!m_manager)
        m_manager = std::make_unique<TAttachManager>(this, m_services);
    return m_manager.get();
}

// Changes the item that new attachments belong to without touching the rows shown; LoadAttachments
// refreshes those.
void TAttachEditor::SetForeignID(const QString &id)
{
    m_foreignId = id;
    attachManager();
}

void TAttachEditor::LoadAttachments(const QString &id)
{
    // An empty id means a reload for the current item. The old rows go first, so without a data
    // interface the list ends up empty rather than showing another item's attachments.
    if (!id.isEmpty())
        m_foreignId = id;
    m_model->removeRows(0, m_model->rowCount());
    TDynAttach list;
    if (IDataInterface *dm = data())
        dm->GetAttachs(list, m_foreignId);
    for (const TAttach &attach : std::as_const(list))
        appendRow(attach);
    updateCommands();
}

void TAttachEditor::appendRow(const TAttach &attach)
{
    // The row shows the bare name, while the stored name, which can contain a path, goes into
    // FileNameRole and the tooltip. Commands must take the name from the role, not from the text.
    const QString caption = AttachFiles::bareName(attach.FileName);
    QIcon icon;
    icon.addPixmap(GetShellFileIcon(caption, true).pixmap(16, 16));
    icon.addPixmap(GetShellFileIcon(caption, false).pixmap(32, 32));
    auto *name = new QStandardItem(icon, caption);
    name->setEditable(false);
    name->setData(attach.AttachID, AttachIdRole);
    name->setData(attach.ForeignID, ForeignIdRole);
    name->setData(attach.FileName, FileNameRole);
    name->setData(int(attach.AttachLink), AttachLinkRole);
    name->setToolTip(attach.FileName);
    // The kind is an unsigned byte and cannot hold -1, so the unchosen kind is turned into that
    // index explicitly.
    auto *kind = new QStandardItem(
        AttachLinkCaptions[attach.AttachLink == AttachLink::kNotChosen ? -1 : int(attach.AttachLink)]);
    kind->setEditable(false);
    m_model->appendRow({name, kind});
}

int TAttachEditor::count() const
{
    return m_model->rowCount();
}

TAttach TAttachEditor::attachAt(int row) const
{
    TAttach attach;
    // A row outside the list has no item, so the caller gets a default record. Just these four
    // fields travel through the model; others keep their defaults.
    const QStandardItem *item = m_model->item(row, 0);
    if (!item)
        return attach;
    attach.AttachID = item->data(AttachIdRole).toString();
    attach.ForeignID = item->data(ForeignIdRole).toString();
    attach.FileName = item->data(FileNameRole).toString();
    attach.AttachLink = quint8(item->data(AttachLinkRole).toInt());
    return attach;
}

QString TAttachEditor::captionAt(int row) const
{
    const QStandardItem *item = m_model->item(row, 0);
    return item ? item->text() : QString();
}

QString TAttachEditor::kindCaptionAt(int row) const
{
    const QStandardItem *item = m_model->item(row, 1);
    return item ? item->text() : QString();
}

void TAttachEditor::selectRows(const QList<int> &rows)
{
    QItemSelectionModel *selection = m_report->selectionModel();
    selection->clearSelection();
    for (int row : rows)
        selection->select(m_model->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // NoUpdate moves the current row without altering the selection made above. The first row in
    // the caller's order becomes current, not the topmost one.
    if (!rows.isEmpty())
        selection->setCurrentIndex(m_model->index(rows.constFirst(), 0), QItemSelectionModel::NoUpdate);
    updateCommands();
}

QList<int> TAttachEditor::selectedRows() const
{
    QList<int> rows;
    for (const QModelIndex &index : m_report->selectionModel()->selectedRows())
        rows << index.row();
    // The selection model promises no order. mniDeleteAttachClick depends on ascending rows, as it
    // walks them backwards.
    std::sort(rows.begin(), rows.end());
    return rows;
}

int TAttachEditor::currentRow() const
{
    const QItemSelectionModel *selection = m_report->selectionModel();
    const QModelIndex current = selection->currentIndex();
    // The current row counts only while it is selected; otherwise the topmost selected row stands
    // in. With rows 2 and 4 selected and row 3 current the result is 2, and with nothing selected
    // it is -1.
    if (current.isValid() && selection->isRowSelected(current.row()))
        return current.row();
    const QList<int> rows = selectedRows();
    return rows.isEmpty() ? -1 : rows.constFirst();
}

int TAttachEditor::rowOfId(const QString &id) const
{
    // Ids are compared without regard to case, in line with the lower-case keys of m_openCaptions
    // and m_databaseCopies.
    for (int row = 0; row < m_model->rowCount(); ++row)
        if (m_model->item(row, 0)->data(AttachIdRole).toString().compare(id, Qt::CaseInsensitive) == 0)
            return row;
    return -1;
}

bool TAttachEditor::isIconView() const
{
    return m_stack->currentWidget() == m_icons;
}

void TAttachEditor::setIconView(bool iconView)
{
    m_stack->setCurrentWidget(iconView ? static_cast<QWidget *>(m_icons) : m_report);
    if (auto *action = m_menu->findChild<QAction *>(iconView ? QStringLiteral("mniLargeIcon") : QStringLiteral("mniSmallIcon")))
        action->setChecked(true);
}

QWidget *TAttachEditor::lvAttach() const
{
    return m_stack;
}

void TAttachEditor::updateCommands()
{
    const int row = currentRow();
    const bool selected = row >= 0;
    const quint8 kind = selected ? attachAt(row).AttachLink : AttachLink::kNotChosen;
    // Links and both copy kinds have a file of their own to show in a folder. A database
    // attachment has none, but is the one kind whose name can be edited here.
    const bool onDisk = selected && (kind == AttachLink::kLink || isCopyKind(kind));
    const auto enable = [this](const char *name, bool on) {
        if (auto *action = findChild<QAction *>(QString::fromLatin1(name)))
            action->setEnabled(on);
    };
    enable("mniOpenAttach", selected);
    enable("mniDeleteAttach", selected);
    enable("mniOutAttach", selected);
    enable("mniRename", selected && kind == AttachLink::kInDatabase);
    enable("mniViewFolder", onDisk);
}

void TAttachEditor::showContextMenu(const QPoint &pos, QWidget *view)
{
    auto *itemView = static_cast<QAbstractItemView *>(view);
    m_menu->popup(itemView->viewport()->mapToGlobal(pos));
}

// ---- Files ----

QString TAttachEditor::dataFolder() const
{
    QString folder;
    if (IDataInterface *dm = data())
        dm->GetDataFolder(folder);
    return folder;
}

QString TAttachEditor::attachFolder() const
{
    // Empty without a data folder, otherwise ending in a slash, so callers append file names
    // directly. The folder need not exist yet; ensureAttachFolder creates it.
    const QString folder = dataFolder();
    return folder.isEmpty() ? QString() : withSlash(AttachFiles::filesFolder(folder));
}

QString TAttachEditor::fileOf(const TAttach &attach) const
{
    // An empty result means that the record leads to no usable path. Existence is not checked
    // here, so opening and exporting test for a regular file themselves.
    const QString path = AttachFiles::filePath(dataFolder(), attach);
    if (path.isEmpty() || !isCopyKind(attach.AttachLink))
        return path;
    // A copy never leads out of the attachment folder, not through a link either.
    return DataFolders::isSameOrInside(path, attachFolder()) ? path : QString();
}

bool TAttachEditor::ensureAttachFolder()
{
    const QString folder = attachFolder();
    if (folder.isEmpty()) {
        info(QStringLiteral("没有打开帐户,不能拷贝附件"));
        return false;
    }
    if (!DataFolders::makeFolder(folder)) {
        info(QStringLiteral("无法创建附件文件夹%1").arg(folder));
        return false;
    }
    return true;
}

bool TAttachEditor::chooseSubFolder(QString &folder)
{
    if (!ensureAttachFolder())
        return false;
    const QString root = attachFolder();
    QString chosen;
    // The chosen folder must exist and lie inside the attachment folder, since storedName keeps a
    // path relative to that root. On a cancel the caller's folder stays unchanged.
    if (!SelectFolder(chosen, QStringLiteral("请选择附件存放路径"), root, [root](const QString &path) {
            return QFileInfo(path).isDir() && DataFolders::isSameOrInside(path, root);
        }))
        return false;
    folder = withSlash(chosen);
    return true;
}

QString TAttachEditor::storedName(const QString &target, quint8 kind) const
{
    // With an attachment folder /d/files/ and a target /d/files/plans/a.pdf, an account copy is
    // stored as "a.pdf" and a files-folder copy as "plans/a.pdf". Other kinds keep the target as
    // given.
    if (kind == AttachLink::kAccountCopy)
        return QFileInfo(target).fileName();
    if (kind == AttachLink::kFilesFolderCopy)
        return QDir(attachFolder()).relativeFilePath(target);
    return target;
}

QString TAttachEditor::databaseCopy(const TAttach &attach, const QString &caption)
{
    // The stored name becomes part of a path below, so it is reduced to a bare file name first.
    // Every failure returns an empty path.
    const QString name = AttachFiles::bareName(attach.FileName);
    if (name.isEmpty()) {
        info(QStringLiteral("附件[%1]的文件名无效").arg(caption));
        return QString();
    }
    // A folder of its own per opening: two attachments of the same name can be open at once.
    QTemporaryDir folder(TempFiles::folder() + QStringLiteral("/attach-XXXXXX"));
    if (!folder.isValid()) {
        info(QStringLiteral("附件[%1]打开失败").arg(caption));
        return QString();
    }
    const QString path = folder.filePath(name);
    if (!data()->SaveAttachToFile(attach.AttachID, path))
        return QString();
    // Until here the temporary folder deletes itself on return, which cleans up after a failed
    // save. From now on the opened program needs the file, so it has to outlive this object.
    folder.setAutoRemove(false);
    return path;
}

void TAttachEditor::removeDatabaseCopy(const QString &id)
{
    // Attachments that were not copied out of the database have no entry, so calling this for a
    // link or a copy leaves its file alone.
    const QString path = m_databaseCopies.take(id.toLower());
    if (path.isEmpty())
        return;
    QFile::remove(path);
    // rmdir removes an empty folder only, so anything else a program has put there is kept.
    QDir().rmdir(QFileInfo(path).path());
}

// ---- Adding ----

bool TAttachEditor::AddAttachment(const QString &source, const QString &target, quint8 kind)
{
    if (kind == AttachLink::kNotChosen)
        return false;
    // Links and database attachments skip this block: nothing is copied here, and target is the
    // source path itself.
    if (isCopyKind(kind)) {
        if (!ForceFileDirectories(target)) {
            info(QStringLiteral("拷贝附件[%1]失败, 无法创建文件夹%2").arg(source, QFileInfo(target).path()));
            return false;
        }
        const bool exists = QFileInfo::exists(target);
        // A missing target is copied without asking. A target that is the source itself needs no
        // copy, and a different file is replaced only on a yes. After a no, the record is still
        // added and refers to the file already there.
        const bool copy = !exists
                          || (!sameFile(source, target)
                              && question(QStringLiteral("[%1]在帐户路径下已经存在，是否替换？").arg(target), true));
        QString error;
        if (copy && !copyReplacing(source, target, error)) {
            info(QStringLiteral("拷贝附件[%1]失败, %2").arg(source, error));
            return false;
        }
        // Only a file that this call brought into being is noted, never one that was there before,
        // whether replaced or kept.
        if (!exists)
            AttachCopyJournal::noteCreated(target);
    }
    IDataInterface *dm = data();
    TAttach attach;
    dm->InitAttach(attach);
    attach.ForeignID = m_foreignId;
    // The record gets the short form of the path. It is saved before the row is appended, so a
    // failed save adds nothing to the list.
    attach.FileName = storedName(target, kind);
    attach.AttachLink = kind;
    QString error;
    if (!dm->SaveAttach(attach, error)) {
        info(error);
        return false;
    }
    // The list shows the name as the store keeps it (a database attachment's bare name).
    attach.FileName = AttachFiles::storedName(kind, attach.FileName);
    appendRow(attach);
    return true;
}

void TAttachEditor::AddFiles(const QStringList &files, quint8 kind)
{
    QString folder;
    // The destination is settled once, before the loop. An account copy goes to the attachment
    // folder itself, a files-folder copy to a subfolder the user picks; the other kinds leave
    // folder empty and use the file's own path.
    if (kind == AttachLink::kAccountCopy) {
        if (!ensureAttachFolder())
            return;
        folder = attachFolder();
    } else if (kind == AttachLink::kFilesFolderCopy && !chooseSubFolder(folder)) {
        return;
    }
    WaitCursor wait;
    ProgressRun progress(int(files.size()), this);
    // The result of each file is ignored on purpose of the loop: AddAttachment shows its own
    // message, and the remaining files are still tried.
    for (const QString &file : files) {
        AddAttachment(file, isCopyKind(kind) ? folder + QFileInfo(file).fileName() : file, kind);
        TFmProgress::StepProgress(1);
    }
    updateCommands();
}

void TAttachEditor::addFolderAsCopies(const QString &folder, const QString &target)
{
    // A trailing slash would make fileName() empty and lose the folder's name, so the path is
    // cleaned first.
    const QString clean = QDir::cleanPath(folder);
    const QString name = QFileInfo(clean).fileName();
    QStringList files;
    FindFiles(files, clean, QStringLiteral("*.*"), true);
    WaitCursor wait;
    ProgressRun progress(int(files.size()), this);
    for (const QString &file : std::as_const(files)) {
        // For folder /home/docs and file /home/docs/a/b.txt the relative path is "a/b.txt", and
        // the copy lands in target + "docs/a/b.txt". The kind is the files-folder one because its
        // stored name keeps the subfolders; an account copy would store just "b.txt".
        const QString relative = QDir(clean).relativeFilePath(file);
        AddAttachment(file, target + name + QLatin1Char('/') + relative, AttachLink::kFilesFolderCopy);
        TFmProgress::StepProgress(1);
    }
}

QStringList TAttachEditor::chooseAttachFiles()
{
    return FileDialogs::openFiles(window(), QString(), QStringLiteral("所有文件(*)"));
}

quint8 TAttachEditor::chooseAttachLink()
{
    return ExecuteAttachLink(window());
}

void TAttachEditor::mniNewAttachClick()
{
    const QStringList files = chooseAttachFiles();
    if (files.isEmpty())
        return;
    QCoreApplication::processEvents(); // the file dialog disappears first
    const quint8 kind = chooseAttachLink();
    if (kind == kCancelled)
        return;
    AddFiles(files, kind);
}

void TAttachEditor::mniNewAttachFolderClick()
{
    QString folder;
    if (!SelectFolder(folder, QStringLiteral("选择路径")))
        return;
    QStringList files;
    {
        // The wait cursor covers the search alone and is gone before the question about the kind
        // appears.
        WaitCursor wait;
        FindFiles(files, folder, QStringLiteral("*.*"), true);
    }
    // Passes both views of the choice: the files found inside for links and database attachments,
    // the folder itself for copies.
    addEntries(files, {folder});
}

void TAttachEditor::drplnkFileDropFile(TDropLink *, const QString &, const QStringList &files,
                                       const QStringList &originFiles)
{
    addEntries(files, originFiles);
}

void TAttachEditor::addEntries(const QStringList &files, const QStringList &entries)
{
    const quint8 kind = chooseAttachLink();
    if (kind == kCancelled)
        return;
    // Links and database attachments have no folder structure to keep, so the flat file list is
    // enough. The copy kinds work on entries instead, where a folder is still one entry.
    if (!isCopyKind(kind)) {
        AddFiles(files, kind);
        return;
    }
    QString target = attachFolder();
    // An account copy keeps the attachment folder as its target and just makes sure that it
    // exists. For the other copy kind chooseSubFolder overwrites target with the user's choice.
    if (kind == AttachLink::kAccountCopy ? !ensureAttachFolder() : !chooseSubFolder(target))
        return;
    // A folder keeps its own name and its structure below the target, whichever copy kind was chosen.
    for (const QString &entry : entries) {
        if (QFileInfo(entry).isDir())
            addFolderAsCopies(entry, target);
        else
            AddAttachment(entry, target + QFileInfo(entry).fileName(), kind);
    }
    updateCommands();
}

// ---- Opening and the end of a watch ----

void TAttachEditor::mniOpenAttachClick()
{
    const int row = currentRow();
    if (row < 0)
        return;
    const TAttach attach = attachAt(row);
    const QString caption = captionAt(row);
    TAttachManager *manager = attachManager();
    // The manager watches one file per attachment id. Refusing a second opening also keeps the
    // entry in m_databaseCopies from being replaced while its copy is in use.
    if (manager->IsOpen(attach.AttachID)) {
        info(QStringLiteral("附件[%1]已经打开").arg(caption));
        return;
    }
    const bool inDatabase = attach.AttachLink == AttachLink::kInDatabase;
    QString file;
    {
        WaitCursor wait;
        file = inDatabase ? databaseCopy(attach, caption) : fileOf(attach);
    }
    // No message is needed here for an invalid name or a failed temporary folder, as databaseCopy
    // has already shown it.
    if (inDatabase && file.isEmpty())
        return;
    if (!inDatabase && (file.isEmpty() || !QFileInfo(file).isFile())) {
        info(QStringLiteral("%1文件不存在").arg(file.isEmpty() ? attach.FileName : file));
        return;
    }
    // Entered before the checks below, because removeDatabaseCopy finds the file through this map.
    if (inDatabase)
        m_databaseCopies.insert(attach.AttachID.toLower(), file);
    // Programs and scripts are not started; the user is offered an export instead. The temporary
    // copy goes first, since exportRows fetches the contents anew.
    if (AttachLauncher::isRefused(file)) {
        removeDatabaseCopy(attach.AttachID);
        if (question(QStringLiteral("附件[%1]是程序或脚本,为了安全不能直接打开。是否导出?").arg(caption), false))
            exportRows({row});
        return;
    }
    QString error;
    if (!manager->Open(attach.AttachID, file, error)) {
        removeDatabaseCopy(attach.AttachID);
        info(QStringLiteral("附件[%1]打开失败").arg(caption));
        return;
    }
    // Kept apart from the list, which may be reloaded for another item while the file is open.
    // WMAttachClosed and CanClose can then still name the attachment.
    m_openCaptions.insert(attach.AttachID.toLower(), caption);
}

void TAttachEditor::WMAttachClosed(const QString &id, const QString &fileName)
{
    const int row = rowOfId(id);
    // A database attachment opened before the list was loaded for another item still goes back.
    const bool inDatabase = m_databaseCopies.contains(id.toLower())
                            || (row >= 0 && attachAt(row).AttachLink == AttachLink::kInDatabase);
    if (inDatabase) {
        // The row's caption is preferred, as it reflects a rename made since the opening. The
        // remembered one serves when the row is no longer listed.
        const QString caption = row >= 0 ? captionAt(row) : m_openCaptions.value(id.toLower());
        ForceForegroundWindow(window());
        if (question(QStringLiteral("[%1]附件已经打开了,是否保存修改到数据库中,如果没有修改,请点[否]").arg(caption),
                     true)) {
            TAttach attach;
            // Reads the record again by id instead of using the row, which may be missing or
            // belong to an older state. If it is no longer a database attachment, nothing is
            // saved.
            data()->GetAttach(id, attach);
            QString error;
            if (attach.AttachLink != AttachLink::kInDatabase) {
                error = QStringLiteral("附件已不存在");
            } else {
                // FileName carries the path of the edited copy into the save, not the name shown
                // in the list.
                attach.FileName = fileName;
                data()->SaveAttach(attach, error);
            }
            if (!error.isEmpty())
                info(QStringLiteral("新增失败，下列信息供参考:%1\n%2").arg(error, fileName));
        }
    }
    // Done for every kind and after either answer, even if saving failed; otherwise the manager
    // would go on treating the attachment as open and CanClose would keep asking.
    attachManager()->Closed(id);
    m_openCaptions.remove(id.toLower());
    // The copy stays in the private temporary folder until the program ends:
    // a program that is in fact still at work can save it once more.
    m_databaseCopies.remove(id.toLower());
}

bool TAttachEditor::event(QEvent *event)
{
    // The message arrives as an event, with the attachment id in wParam and the file path in
    // lParam. Other events, including other suite messages, take the normal way.
    if (auto *message = dynamic_cast<SuiteEvent *>(event); message && message->message() == WM_ATTACH_CLOSED) {
        WMAttachClosed(message->wParam().toString(), message->lParam().toString());
        return true;
    }
    return QWidget::event(event);
}

bool TAttachEditor::CanClose()
{
    if (!m_manager)
        return true;
    QStringList ids;
    QString names;
    // Collects the open attachments in two passes: first those in the list, then those opened
    // before a reload. The second pass skips ids that have a row, so no attachment is named twice.
    for (int row = 0; row < count(); ++row) {
        const QString id = attachAt(row).AttachID;
        if (m_manager->IsOpen(id)) {
            ids << id;
            names += QLatin1Char('[') + captionAt(row) + QLatin1Char(']');
        }
    }
    for (auto it = m_openCaptions.cbegin(); it != m_openCaptions.cend(); ++it) {
        if (rowOfId(it.key()) < 0 && m_manager->IsOpen(it.key())) {
            ids << it.key();
            names += QLatin1Char('[') + it.value() + QLatin1Char(']');
        }
    }
    if (ids.isEmpty())
        return true;
    // The system cannot always tell that a program has let go of a file; the
    // user's word ends the wait, so that the editor never stays open for good.
    if (!question(QStringLiteral("%1附件被打开,请先关闭附件。\n如果已经关闭了打开附件的程序,请点[是]结束等待。").arg(names),
                  false))
        return false;
    // Works on the collected ids rather than on m_openCaptions, because WMAttachClosed removes
    // entries from that map.
    for (const QString &id : std::as_const(ids))
        m_manager->CloseByHand(id);
    // Asks the manager again after all have been closed by hand; one attachment that still counts
    // as open keeps the editor from closing.
    for (const QString &id : std::as_const(ids))
        if (m_manager->IsOpen(id))
            return false;
    return true;
}

// ---- Deleting, exporting, renaming ----

void TAttachEditor::mniDeleteAttachClick()
{
    if (!question(QStringLiteral("是否删除选中的信息"), false))
        return;
    const QList<int> rows = selectedRows();
    if (rows.isEmpty()) {
        info(QStringLiteral("请选择你要删除的信息"));
        return;
    }
    // Checks the whole selection before anything is deleted, so one open attachment stops the
    // command with all rows intact.
    for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
        if (attachManager()->IsOpen(attachAt(*it).AttachID)) {
            info(QStringLiteral("附件[%1]正在编辑，不能删除").arg(captionAt(*it)));
            return;
        }
    }
    WaitCursor wait;
    // Goes from the bottom up so that the remaining row numbers stay valid: with rows 1 and 3,
    // removing 3 first leaves 1 where it was. A failed deletion keeps its row and the loop carries
    // on.
    for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
        QString error;
        if (data()->DeleteAttach(attachAt(*it).AttachID, error))
            m_model->removeRow(*it);
        else
            info(QStringLiteral("删除附件[%1]失败, %2").arg(captionAt(*it), error));
    }
    updateCommands();
}

void TAttachEditor::mniOutAttachClick()
{
    const QList<int> rows = selectedRows();
    if (rows.isEmpty()) {
        info(QStringLiteral("请选择你要导出的附件"));
        return;
    }
    exportRows(rows);
}

void TAttachEditor::exportRows(const QList<int> &rows)
{
    QString folder;
    if (!SelectFolder(folder, QStringLiteral("请选择附件存放路径")))
        return;
    // A row that cannot be exported is reported or skipped with continue, so the others still get
    // their turn.
    for (int row : rows) {
        const TAttach attach = attachAt(row);
        const QString caption = captionAt(row);
        const bool inDatabase = attach.AttachLink == AttachLink::kInDatabase;
        QString source;
        QString name;
        if (inDatabase) {
            // A database attachment has no source file; its stored name is reduced to a bare file
            // name before it is joined to the chosen folder.
            name = AttachFiles::bareName(attach.FileName);
            if (name.isEmpty()) {
                info(QStringLiteral("附件[%1]的文件名无效").arg(caption));
                continue;
            }
        } else {
            source = fileOf(attach);
            if (source.isEmpty() || !QFileInfo(source).isFile()) {
                info(QStringLiteral("%1文件不存在").arg(source.isEmpty() ? attach.FileName : source));
                continue;
            }
            name = QFileInfo(source).fileName();
        }
        const QString target = folder + name;
        // Exporting a file onto itself has nothing to do, and skipping it here avoids a pointless
        // question about replacing it.
        if (!inDatabase && sameFile(source, target))
            continue;
        if (QFileInfo::exists(target) && !question(QStringLiteral("[%1]已经存在，是否替换？").arg(target), false))
            continue;
        bool ok = false;
        if (inDatabase) {
            // Written beside the target first, so that a failed write leaves the old file as it was.
            const QString part = TempFiles::createUniqueIn(folder, QStringLiteral(".~"), QStringLiteral(".part"));
            // The part file is in the target's own folder, so the rename stays on one file system.
            // If the save or the rename fails, the part file is removed below.
            ok = !part.isEmpty() && data()->SaveAttachToFile(attach.AttachID, part)
                 && std::rename(QFile::encodeName(part).constData(), QFile::encodeName(target).constData()) == 0;
            if (!ok && !part.isEmpty())
                QFile::remove(part);
        } else {
            QString error;
            ok = copyReplacing(source, target, error);
        }
        if (!ok)
            info(QStringLiteral("导出附件[%1]失败").arg(caption));
    }
}

void TAttachEditor::mniRenameClick()
{
    const int row = currentRow();
    if (row < 0 || attachAt(row).AttachLink != AttachLink::kInDatabase)
        return;
    // Rows are normally locked and the views have no edit triggers, so this command is the way
    // into an edit. The flag must be set before edit(), which refuses an item that is not
    // editable.
    m_model->item(row, 0)->setEditable(true);
    QAbstractItemView *view = isIconView() ? static_cast<QAbstractItemView *>(m_icons) : m_report;
    view->setCurrentIndex(m_model->index(row, 0));
    view->edit(m_model->index(row, 0));
}

void TAttachEditor::lvAttachEdited(int row, const QString &newCaption)
{
    QStandardItem *item = m_model->item(row, 0);
    if (!item)
        return;
    const TAttach attach = attachAt(row);
    // The item's text already holds the user's input, so the old name has to come from the stored
    // record.
    const QString oldCaption = AttachFiles::bareName(attach.FileName);
    const QString name = newCaption.trimmed();
    // Sets the text with the guard raised, as the change would otherwise re-enter this method
    // through itemChanged.
    const auto showCaption = [this, item](const QString &caption) {
        m_applyingRename = true;
        item->setText(caption);
        m_applyingRename = false;
    };
    // Also covers input that differs by outer spaces only: " a.txt " is trimmed to "a.txt",
    // nothing is sent to the database and the display is tidied.
    if (name == oldCaption) {
        showCaption(oldCaption);
        return;
    }
    // The new name is a bare file name: it becomes part of paths when the file is opened or exported.
    if (name.isEmpty() || AttachFiles::bareName(name) != name) {
        showCaption(oldCaption);
        info(QStringLiteral("附件名称[%1]无效").arg(newCaption));
        return;
    }
    QString error;
    bool renamed = false;
    {
        WaitCursor wait;
        renamed = data()->RenameAttach(attach.AttachID, name, error);
    }
    if (!renamed) {
        showCaption(oldCaption);
        info(QStringLiteral("重命名附件[%1]失败, %2").arg(oldCaption, error));
        return;
    }
    // Text, stored name and tooltip change together after the database has accepted the name. Each
    // change can fire itemChanged, so the guard spans all three.
    m_applyingRename = true;
    item->setText(name);
    item->setData(name, FileNameRole);
    item->setToolTip(name);
    m_applyingRename = false;
}

void TAttachEditor::finishRename()
{
    // closeEditor names the editor widget, not the row, so every row is locked again.
    for (int row = 0; row < m_model->rowCount(); ++row)
        m_model->item(row, 0)->setEditable(false);
}

void TAttachEditor::mniViewFolderClick()
{
    const int row = currentRow();
    if (row < 0)
        return;
    const TAttach attach = attachAt(row);
    // Repeats the condition by which updateCommands enables the command, so a direct call on a
    // database attachment does nothing.
    if (attach.AttachLink != AttachLink::kLink && !isCopyKind(attach.AttachLink))
        return;
    const QString file = fileOf(attach);
    if (file.isEmpty() || !ShowInExplorer(file))
        info(QStringLiteral("%1文件不存在").arg(file.isEmpty() ? attach.FileName : file));
}

// ---- Boxes ----

void TAttachEditor::info(const QString &text)
{
    // Boxes can appear in the middle of a copy or delete loop that shows a wait cursor. Override
    // cursors stack, so the arrow covers the earlier one and the restore brings it back; the two
    // calls must stay paired.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    LumaroApplication::messages().info(this, text);
    QApplication::restoreOverrideCursor();
}

bool TAttachEditor::question(const QString &text, bool defaultYes)
{
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    // defaultYes picks the preselected answer. Deleting, replacing an exported file and ending a
    // wait pass false, while saving an edited copy back passes true.
    const bool yes = LumaroApplication::messages().question(this, text, MessageService::kCaption, defaultYes);
    QApplication::restoreOverrideCursor();
    return yes;
}
