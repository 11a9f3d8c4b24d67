#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <atomic>
#include <memory>

class QThread;

// One download from the update server on a worker thread of its own, over
// the suite's HTTP exchange (certificates checked, the shared proxy setting,
// time limits). Redirects are followed only on the same server; an answer
// other than 200 and one larger than its limit are failures. Progress and
// the end arrive as signals on the owner's thread.
class UpdateDownload : public QObject
{
    Q_OBJECT
public:
    struct Limits
    {
        long connectTimeoutMs = 20000;
        long stallMs = 30000;
        qint64 maxBytes = 0;
        // The whole download; 0: no limit.
        long totalSeconds = 0;
    };

    explicit UpdateDownload(QObject *parent = nullptr);
    // Aborts a running transfer and waits for its thread.
    ~UpdateDownload() override;

    // Into memory (data()) when target is empty, else into the file target,
    // which is replaced; a failed download removes it.
    void start(const QUrl &url, const QString &target, const Limits &limits);
    void abort();
    bool isRunning() const;

    QUrl url() const { return m_url; }
    QByteArray data() const { return m_data; }
    // Whether the last download failed for want of a working connection
    // (none made, or the server stopped answering), as opposed to an answer
    // the updater refused.
    bool networkFault() const { return m_networkFault; }

    static constexpr int kMaxRedirects = 5;

Q_SIGNALS:
    void progress(int percent);
    // error is empty on success.
    void finished(const QString &error);

private:
    void run(QUrl url, QString target, Limits limits);
    void end(const QByteArray &data, const QString &error, bool networkFault);

    QUrl m_url;
    QByteArray m_data;
    bool m_networkFault = false;
    std::unique_ptr<QThread> m_thread;
    std::atomic<bool> m_abort{false};
};
