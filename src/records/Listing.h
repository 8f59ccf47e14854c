#pragma once

#include "records/SearchQuery.h"

#include <QString>
#include <variant>

// What a pane shows instead of a folder: a search, everything carrying one
// tag, Recents, the Trash, Screenshots or the computer's drives page.
struct Listing {
    struct Kind {
        enum class Case { search, tag, recents, trash, screenshots, thisMac };

        static Kind search(SearchQuery query) { return Kind{Case::search, std::move(query), {}}; }
        static Kind tag(QString name) { return Kind{Case::tag, {}, std::move(name)}; }
        static Kind recents() { return Kind{Case::recents, {}, {}}; }
        static Kind trash() { return Kind{Case::trash, {}, {}}; }
        static Kind screenshots() { return Kind{Case::screenshots, {}, {}}; }
        static Kind thisMac() { return Kind{Case::thisMac, {}, {}}; }

        Case which() const { return m_case; }
        // The payloads: the query of a search, the name of a tag.
        const SearchQuery& query() const { return m_query; }
        const QString& tagName() const { return m_tagName; }

        // Same case, and equal query or canonically equivalent tag name.
        bool operator==(const Kind& other) const;

    private:
        Kind(Case kase, SearchQuery query, QString tagName)
            : m_case(kase), m_query(std::move(query)), m_tagName(std::move(tagName)) {}
        Case m_case;
        SearchQuery m_query;
        QString m_tagName;
    };

    Kind kind = Kind::thisMac();

    bool operator==(const Listing&) const = default;
};
