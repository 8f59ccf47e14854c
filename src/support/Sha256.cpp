#include "support/Sha256.h"

#include <QCryptographicHash>

#include <openssl/evp.h>

#include <memory>
#include <utility>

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
    EVP_MD_CTX_free(m_context->evp);
    m_context->evp = nullptr;
    m_context->fallback = std::make_unique<QCryptographicHash>(QCryptographicHash::Sha256);
}

Sha256::~Sha256()
{
    if (!m_context)
        return;
    EVP_MD_CTX_free(m_context->evp);
    delete m_context;
}

Sha256::Sha256(Sha256&& other) noexcept : m_context(std::exchange(other.m_context, nullptr)) {}

Sha256& Sha256::operator=(Sha256&& other) noexcept
{
    std::swap(m_context, other.m_context);
    return *this;
}

std::optional<Sha256> Sha256::copy() const
{
    if (!m_context->evp)
        return std::nullopt; // Qt's hash, the fallback, cannot be copied
    EVP_MD_CTX* evp = EVP_MD_CTX_new();
    if (!evp || EVP_MD_CTX_copy_ex(evp, m_context->evp) != 1) {
        EVP_MD_CTX_free(evp);
        return std::nullopt;
    }
    auto* context = new Context;
    context->evp = evp;
    return Sha256(context);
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
