#pragma once
// What the proxy session reads from and sends to an FTP proxy, apart from the connection: the
// login lines of the six proxy login forms, the passive-mode replies, the reply code inside an
// error text and the size read from a listing.
#include <QString>
#include <QStringList>

// The login through a proxy in one of its six forms ("Protocol" 1..6).
struct ProxyLogin {
  QString connectUser, connectPassword;  // the proxy's own login when connecting (form 6), else empty
  QString user, password;                // the USER and PASS arguments that follow
};

struct ProxyLoginInput {
  int form = 0;        // "Protocol"
  QString ftpName;     // "FTP Name"; the login on the server is "sf" + it
  QString ftpPassword; // "FTP Pw"
  QString host;        // the server as the proxy is to reach it
  QString proxyUser;   // "User"
  QString proxyPassword;  // "Pass"
};

// The login of `in.form`; false for a form outside 1..6 (no login form chosen).
bool ProxyLoginFor(const ProxyLoginInput& in, ProxyLogin* out);

// The data port of a "227 Entering Passive Mode (h1,h2,h3,h4,p1,p2)" reply text (the six numbers
// may stand anywhere in it, with or without brackets); -1 when there are not six numbers of
// 0..255 or the port is 0. The address is not returned: the data connection goes to the host of
// the control connection, never to one a reply names.
int ParsePassiveReply(const QString& text);
// The port of a "229 Entering Extended Passive Mode (|||port|)" reply text; -1 when it has none.
int ParseExtendedPassiveReply(const QString& text);

// The FTP reply code in an error text: its first blank-separated word that begins with "4" or
// "5" and is a reply code (three digits, 400..599, alone or followed by "-" or ":" and more, as in
// "550-first line"). A word that begins so but is no code ("5s", "4.0", "404b") is passed over and
// the search goes on.
// 0 when there is none.
int ProxyReplyCode(const QString& errorText);

// The size of a file from its listing text: the fifth blank-separated word of the whole text,
// read as the size field of a STAT reply is read. -1 when it cannot be read.
qint64 ParseListingSize(const QString& listing);

// A command line as the session log shows it: the argument of PASS replaced by "****".
QString LoggedCommand(const QString& line);
