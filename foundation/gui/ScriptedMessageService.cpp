/*
 * Stands in for the application's message boxes and answers them from queues, one entry per
 * request. A request is recorded before its answer is looked up, so cancelled ones appear in
 * texts() too.
 */
#include "ScriptedMessageService.h"

#include "LumaroApplication.h"

#include <QStringList>

ScriptedMessageService::ScriptedMessageService()
    : m_previous(LumaroApplication::installMessageService(this))
{
}

ScriptedMessageService::~ScriptedMessageService()
{
    // Puts back the service found at construction, so nested instances must be destroyed in
    // reverse order.
    LumaroApplication::installMessageService(m_previous);
}

QStringList ScriptedMessageService::texts() const
{
    QStringList result;
    for (const MessageRequest &request : m_requests)
        result << request.text;
    return result;
}

void ScriptedMessageService::clear()
{
    m_requests.clear();
    m_buttons.clear();
    m_texts.clear();
    m_folders.clear();
}

QMessageBox::StandardButton ScriptedMessageService::showBox(const MessageRequest &request)
{
    m_requests << request;
    if (!m_buttons.isEmpty())
        return m_buttons.dequeue();
    if (request.defaultButton != QMessageBox::NoButton)
        return request.defaultButton;
    return QMessageBox::Ok;
}

bool ScriptedMessageService::inputText(const MessageRequest &request, QString &value)
{
    m_requests << request;
    const std::optional<QString> text = m_texts.isEmpty() ? std::nullopt : m_texts.dequeue();
    if (!text)
        return false;
    // Reached with an answer only; a cancelled request leaves the caller's value untouched.
    value = *text;
    return true;
}

bool ScriptedMessageService::selectFolder(const MessageRequest &request, QString &folder)
{
    m_requests << request;
    const std::optional<QString> chosen = m_folders.isEmpty() ? std::nullopt : m_folders.dequeue();
    // A folder the request's own test refuses counts as a cancel, and its queue entry is used up
    // all the same.
    if (!chosen || (request.acceptFolder && !request.acceptFolder(*chosen)))
        return false;
    folder = *chosen;
    return true;
}
