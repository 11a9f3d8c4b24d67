#pragma once

#include <QByteArray>
#include <QByteArrayView>

// Cuts RTF bytes into tokens. It keeps no group stack: nesting is the
// reader's business, so deep or unbalanced input costs nothing here.
class RtfTokenizer
{
public:
    enum class Type { End, GroupStart, GroupEnd, ControlWord, ControlSymbol, HexByte, Text };

    struct Token
    {
        Type type = Type::End;
        QByteArrayView word;   // control word name; text run for Text
        char symbol = 0;       // control symbol character
        bool hasParam = false;
        int param = 0;         // clamped to the int range
        uchar byte = 0;        // value of \'xx
        qsizetype start = 0;   // offset of the token's first byte
    };

    explicit RtfTokenizer(const QByteArray &data);

    Token next();
    // The raw data that follows \binN; shorter when the input ends first.
    QByteArrayView readBinary(qint64 length);
    // Consumes the rest of the group whose '{' was the last token read, up to
    // and including its '}'. Returns how many groups were still open when the
    // input ended (0 for a complete group).
    int skipGroup();

    qsizetype position() const { return m_pos; }

private:
    QByteArray m_data;
    qsizetype m_pos = 0;
};
