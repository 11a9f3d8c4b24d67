// Runs a LumaroApplication whose widget throws from an event handler and
// prints, one a line, what the message service was asked to show.
#include "LumaroApplication.h"
#include "ScriptedMessageService.h"

#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <stdexcept>

namespace {

class ThrowingWidget : public QWidget
{
protected:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::User)
            throw std::runtime_error("事件处理出错");
        return QWidget::event(event);
    }
};

} // namespace

int main(int argc, char **argv)
{
    LumaroApplication app(argc, argv);
    ScriptedMessageService messages;
    ThrowingWidget widget;
    QCoreApplication::postEvent(&widget, new QEvent(QEvent::User));
    QTimer::singleShot(0, &app, [] {
        throw 42; // not a std::exception
    });
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    const int rc = app.exec();
    for (const MessageRequest &request : messages.requests())
        std::printf("%s|%s\n", qPrintable(request.caption), request.text.toUtf8().constData());
    return rc;
}
