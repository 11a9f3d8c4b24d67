/*
 * Converts bytes in a legacy code page to Unicode text, and single characters back to GBK bytes.
 * forCharset() gives the number that decode() switches on; decode() then picks LegacyCodec for the
 * Chinese code pages, Qt for UTF-8 and iconv for the others. The euro sign at 0x80 is handled by
 * hand in both directions, because LegacyCodec is not relied on for it.
 */
#include "RtfCodePage.h"

#include "LegacyCodec.h"

#include <cerrno>
#include <iconv.h>

namespace {

// Never fails as a whole: an encoding name that iconv does not know makes the bytes read as
// Latin-1, and a byte that cannot be converted becomes U+FFFD.
QString decodeWithIconv(const char *name, const QByteArray &bytes)
{
    iconv_t cd = ::iconv_open("UTF-16LE", name);
    if (cd == iconv_t(-1))
        return QString::fromLatin1(bytes);
    QString out;
    // One UTF-16 unit for each byte is a first guess; the loop enlarges the buffer when iconv
    // reports E2BIG.
    out.resize(bytes.size());
    char *in = const_cast<char *>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    char *dst = reinterpret_cast<char *>(out.data());
    size_t outLeft = size_t(out.size()) * 2;
    while (inLeft > 0) {
        if (::iconv(cd, &in, &inLeft, &dst, &outLeft) != size_t(-1))
            break;
        if (errno == E2BIG) {
            // resize() may move the buffer, so the position is kept as a count of units and dst is
            // rebuilt from it.
            const qsizetype used = (dst - reinterpret_cast<char *>(out.data())) / 2;
            out.resize(out.size() * 2 + 4);
            dst = reinterpret_cast<char *>(out.data()) + used * 2;
            outLeft = size_t(out.size() - used) * 2;
            continue;
        }
        // A byte the code page does not know: mark it and go on.
        ++in;
        --inLeft;
        if (outLeft < 2) {
            const qsizetype used = (dst - reinterpret_cast<char *>(out.data())) / 2;
            out.resize(out.size() + 4);
            dst = reinterpret_cast<char *>(out.data()) + used * 2;
            outLeft = size_t(out.size() - used) * 2;
        }
        const char16_t replacement = 0xFFFD;
        memcpy(dst, &replacement, 2);
        dst += 2;
        outLeft -= 2;
    }
    ::iconv_close(cd);
    out.resize((dst - reinterpret_cast<char *>(out.data())) / 2);
    return out;
}

// Code page 936 has the euro sign at 0x80, a byte GB18030 leaves empty.
QString decodeChinese(const QByteArray &bytes)
{
    QString out;
    qsizetype from = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const uchar b = uchar(bytes.at(i));
        if (b >= 0x81) {
            // Skipping the partner keeps a 0x80 in second place from being taken for the euro
            // sign: 81 80 stays one pair, while 41 80 42 becomes A, the euro sign and B.
            ++i; // lead byte: the next one is its partner, whatever it is
        } else if (b == 0x80) {
            out += LegacyCodec::decode(bytes.mid(from, i - from));
            out += QChar(0x20AC);
            from = i + 1;
        }
    }
    return out + LegacyCodec::decode(bytes.mid(from));
}

} // namespace

int RtfCodePage::forCharset(int charset)
{
    switch (charset) {
    case 0: return kWestern;
    case 2: return kWestern; // symbol fonts: the bytes are glyph numbers
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 130: return 1361;
    case 134: return kChinese;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 254: return 437;
    case 255: return 850;
    default: return 0;
    }
}

QString RtfCodePage::decode(int codePage, const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return QString();
    // Bytes below 0x80 are read as ASCII whatever the code page, so such text needs no converter.
    bool ascii = true;
    for (const char c : bytes) {
        if (uchar(c) >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii)
        return QString::fromLatin1(bytes);
    switch (codePage) {
    case kChinese:
        return decodeChinese(bytes);
    case 54936:
        return LegacyCodec::decode(bytes);
    case 65001:
        return QString::fromUtf8(bytes);
    case 10000:
        return decodeWithIconv("MACINTOSH", bytes);
    case 437: case 850: case 874: case 932: case 949: case 950: case 1361:
    case 1250: case 1251: case 1252: case 1253: case 1254: case 1255: case 1256: case 1257: case 1258:
        // The temporary name lives until the call returns, so its pointer stays valid throughout.
        return decodeWithIconv(QByteArray("CP" + QByteArray::number(codePage)).constData(), bytes);
    // This also takes 0, the answer of forCharset() for a charset it does not list.
    default:
        return decodeWithIconv("CP1252", bytes);
    }
}

QByteArray RtfCodePage::encodeGbk(char32_t ch)
{
    if (ch < 0x80)
        return QByteArray(1, char(ch));
    // The counterpart of the 0x80 case in decodeChinese().
    if (ch == 0x20AC)
        return QByteArray(1, char(0x80));
    const QByteArray bytes = LegacyCodec::encode(QString::fromUcs4(&ch, 1));
    // GB18030 writes what GBK lacks in four bytes, the second a digit.
    if (bytes.size() == 2 && uchar(bytes.at(0)) >= 0x81 && uchar(bytes.at(1)) >= 0x40)
        return bytes;
    return QByteArray();
}
