/*
 * Computes a SHA-256 digest over data added in pieces. The constructor settles on OpenSSL or Qt's
 * hash, and the other methods go by whether evp is set. Call add() as often as needed and result()
 * once at the end, since finalising closes the OpenSSL context.
 */
#include "platform/Sha256.h"

#include <QCryptographicHash>

#include <openssl/evp.h>

#include <memory>

// libcrypto's context, or Qt's hash when OpenSSL could not set one up.
struct Sha256::Context {
    EVP_MD_CTX* evp = nullptr;
    std::unique_ptr<QCryptographicHash> fallback;
};

Sha256::Sha256() : m_context(new Context)
{
    m_context->evp = EVP_MD_CTX_new();
    if (m_context->evp && EVP_DigestInit_ex(m_context->evp, EVP_sha256(), nullptr) == 1)
        return;
    // Freeing null is allowed, so this covers both a failed allocation and a failed setup.
    EVP_MD_CTX_free(m_context->evp);
    // Must be null from here on: the methods choose by it, and the destructor frees it again.
    m_context->evp = nullptr;
    m_context->fallback = std::make_unique<QCryptographicHash>(QCryptographicHash::Sha256);
}

Sha256::~Sha256()
{
    EVP_MD_CTX_free(m_context->evp);
    delete m_context;
}

void Sha256::add(const char* data, size_t size)
{
    if (m_context->evp)
        EVP_DigestUpdate(m_context->evp, data, size);
    else
        m_context->fallback->addData(QByteArrayView(data, qsizetype(size)));
}

QByteArray Sha256::result()
{
    if (!m_context->evp)
        return m_context->fallback->result();
    // Room for the largest digest OpenSSL has; length comes back as 32 for SHA-256.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(m_context->evp, digest, &length);
    return QByteArray(reinterpret_cast<const char*>(digest), int(length));
}

QString Sha256::hex(const QByteArray& digest)
{
    return QString::fromLatin1(digest.toHex());
}

QByteArray Sha256::digest(const QByteArray& data)
{
    Sha256 hash;
    hash.add(data);
    return hash.result();
}
