#include "views/notes/NoteRequestBlocker.h"

#include "views/notes/NoteScheme.h"

#include <QWebEngineUrlRequestInfo>

void NoteRequestBlocker::block(std::optional<ContentRuleList> rules)
{
    m_blocking = true;
    m_rules = std::move(rules);
}

void NoteRequestBlocker::allowRemote()
{
    m_blocking = false;
    m_rules.reset();
}

bool NoteRequestBlocker::refuses(const QUrl& url) const
{
    const QString scheme = url.scheme();
    if (scheme == QLatin1String(NoteScheme::name) || scheme == QLatin1String("data") ||
        scheme == QLatin1String("blob") || scheme == QLatin1String("about"))
        return false;
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return true;
    if (!m_blocking)
        return false;
    return m_rules ? m_rules->blocks(url) : true;
}

void NoteRequestBlocker::interceptRequest(QWebEngineUrlRequestInfo& info)
{
    if (refuses(info.requestUrl()))
        info.block(true);
}
