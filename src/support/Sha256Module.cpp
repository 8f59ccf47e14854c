/*
 * Exposes the engine as a static table of function pointers, under an unmangled name that can be
 * looked up by string.
 */
#include "support/Sha256Module.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT const Sha256Module* tollin_engine_sha256()
{
    // Positional: the order must follow the fields of `Sha256Module`.
    static const Sha256Module table{&Sha256Engine::start, &Sha256Engine::copy, &Sha256Engine::add,
                                    &Sha256Engine::finish, &Sha256Engine::end};
    return &table;
}
