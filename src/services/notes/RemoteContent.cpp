#include "services/notes/RemoteContent.h"

RemoteContent& RemoteContent::shared()
{
    static RemoteContent instance;
    return instance;
}

std::optional<ContentRuleList> RemoteContent::blockingRules()
{
    if (!m_rules)
        m_rules = ContentRuleList::compile(
            QStringLiteral("TollinBlockRemote"),
            QByteArrayLiteral(R"([{"trigger": {"url-filter": "^https?://"}, "action": {"type": "block"}}])"));
    return m_rules;
}
