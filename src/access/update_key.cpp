// The public keys that program updates may be signed with.
//
// The weather service's key is the one a release trusts; a build for the service is configured
// with it (cmake -DOSMARA_UPDATE_PUBLIC_KEY=<64 hex digits>, printed by `osmara-sign public`).
// The demo service's key is compiled in as well, but counts only where DemoUpdateKeyTrusted says
// so: its secret half is public, so anyone can sign with it.
#include <QByteArray>

#include "access/update.h"

#ifndef OSMARA_UPDATE_PUBLIC_KEY
#error "OSMARA_UPDATE_PUBLIC_KEY: the build sets the weather service's update key"
#endif

QByteArray ServiceUpdatePublicKey() {
  const QByteArray key = QByteArray::fromHex(QByteArrayLiteral(OSMARA_UPDATE_PUBLIC_KEY));
  return key.size() == 32 ? key : QByteArray();
}

QByteArray DemoServiceUpdatePublicKey() {
  return QByteArray::fromHex(QByteArrayLiteral("2e691a9612115afb69307847d5bb12b87728487fb32825224d3195a3966925a1"));
}
