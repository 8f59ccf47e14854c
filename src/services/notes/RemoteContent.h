#pragma once

#include "platform/ContentRuleList.h"

#include <optional>

// Web content in rendered notes. For now the rule list that note web views
// install to block every web load. Main thread.
class RemoteContent {
public:
    static RemoteContent& shared();

    // "TollinBlockRemote": one rule that blocks every "http:" and "https:"
    // load. Compiled on first use and kept; none when compiling fails (a later
    // call tries again).
    std::optional<ContentRuleList> blockingRules();

private:
    std::optional<ContentRuleList> m_rules;
};
