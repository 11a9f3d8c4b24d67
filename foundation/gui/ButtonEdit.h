#pragma once

#include <QLineEdit>

// A line edit with an ellipsis button at its end, for values picked in a
// dialog (a project, a folder).
class ButtonEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit ButtonEdit(QWidget *parent = nullptr);

    QAction *buttonAction() const { return m_button; }

Q_SIGNALS:
    void buttonClicked();

private:
    QAction *m_button = nullptr;
};
