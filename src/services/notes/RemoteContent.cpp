#include "services/notes/RemoteContent.h"

RemoteContent::Stored& RemoteContent::stored()
{
    static Stored* const declared = new Stored{
        .allowed{QStringLiteral("loadRemoteContent"), false},
    }; // kept for the life of the process
    return *declared;
}

QList<SettingBase*> RemoteContent::settings()
{
    return {&stored().allowed};
}

RemoteContent::RemoteContent()
    : m_isAllowed(stored().allowed.value())
{
    stored().allowed.onChanged(this, UserDefaults::shared(), [this](bool allowed) { adoptAllowed(allowed); });
}

RemoteContent& RemoteContent::shared()
{
    static RemoteContent* const instance = new RemoteContent; // kept for the life of the process
    return *instance;
}

void RemoteContent::setAllowed(bool allowed)
{
    stored().allowed.set(allowed);
    adoptAllowed(allowed);
}

void RemoteContent::adoptAllowed(bool allowed)
{
    if (allowed == m_isAllowed)
        return;
    m_isAllowed = allowed;
    emit isAllowedChanged(allowed);
}

std::optional<ContentRuleList> RemoteContent::blockingRules()
{
    if (!m_rules)
        m_rules = ContentRuleList::compile(
            QStringLiteral("TollinBlockRemote"),
            QByteArrayLiteral(R"([{"trigger": {"url-filter": "^https?://"}, "action": {"type": "block"}}])"));
    return m_rules;
}
