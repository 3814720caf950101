// The public half of the key that signs program updates.
//
// A build for real users sets the weather service's key at configure time:
//   cmake -DOSMARA_UPDATE_PUBLIC_KEY=<64 hex digits> ...
// (printed by `osmara-sign public --key <secret key file>`). Without it the build trusts the demo
// key, whose secret half is public in the demo generator: such a build accepts the demo service's
// updates and must never be shipped.
#include <QByteArray>

#include "access/update.h"

#ifndef OSMARA_UPDATE_PUBLIC_KEY
#define OSMARA_UPDATE_PUBLIC_KEY "2e691a9612115afb69307847d5bb12b87728487fb32825224d3195a3966925a1"
#endif

QByteArray TrustedUpdatePublicKey() {
  const QByteArray key = QByteArray::fromHex(QByteArrayLiteral(OSMARA_UPDATE_PUBLIC_KEY));
  return key.size() == 32 ? key : QByteArray();
}
