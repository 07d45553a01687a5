/*
 * Encrypts and decrypts one byte array at a time with AES-256-GCM through OpenSSL. A sealed array
 * is laid out as header, nonce, ciphertext and tag; the name is authenticated with the data but
 * not stored, so opening needs the same name and key as sealing. Both directions borrow a cipher
 * context kept by the thread, and a failed step gives an empty optional, not partial data.
 */
#include "Features/Clipboard/ClipboardSeal.h"

#include <cstring>
#include <memory>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace kuvo::ClipboardSeal {
namespace {

struct ContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using Context = std::unique_ptr<EVP_CIPHER_CTX, ContextFree>;

const unsigned char* bytes(const QByteArray& data) {
    return reinterpret_cast<const unsigned char*>(data.constData());
}
unsigned char* bytes(QByteArray& data) {
    return reinterpret_cast<unsigned char*>(data.data());
}

// One cipher context per thread and direction, made and set up once rather than for every file. Each use
// starts afresh with its key and nonce; a context that failed midway is dropped, so no state of a failed
// operation carries over.
class ThreadContext {
public:
    explicit ThreadContext(bool encrypt) {
        thread_local Context sealing;
        thread_local Context opening;
        // The slot stays empty when the setup below fails: get() then returns null, which callers
        // must test, and the next use on this thread tries again.
        slot_ = encrypt ? &sealing : &opening;
        if (*slot_) return;
        Context fresh(EVP_CIPHER_CTX_new());
        if (!fresh ||
            EVP_CipherInit_ex(fresh.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr, encrypt) != 1 ||
            EVP_CIPHER_CTX_ctrl(fresh.get(), EVP_CTRL_GCM_SET_IVLEN, nonceSize, nullptr) != 1)
            return;
        *slot_ = std::move(fresh);
    }
    ~ThreadContext() {
        // An early return in seal or open gets here without finished(), which frees the context;
        // the next use makes a new one.
        if (!done_) slot_->reset();
    }
    ThreadContext(const ThreadContext&) = delete;
    ThreadContext& operator=(const ThreadContext&) = delete;

    EVP_CIPHER_CTX* get() const { return slot_->get(); }
    // The operation ran to its end; the context may serve the next one.
    void finished() { done_ = true; }

private:
    Context* slot_;
    bool done_ = false;
};

} // namespace

std::optional<QByteArray> seal(const QByteArray& data, const QString& name, const QByteArray& key) {
    if (key.size() != keySize) return std::nullopt;
    const QByteArray aad = name.toUtf8();
    // The buffer isn't cleared, so overhead has to be exactly header, nonce and tag together: the
    // tag is written right behind the ciphertext.
    QByteArray out(overhead + data.size(), Qt::Uninitialized);
    std::memcpy(out.data(), magic, headerSize);
    unsigned char* nonce = bytes(out) + headerSize;
    // A repeated nonce under one key breaks GCM, so a failed draw must stop the seal.
    if (RAND_bytes(nonce, nonceSize) != 1) return std::nullopt;

    ThreadContext context(true);
    int length = 0;
    unsigned char* cipher = nonce + nonceSize;
    // The null cipher keeps the algorithm and nonce length set in ThreadContext. The null output
    // marks the name as data to authenticate only, and it has to go in before the plaintext.
    if (!context.get() || EVP_EncryptInit_ex(context.get(), nullptr, nullptr, bytes(key), nonce) != 1 ||
        EVP_EncryptUpdate(context.get(), nullptr, &length, bytes(aad), int(aad.size())) != 1)
        return std::nullopt;
    if (!data.isEmpty() &&
        EVP_EncryptUpdate(context.get(), cipher, &length, bytes(data), int(data.size())) != 1)
        return std::nullopt;
    // GCM adds no padding, so the final call writes no bytes and the tag can take the same place;
    // it is ready only once that call is done.
    if (EVP_EncryptFinal_ex(context.get(), cipher + data.size(), &length) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, tagSize, cipher + data.size()) != 1)
        return std::nullopt;
    context.finished();
    return out;
}

std::optional<QByteArray> open(const QByteArray& data, const QString& name, const QByteArray& key) {
    // The length is tested before the header is compared, so a short input isn't read past its end
    // and plainSize can't be negative.
    if (key.size() != keySize || data.size() < overhead ||
        std::memcmp(data.constData(), magic, headerSize) != 0)
        return std::nullopt;
    const QByteArray aad = name.toUtf8();
    const qsizetype plainSize = data.size() - overhead;
    const unsigned char* nonce = bytes(data) + headerSize;
    const unsigned char* cipher = nonce + nonceSize;
    unsigned char tag[tagSize];
    std::memcpy(tag, cipher + plainSize, tagSize);
    QByteArray plain(plainSize, Qt::Uninitialized);

    ThreadContext context(false);
    int length = 0;
    if (!context.get() || EVP_DecryptInit_ex(context.get(), nullptr, nullptr, bytes(key), nonce) != 1 ||
        EVP_DecryptUpdate(context.get(), nullptr, &length, bytes(aad), int(aad.size())) != 1)
        return std::nullopt;
    // These bytes aren't verified yet: they may leave this function only after the final call has
    // accepted the tag.
    if (plainSize > 0 && EVP_DecryptUpdate(context.get(), bytes(plain), &length, cipher, int(plainSize)) != 1)
        return std::nullopt;
    if (EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, tagSize, tag) != 1) return std::nullopt;
    unsigned char end[16];
    // Fails when the key, name, nonce, ciphertext or tag differs from the sealing.
    if (EVP_DecryptFinal_ex(context.get(), end, &length) != 1) return std::nullopt;
    context.finished();
    return plain;
}

std::optional<QByteArray> randomKey() {
    QByteArray key(keySize, Qt::Uninitialized);
    if (RAND_bytes(bytes(key), keySize) != 1) return std::nullopt;
    return key;
}

} // namespace kuvo::ClipboardSeal
