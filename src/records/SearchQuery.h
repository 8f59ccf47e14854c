#pragma once

#include "platform/metadata/MetadataPredicate.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// One search: text, where, which kind of item, how recently changed and an
// optional display name. A plain value, usable on any thread.
struct SearchQuery {
    enum class Scope { here, below, mac };
    enum class Kind { any, folders, documents, images, media, code, pdfs };
    enum class Changed { any, today, week, month, year };

    QString text;              // as typed
    Scope scope = Scope::here;
    QString folder;            // absolute path; the root of the search unless the scope is mac
    Kind kind = Kind::any;
    Changed changed = Changed::any;
    std::optional<QString> name;

    // Raw values: the texts summaries show and saved searches store.
    static QString rawValue(Scope scope);
    static QString rawValue(Kind kind);
    static QString rawValue(Changed changed);
    static std::optional<Scope> scopeFromRawValue(const QString& raw);
    static std::optional<Kind> kindFromRawValue(const QString& raw);
    static std::optional<Changed> changedFromRawValue(const QString& raw);
    static const QList<Scope>& allScopes();
    static const QList<Kind>& allKinds();
    static const QList<Changed>& allChanged();

    // The uniform type identifiers a kind stands for, in table order.
    static QStringList contentTypes(Kind kind);

    // The earliest modification date that passes a change filter, from `now`
    // in the local calendar and time zone; absent for `any` or when the date
    // cannot be computed.
    static std::optional<QDateTime> since(Changed changed, const QDateTime& now = QDateTime::currentDateTime());

    // The text without "*" and "?", trimmed of tabs and Unicode space separators.
    QString cleanedText() const;

    QString title() const;
    QString filterSummary() const;
    bool isRunnable() const;

    // Whether `other` is the same search (cleaned texts, filters, and the
    // folders unless the scope is mac; never the name).
    bool matches(const SearchQuery& other) const;

    // The metadata predicate of the search, built anew (and the clock read) at each call.
    MetadataPredicate predicate() const;

    // Equal texts are canonically equivalent Unicode strings.
    bool operator==(const SearchQuery& other) const;

    // Removes "*" and "?" and trims tabs and space separators (not line breaks).
    static QString clean(const QString& text);

    // Whether two strings are canonically equivalent.
    static bool sameText(const QString& a, const QString& b);
};
