#pragma once

#include "DataInterface.h"

#include <QString>

// What the main-window galleries share: the sample account, a few items
// in it, and letting the event loop catch up before a picture is taken.
namespace GallerySupport {

// Lets closed views go as they would in the event loop, before the next click.
void settle();
// A new account "示例" from the template databases in the home folder, open
// and made the application's data interface; nullptr (and the reason on
// stderr) when it could not be made.
IDataInterface *openSampleAccount();

QString addProject(IDataInterface &data, const QString &name, int order);
void addAwait(IDataInterface &data, const QString &project, const QString &title, int degree, const QString &env,
              const QString &label, TDateTime begin, TDateTime end, const QString &linkmen = QString());
QString addTask(IDataInterface &data, const QString &project, const QString &title, int status, int percent,
                bool consign, TDateTime begin, TDateTime intend, const QString &parent = QString(),
                TDateTime end = 0);

} // namespace GallerySupport
