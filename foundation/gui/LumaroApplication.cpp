#include "LumaroApplication.h"

#include "ComponentTexts.h"
#include "DialogHelp.h"
#include "DialogMessageService.h"
#include "IViewHost.h"
#include "LocalTimeZone.h"
#include "PublicFunc.h"
#include "TIM.h"

#include <QPointer>

#include <exception>

namespace {

struct Shared
{
    IDataInterface *dataInterface = nullptr;
    TSysSet *settings = nullptr;
    QPointer<TIM> icons;
    MessageService *messages = nullptr;
    IViewHost *viewHost = nullptr;
    bool reporting = false;
};

Shared &shared()
{
    static Shared s;
    return s;
}

MessageService &dialogs()
{
    static DialogMessageService service;
    return service;
}

// Before the application object exists, so that all of Qt sees the zone named.
int &withLocalZoneNamed(int &argc)
{
    LocalTimeZone::nameInEnvironment();
    return argc;
}

} // namespace

LumaroApplication::LumaroApplication(int &argc, char **argv)
    : QApplication(withLocalZoneNamed(argc), argv)
{
    // Before any widget, so that Qt's own dialogs and menus speak Chinese too.
    ComponentTexts::install(this);
    // F1 in a dialog opens its page of the help.
    DialogHelp::install();
}

LumaroApplication::~LumaroApplication() = default;

bool LumaroApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        reportException(QString::fromUtf8(e.what()));
    } catch (...) {
        reportException(QStringLiteral("未知错误"));
    }
    return false;
}

IDataInterface *LumaroApplication::dataInterface()
{
    return shared().dataInterface;
}

void LumaroApplication::setDataInterface(IDataInterface *dataInterface)
{
    shared().dataInterface = dataInterface;
}

TSysSet *LumaroApplication::settings()
{
    return shared().settings;
}

void LumaroApplication::setSettings(TSysSet *settings)
{
    shared().settings = settings;
}

TIM *LumaroApplication::icons()
{
    if (!shared().icons)
        shared().icons = new TIM(QCoreApplication::instance());
    return shared().icons;
}

void LumaroApplication::setIcons(TIM *icons)
{
    shared().icons = icons;
}

MessageService &LumaroApplication::messages()
{
    return shared().messages ? *shared().messages : dialogs();
}

MessageService *LumaroApplication::installMessageService(MessageService *service)
{
    MessageService *previous = shared().messages;
    shared().messages = service;
    return previous;
}

IViewHost *LumaroApplication::viewHost()
{
    return shared().viewHost;
}

void LumaroApplication::setViewHost(IViewHost *host)
{
    shared().viewHost = host;
}

QWidget *LumaroApplication::mainWindow()
{
    return shared().viewHost ? shared().viewHost->hostWindow() : nullptr;
}

void LumaroApplication::reportException(const QString &message)
{
    logException(message);
    if (shared().reporting)
        return;
    shared().reporting = true;
    try {
        messages().error(QApplication::activeWindow(), message, MessageService::kCaption);
    } catch (...) {
        logException(QStringLiteral("显示异常信息时出错"));
    }
    shared().reporting = false;
}

void LumaroApplication::logException(const QString &message)
{
    LogApplicationException(QCoreApplication::instance(), message);
}
