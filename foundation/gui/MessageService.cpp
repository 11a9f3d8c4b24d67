#include "MessageService.h"

const QString MessageService::kCaption = QStringLiteral("提示");

MessageRequest MessageRequest::box(QWidget *owner, QMessageBox::Icon icon, const QString &caption,
                                   const QString &text, QMessageBox::StandardButtons buttons,
                                   QMessageBox::StandardButton defaultButton)
{
    MessageRequest request;
    request.owner = owner;
    request.icon = icon;
    request.caption = caption;
    request.text = text;
    request.buttons = buttons;
    request.defaultButton = defaultButton;
    return request;
}

MessageService::~MessageService() = default;

void MessageService::info(QWidget *owner, const QString &text, const QString &caption)
{
    showBox(MessageRequest::box(owner, QMessageBox::Information, caption, text, QMessageBox::Ok, QMessageBox::Ok));
}

bool MessageService::question(QWidget *owner, const QString &text, const QString &caption, bool defaultYes)
{
    const MessageRequest request = MessageRequest::box(owner, QMessageBox::Question, caption, text,
                                                       QMessageBox::Yes | QMessageBox::No,
                                                       defaultYes ? QMessageBox::Yes : QMessageBox::No);
    return showBox(request) == QMessageBox::Yes;
}

void MessageService::error(QWidget *owner, const QString &text, const QString &caption)
{
    showBox(MessageRequest::box(owner, QMessageBox::Critical, caption, text, QMessageBox::Ok, QMessageBox::Ok));
}
