#pragma once

#include <QDialog>

class QMimeData;

// The root of the suite's forms. It gives every form the same information and
// question boxes (caption "提示") and remembers the user's input method across
// its text editors.
class TFmBase : public QDialog
{
    Q_OBJECT
public:
    explicit TFmBase(QWidget *parent = nullptr);
    ~TFmBase() override;

    virtual void ShowInfo(const QString &text);
    // Yes/No, No being the default; true on Yes.
    virtual bool ShowQuestion(const QString &text);

    // Adds the input-method handlers to every text editor, rich-text editor
    // and combo box below root (the form when nullptr), frames included; an
    // editor is hooked once, and its own focus handling stays as it was. Runs
    // by itself before the form is first shown; a form that adds editors
    // later calls it again.
    void HookEditors(QWidget *root = nullptr);
    static bool isEditorHooked(const QWidget *editor);

    // [ImeSet] ImeName in LastCondition.ini. Leaving an editor records the
    // input language that the input method reports (for instance "zh_CN").
    // X11 input-method frameworks cannot be switched by an application, so
    // entering an editor reads the name but switches nothing.
    static void SaveInputMethod();
    static QString RestoreInputMethod();

    // Drags data off the form: Escape or the right mouse button cancels,
    // releasing the left button drops; the desktop's usual drag cursors.
    Qt::DropAction StartDrag(QMimeData *data, Qt::DropActions actions, Qt::DropAction defaultAction = Qt::IgnoreAction);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QObject *m_imeHook;
    bool m_editorsHooked = false;
};
