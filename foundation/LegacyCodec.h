#pragma once

#include <QByteArray>
#include <QString>

// Chinese national code page (GBK, read as its superset GB18030) for data that
// comes from the Windows program: its ini files, RTF \'xx bytes, old import
// files, zip entry names without the UTF-8 flag.
class LegacyCodec
{
public:
    static QString decode(const QByteArray &bytes);
    static QByteArray encode(const QString &text);
    static bool isValidUtf8(const QByteArray &bytes);
    // UTF-8 when the bytes are valid UTF-8, else GBK.
    static QString decodeAuto(const QByteArray &bytes);
};
