#pragma once

#include <QStringList>
#include <QUrl>

// The addresses a contact's buttons hand to the desktop. Only what is built
// here is opened, so a stored field cannot start a program or open a file.
namespace LinkmanLinks {

// An http or https address; a bare host or path gets "http://". Empty for
// any other scheme and for what is no address at all.
QUrl personWebUrl(const QString &text);

// An address that can stand in a mailto list: one "@" with text on both
// sides and no "?", "&", ",", ";", spaces or control characters.
bool isUsableMailAddress(const QString &address);
// The mailto address of the usable ones among addresses (each trimmed,
// percent-encoded, joined with ","); empty when none is usable.
QUrl mailtoUrl(const QStringList &addresses);
// Hands mailtoUrl(addresses) to the desktop's mail program; false when no
// address was usable.
bool openMail(const QStringList &addresses);
// The addresses typed into one box, which may hold several separated by
// ";" or ",".
QStringList splitMailAddresses(const QString &text);

} // namespace LinkmanLinks
