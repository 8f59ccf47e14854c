#pragma once

#include "records/SearchQuery.h"

// A search with the given fields; below "/home/u/Documents" unless told otherwise.
inline SearchQuery makeQuery(const QString& text, SearchQuery::Scope scope = SearchQuery::Scope::below,
                             SearchQuery::Kind kind = SearchQuery::Kind::any, SearchQuery::Changed changed = SearchQuery::Changed::any,
                             const QString& folder = QStringLiteral("/home/u/Documents"))
{
    SearchQuery query;
    query.text = text;
    query.scope = scope;
    query.kind = kind;
    query.changed = changed;
    query.folder = folder;
    return query;
}
