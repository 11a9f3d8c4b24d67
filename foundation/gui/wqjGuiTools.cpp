/*
 * Shows boxes and folder browsers through the application's message service and gives small
 * helpers for windows, editors, fonts and icons. Each box builds or forwards a request whose owner
 * is looked up at the moment of the call, and the folder routines add a test that decides which
 * folders may be chosen. Folder results are cleaned and written back to the caller only on
 * success. Rounded editors keep their shape through an event filter that lives as a child of the
 * editor.
 */
#include "wqjGuiTools.h"

#include "AppFolders.h"
#include "LumaroApplication.h"
#include "MessageService.h"
#include "wqjTools.h"

#include <QAbstractScrollArea>
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMimeDatabase>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QTextEdit>
#include <QWindow>

namespace {

// Cleaned paths have no trailing slash except the root, so "/data" becomes "/data/" while "/"
// stays as it is and is not doubled.
QString withTrailingSlash(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// A modal dialog comes first because it blocks the other windows, and a box owned by one of those
// could end up behind it. The main window serves when none of the application's windows is active,
// for instance while another program has the focus.
QWidget *activeOwner()
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget *active = QApplication::activeWindow())
        return active;
    return LumaroApplication::mainWindow();
}

// Keeps the rounded shape of SetRoundEditRegion when the editor is resized.
class RoundRegion : public QObject
{
public:
    // The object name by which SetRoundEditRegion finds out that a widget already has its filter.
    static constexpr const char *kName = "lumaroRoundRegion";

    // The widget is the parent, so the filter is destroyed with it. The shape is applied at once
    // because a widget that already has its final size may get no further resize event.
    explicit RoundRegion(QWidget *widget)
        : QObject(widget)
    {
        setObjectName(QLatin1String(kName));
        apply(widget);
        widget->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // When the event arrives the widget already has its new size, so rect() can be used. The
        // event is passed on afterwards, as the editor needs it for its own layout.
        if (event->type() == QEvent::Resize)
            apply(static_cast<QWidget *>(watched));
        return QObject::eventFilter(watched, event);
    }

    static void apply(QWidget *widget)
    {
        QPainterPath path;
        path.addRoundedRect(QRectF(widget->rect()), 10, 10);
        // A mask works in whole pixels, hence the integer polygon. The corners cut off are neither
        // painted nor do they take mouse clicks.
        widget->setMask(QRegion(path.toFillPolygon().toPolygon()));
    }
};

} // namespace

bool ShowQuestionBox(const QString &text, const QString &caption, bool defaultYes)
{
    return LumaroApplication::messages().question(activeOwner(), text, caption, defaultYes);
}

QMessageBox::StandardButton ShowInfoBox(const QString &text, const QString &caption)
{
    return ShowMessageBox(text, caption, QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok);
}

QMessageBox::StandardButton ShowErrorBox(const QString &text)
{
    return ShowMessageBox(text, QStringLiteral("错误"), QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok);
}

QMessageBox::StandardButton ShowMessageBox(const QString &text, const QString &caption, QMessageBox::Icon icon,
                                           QMessageBox::StandardButtons buttons,
                                           QMessageBox::StandardButton defaultButton)
{
    return LumaroApplication::messages().showBox(
        MessageRequest::box(activeOwner(), icon, caption, text, buttons, defaultButton));
}

bool ShowInputBox(const QString &caption, const QString &prompt, const QString &defaultValue, QString &value)
{
    // Clearing comes before the service is asked, so a cancelled box can't leave the caller's
    // earlier text. defaultValue is read after this and must not refer to the same string as
    // value.
    value.clear();
    MessageRequest request;
    request.kind = MessageRequest::Input;
    request.owner = activeOwner();
    request.caption = caption;
    request.text = prompt;
    request.value = defaultValue;
    return LumaroApplication::messages().inputText(request, value);
}

bool SelectFolder(QString &path, const QString &title, const QString &root,
                  const std::function<bool(const QString &)> &predicate, const QString &requiredFile)
{
    MessageRequest request;
    request.kind = MessageRequest::Folder;
    request.owner = activeOwner();
    request.caption = title;
    request.value = path.isEmpty() ? root : path;
    // The first rule that applies wins; requiredFile is not looked at when a predicate is given.
    // The lambda below copies the name, and a folder bearing that name does not count as the file.
    if (predicate)
        request.acceptFolder = predicate;
    else if (!requiredFile.isEmpty())
        request.acceptFolder = [requiredFile](const QString &folder) {
            return QFileInfo(QDir(folder).filePath(requiredFile)).isFile();
        };
    else
        request.acceptFolder = [](const QString &folder) { return QFileInfo(folder).isDir(); };

    QString chosen;
    if (!LumaroApplication::messages().selectFolder(request, chosen))
        return false;
    // Reached on OK only, so a cancelled browser leaves the caller's path unchanged.
    path = withTrailingSlash(QDir::cleanPath(chosen));
    return true;
}

