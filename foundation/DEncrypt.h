#pragma once

#include <QChar>
#include <QString>

// Reversible hexadecimal scrambling of a stored password, so that a settings
// file never shows it in readable form. It hides, it does not protect: the
// key is fixed and part of the stored format.
//
// The text is scrambled as its GBK bytes with the two-character suffix
// appended; byte i is XOR-ed with (base + i) mod 256 and written as two
// upper-case hexadecimal digits.
QString ScrambleText(const QString &text);

// The reverse. The empty text is the empty password. Anything else that
// ScrambleText cannot have produced (odd length, a digit other than 0-9/A-F,
// fewer bytes than the suffix, a wrong suffix, bytes that are no GBK text) is
// refused: the result is false and text is empty.
bool UnscrambleText(const QString &hex, QString &text);

// "0" to "9" give 0 to 9, any other character its code minus 55 ("A" to "F"
// give 10 to 15). Only meaningful for upper-case hexadecimal digits.
int HexDigitValue(QChar ch);
