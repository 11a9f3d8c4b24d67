/*
 * Creates a photo widget for each call and shows it only after its form is set up and its skin
 * loaded.
 */
#include "DravelLibrary.h"

#include "TFmDravel.h"
#include "WidgetFiles.h"

IWidget *DravelLibrary::CreateWidget(ISidebar *sidebar, int instance)
{
    static const QString modulePath = WidgetFiles::libraryPathOf(reinterpret_cast<const void *>(&DravelLibrary::staticMetaObject));
    auto *widget = new TFmDravel(sidebar, modulePath, instance);
    widget->FormCreate();
    widget->LoadSkin();
    widget->show();
    return widget;
}
