#include "GridMessageHook.h"

#include "DataGrid.h"
#include "LumaroApplication.h"
#include "MessageService.h"

#include <QCoreApplication>

bool GridMessageHook::ask(QWidget *owner, const QString &caption, const QString &text)
{
    const MessageRequest request = MessageRequest::box(owner, QMessageBox::Question, caption, text,
                                                       QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok);
    return LumaroApplication::messages().showBox(request) == QMessageBox::Ok;
}

void GridMessageHook::install()
{
    DataGrid::setDefaultQuestionHook(&GridMessageHook::ask);
}

namespace {

void installGridMessageHook()
{
    GridMessageHook::install();
}

} // namespace

// Every program of the suite, and every test, gets it with its application
// object, whichever class that is.
Q_COREAPP_STARTUP_FUNCTION(installGridMessageHook)
