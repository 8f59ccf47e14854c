/*
 * Compiles JSON blocking rules into regular expressions once, then tests each address against them
 * in order. Compilation is all or nothing: one bad rule rejects the whole list.
 */
#include "support/ContentRuleList.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

std::optional<ContentRuleList> ContentRuleList::compile(const QString& identifier, const QByteArray& json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    // An empty array is refused too, so a compiled list holds at least one filter.
    if (error.error != QJsonParseError::NoError || !document.isArray() || document.array().isEmpty())
        return std::nullopt;
    ContentRuleList list;
    list.m_identifier = identifier;
    for (const QJsonValue& value : document.array()) {
        // toObject() gives an empty object for a value of another kind, so a malformed rule ends
        // up at the filter check below and is refused.
        const QJsonObject trigger = value.toObject().value(QLatin1String("trigger")).toObject();
        const QJsonObject action = value.toObject().value(QLatin1String("action")).toObject();
        const QJsonValue filter = trigger.value(QLatin1String("url-filter"));
        if (!filter.isString() || action.value(QLatin1String("type")).toString() != QLatin1String("block"))
            return std::nullopt;
        QRegularExpression expression(filter.toString());
        // A missing key reads as false, which makes matching ignore case.
        if (!trigger.value(QLatin1String("url-filter-is-case-sensitive")).toBool())
            expression.setPatternOptions(QRegularExpression::CaseInsensitiveOption);
        if (!expression.isValid())
            return std::nullopt;
        list.m_filters.append(expression);
    }
    return list;
}

bool ContentRuleList::blocks(const QUrl& url) const
{
    const QString text = url.toString(QUrl::FullyEncoded);
    for (const QRegularExpression& filter : m_filters) {
        // The search is unanchored: "banner" matches anywhere in the percent-encoded text unless
        // the pattern itself uses ^ or $.
        if (filter.match(text).hasMatch())
            return true;
    }
    return false;
}
