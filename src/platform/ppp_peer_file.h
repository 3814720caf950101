#pragma once
// pppd's peer files as the dial-up phonebook: an entry named NAME is the file /etc/ppp/peers/NAME,
// read by pppd as root when `pon NAME` runs. Of its options the phonebook knows three: the
// number (the argument of chat's -T in the `connect` line, which chat dials for \T), the login
// (`user "name"`) and the modem (the first line that is a /dev/ path). Every other line is the
// administrator's and is kept as it stands when an entry is edited.
//
// pppd runs the connect line through a shell, so what the program writes into a peer file is
// checked first: numbers of dialling characters only, devices under /dev, no control characters
// in a login. Passwords are never written into a peer file.
#include <QByteArray>
#include <QString>

namespace platform {

// What the phonebook keeps of an entry and its form edits.
struct DialEntry {
  QString phoneNumber;
  QString userName;
  QString device;  // serial device of the modem; empty: the peer's default
};

// Entry names: letters, digits, '-', '_' and '.', not beginning with '.', at most 64 characters.
bool ValidEntryName(const QString& name);
bool ValidPhoneNumber(const QString& number);  // 0-9 + * # , w p
bool ValidPeerDevice(const QString& device);   // empty, or a path under /dev without ".."
bool ValidLoginText(const QString& text);      // no control characters

// A value in double quotes as pppd's option files read it.
QByteArray PppQuoted(const QString& value);

// The three fields of a peer file's text (empty where it has none).
DialEntry ParsePeerFile(const QByteArray& text);
// A new peer file for the entry `name` (the entry's fields checked beforehand).
QByteArray NewPeerFile(const QString& name, const DialEntry& entry, const QString& chat, const QString& chatScript);
// `text` with the entry's number, login and device put in; other lines unchanged.
QByteArray EditedPeerFile(const QByteArray& text, const DialEntry& entry);
// The interface named on the second line of pppd's pid file of a link ("ppp0"); empty when none.
QString InterfaceOfPidFile(const QByteArray& text);

}  // namespace platform
