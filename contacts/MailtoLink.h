#pragma once

#include <QStringList>
#include <QUrl>

// Addresses stored with a contact go to the desktop's mail program as a
// mailto link. An address reaches the link only when it cannot add header
// fields or further recipients of its own ("?", "&", blanks and control
// characters are refused); what passes is percent-encoded.
namespace MailtoLink {

bool isUsableAddress(const QString &address);
// The usable addresses joined with ","; an empty link when none is usable.
QUrl linkOf(const QStringList &addresses);
// Hands the link to the desktop; false when there was no usable address.
bool open(const QStringList &addresses);

} // namespace MailtoLink
