#include "ComponentTexts.h"
#include "DialogMessageService.h"
#include "FileDialogs.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextBrowser>
#include <QTextEdit>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QLocale kChinese(QLocale::Chinese, QLocale::China);

void install()
{
    ComponentTexts::install(QCoreApplication::instance());
}

// What a text shows once its accelerator mark and its shortcut column are
// taken away: "剪切(&T)\tCtrl+X" shows as "剪切".
QString shownPart(QString text)
{
    text = text.section(QLatin1Char('\t'), 0, 0);
    text.remove(QRegularExpression(QStringLiteral("\\(&.\\)")));
    text.remove(QLatin1Char('&'));
    return text;
}

bool hasEnglish(const QString &text)
{
    static const QRegularExpression letters(QStringLiteral("[A-Za-z]"));
    return shownPart(text).contains(letters);
}

// Every English text a user can read on the widget, its children and their
// actions; file and folder names are not among them.
QStringList englishTexts(QWidget *root)
{
    QStringList found;
    auto check = [&found](const QString &where, const QString &text) {
        if (hasEnglish(text))
            found << where + QStringLiteral(": ") + text;
    };
    check(QStringLiteral("title"), root->windowTitle());
    QList<QWidget *> widgets = root->findChildren<QWidget *>();
    widgets.prepend(root);
    for (QWidget *widget : std::as_const(widgets)) {
        const QString name = QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char(' ')
                             + widget->objectName();
        check(name + QStringLiteral(" tooltip"), widget->toolTip());
        if (auto *label = qobject_cast<QLabel *>(widget))
            check(name, label->text());
        if (auto *button = qobject_cast<QAbstractButton *>(widget))
            check(name, button->text());
        for (QAction *action : widget->actions()) {
            check(name + QStringLiteral(" action"), action->text());
            check(name + QStringLiteral(" action tip"), action->toolTip());
        }
    }
    for (QTreeView *view : root->findChildren<QTreeView *>()) {
        if (!view->model())
            continue;
        for (int column = 0; column < view->model()->columnCount(); ++column)
            check(QStringLiteral("header"), view->model()->headerData(column, Qt::Horizontal).toString());
    }
    return found;
}

QStringList englishActions(QMenu *menu)
{
    QStringList found;
    for (QAction *action : menu->actions()) {
        if (!action->isSeparator() && hasEnglish(action->text()))
            found << action->text();
    }
    return found;
}

// Runs check on the modal dialog that the next call puts up, then closes it.
void onNextModal(std::function<void(QWidget *)> check)
{
    QTimer::singleShot(0, [check] {
        QWidget *modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        check(modal);
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
    });
}

QModelIndex rowOf(const QAbstractItemModel *model, const QModelIndex &parent, const QString &name)
{
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        if (index.data().toString() == name)
            return index;
    }
    return {};
}

} // namespace

