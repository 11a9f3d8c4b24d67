#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;

// The input box: a read-only prompt over a multi-line value. Enter presses
// OK, Ctrl+Enter starts a new line; Escape and the close box cancel.
class InputBoxDialog : public QDialog
{
    Q_OBJECT
public:
    explicit InputBoxDialog(QWidget *parent = nullptr);

    void setPrompt(const QString &prompt);
    void setValue(const QString &value);
    QString value() const;

    QPlainTextEdit *valueEditor() const { return m_value; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *m_prompt;
    QPlainTextEdit *m_value;
};
