/*
 * Wraps a libcrypto digest context in a heap-allocated `Context`. `start` or `copy` makes one,
 * `add` feeds it, `finish` reads the digest out once, and `end` must still follow to release it.
 */
#include "support/Sha256Engine.h"

#include <openssl/evp.h>

namespace Sha256Engine {

// The engine's context is libcrypto's own.
struct Context {
    EVP_MD_CTX* evp;
};

Context* start()
{
    EVP_MD_CTX* evp = EVP_MD_CTX_new();
    // Covers both failures at once: freeing a null EVP_MD_CTX does nothing.
    if (!evp || EVP_DigestInit_ex(evp, EVP_sha256(), nullptr) != 1) {
        EVP_MD_CTX_free(evp);
        return nullptr;
    }
    return new Context{evp};
}

Context* copy(const Context* context)
{
    EVP_MD_CTX* evp = EVP_MD_CTX_new();
    if (!evp || EVP_MD_CTX_copy_ex(evp, context->evp) != 1) {
        EVP_MD_CTX_free(evp);
        return nullptr;
    }
    return new Context{evp};
}

void add(Context* context, const char* data, size_t size)
{
    EVP_DigestUpdate(context->evp, data, size);
}

QByteArray finish(Context* context)
{
    // Room for libcrypto's largest digest; `length` comes back as 32 for SHA-256.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(context->evp, digest, &length);
    return QByteArray(reinterpret_cast<const char*>(digest), int(length));
}

void end(Context* context)
{
    if (!context)
        return;
    // The wrapper does not free `evp` itself, so this comes before the delete.
    EVP_MD_CTX_free(context->evp);
    delete context;
}

} // namespace Sha256Engine
