// Shows each form of the library as a user sees it and saves a picture of it
// to the folder given on the command line.
#include "ComponentTexts.h"
#include "DialogMessageService.h"
#include "InputBoxDialog.h"
#include "LumaroApplication.h"
#include "TFmEditPassword.h"
#include "TFmInputPassword.h"
#include "TFmProgress.h"
#include "TFmSelectIndex.h"
#include "TIM.h"
#include "TPNGButton.h"
#include "wqjGuiTools.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

namespace {

QString g_folder;

void snap(QWidget *w, const QString &name)
{
    w->show();
    w->raise();
    QCoreApplication::processEvents();
    const QString path = QDir(g_folder).filePath(name + QStringLiteral(".png"));
    w->grab().save(path);
    std::printf("%s\n", qPrintable(path));
}

void snapNextModal(const QString &name)
{
    QTimer::singleShot(50, [name] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        snap(modal, name);
        modal->close();
    });
}

} // namespace

int main(int argc, char **argv)
{
    LumaroApplication app(argc, argv);
    ComponentTexts::install(&app);
    g_folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(g_folder);

    snapNextModal(QStringLiteral("question_box"));
    ShowQuestionBox(QStringLiteral("是否删除选中的信息?"), QStringLiteral("提示"));
    snapNextModal(QStringLiteral("info_box"));
    LumaroApplication::messages().info(nullptr, QStringLiteral("请选择你要设置的图标"));

    InputBoxDialog input;
    input.setWindowTitle(QStringLiteral("新建标签"));
    input.setPrompt(QStringLiteral("请输入标签名称"));
    input.setValue(QStringLiteral("重要客户"));
    snap(&input, QStringLiteral("input_box"));
    input.close();

    TFmSelectIndex picker(LumaroApplication::icons());
    picker.setKind(TIM::ProjectKind);
    picker.selectIndex(3);
    snap(&picker, QStringLiteral("icon_picker"));
    picker.close();

    TFmEditPassword password([](const QString &) { return true; });
    password.edtOld()->setText(QStringLiteral("secret"));
    password.edtNew()->setText(QStringLiteral("better"));
    snap(&password, QStringLiteral("password_dialog"));
    password.close();

    TFmInputPassword askPassword;
    askPassword.edtPassword()->setText(QStringLiteral("secret"));
    snap(&askPassword, QStringLiteral("input_password"));
    askPassword.close();

    TFmProgress::ShowProgress(0, 3, 2);
    snap(TFmProgress::current(), QStringLiteral("progress_window"));
    TFmProgress::CloseProgress();

    // The login dialog's two captioned buttons, over pictures made here.
    auto picture = [](const QString &name, QColor colour) {
        QImage image(96, 32, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(colour.darker(130));
        p.setBrush(colour);
        p.drawRoundedRect(QRectF(0.5, 0.5, 95, 31), 6, 6);
        p.end();
        const QString path = QDir(g_folder).filePath(name);
        image.save(path);
        return path;
    };
    QWidget form;
    form.setWindowTitle(QStringLiteral("图片按钮"));
    form.resize(260, 70);
    QFont captionFont = form.font();
    captionFont.setPixelSize(15);
    int x = 24;
    for (const QString &caption : {QStringLiteral("登录"), QStringLiteral("关闭")}) {
        auto *button = new TPNGButton(&form);
        button->setDrawIamge(true);
        button->setImageNormal(picture(caption == QStringLiteral("登录") ? QStringLiteral("btn_n.png") : QStringLiteral("btn_g.png"),
                                       caption == QStringLiteral("登录") ? QColor("#3d7dd8") : QColor("#8a9099")));
        button->setAutoSize(true);
        button->setCaption(caption);
        button->setFont(captionFont);
        QPalette pal = button->palette();
        pal.setColor(QPalette::WindowText, Qt::white);
        button->setPalette(pal);
        button->setStringAlignment(TPNGButton::StringAlignmentCenter);
        button->move(x, 19);
        x += 116;
    }
    snap(&form, QStringLiteral("png_buttons"));
    QFile::remove(QDir(g_folder).filePath(QStringLiteral("btn_n.png")));
    QFile::remove(QDir(g_folder).filePath(QStringLiteral("btn_g.png")));
    return 0;
}
