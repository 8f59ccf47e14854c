#pragma once

#include "TestFiles.h"
#include "platform/metadata/MetadataQuery.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>

// Helpers shared by the tests of the metadata query and its parts.
namespace MetadataTestSupport {

using P = MetadataPredicate;

inline P nameLike(const QString& pattern, int options = P::caseInsensitive | P::diacriticInsensitive)
{
    return P::comparison(MetadataKeys::fsName, P::Operator::like, pattern, options);
}

inline QStringList names(const QStringList& paths, const QString& root)
{
    QStringList relative;
    for (const QString& path : paths)
        relative << path.mid(root.size() + 1);
    relative.sort();
    return relative;
}

inline QStringList search(const P& predicate, const QString& root, MetadataQuery::Exclusions exclusions = {}, int limit = -1)
{
    MetadataQuery::Request request{predicate, QStringList{root}, limit, std::nullopt, std::move(exclusions)};
    return names(MetadataQuery::run(std::move(request)), root);
}


// Empty files (folders for names ending in "/"), for names TreeBuilder cannot take.
inline void makeItems(const QString& root, const QStringList& items)
{
    for (const QString& item : items) {
        if (item.endsWith(u'/'))
            QDir().mkpath(root + u'/' + item);
        else
            writeFile(root + u'/' + item, {});
    }
}

} // namespace MetadataTestSupport
