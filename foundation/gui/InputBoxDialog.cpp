#include "InputBoxDialog.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "DialogMessageService.h"

InputBoxDialog::InputBoxDialog(QWidget *parent)
    : QDialog(parent)
    , m_prompt(new QLabel(this))
    , m_value(new QPlainTextEdit(this))
{
    m_prompt->setWordWrap(true);
    m_prompt->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_value->setTabChangesFocus(true);
    m_value->installEventFilter(this);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(DialogMessageService::buttonText(QMessageBox::Ok));
    buttons->button(QDialogButtonBox::Cancel)->setText(DialogMessageService::buttonText(QMessageBox::Cancel));
    for (QAbstractButton *button : buttons->buttons())
        button->setIcon(QIcon());
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_prompt);
    layout->addWidget(m_value, 1);
    layout->addWidget(buttons);
    resize(400, 190);
}

void InputBoxDialog::setPrompt(const QString &prompt)
{
    m_prompt->setText(prompt + QStringLiteral("\nPress Ctrl + Enter to enter a new line"));
}

void InputBoxDialog::setValue(const QString &value)
{
    m_value->setPlainText(value);
    m_value->selectAll();
}

QString InputBoxDialog::value() const
{
    return m_value->toPlainText();
}

bool InputBoxDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_value && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (key->modifiers() & Qt::ControlModifier)
                m_value->insertPlainText(QStringLiteral("\n"));
            else
                accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
