// The collect basket's workflow picture, as the view draws it, for the help
// pages that explain the way of working.
#include "WorkflowPicture.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString share = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("share");
    const QString folder = share + QStringLiteral("/Help/images");
    QDir().mkpath(folder);
    WorkflowPicture picture;
    picture.setAttribute(Qt::WA_DontShowOnScreen);
    picture.resize(300, 520);
    picture.show();
    const QString file = folder + QStringLiteral("/workflow.png");
    if (!picture.grab().save(file)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        return 1;
    }
    return 0;
}
