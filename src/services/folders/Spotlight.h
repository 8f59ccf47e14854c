#pragma once

#include "platform/metadata/MetadataPredicate.h"
#include "platform/metadata/TextPattern.h"
#include "support/concurrency/CancelFlag.h"

#include <QCoroTask>
#include <QSet>
#include <QStringList>
#include <optional>

// The one gateway to file search. A query is one-shot: it runs once over the
// scope (a parallel walk on background threads, see MetadataQuery) and
// returns paths, never ones in system, library, hidden or generated folders.
// The functions are awaited on the main thread; the search itself never
// runs there. Cancelling `cancel` makes a running call return an empty list
// at once.
namespace Spotlight {

// Lower-case names of generated folders whose contents are never returned.
const QSet<QString>& generatedFolders();

// Whether a path is hidden from every listing.
bool isInternal(const QString& path);

// At most `limit` paths of items matching `predicate` below `folders`
// (links in their paths resolved), or on the whole computer (the home folder
// and mounted user volumes) when `folders` is absent. Without a sort,
// shallower items come first.
QCoro::Task<QStringList> run(MetadataPredicate predicate, std::optional<QStringList> folders, int limit,
                             std::optional<MetadataSort> sort = std::nullopt, CancelFlag cancel = {});

// Files anywhere whose name contains `name`, ignoring case and diacritics,
// names that begin with it first, then shallower, then shorter; at most `limit`.
QCoro::Task<QStringList> files(QString name, int limit, CancelFlag cancel = {});

// Markdown notes (".md", ".markdown") whose text contains `text`, in
// `folders` or anywhere; at most `limit`.
QCoro::Task<QStringList> notes(QString text, std::optional<QStringList> folders, int limit, CancelFlag cancel = {});

// The test `notes` makes of a note's text for `text` (its "*" and '"'
// removed): the text anywhere in it, ignoring case and diacritics, on a
// note's bytes of at most MetadataQuery::textContentLimit with no zero byte.
// None for a text that is empty then.
std::optional<MetadataQuery::TextPattern> noteText(const QString& text);

// The Markdown notes below `folder` that `notes` would search, without
// reading them, shallower ones first. Waits on the calling thread, never the
// main one; empty once `cancel` is set.
QStringList noteFilesNow(const QString& folder, const CancelFlag& cancel);

// Ranks paths as files() does, for a query text already lower-cased.
QStringList rankedByName(QStringList paths, const QString& loweredText);

} // namespace Spotlight
