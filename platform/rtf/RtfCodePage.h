#pragma once

#include <QByteArray>
#include <QString>

// The Windows code pages that RTF \'xx bytes are written in. Code page 936
// (GBK) is what the suite's own data holds; the others are read for text
// that comes from elsewhere.
class RtfCodePage
{
public:
    static constexpr int kChinese = 936;
    static constexpr int kWestern = 1252;

    // Code page of a font's \fcharsetN, or 0 when the charset names none
    // (the document's \ansicpg applies then).
    static int forCharset(int charset);
    static QString decode(int codePage, const QByteArray &bytes);
    // The code page 936 (GBK) bytes of a character, or empty when GBK has
    // no place for it.
    static QByteArray encodeGbk(char32_t ch);
};
