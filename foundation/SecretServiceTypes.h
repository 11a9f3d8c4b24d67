#pragma once

#include <QByteArray>
#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QMap>
#include <QMetaType>
#include <QString>

// The secret structure (oayays) of the Secret Service protocol.
struct SecretValue
{
    QDBusObjectPath session;
    QByteArray parameters;
    QByteArray value;
    QString contentType;
};

inline QDBusArgument &operator<<(QDBusArgument &arg, const SecretValue &s)
{
    arg.beginStructure();
    arg << s.session << s.parameters << s.value << s.contentType;
    arg.endStructure();
    return arg;
}

inline const QDBusArgument &operator>>(const QDBusArgument &arg, SecretValue &s)
{
    arg.beginStructure();
    arg >> s.session >> s.parameters >> s.value >> s.contentType;
    arg.endStructure();
    return arg;
}

using SecretMap = QMap<QDBusObjectPath, SecretValue>;
using SecretAttributes = QMap<QString, QString>;

Q_DECLARE_METATYPE(SecretValue)
Q_DECLARE_METATYPE(SecretMap)
Q_DECLARE_METATYPE(SecretAttributes)

// Registers the types with QtDBus; safe to call more than once.
void registerSecretServiceTypes();
