#include "demo/demo_update_key.h"

#include <sodium.h>

namespace demo {

namespace {

struct KeyPair {
  unsigned char pk[crypto_sign_PUBLICKEYBYTES];
  unsigned char sk[crypto_sign_SECRETKEYBYTES];
};

const KeyPair& DemoKeys() {
  static const KeyPair keys = [] {
    KeyPair k{};
    if (sodium_init() < 0) return k;
    static const char kSeedText[] = "Osmara demo update key (public, for demo builds only)";
    unsigned char seed[crypto_sign_SEEDBYTES];
    crypto_generichash(seed, sizeof seed, reinterpret_cast<const unsigned char*>(kSeedText), sizeof kSeedText - 1,
                       nullptr, 0);
    crypto_sign_seed_keypair(k.pk, k.sk, seed);
    return k;
  }();
  return keys;
}

}  // namespace

QByteArray DemoUpdateSecretKey() { return QByteArray(reinterpret_cast<const char*>(DemoKeys().sk), sizeof DemoKeys().sk); }

QByteArray DemoUpdatePublicKey() { return QByteArray(reinterpret_cast<const char*>(DemoKeys().pk), sizeof DemoKeys().pk); }

QByteArray SignUpdateFile(const QByteArray& data, const QByteArray& secretKey) {
  if (secretKey.size() != crypto_sign_SECRETKEYBYTES || sodium_init() < 0) return {};
  unsigned char sig[crypto_sign_BYTES];
  crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(data.constData()),
                       static_cast<unsigned long long>(data.size()),
                       reinterpret_cast<const unsigned char*>(secretKey.constData()));
  return QByteArray(reinterpret_cast<const char*>(sig), sizeof sig);
}

}  // namespace demo
