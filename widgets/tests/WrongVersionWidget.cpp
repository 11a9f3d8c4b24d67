// A widget library built against another version of the widget interface.
// Loading it runs the initialiser below, which the tests would notice.
#include "WidgetInterface.h"

#include <QObject>

namespace {

const bool g_loaded = [] {
    qputenv("LUMARO_WRONG_WIDGET_RAN", "1");
    return true;
}();

} // namespace

class WrongVersionLibrary : public QObject, public IWidgetLibrary
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.lumaro.Sivane.IWidgetLibrary/0.9")
    Q_INTERFACES(IWidgetLibrary)
public:
    IWidget *CreateWidget(ISidebar *, int) override
    {
        qputenv("LUMARO_WRONG_WIDGET_RAN", "1");
        return nullptr;
    }
};

#include "WrongVersionWidget.moc"
