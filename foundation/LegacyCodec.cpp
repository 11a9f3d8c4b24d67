/*
 * Converts text between GB18030 and UTF-8 through iconv and tells which of the two a byte string
 * holds. One helper serves both directions; decode and encode differ in the encoding names they
 * pass, and decodeAuto turns to decode when the UTF-8 check fails. Bytes that cannot be converted
 * do not stop the work: a substitute takes their place in the output.
 */
#include "LegacyCodec.h"

#include <QStringDecoder>

#include <cerrno>
#include <iconv.h>

namespace {

QByteArray convert(const char *to, const char *from, const QByteArray &input, bool *ok)
{
    if (ok)
        *ok = true;
    if (input.isEmpty())
        return QByteArray();
    iconv_t cd = ::iconv_open(to, from);
    if (cd == iconv_t(-1)) {
        if (ok)
            *ok = false;
        return QByteArray();
    }
    QByteArray out;
    out.resize(input.size() * 4 + 16);
    char *in = const_cast<char *>(input.constData());
    size_t inLeft = size_t(input.size());
    char *dst = out.data();
    size_t outLeft = size_t(out.size());
    while (inLeft > 0) {
        const size_t r = ::iconv(cd, &in, &inLeft, &dst, &outLeft);
        if (r != size_t(-1))
            continue;
        if (errno == E2BIG) {
            // Growing the array may move it, so the write position is kept as an offset and dst is
            // rebuilt from it.
            const qsizetype used = dst - out.data();
            out.resize(out.size() * 2);
            dst = out.data() + used;
            outLeft = size_t(out.size() - used);
            continue;
        }
        // An invalid or cut-off sequence: skip one byte and mark the place,
        // so that broken input still yields readable text.
        if (ok)
            *ok = false;
        ++in;
        --inLeft;
        if (outLeft < 4) {
            const qsizetype used = dst - out.data();
            out.resize(out.size() * 2);
            dst = out.data() + used;
            outLeft = size_t(out.size() - used);
        }
        // The substitute must be in the output encoding: the three bytes of U+FFFD for UTF-8,
        // otherwise a question mark.
        if (qstrcmp(to, "UTF-8") == 0) {
            const char replacement[] = "\xEF\xBF\xBD";
            memcpy(dst, replacement, 3);
            dst += 3;
            outLeft -= 3;
        } else {
            *dst++ = '?';
            --outLeft;
        }
    }
    ::iconv_close(cd);
    out.resize(dst - out.data());
    return out;
}

} // namespace

QString LegacyCodec::decode(const QByteArray &bytes)
{
    return QString::fromUtf8(convert("UTF-8", "GB18030", bytes, nullptr));
}

QByteArray LegacyCodec::encode(const QString &text)
{
    return convert("GB18030", "UTF-8", text.toUtf8(), nullptr);
}

bool LegacyCodec::isValidUtf8(const QByteArray &bytes)
{
    // The decoder works lazily: building the QString is what runs it. Stateless makes a sequence
    // cut off at the end count as an error.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    (void)QString(decoder(bytes));
    return !decoder.hasError();
}

QString LegacyCodec::decodeAuto(const QByteArray &bytes)
{
    if (isValidUtf8(bytes)) {
        QByteArray b = bytes;
        if (b.startsWith("\xEF\xBB\xBF"))
            b.remove(0, 3);
        return QString::fromUtf8(b);
    }
    return decode(bytes);
}
