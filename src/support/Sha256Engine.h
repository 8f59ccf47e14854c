#pragma once

#include <QByteArray>

#include <cstddef>

// SHA-256 through OpenSSL's libcrypto, which uses the processor's SHA
// instructions where it has them: the "sha256" engine module, so that the
// program's start does not load libcrypto (`Sha256` calls it; without the
// module, `start` gives nothing and `Sha256` uses Qt's hash).
namespace Sha256Engine {

struct Context;

// A new computation; nullptr when libcrypto cannot set one up.
Context* start();
// A computation that goes on from the state `context` has reached; nullptr
// when it cannot be copied.
Context* copy(const Context* context);
void add(Context* context, const char* data, size_t size);
// The digest of everything added; the computation ends, the context stays
// until `end`.
QByteArray finish(Context* context);
void end(Context* context);

} // namespace Sha256Engine
