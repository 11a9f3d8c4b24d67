#pragma once

#include "IIdleSource.h"
#include "IpcFrame.h"
#include "RestMinuteCount.h"

#include <QObject>

#include <memory>

class IpcEndpoint;
class QTimer;
class TRemindPop;

// The rest reminder's main form. It has no window of its own: once a minute
// it asks the idle source whether the user worked since the previous minute,
// counts the minute and slides up the health notice when one is due. Other
// programs reach it under its window class: WM_REST_SETTIME changes the two
// times (in memory only), WM_REST_CLOSE ends it.
class TFmIdleVenko : public QObject
{
    Q_OBJECT
public:
    static constexpr const char *kWindowClass = "TFmIdleVenko";
    static constexpr int kMinuteMs = 60 * 1000;

    // Without an idle source nothing is known of the user: every minute
    // counts as idle and no notice comes.
    explicit TFmIdleVenko(std::unique_ptr<IIdleSource> idleSource, QObject *parent = nullptr);
    ~TFmIdleVenko() override;

    // Starts taking messages for the window class; false when another
    // program takes them already.
    bool listen();

    // One minute of the count (the timer's step).
    void tmrIdleTimer();
    // A message from another program; its result goes back to the sender.
    qint64 handleMessage(const IpcMessage &message);

    const RestMinuteCount &count() const { return m_count; }
    TRemindPop *msnp() const { return m_msnp; }
    QTimer *tmrIdle() const { return m_tmrIdle; }

Q_SIGNALS:
    // The form was closed; the program ends.
    void closed();

private:
    // [ClockSet] of Config/LastCondition.ini.
    void readSettings();

    std::unique_ptr<IIdleSource> m_idleSource;
    RestMinuteCount m_count;
    QTimer *m_tmrIdle;
    TRemindPop *m_msnp;
    IpcEndpoint *m_endpoint;
    quint64 m_lastTick;
};
