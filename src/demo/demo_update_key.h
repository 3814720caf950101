#pragma once
// The demo service's update signing key. Its secret half is derived from a fixed, published text,
// so anyone can sign with it: only builds made for the demo trust its public half (the default
// of the build), and a build for real users is configured with the weather service's key.
#include <QByteArray>

namespace demo {

QByteArray DemoUpdateSecretKey();  // 64 bytes, as libsodium's crypto_sign keeps a secret key
QByteArray DemoUpdatePublicKey();  // 32 bytes
// The detached Ed25519 signature (64 bytes) of `data` with `secretKey` (the demo key by default).
QByteArray SignUpdateFile(const QByteArray& data, const QByteArray& secretKey = DemoUpdateSecretKey());

}  // namespace demo
