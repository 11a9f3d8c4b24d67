#pragma once

#include "IViewHost.h"

#include <QList>
#include <QPointer>
#include <QStringList>

// A view host for tests: records every call as a line ("created 待办事项",
// "count 3", "open await" …), keeps the active view and installs itself as
// the application's view host for its lifetime.
class RecordingViewHost : public IViewHost
{
public:
    explicit RecordingViewHost(QWidget *window = nullptr);
    ~RecordingViewHost() override;

    QStringList calls;
    QString selectedProjectId;
    QString caption;        // what the main window's caption became
    QString statusText;     // what status-bar panel 2 holds

    QWidget *hostWindow() const override { return m_window; }
    void childCreated(TFmMDIChildBase *view, const QString &caption) override;
    void childActivated(TFmMDIChildBase *view, const QString &caption) override;
    void childShown(TFmMDIChildBase *view, const QString &caption) override;
    void recordCount(int count) override;
    TFmMDIChildBase *activeView() const override;
    QString GetSelectedProjectID() const override { return selectedProjectId; }
    void OpenAwait() override { calls << QStringLiteral("open await"); }
    void OpenCalendar() override { calls << QStringLiteral("open calendar"); }
    void OpenNotandum() override { calls << QStringLiteral("open notandum"); }
    void OpenProject() override { calls << QStringLiteral("open project"); }
    void OpenTask() override { calls << QStringLiteral("open task"); }
    void OpenDelegation() override { calls << QStringLiteral("open delegation"); }
    void OpenKnowledge(const QString &knowledgeId) override { calls << QStringLiteral("open knowledge ") + knowledgeId; }
    void UpdateProjectActions() override { calls << QStringLiteral("update project actions"); }

private:
    QWidget *m_window;
    IViewHost *m_previous;
    QPointer<QWidget> m_active;
};
