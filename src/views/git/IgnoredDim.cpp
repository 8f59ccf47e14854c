/*
 * Looks up the status held for the item's parent folder; without one, the item stays fully opaque.
 */
#include "views/git/IgnoredDim.h"

#include "services/git/Git.h"
#include "support/Paths.h"

namespace IgnoredDim {

double opacity(const QString& url)
{
    const std::optional<RepoStatus> status = Git::shared().status(Paths::parent(url));
    return status && status->ignored.contains(url) ? dimmedOpacity : 1.0;
}

} // namespace IgnoredDim
