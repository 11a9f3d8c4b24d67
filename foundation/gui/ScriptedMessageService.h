#pragma once

#include "MessageService.h"

#include <QList>
#include <QQueue>

#include <optional>

// The message service of tests. It installs itself as the application's
// service for its lifetime (the previous one comes back afterwards), answers
// from queues filled beforehand and records every request. A box without a
// queued answer takes its default button; an input box or folder browser
// without one is cancelled.
class ScriptedMessageService : public MessageService
{
public:
    ScriptedMessageService();
    ~ScriptedMessageService() override;

    void answer(QMessageBox::StandardButton button) { m_buttons.enqueue(button); }
    // std::nullopt cancels.
    void answerText(std::optional<QString> text) { m_texts.enqueue(std::move(text)); }
    void answerFolder(std::optional<QString> folder) { m_folders.enqueue(std::move(folder)); }

    const QList<MessageRequest> &requests() const { return m_requests; }
    // The texts of all requests so far, in order.
    QStringList texts() const;
    void clear();

    QMessageBox::StandardButton showBox(const MessageRequest &request) override;
    bool inputText(const MessageRequest &request, QString &value) override;
    bool selectFolder(const MessageRequest &request, QString &folder) override;

private:
    MessageService *m_previous;
    QList<MessageRequest> m_requests;
    QQueue<QMessageBox::StandardButton> m_buttons;
    QQueue<std::optional<QString>> m_texts;
    QQueue<std::optional<QString>> m_folders;
};
