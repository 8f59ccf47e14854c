#include "services/notes/RemoteContent.h"

#include "support/Paths.h"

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

void RemoteContent::setAllowedNotes(const QSet<QString>& notes)
{
    if (notes == m_allowedNotes)
        return;
    m_allowedNotes = notes;
    emit allowedNotesChanged();
}

void RemoteContent::allowOnce(const QString& note)
{
    m_allowedNotes.insert(Paths::normalized(note));
    emit allowedNotesChanged();
}

bool RemoteContent::allows(const QString& note) const
{
    return m_isAllowed || m_allowedNotes.contains(Paths::normalized(note));
}

std::optional<ContentRuleList> RemoteContent::blockingRules()
{
    if (!m_rules)
        m_rules = ContentRuleList::compile(
            QStringLiteral("TollinBlockRemote"),
            QByteArrayLiteral(R"([{"trigger": {"url-filter": "^https?://"}, "action": {"type": "block"}}])"));
    return m_rules;
}