bool SelectOrCreateFolder(QString &path, const QString &title)
{
    MessageRequest request;
    request.kind = MessageRequest::Folder;
    request.owner = activeOwner();
    request.caption = title;
    request.value = path.isEmpty() ? AppFolders::homeFolder() : path;
    request.newFolderTyped = true;
    // Decides whether a typed folder could be made, without creating anything yet. Relative names
    // are refused since they would depend on the working directory.
    request.acceptFolder = [](const QString &folder) {
        if (!QDir::isAbsolutePath(folder))
            return false;
        QFileInfo info(QDir::cleanPath(folder));
        // Climbs to the nearest ancestor that exists: with only /home/u present, /home/u/new/sub
        // goes to /home/u/new and then /home/u, which is a folder and is accepted. A file on the
        // way ends the climb and is refused, and so is a dangling link, which does not count as
        // existing. The last condition stops at the root, whose parent is itself.
        while (!info.exists() && !info.isSymLink() && info.path() != info.filePath())
            info = QFileInfo(info.path());
        return info.isDir();
    };

    QString chosen;
    if (!LumaroApplication::messages().selectFolder(request, chosen))
        return false;
    chosen = QDir::cleanPath(chosen);
    // Also called for a folder that exists already. On failure the user is told and path keeps its
    // old value.
    if (!ForcePrivateFolder(chosen)) {
        LumaroApplication::messages().info(request.owner, QStringLiteral("无法创建文件夹“%1”").arg(chosen));
        return false;
    }
    path = withTrailingSlash(chosen);
    return true;
}

bool ForceForegroundWindow(QWidget *window)
{
    if (!window)
        return false;
    window = window->window();
    // Restoring comes before the visibility test, because showNormal also makes the window
    // visible.
    if (window->isMinimized())
        window->showNormal();
    if (!window->isVisible())
        return false;
    window->raise();
    // This is a request; the window manager may decline to move the focus, so true does not prove
    // that the window is active.
    window->activateWindow();
    return true;
}

bool StartWindowDrag(QWidget *window)
{
    if (!window)
        return false;
    // A widget still holding the mouse from the press would keep the move events that the window
    // manager needs.
    if (QWidget *grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    // The handle is null until the native window has been created, and the result is then false.
    QWindow *handle = window->window()->windowHandle();
    return handle && handle->startSystemMove();
}

void SetRoundEditRegion(QWidget *edit)
{
    if (!edit)
        return;
    // A line edit has text margins of its own, while the two multi-line editors take theirs from
    // the document, where 5 is added to the margin already set. Other widgets get the shape alone.
    if (auto *line = qobject_cast<QLineEdit *>(edit))
        line->setTextMargins(5, 5, 5, 5);
    else if (auto *text = qobject_cast<QTextEdit *>(edit))
        text->document()->setDocumentMargin(text->document()->documentMargin() + 5);
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(edit))
        plain->document()->setDocumentMargin(plain->document()->documentMargin() + 5);
    // One filter per widget is enough. The search is limited to direct children so that the filter
    // of a nested editor is not mistaken for this one's.
    if (!edit->findChild<QObject *>(QLatin1String(RoundRegion::kName), Qt::FindDirectChildrenOnly))
        new RoundRegion(edit);
    edit->update();
}

void SetPasswordMask(QLineEdit *edit)
{
    edit->setEchoMode(QLineEdit::Password);
    // 42 is the character code of "*".
    edit->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
}

QString GetWindowTextString(const QWidget *widget)
{
    if (!widget)
        return QString();
    // Tested before the types, so a label or editor shown as a window of its own gives its
    // caption, not its text.
    if (widget->isWindow())
        return widget->windowTitle();
    if (auto *label = qobject_cast<const QLabel *>(widget))
        return label->text();
    if (auto *button = qobject_cast<const QAbstractButton *>(widget))
        return button->text();
    if (auto *line = qobject_cast<const QLineEdit *>(widget))
        return line->text();
    if (auto *text = qobject_cast<const QTextEdit *>(widget))
        return text->toPlainText();
    if (auto *plain = qobject_cast<const QPlainTextEdit *>(widget))
        return plain->toPlainText();
    return widget->windowTitle();
}

QFont CreateFontHandle(const QString &faceName, int height, int weight, bool strikeOut, bool underline, bool italic)
{
    QFont font(faceName);
    if (height != 0)
        font.setPixelSize(qAbs(height));
    // Out-of-range weights are pulled to the nearest end: 50 becomes 100 and 1000 becomes 900.
    // Zero or less leaves the font's default.
    if (weight > 0)
        font.setWeight(QFont::Weight(qBound(100, weight, 900)));
    font.setStrikeOut(strikeOut);
    font.setUnderline(underline);
    font.setItalic(italic);
    return font;
}

void SetWindowFont(QWidget *widget, const QFont &font)
{
    if (widget)
        widget->setFont(font);
}

QIcon GetShellFileIcon(const QString &fileOrExtension, bool small)
{
    QString name = fileOrExtension;
    // A bare ".doc" would read as a hidden file's name, so it is turned into "file.doc" before the
    // lookup.
    if (name.startsWith(QLatin1Char('.')))
        name.prepend(QStringLiteral("file"));
    // Matching by extension looks at the name alone, which is why the file need not exist.
    const QMimeType mime = QMimeDatabase().mimeTypeForFile(name, QMimeDatabase::MatchExtension);
    QIcon icon = QIcon::fromTheme(mime.iconName());
    // Falls back from the exact type's icon to that of its general family, then to the plain file
    // icon.
    if (icon.isNull())
        icon = QIcon::fromTheme(mime.genericIconName());
    if (icon.isNull())
        icon = QFileIconProvider().icon(QFileIconProvider::File);
    const int side = small ? 16 : 32;
    QIcon sized;
    // The result holds this one pixmap, so the icon is not drawn larger than the size asked for.
    sized.addPixmap(icon.pixmap(side, side));
    return sized;
}
