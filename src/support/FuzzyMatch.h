#pragma once

#include <QString>
#include <optional>

// The one fuzzy matcher: whether a typed query occurs in a text as a
// subsequence of user-perceived characters (grapheme clusters, compared after
// NFC normalisation), ignoring case and the query's whitespace, and a score
// that rewards matches at the start of the name, at word starts and in runs.
namespace FuzzyMatch {

// The score of `query` against `text` (higher is better; 0 for an empty query),
// or nothing when the query's characters do not all occur in the text in order.
// Pure and callable on any thread.
std::optional<qint64> score(const QString& query, const QString& text);

} // namespace FuzzyMatch
