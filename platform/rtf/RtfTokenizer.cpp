/*
 * Splits RTF bytes into tokens, one per call, moving a single read position forward. Tokens carry
 * views into the buffer rather than copies, so they must not outlive it. The raw read and the
 * group skip share that position with the token loop, so each continues exactly where the last
 * call stopped. Input that ends early yields an end token instead of an error.
 */
#include "RtfTokenizer.h"

#include <limits>

namespace {

constexpr int kMaxWordLength = 32;

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

RtfTokenizer::RtfTokenizer(const QByteArray &data)
    : m_data(data)
{
}

RtfTokenizer::Token RtfTokenizer::next()
{
    const char *d = m_data.constData();
    const qsizetype size = m_data.size();
    Token token;
    while (m_pos < size) {
        const char c = d[m_pos];
        token.start = m_pos;
        if (c == '{') {
            ++m_pos;
            token.type = Type::GroupStart;
            return token;
        }
        if (c == '}') {
            ++m_pos;
            token.type = Type::GroupEnd;
            return token;
        }
        if (c == '\r' || c == '\n') {
            ++m_pos;
            continue;
        }
        // A text run stops at a brace, backslash or line end, so text broken over several source
        // lines arrives as several tokens.
        if (c != '\\') {
            qsizetype end = m_pos;
            while (end < size && d[end] != '\\' && d[end] != '{' && d[end] != '}' && d[end] != '\r' && d[end] != '\n')
                ++end;
            token.type = Type::Text;
            token.word = QByteArrayView(d + m_pos, end - m_pos);
            m_pos = end;
            return token;
        }

        // A backslash.
        if (m_pos + 1 >= size) {
            m_pos = size;
            break;
        }
        const char n = d[m_pos + 1];
        if (isLetter(n)) {
            qsizetype p = m_pos + 1;
            while (p < size && isLetter(d[p]))
                ++p;
            token.type = Type::ControlWord;
            // Only the view is cut to the limit; p has already passed every letter, so the tail of
            // an overlong word does not turn up as text.
            token.word = QByteArrayView(d + m_pos + 1, qMin<qsizetype>(p - m_pos - 1, kMaxWordLength));
            bool negative = false;
            // A minus counts only with a digit after it; otherwise it stays in the input and
            // starts the following text.
            if (p + 1 < size && d[p] == '-' && isDigit(d[p + 1])) {
                negative = true;
                ++p;
            }
            if (p < size && isDigit(d[p])) {
                qint64 value = 0;
                while (p < size && isDigit(d[p])) {
                    // Accumulation stops once the value exceeds the int range, so qint64 cannot
                    // overflow, while the remaining digits are still consumed. For -99999999999 it
                    // stops at 9999999999, which is negated and clamped to -2147483648.
                    if (value <= std::numeric_limits<int>::max())
                        value = value * 10 + (d[p] - '0');
                    ++p;
                }
                if (negative)
                    value = -value;
                token.hasParam = true;
                token.param = int(qBound<qint64>(std::numeric_limits<int>::min(), value, qint64(std::numeric_limits<int>::max())));
            }
            // One space belongs to the control word as its delimiter; a second one is text.
            if (p < size && d[p] == ' ')
                ++p;
            m_pos = p;
            return token;
        }
        if (n == '\'') {
            const int hi = m_pos + 2 < size ? hexValue(d[m_pos + 2]) : -1;
            const int lo = m_pos + 3 < size ? hexValue(d[m_pos + 3]) : -1;
            if (hi < 0 || lo < 0) {
                // A broken escape: drop it and read on.
                m_pos += 2;
                continue;
            }
            m_pos += 4;
            token.type = Type::HexByte;
            // For example, \'e9 gives 14 * 16 + 9 = 233.
            token.byte = uchar(hi * 16 + lo);
            return token;
        }
        if (n == '\r' || n == '\n') {
            // A backslash before a line end is a paragraph mark.
            m_pos += 2;
            token.type = Type::ControlWord;
            token.word = QByteArrayView("par");
            return token;
        }
        m_pos += 2;
        token.type = Type::ControlSymbol;
        token.symbol = n;
        return token;
    }
    token.type = Type::End;
    token.start = size;
    return token;
}

// Call it directly after the bin token, when the position is at the first raw byte. A negative
// length gives an empty view, and one past the end is cut to what is left.
QByteArrayView RtfTokenizer::readBinary(qint64 length)
{
    const qint64 available = m_data.size() - m_pos;
    const qsizetype n = qsizetype(qBound<qint64>(0, length, available));
    QByteArrayView bytes(m_data.constData() + m_pos, n);
    m_pos += n;
    return bytes;
}

// Expects the opening brace to be consumed already. Returns 0 once the matching brace is read, or
// the number of groups still open if the input ends first: with "{a}b" left, depth goes 2, 1 and
// the result is 1.
int RtfTokenizer::skipGroup()
{
    int depth = 1;
    for (;;) {
        const Token token = next();
        switch (token.type) {
        case Type::End:
            return depth;
        case Type::GroupStart:
            ++depth;
            break;
        case Type::GroupEnd:
            if (--depth == 0)
                return 0;
            break;
        case Type::ControlWord:
            // Raw data may contain brace bytes, which would upset the depth count if tokenized.
            if (token.word == "bin" && token.hasParam)
                readBinary(token.param);
            break;
        default:
            break;
        }
    }
}
