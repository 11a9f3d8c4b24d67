#pragma once

#include "MessageService.h"

// The message service of a running program: real modal boxes with Chinese
// button texts, the input box and Qt's folder dialog.
class DialogMessageService : public MessageService
{
public:
    QMessageBox::StandardButton showBox(const MessageRequest &request) override;
    bool inputText(const MessageRequest &request, QString &value) override;
    bool selectFolder(const MessageRequest &request, QString &folder) override;

    // The Chinese text of a standard button ("是(&Y)", "否(&N)", "确定" …).
    static QString buttonText(QMessageBox::StandardButton button);
};
