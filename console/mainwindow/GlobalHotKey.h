#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

// A key that reaches this program wherever the focus is: an X11 key grab on
// the root window, without modifier keys (Num Lock and Caps Lock do not
// count). Other window systems offer no such grab; registering there fails.
// A key another program has grabbed cannot be registered either.
class GlobalHotKey : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT
public:
    explicit GlobalHotKey(QObject *parent = nullptr);
    ~GlobalHotKey() override;

    // virtualKey: the Windows virtual-key code the settings store (116 = F5).
    bool registerKey(int virtualKey);
    void unregisterKey();
    bool isRegistered() const { return m_keycode != 0; }

    static bool isAvailable();
    // The X keysym for a Windows virtual-key code; 0 when there is none.
    static quint32 keysymFor(int virtualKey);

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

Q_SIGNALS:
    void activated();

private:
    quint8 m_keycode = 0;
    quint32 m_root = 0;
};
