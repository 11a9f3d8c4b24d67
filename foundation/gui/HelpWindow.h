#pragma once

#include <QPointer>
#include <QWidget>

class QAction;
class QTextBrowser;

// The suite's help: the HTML pages of the help folder in a window of its own,
// with back, forward and the contents page. One window serves every request;
// it stays beside the main window and keeps the user's place until closed.
class HelpWindow : public QWidget
{
    Q_OBJECT
public:
    explicit HelpWindow(const QString &folder, QWidget *owner = nullptr);

    // Shows page (a path inside folder) in the help window, made on first
    // use, and brings the window up; the window moves to owner when it
    // belonged to another window.
    static HelpWindow *showPage(QWidget *owner, const QString &folder, const QString &page);
    // The window while it is open, else nullptr.
    static HelpWindow *instance();

    void openPage(const QString &page);
    QTextBrowser *browser() const { return m_browser; }
    QString folder() const { return m_folder; }

private:
    void pageChanged();

    QString m_folder;
    QTextBrowser *m_browser;
    QAction *m_back;
    QAction *m_forward;
    QAction *m_contents;
};
