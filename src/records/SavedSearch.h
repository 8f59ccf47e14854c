#pragma once

#include "records/SearchQuery.h"
#include "support/Error.h"

#include <QJsonObject>
#include <QUuid>
#include <expected>

// A search kept in the sidebar. Scope, kind and change filter are stored as
// their raw-value strings, so that any stored value is kept as it was and is
// interpreted only when the query is built.
struct SavedSearch {
    QUuid id;
    QString name;
    QString text;        // the cleaned search text
    QString scope;
    QString folderPath;  // normalised, no trailing slash
    QString kind;
    QString changed;

    SavedSearch() = default;

    // A new saved search (with a new id) from a query; without a name, the
    // query's title without its curly quotes.
    explicit SavedSearch(const SearchQuery& query, std::optional<QString> name = std::nullopt);

    // The query that running the saved search uses (scope mac or below).
    SearchQuery query() const;

    // One line: quoted text, summary and location, joined by " · ".
    QString detail() const;

    // The JSON form: the seven keys "id" (upper-case UUID), "name", "text",
    // "scope", "folderPath", "kind", "changed", all strings.
    QJsonObject toJson() const;

    // Reads the JSON form; fails when a key is missing, a value is not a
    // string, or "id" is not a UUID. Other keys are ignored.
    static std::expected<SavedSearch, Error> fromJson(const QJsonValue& value);

    bool operator==(const SavedSearch& other) const;
};

size_t qHash(const SavedSearch& search, size_t seed = 0);
