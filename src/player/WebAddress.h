#pragma once
// Addresses that authors type for the browser object, "Visit Website" and
// "Send Email", and which of them leave the program for the desktop.
#include <QString>
#include <QUrl>

// A typed web address as a browser's address bar takes it: an address
// without a scheme is a web address on http ("www.example.com",
// "localhost:8000/page.html"); one with a scheme is kept as it is.
QUrl typedWebAddress(const QString &typed);

// Whether the desktop's web browser is given this address: http, https and
// ftp with a host. Anything else (files, scripts, mail) is not a web site.
bool isWebAddress(const QUrl &url);

// Whether a mail address asks the mail program to attach files, which
// would send files of the computer along: a parameter whose name holds
// "attach" (any case), wherever it stands (after "?", "&" or ";"), plain
// or percent-encoded.
bool asksForAttachment(const QString &address);

// The mail address that "Send Email" hands to the desktop: "mailto:"
// followed by the address. Empty when that is no mail address the mail
// program may be given: no address at all, or one that asks for an
// attachment.
QUrl mailAddress(const QString &address);
