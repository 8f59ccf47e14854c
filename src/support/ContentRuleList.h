#pragma once

#include <QByteArray>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QUrl>
#include <optional>

// A compiled list of content-blocking rules in the JSON form of web content
// blockers: a list of {"trigger": {"url-filter": REGEX}, "action": {"type":
// "block"}} objects ("url-filter-is-case-sensitive" optional, false by
// default). The web views consult it for every load. Any thread.
class ContentRuleList {
public:
    // None when the JSON is not such a list, a filter does not compile, or a
    // rule asks for anything but blocking.
    static std::optional<ContentRuleList> compile(const QString& identifier, const QByteArray& json);

    QString identifier() const { return m_identifier; }

    // Whether a load of `url` is blocked: some rule's filter matches its full text.
    bool blocks(const QUrl& url) const;

private:
    QString m_identifier;
    QList<QRegularExpression> m_filters;
};
