/*
 * Asks for the name and folder of an album and hands them back only when they fit the album list's
 * line format. ExecuteAlbumPath fills the editors and runs the dialog; OK leads to accept, which
 * keeps the dialog open until CheckInput finds no failure. The texts are copied to the caller
 * after that.
 */
#include "TFmAlbumPath.h"

#include "DragPanel.h"
#include "LumaroApplication.h"
#include "MessageService.h"

#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

TFmAlbumPath::TFmAlbumPath(QWidget *owner)
    : TFmModal(owner)
    , m_name(new QLineEdit(this))
    , m_path(new QLineEdit(this))
    , m_browse(new QPushButton(QStringLiteral("+"), this))
{
    setObjectName(QStringLiteral("TFmAlbumPath"));
    setWindowTitle(QStringLiteral("相册属性"));
    m_name->setObjectName(QStringLiteral("edtName"));
    m_path->setObjectName(QStringLiteral("edtPath"));
    m_browse->setObjectName(QStringLiteral("btn1"));
    // Keeps the Enter key in an editor from opening the folder browser instead of confirming the
    // dialog.
    m_browse->setAutoDefault(false);
    m_browse->setFixedWidth(m_browse->sizeHint().height() + 4);

    auto *pathRow = new QHBoxLayout;
    pathRow->setSpacing(4);
    pathRow->addWidget(m_path, 1);
    pathRow->addWidget(m_browse);
    auto *form = new QFormLayout;
    form->setContentsMargins(16, 16, 16, 12);
    form->setHorizontalSpacing(10);
    form->setVerticalSpacing(10);
    form->addRow(QStringLiteral("相册名称:"), m_name);
    form->addRow(QStringLiteral("相册路径:"), pathRow);

    const OkCancelPanel panel = MakeOkCancelPanel(this);
    m_ok = panel.ok;
    m_cancel = panel.cancel;
    m_ok->setObjectName(QStringLiteral("btnOk"));
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    StackAbovePanel(this, form, panel.panel);
    // Comes after the layout is filled, as the size hint depends on it. The width is at least 420;
    // the height is what the rows need.
    setFixedSize(sizeHint().expandedTo(QSize(420, 0)));

    connect(m_browse, &QPushButton::clicked, this, &TFmAlbumPath::ChooseFolder);
}

// The tests run from the name to the folder and end at the first failure, so field and text belong
// together.
QString TFmAlbumPath::CheckInput(const QString &name, const QString &path, Field &field)
{
    field = NoField;
    // Trimming serves this test alone: a name of blanks is refused, while " Trip" is taken with
    // its blank.
    if (name.trimmed().isEmpty()) {
        field = NameField;
        return QStringLiteral("相册名称不能为空,请输入");
    }
    // The album list separates the name from the folder by the first
    // backslash; a name holding one would come back cut at the next start.
    if (name.contains(QLatin1Char('\\'))) {
        field = NameField;
        return QStringLiteral("相册名称不能包含字符\"\\\",请重新输入");
    }
    // Each album is one line of the list: a line break would make two of it.
    auto hasLineBreak = [](const QString &text) {
        return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
    };
    if (hasLineBreak(name)) {
        field = NameField;
        return QStringLiteral("相册名称不能包含换行符,请重新输入");
    }
    if (hasLineBreak(path)) {
        field = PathField;
        return QStringLiteral("相册路径不能包含换行符,请重新选择");
    }
    if (path.isEmpty() || !QFileInfo(path).isDir()) {
        field = PathField;
        return QStringLiteral("相册路径不存在,请重新选择");
    }
    return QString();
}

void TFmAlbumPath::ChooseFolder()
{
    MessageRequest request;
    request.kind = MessageRequest::Folder;
    request.owner = this;
    request.caption = QStringLiteral("请选择相册路径");
    request.value = m_path->text();
    QString folder;
    // When no folder is chosen the editor keeps its text.
    if (LumaroApplication::messages().selectFolder(request, folder))
        m_path->setText(QDir::toNativeSeparators(folder));
}

// On a failure the base class is not called, so the dialog stays open with the focus in the editor
// to correct.
void TFmAlbumPath::accept()
{
    Field field = NoField;
    const QString failure = CheckInput(m_name->text(), m_path->text(), field);
    if (!failure.isEmpty()) {
        ShowInfo(failure);
        (field == NameField ? m_name : m_path)->setFocus();
        return;
    }
    TFmModal::accept();
}

bool ExecuteAlbumPath(QString &Name, QString &Path)
{
    // The main window owns the dialog as its parent. Should it be deleted with that window, the
    // QPointer turns null and the next call makes a new one.
    static QPointer<TFmAlbumPath> dialog;
    if (!dialog)
        dialog = new TFmAlbumPath(LumaroApplication::mainWindow());
    // The dialog still holds the texts of its last use, so both editors are set on each call.
    dialog->edtName()->setText(Name);
    dialog->edtPath()->setText(Path);
    dialog->edtName()->setFocus();
    if (dialog->exec() != QDialog::Accepted)
        return false;
    Name = dialog->edtName()->text();
    Path = dialog->edtPath()->text();
    return true;
}
