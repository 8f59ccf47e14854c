#pragma once

#include "support/ContentRuleList.h"

#include <QWebEngineUrlRequestInterceptor>
#include <optional>

// Decides every load of one note page. Loads stay on the page's own scheme
// (and data, blob and about URLs); "file:" and other schemes are refused.
// Web loads ("http:", "https:") are refused while blocking is on: by the
// installed rule list, and all of them when no list could be installed.
class NoteRequestBlocker final : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    // Blocking with a rule list (none: block every web load), or not blocking.
    void block(std::optional<ContentRuleList> rules);
    void allowRemote();
    bool isBlocking() const { return m_blocking; }

    // The decision for one URL.
    bool refuses(const QUrl& url) const;

    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

private:
    bool m_blocking = true;
    std::optional<ContentRuleList> m_rules;
};
