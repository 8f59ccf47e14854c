/*
 * Reports no chosen application and ignores every request to open items.
 */
#include "services/ExternalApps.h"

namespace ExternalApps {

std::optional<App> chosen(Role)
{
    return std::nullopt;
}

void open(const QList<QString>&, Role) {}

} // namespace ExternalApps
