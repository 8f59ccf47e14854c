#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <optional>

// SHA-256 through OpenSSL's libcrypto (`Sha256Engine`, opened on first use),
// which uses the processor's SHA instructions where it has them (several
// times faster than QCryptographicHash, which stands in when libcrypto cannot
// be opened). One object per computation; not shared between threads.
class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;
    Sha256(Sha256&& other) noexcept;
    Sha256& operator=(Sha256&& other) noexcept;

    // A computation that goes on from the state this one has reached;
    // nothing when the state cannot be copied.
    std::optional<Sha256> copy() const;

    void add(const char* data, size_t size);
    void add(const QByteArray& data) { add(data.constData(), size_t(data.size())); }

    // The 32-byte digest of everything added. Ends the computation.
    QByteArray result();

    // The digest written as 64 lowercase hexadecimal digits.
    static QString hex(const QByteArray& digest);
    static QByteArray digest(const QByteArray& data);

private:
    struct Context;
    explicit Sha256(Context* context) : m_context(context) {}
    Context* m_context;
};
