/*
 * Computes a SHA-256 digest piece by piece, with `Sha256Engine` or with Qt's hash. The constructor
 * settles which of the two a hash uses, and the later calls follow that choice by testing
 * `engine`. Data is added in order, and the result is taken last.
 */
#include "support/Sha256.h"

#include "support/Sha256Engine.h"

#include <QCryptographicHash>

#include <memory>
#include <utility>

// libcrypto's computation, or Qt's hash when libcrypto could not set one up.
struct Sha256::Context {
    // Null means that `fallback` does the work; one of the two is set in every context.
    Sha256Engine::Context* engine = nullptr;
    std::unique_ptr<QCryptographicHash> fallback;
};

Sha256::Sha256() : m_context(new Context)
{
    m_context->engine = Sha256Engine::start();
    if (!m_context->engine)
        m_context->fallback = std::make_unique<QCryptographicHash>(QCryptographicHash::Sha256);
}

Sha256::~Sha256()
{
    // A hash that was moved from holds no context; it may be destroyed or assigned to, but the
    // other methods need one.
    if (!m_context)
        return;
    Sha256Engine::end(m_context->engine);
    delete m_context;
}

Sha256::Sha256(Sha256&& other) noexcept : m_context(std::exchange(other.m_context, nullptr)) {}

Sha256& Sha256::operator=(Sha256&& other) noexcept
{
    // The old context passes to `other`, whose destructor frees it.
    std::swap(m_context, other.m_context);
    return *this;
}

std::optional<Sha256> Sha256::copy() const
{
    if (!m_context->engine)
        return std::nullopt; // Qt's hash, the fallback, cannot be copied
    Sha256Engine::Context* engine = Sha256Engine::copy(m_context->engine);
    if (!engine)
        return std::nullopt;
    // Made only once the engine's copy exists, so a failed copy leaves nothing to free.
    auto* context = new Context;
    context->engine = engine;
    return Sha256(context);
}

void Sha256::add(const char* data, size_t size)
{
    if (m_context->engine)
        Sha256Engine::add(m_context->engine, data, size);
    else
        m_context->fallback->addData(QByteArrayView(data, qsizetype(size)));
}

QByteArray Sha256::result()
{
    if (!m_context->engine)
        return m_context->fallback->result();
    return Sha256Engine::finish(m_context->engine);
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
