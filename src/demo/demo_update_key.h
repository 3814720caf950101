#pragma once
// The demo service's update signing key. Its secret half is derived from a fixed, published text,
// so anyone can sign with it: the program trusts its public half only in a program directory the
// demo laid out, or when built to trust it; a release trusts the weather service's key alone.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QVersionNumber>

namespace demo {

QByteArray DemoUpdateSecretKey();  // 64 bytes, as libsodium's crypto_sign keeps a secret key
QByteArray DemoUpdatePublicKey();  // 32 bytes

// A program update as the service publishes it: the manifest of `files` (name, bytes) for
// `edition` and `version`, and its detached Ed25519 signature (64 bytes) made with `secretKey`.
struct SignedUpdateManifest {
  QByteArray text;
  QByteArray signature;
};
SignedUpdateManifest SignUpdateManifest(const QString& edition, const QVersionNumber& version,
                                        const QList<QPair<QString, QByteArray>>& files,
                                        const QByteArray& secretKey = DemoUpdateSecretKey());

}  // namespace demo
