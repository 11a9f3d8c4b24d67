#pragma once

#include <QApplication>

class IDataInterface;
class IViewHost;
class MessageService;
class TIM;
class TSysSet;

// The application object of each GUI program. It holds what the whole process
// shares: the data interface, the settings object, the icon module, the
// message service and the main window's view host. The holders are static so
// that forms reach them under any QApplication (the tests' main creates a
// plain one); only the exception guard needs this class to be the
// application object.
//
// No exception crosses the event loop: notify() catches it, appends it to
// Config/ApplicationException.log in the home folder and shows it.
class LumaroApplication : public QApplication
{
    Q_OBJECT
public:
    LumaroApplication(int &argc, char **argv);
    ~LumaroApplication() override;

    bool notify(QObject *receiver, QEvent *event) override;

    static IDataInterface *dataInterface();
    static void setDataInterface(IDataInterface *dataInterface);

    static TSysSet *settings();
    static void setSettings(TSysSet *settings);

    // The icon module; created from the share folder on first use when the
    // program has not set one. Not owned when set.
    static TIM *icons();
    static void setIcons(TIM *icons);

    // The service in use: the one installed, else the real boxes.
    static MessageService &messages();
    // Installs a service (nullptr: the real boxes again) and returns the one
    // installed before, nullptr when that was the real boxes.
    static MessageService *installMessageService(MessageService *service);

    static IViewHost *viewHost();
    static void setViewHost(IViewHost *host);
    // The view host's window, nullptr when there is none.
    static QWidget *mainWindow();

    // What notify does with an exception: log it, then show it (an exception
    // raised while the box is up is only logged).
    static void reportException(const QString &message);
    // Appends the time and the message to Config/ApplicationException.log.
    static void logException(const QString &message);
};
