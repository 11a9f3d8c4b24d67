#pragma once

#include "WidgetInterface.h"

#include <QObject>

// The root of the photo widget's library.
class DravelLibrary : public QObject, public IWidgetLibrary
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID LumaroWidgetLibrary_iid FILE "Widget.json")
    Q_INTERFACES(IWidgetLibrary)
public:
    IWidget *CreateWidget(ISidebar *sidebar, int instance) override;
};
