// A client of the automation server in a process of its own: creates one
// object, makes the calls named on the command line on it in order, prints
// one line per call, releases the object.
//   automation_client <service> <method>[:<index>] ...
// Lines: "<call> = <results separated by |>" or "<call> ! <error name>: <message>".
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QTextStream out(stdout);
    if (args.isEmpty())
        return 2;
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QString service = args.first();
    QDBusMessage create = QDBusMessage::createMethodCall(service, QStringLiteral("/WidgetDBAccess"),
                                                         QStringLiteral("Corvane.WidgetDBAccessFactory"),
                                                         QStringLiteral("Create"));
    const QDBusMessage created = bus.call(create);
    if (created.type() != QDBusMessage::ReplyMessage) {
        out << "Create ! " << created.errorName() << ": " << created.errorMessage() << Qt::endl;
        return 1;
    }
    const QString path = created.arguments().value(0).value<QDBusObjectPath>().path();
    out << "Create = " << path << Qt::endl;
    for (const QString &call : args.mid(1)) {
        const QString method = call.section(QLatin1Char(':'), 0, 0);
        QDBusMessage message = QDBusMessage::createMethodCall(service, path, QStringLiteral("Corvane.IWidgetDBAccess"),
                                                              method);
        if (call.contains(QLatin1Char(':')))
            message << call.section(QLatin1Char(':'), 1).toInt();
        const QDBusMessage reply = bus.call(message);
        if (reply.type() != QDBusMessage::ReplyMessage) {
            out << call << " ! " << reply.errorName() << ": " << reply.errorMessage() << Qt::endl;
            continue;
        }
        QStringList values;
        // One line per call, whatever the texts hold.
        for (const QVariant &value : reply.arguments())
            values << value.toString().replace(QLatin1Char('\r'), QLatin1String("\\r")).replace(QLatin1Char('\n'), QLatin1String("\\n"));
        out << call << " = " << values.join(QLatin1Char('|')) << Qt::endl;
    }
    bus.call(QDBusMessage::createMethodCall(service, path, QStringLiteral("Corvane.IWidgetDBAccess"),
                                            QStringLiteral("Release")));
    return 0;
}