TEST(QtWidgetTexts, QtsOwnTextsAreChinese)
{
    install();
    struct Case { const char *context; const char *source; const char *disambiguation; QString shown; };
    const Case cases[] = {
        {"QPlatformTheme", "OK", nullptr, QStringLiteral("确定")},
        {"QPlatformTheme", "Cancel", nullptr, QStringLiteral("取消")},
        {"QPlatformTheme", "&Yes", nullptr, QStringLiteral("是(&Y)")},
        {"QPlatformTheme", "N&o to All", nullptr, QStringLiteral("全部否(&O)")},
        {"QPlatformTheme", "Restore Defaults", nullptr, QStringLiteral("恢复默认值")},
        {"QMessageBox", "Show Details...", nullptr, QStringLiteral("显示详细信息...")},
        {"QLineEdit", "Cu&t", nullptr, QStringLiteral("剪切(&T)")},
        {"QWidgetTextControl", "Copy &Link Location", nullptr, QStringLiteral("复制链接地址(&L)")},
        {"QAbstractSpinBox", "&Step up", nullptr, QStringLiteral("增大(&S)")},
        {"QFileDialog", "Look in:", nullptr, QStringLiteral("查找范围：")},
        {"QFileDialog", "Find Directory", nullptr, QStringLiteral("选择文件夹")},
        {"QFileDialog", "%1 already exists.\nDo you want to replace it?", nullptr, QStringLiteral("%1 已存在。\n要替换它吗？")},
        {"QFileSystemModel", "Date Modified", nullptr, QStringLiteral("修改日期")},
        {"QFileSystemModel", "Type", "All other platforms", QStringLiteral("类型")},
        {"QAbstractFileIconProvider", "Folder", "All other platforms", QStringLiteral("文件夹")},
        {"QAbstractFileIconProvider", "Drive", nullptr, QStringLiteral("驱动器")},
        {"QPrintDialog", "Print to File (PDF)", nullptr, QStringLiteral("打印到文件 (PDF)")},
        {"QPrintSettingsOutput", "Pages from", nullptr, QStringLiteral("页码从")},
        {"QCupsJobWidget", "None", "CUPS Banner page", QStringLiteral("无")},
        {"QPageSetupWidget", "Page size:", nullptr, QStringLiteral("纸张大小：")},
        {"QPrintPreviewDialog", "Page setup", nullptr, QStringLiteral("页面设置")},
        {"QColorDialog", "&Pick Screen Color", nullptr, QStringLiteral("拾取屏幕颜色(&P)")},
        // The suite's own table keeps its own meaning beside Qt's.
        {"Bars", "Cancel", nullptr, QStringLiteral("返回")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(QCoreApplication::translate(c.context, c.source, c.disambiguation), c.shown) << c.context << " " << c.source;
}

TEST(QtWidgetTexts, ShortcutsGivenAsTextStayShortcuts)
{
    // The file dialog's navigation keys come through translation; a translated
    // key name would no longer parse and the key would do nothing.
    install();
    struct Case { const char *source; QKeySequence key; };
    const Case cases[] = {
        {"Alt+Left", QKeySequence(Qt::ALT | Qt::Key_Left)},
        {"Alt+Right", QKeySequence(Qt::ALT | Qt::Key_Right)},
        {"Alt+Up", QKeySequence(Qt::ALT | Qt::Key_Up)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(QKeySequence(QCoreApplication::translate("QFileDialog", c.source)), c.key) << c.source;
}

TEST(QtWidgetTexts, MessageBoxButtonsAndDetailsSpeakChinese)
{
    install();
    const auto all = QMessageBox::StandardButtons(
        QMessageBox::Ok | QMessageBox::Save | QMessageBox::SaveAll | QMessageBox::Open | QMessageBox::Yes
        | QMessageBox::YesToAll | QMessageBox::No | QMessageBox::NoToAll | QMessageBox::Abort | QMessageBox::Retry
        | QMessageBox::Ignore | QMessageBox::Close | QMessageBox::Cancel | QMessageBox::Discard | QMessageBox::Help
        | QMessageBox::Apply | QMessageBox::Reset | QMessageBox::RestoreDefaults);
    QMessageBox box(QMessageBox::Question, QStringLiteral("提示"), QStringLiteral("是否保存?"), all);
    box.setDetailedText(QStringLiteral("详细"));
    box.show();
    EXPECT_EQ(box.buttons().size(), 19); // with the details button
    EXPECT_EQ(englishTexts(&box), QStringList());
}

TEST(QtWidgetTexts, EditContextMenusSpeakChinese)
{
    install();
    QLineEdit line(QStringLiteral("文字"));
    QTextEdit text(QStringLiteral("文字"));
    QPlainTextEdit plain(QStringLiteral("文字"));
    QTextBrowser browser;
    browser.setHtml(QStringLiteral("<a href=\"https://example.com\">链接</a>"));
    struct Case { const char *what; std::unique_ptr<QMenu> menu; int least; };
    Case cases[] = {
        {"line edit", std::unique_ptr<QMenu>(line.createStandardContextMenu()), 7},
        {"text edit", std::unique_ptr<QMenu>(text.createStandardContextMenu()), 7},
        {"plain text edit", std::unique_ptr<QMenu>(plain.createStandardContextMenu()), 7},
        {"link", std::unique_ptr<QMenu>(browser.createStandardContextMenu(browser.cursorRect().center())), 2},
    };
    for (Case &c : cases) {
        ASSERT_TRUE(c.menu) << c.what;
        EXPECT_GE(c.menu->actions().size(), c.least) << c.what;
        EXPECT_EQ(englishActions(c.menu.get()), QStringList()) << c.what;
    }
}

TEST(QtWidgetTexts, FileDialogSpeaksChinese)
{
    install();
    struct Case { const char *what; QFileDialog::FileMode mode; QFileDialog::AcceptMode accept; };
    const Case cases[] = {
        {"open files", QFileDialog::ExistingFiles, QFileDialog::AcceptOpen},
        {"save", QFileDialog::AnyFile, QFileDialog::AcceptSave},
        {"folder", QFileDialog::Directory, QFileDialog::AcceptOpen},
    };
    for (const Case &c : cases) {
        // No caption: the dialog's own title shows.
        QFileDialog dialog(nullptr, QString(), QDir::homePath(), QStringLiteral("所有文件(*)"));
        dialog.setFileMode(c.mode);
        dialog.setAcceptMode(c.accept);
        dialog.setViewMode(QFileDialog::Detail);
        FileDialogs::prepare(dialog);
        dialog.show();
        EXPECT_EQ(englishTexts(&dialog), QStringList()) << c.what;
    }
}

TEST(QtWidgetTexts, FolderBrowserShowsSizesDatesAndTypesInChinese)
{
    install();
    QDir home(QDir::homePath());
    ASSERT_TRUE(home.mkpath(QStringLiteral("资料/子文件夹")));
    QFile file(home.filePath(QStringLiteral("资料/笔记.dat")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(3000, 'x'));
    ASSERT_TRUE(file.flush()); // else closing would stamp the time again
    const QDateTime modified(QDate(2023, 11, 5), QTime(14, 30));
    ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
    file.close();

    MessageRequest request;
    request.kind = MessageRequest::Folder;
    request.caption = QStringLiteral("选择文件夹");
    request.value = home.filePath(QStringLiteral("资料"));
    bool checked = false;
    onNextModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(englishTexts(dialog), QStringList());
        // The browser lists folders only; the file's row is checked by
        // asking the same model for files too.
        dialog->setOption(QFileDialog::ShowDirsOnly, false);
        dialog->setFileMode(QFileDialog::AnyFile);
        QAbstractItemModel *model = dialog->proxyModel();
        ASSERT_NE(model, nullptr);
        QModelIndex folder;
        auto loaded = [&] {
            const QModelIndex parent = dialog->findChild<QTreeView *>()->rootIndex();
            folder = parent;
            return rowOf(model, parent, QStringLiteral("笔记.dat")).isValid()
                   && rowOf(model, parent, QStringLiteral("子文件夹")).isValid();
        };
        ASSERT_TRUE(QTest::qWaitFor(loaded));
        const QModelIndex fileRow = rowOf(model, folder, QStringLiteral("笔记.dat"));
        const QModelIndex folderRow = rowOf(model, folder, QStringLiteral("子文件夹"));
        EXPECT_EQ(fileRow.siblingAtColumn(1).data().toString(), kChinese.formattedDataSize(3000));
        EXPECT_EQ(fileRow.siblingAtColumn(3).data().toString(), kChinese.toString(modified, QLocale::ShortFormat));
        EXPECT_FALSE(hasEnglish(fileRow.siblingAtColumn(3).data().toString()));
        EXPECT_EQ(folderRow.siblingAtColumn(2).data().toString(), QStringLiteral("文件夹"));
        checked = true;
    });
    QString chosen;
    EXPECT_FALSE(DialogMessageService().selectFolder(request, chosen));
    EXPECT_TRUE(checked);
}
