#include "bank/engine/PageKey.h"

#include "bank/engine/BankFiles.h"

#include <QHash>
#include <sqlite3.h>
// The low-level hash calls are the fast way to a PBKDF2 (see stretch); OpenSSL 3 marks them deprecated.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/crypto.h>
#include <openssl/sha.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace bank::PageKey {

namespace {

constexpr int kSaltBytes = 16;
constexpr int kKeyBytes = 32;
constexpr int kRounds = 64000;
// Enough for every bank a run opens (the bank, a backup being restored, the tests' many files); past it the
// cache starts again rather than growing.
constexpr qsizetype kMostKept = 32;

std::mutex &cacheMutex()
{
    static std::mutex mutex;
    return mutex;
}

QHash<QByteArray, QByteArray> &cache()
{
    static QHash<QByteArray, QByteArray> keys;
    return keys;
}

void putBigEndian(unsigned char *out, quint32 value)
{
    out[0] = uchar(value >> 24);
    out[1] = uchar(value >> 16);
    out[2] = uchar(value >> 8);
    out[3] = uchar(value);
}

void putState(unsigned char *out, const SHA_CTX &state)
{
    for (const quint32 word : {state.h0, state.h1, state.h2, state.h3, state.h4}) {
        putBigEndian(out, word);
        out += 4;
    }
}

} // namespace

// PBKDF2-HMAC-SHA1. The library's own PBKDF2 sets its HMAC up again for every round, which makes the stretch three
// times as slow as it need be: here the hash states after the key's inner and outer pads are made once, and each
// round is two compressions of one ready-padded block from them.
QByteArray stretch(const QByteArray &salt, const QByteArray &passphrase)
{
    unsigned char keyBlock[SHA_CBLOCK] = {};
    if (passphrase.size() > SHA_CBLOCK)
        SHA1(reinterpret_cast<const unsigned char *>(passphrase.constData()), size_t(passphrase.size()), keyBlock);
    else
        std::memcpy(keyBlock, passphrase.constData(), size_t(passphrase.size()));
    SHA_CTX inner;
    SHA_CTX outer;
    unsigned char pad[SHA_CBLOCK];
    for (int i = 0; i < SHA_CBLOCK; ++i)
        pad[i] = keyBlock[i] ^ 0x36;
    SHA1_Init(&inner);
    SHA1_Update(&inner, pad, sizeof pad);
    for (int i = 0; i < SHA_CBLOCK; ++i)
        pad[i] = keyBlock[i] ^ 0x5c;
    SHA1_Init(&outer);
    SHA1_Update(&outer, pad, sizeof pad);

    // A round hashes one digest after a pad block: 84 bytes, so one block holds the digest and the padding.
    unsigned char block[SHA_CBLOCK] = {};
    block[SHA_DIGEST_LENGTH] = 0x80;
    constexpr int kRoundBits = (SHA_CBLOCK + SHA_DIGEST_LENGTH) * 8;
    block[SHA_CBLOCK - 2] = uchar(kRoundBits >> 8);
    block[SHA_CBLOCK - 1] = uchar(kRoundBits & 0xff);

    unsigned char key[kKeyBytes];
    unsigned char u[SHA_DIGEST_LENGTH];
    unsigned char t[SHA_DIGEST_LENGTH];
    for (int blockNo = 1, done = 0; done < kKeyBytes; ++blockNo) {
        unsigned char number[4];
        putBigEndian(number, quint32(blockNo));
        SHA_CTX state = inner;
        SHA1_Update(&state, salt.constData(), size_t(salt.size()));
        SHA1_Update(&state, number, sizeof number);
        SHA1_Final(u, &state);
        state = outer;
        SHA1_Update(&state, u, sizeof u);
        SHA1_Final(u, &state);
        std::memcpy(t, u, sizeof t);
        for (int round = 1; round < kRounds; ++round) {
            std::memcpy(block, u, sizeof u);
            state = inner;
            SHA1_Transform(&state, block);
            putState(block, state);
            state = outer;
            SHA1_Transform(&state, block);
            putState(u, state);
            for (int i = 0; i < SHA_DIGEST_LENGTH; ++i)
                t[i] ^= u[i];
        }
        const int take = std::min(SHA_DIGEST_LENGTH, kKeyBytes - done);
        std::memcpy(key + done, t, size_t(take));
        done += take;
    }
    QByteArray raw = "x'" + QByteArray(reinterpret_cast<const char *>(key), kKeyBytes).toHex() + '\'';
    OPENSSL_cleanse(u, sizeof u);
    OPENSSL_cleanse(t, sizeof t);
    OPENSSL_cleanse(keyBlock, sizeof keyBlock);
    OPENSSL_cleanse(pad, sizeof pad);
    OPENSSL_cleanse(block, sizeof block);
    OPENSSL_cleanse(key, sizeof key);
    OPENSSL_cleanse(&inner, sizeof inner);
    OPENSSL_cleanse(&outer, sizeof outer);
    return raw;
}

QByteArray forSalt(const QByteArray &salt, const QByteArray &passphrase)
{
    if (passphrase.isEmpty() || passphrase.startsWith("x'") || salt.size() != kSaltBytes)
        return passphrase; // nothing to stretch, a raw key already, or no salt yet
    const QByteArray lookup = salt + passphrase;
    // Held while stretching: a second thread opening the same bank waits for the key rather than stretching it too.
    const std::lock_guard<std::mutex> guard(cacheMutex());
    auto &keys = cache();
    if (const auto found = keys.constFind(lookup); found != keys.cend())
        return *found;
    if (keys.size() >= kMostKept)
        keys.clear();
    const QByteArray raw = stretch(salt, passphrase);
    keys.insert(lookup, raw);
    return raw;
}

int keyConnection(sqlite3 *db, const QByteArray &passphrase)
{
    const QByteArray key =
        forSalt(BankFiles::readThroughConnection(db, SQLITE_FCNTL_FILE_POINTER, 0, kSaltBytes), passphrase);
    return key.isEmpty() ? SQLITE_OK : sqlite3_key(db, key.constData(), int(key.size()));
}

void forgetAll()
{
    const std::lock_guard<std::mutex> guard(cacheMutex());
    cache().clear();
}

} // namespace bank::PageKey
