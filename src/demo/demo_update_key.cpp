/*
 * Derives one Ed25519 key pair from a hash of a fixed text and signs update manifests with it.
 * SignUpdateManifest records each file's name, size and SHA-256, renders the manifest as text and
 * signs exactly those bytes.
 */
#include "demo/demo_update_key.h"

#include <sodium.h>

#include "base/update_manifest.h"

namespace demo {

namespace {

struct KeyPair {
  unsigned char pk[crypto_sign_PUBLICKEYBYTES];
  unsigned char sk[crypto_sign_SECRETKEYBYTES];
};

const KeyPair& DemoKeys() {
  // Built once, on first use. If sodium_init fails, both halves stay zero-filled.
  static const KeyPair keys = [] {
    KeyPair k{};
    if (sodium_init() < 0) return k;
    static const char kSeedText[] = "Osmara demo update key (public, for demo builds only)";
    unsigned char seed[crypto_sign_SEEDBYTES];
    // Hashing the text to seed size makes the seed, and with it the key pair, the same in every
    // run.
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

SignedUpdateManifest SignUpdateManifest(const QString& edition, const QVersionNumber& version,
                                        const QList<QPair<QString, QByteArray>>& files, const QByteArray& secretKey) {
  UpdateManifest manifest{edition, version, {}};
  for (const auto& [name, bytes] : files) manifest.files.push_back({name, bytes.size(), Sha256(bytes)});
  SignedUpdateManifest out;
  out.text = UpdateManifestText(manifest);
  // On a key of the wrong length or a failed init, the text is returned with an empty signature.
  if (secretKey.size() != crypto_sign_SECRETKEYBYTES || sodium_init() < 0) return out;
  unsigned char sig[crypto_sign_BYTES];
  // The detached signature covers out.text byte for byte, so a verifier needs this same text
  // unchanged.
  crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(out.text.constData()),
                       static_cast<unsigned long long>(out.text.size()),
                       reinterpret_cast<const unsigned char*>(secretKey.constData()));
  out.signature = QByteArray(reinterpret_cast<const char*>(sig), sizeof sig);
  return out;
}

}  // namespace demo
