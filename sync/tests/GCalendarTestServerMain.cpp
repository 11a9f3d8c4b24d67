// The calendar service on 127.0.0.1 with a sample account, for trying the
// synchronisation dialogs by hand:
//   gcalendar_test_server [--ini FILE] [--redirects] [--large N] [--malformed] [--slow MS]
// --ini writes the service's addresses into FILE (the GCalendar.ini of a
// share folder); the account is demo@example.com with the password "demo".
#include "GCalendarTestServer.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    GCalendarTestServer server;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (arg == QLatin1String("--redirects"))
            server.redirects = true;
        else if (arg == QLatin1String("--malformed"))
            server.malformedFeeds = true;
        else if (arg == QLatin1String("--large") && i + 1 < args.size())
            server.extraEvents = args[++i].toInt();
        else if (arg == QLatin1String("--slow") && i + 1 < args.size())
            server.delayMs = args[++i].toInt();
        else if (arg == QLatin1String("--ini") && i + 1 < args.size())
            server.pointClientHere(args[++i]);
    }
    const QString user = QStringLiteral("demo@example.com");
    server.addAccount(user, QStringLiteral("demo"), {user, QStringLiteral("家庭")});
    server.addEvent(user, {{}, QStringLiteral("项目周会"), QStringLiteral("讨论本周进度"), QStringLiteral("三楼会议室"),
                           QStringLiteral("2009-03-02T09:30:00.000+08:00"), QStringLiteral("2009-03-02T10:30:00.000+08:00"),
                           {}, 1});
    server.addEvent(user, {{}, QStringLiteral("植树节"), {}, {}, QStringLiteral("2009-03-12"), QStringLiteral("2009-03-13"), {}, 1});
    server.addEvent(QStringLiteral("家庭"), {{}, QStringLiteral("买菜"), {}, QStringLiteral("菜市场"), {}, {}, {}, 1});
    server.addEvent(QStringLiteral("家庭"),
                    {{}, QStringLiteral("每周健身"), {}, QStringLiteral("体育馆"), {}, {},
                     QStringLiteral("DTSTART:20090303T190000\nRRULE:FREQ=WEEKLY;BYDAY=TU"), 1});
    QTextStream(stdout) << "CalendarURL=" << server.base() << "\n" << Qt::flush;
    return app.exec();
}
