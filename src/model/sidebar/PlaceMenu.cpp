/*
 * Returns the same four entries whatever the place; the last two carry only an action, without
 * title or symbol.
 */
#include "model/sidebar/PlaceMenu.h"

namespace PlaceMenu {

QList<Entry> entries(const Place&)
{
    return {
        {Action::openInNewTab, QStringLiteral("Open in New Tab"), QStringLiteral("plus.square.on.square")},
        {Action::reveal, QStringLiteral("Show in File Manager"), QStringLiteral("macwindow")},
        {Action::divider, {}, {}},
        {Action::addToSidebar, {}, {}},
    };
}

} // namespace PlaceMenu
