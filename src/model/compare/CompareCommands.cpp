// The catalog's compare row.
#include "model/compare/CompareCommands.h"

#include "model/compare/CompareActions.h"

namespace CompareCommands {

// The test and the action each work out the pair from the window as it is then, so run does
// nothing if the selection stopped offering one.
QList<AppCommand> table()
{
    return {
        {.id = u"compare"_qs, .title = u"Compare"_qs, .symbol = u"rectangle.split.2x1"_qs,
         .keywords = u"diff difference versions images side by side"_qs,
         .isEnabled = [](const WindowState& window) { return CompareActions::comparisonCandidates(window).has_value(); },
         .run = [](WindowState& window) { CompareActions::compareCandidates(window); }},
    };
}

} // namespace CompareCommands
