#include "TFmBase.h"

#include "LastCondition.h"
#include "LumaroApplication.h"
#include "MessageService.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDrag>
#include <QGuiApplication>
#include <QInputMethod>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

const char *const kHookedProperty = "lumaroImeHooked";
const QString kImeSection = QStringLiteral("ImeSet");
const QString kImeKey = QStringLiteral("ImeName");

bool isTextEditor(const QWidget *widget)
{
    if (qobject_cast<const QDateTimeEdit *>(widget))
        return false;
    return qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QTextEdit *>(widget)
        || qobject_cast<const QPlainTextEdit *>(widget) || qobject_cast<const QComboBox *>(widget);
}

// Watches the hooked editors. It is an object of its own, so that a form's
// own event filter, or one it installs on an editor, is never replaced.
class InputMethodHook : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn)
            TFmBase::RestoreInputMethod();
        else if (event->type() == QEvent::FocusOut)
            TFmBase::SaveInputMethod();
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

TFmBase::TFmBase(QWidget *parent)
    : QDialog(parent)
    , m_imeHook(new InputMethodHook(this))
{
}

TFmBase::~TFmBase() = default;

void TFmBase::ShowInfo(const QString &text)
{
    LumaroApplication::messages().info(this, text);
}

bool TFmBase::ShowQuestion(const QString &text)
{
    return LumaroApplication::messages().question(this, text);
}

void TFmBase::HookEditors(QWidget *root)
{
    if (!root)
        root = this;
    const QList<QWidget *> widgets = root->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        if (!isTextEditor(widget) || widget->property(kHookedProperty).toBool())
            continue;
        widget->installEventFilter(m_imeHook);
        widget->setProperty(kHookedProperty, true);
    }
}

bool TFmBase::isEditorHooked(const QWidget *editor)
{
    return editor && editor->property(kHookedProperty).toBool();
}

void TFmBase::SaveInputMethod()
{
    const QString name = QGuiApplication::inputMethod()->locale().name();
    if (name.isEmpty() || name == QLatin1String("C"))
        return;
    IniFile ini = lastConditionFile();
    if (ini.readString(kImeSection, kImeKey) != name)
        ini.writeString(kImeSection, kImeKey, name);
}

QString TFmBase::RestoreInputMethod()
{
    return lastConditionFile().readString(kImeSection, kImeKey);
}

Qt::DropAction TFmBase::StartDrag(QMimeData *data, Qt::DropActions actions, Qt::DropAction defaultAction)
{
    auto *drag = new QDrag(this);
    drag->setMimeData(data);
    return drag->exec(actions, defaultAction);
}

void TFmBase::showEvent(QShowEvent *event)
{
    if (!m_editorsHooked) {
        m_editorsHooked = true;
        HookEditors();
    }
    QDialog::showEvent(event);
}
