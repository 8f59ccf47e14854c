#include "model/palette/PaletteRanking.h"

#include "model/pane/TypedPathCheck.h"
#include "platform/settings/AppPaths.h"
#include "services/folders/SubfolderList.h"
#include "support/FuzzyMatch.h"
#include "support/NameOrder.h"
#include "support/Paths.h"
#include "support/concurrency/ParallelLoop.h"

#include <QSet>
#include <algorithm>
#include <cmath>
#include <vector>

#include <unistd.h>

namespace PaletteRanking {
namespace {

// Names ranked by one thread of a large folder's ranking.
constexpr qsizetype subfolderPiece = 8192;

struct ScoredRow {
    Row row;
    qint64 score = 0;
};

// The rows of `scored` ordered by score, highest first (stable), the first `limit`.
QList<Row> bestRows(QList<ScoredRow> scored, qsizetype limit, qint64* best = nullptr)
{
    std::stable_sort(scored.begin(), scored.end(), [](const ScoredRow& a, const ScoredRow& b) { return a.score > b.score; });
    QList<Row> rows;
    for (qsizetype index = 0; index < scored.size() && index < limit; ++index)
        rows.append(scored[index].row);
    if (best && !scored.isEmpty())
        *best = scored.front().score;
    return rows;
}

Row folderRow(const QString& url)
{
    return Row{.kind = Row::Kind::folder, .folder = url};
}

} // namespace

qint64 frecencyBonus(double score)
{
    return qint64(std::trunc(150.0 * std::log2(score + 1.0)));
}

QString abbreviate(const QString& url, const QString& home)
{
    return Paths::abbreviatingWithTilde(Paths::normalized(url), home);
}

std::optional<QString> typedFolder(const QString& text, const QString& home)
{
    const TypedPathCheck::Answer found = TypedPathCheck::look(AppPaths::expandingTilde(text, home));
    if (found.kind != TypedPathCheck::Kind::folder)
        return std::nullopt;
    return found.url;
}

bool isWithinAny(const QString& url, const QStringList& places)
{
    const QString path = Paths::normalized(url);
    return std::any_of(places.cbegin(), places.cend(), [&path](const QString& place) { return Paths::isWithin(path, place); });
}

QStringList childFolders(const QStringList& folders, bool includeHidden)
{
    QStringList result;
    for (const QString& folder : folders)
        result.append(SubfolderList::subfolders(folder, includeHidden));
    return result;
}

QStringList matchingSubfolders(const QString& parent, const QString& needle, qsizetype limit)
{
    const QString folder = Paths::normalized(parent);
    if (!folder.startsWith(u'/') || limit <= 0)
        return {};
    const QStringList names = SubfolderList::names(folder, needle.startsWith(u'.'));
    struct Candidate {
        qint64 score = 0;
        qsizetype index = 0;
    };
    // Best score first, then the file browser's name order; the names'
    // binary order settles names that collate alike, so the order is total.
    const auto before = [&names](const Candidate& a, const Candidate& b) {
        if (a.score != b.score)
            return a.score > b.score;
        const int order = NameOrder::compare(names[a.index], names[b.index]);
        if (order != 0)
            return order < 0;
        return names[a.index] < names[b.index];
    };
    // The best `limit` of the names from `begin` to `end`, in order.
    const auto best = [&](qsizetype begin, qsizetype end) {
        std::vector<Candidate> candidates;
        candidates.reserve(size_t(end - begin));
        for (qsizetype index = begin; index < end; ++index) {
            if (needle.isEmpty()) {
                candidates.push_back({0, index});
            } else if (const std::optional<qint64> score = FuzzyMatch::score(needle, names[index])) {
                candidates.push_back({*score, index});
            }
        }
        const auto kept = candidates.begin() + std::ptrdiff_t(std::min(candidates.size(), size_t(limit)));
        std::partial_sort(candidates.begin(), kept, candidates.end(), before);
        candidates.erase(kept, candidates.end());
        return candidates;
    };
    // A large folder is ranked in pieces on the pool, whose bests are then ranked together.
    const qsizetype pieces = std::clamp<qsizetype>(names.size() / subfolderPiece, 1, 64);
    std::vector<std::vector<Candidate>> bests(static_cast<size_t>(pieces));
    const qsizetype step = (names.size() + pieces - 1) / pieces;
    const auto rank = [&](size_t piece) {
        const qsizetype begin = qsizetype(piece) * step;
        bests[piece] = best(begin, std::min(names.size(), begin + step));
    };
    if (pieces == 1) {
        rank(0);
    } else {
        ParallelLoop::perform(ThreadPools::Pool::paletteRankers, size_t(pieces), rank);
    }
    std::vector<Candidate> merged;
    for (const std::vector<Candidate>& piece : bests)
        merged.insert(merged.end(), piece.begin(), piece.end());
    const auto kept = merged.begin() + std::ptrdiff_t(std::min(merged.size(), size_t(limit)));
    std::partial_sort(merged.begin(), kept, merged.end(), before);
    QStringList result;
    for (auto it = merged.begin(); it != kept; ++it)
        result.append(Paths::appending(folder, names[it->index]));
    return result;
}

QList<Section> search(const SearchInput& input)
{
    QList<Section> sections;
    if (input.query.isEmpty()) {
        const qsizetype limit = input.destination ? destinationFolderRows : recentRows;
        QList<Row> recent;
        for (const Frecency::Ranked& folder : input.frecent) {
            if (recent.size() >= limit)
                break;
            if (folder.url != input.currentFolder)
                recent.append(folderRow(folder.url));
        }
        if (!recent.isEmpty())
            sections.append({recentFoldersTitle, recent});
        if (!input.destination && !input.commands.isEmpty()) {
            QList<Row> commands;
            for (qsizetype index = 0; index < input.commands.size(); ++index)
                commands.append(Row{.kind = Row::Kind::command, .folder = {}, .index = index});
            sections.append({commandsTitle, commands});
        }
        return sections;
    }

    // Folders: the remembered ones with their bonus, then the nearby and project folders, each once.
    QList<ScoredRow> folders;
    QSet<QString> seen;
    const qsizetype frecent = std::min(frecentScored, input.frecent.size());
    for (qsizetype index = 0; index < frecent; ++index) {
        const Frecency::Ranked& folder = input.frecent[index];
        seen.insert(folder.url);
        if (const std::optional<qint64> score = FuzzyMatch::score(input.query, abbreviate(folder.url, input.home)))
            folders.append({folderRow(folder.url), *score + frecencyBonus(folder.score)});
    }
    for (const QStringList* list : {&input.nearby, &input.projects}) {
        for (const QString& url : *list) {
            if (seen.contains(url))
                continue;
            seen.insert(url);
            if (const std::optional<qint64> score = FuzzyMatch::score(input.query, abbreviate(url, input.home)))
                folders.append({folderRow(url), *score});
        }
    }
    struct Ranked {
        Section section;
        qint64 rank = 0;
    };
    QList<Ranked> ranked;
    qint64 best = 0;
    const QList<Row> folderRows = bestRows(folders, input.destination ? destinationFolderRows : PaletteRanking::folderRows, &best);
    if (!folderRows.isEmpty())
        ranked.append({{foldersTitle, folderRows}, best});
    if (input.destination) {
        for (const Ranked& entry : std::as_const(ranked))
            sections.append(entry.section);
        return sections;
    }

    QList<ScoredRow> commands;
    for (qsizetype index = 0; index < input.commands.size(); ++index) {
        if (const std::optional<qint64> score = FuzzyMatch::score(input.query, input.commands[index]))
            commands.append({Row{.kind = Row::Kind::command, .folder = {}, .index = index}, *score});
    }
    const QList<Row> commandRows = bestRows(commands, PaletteRanking::commandRows, &best);
    if (!commandRows.isEmpty())
        ranked.append({{commandsTitle, commandRows}, best});

    QSet<QString> shownFolders;
    for (const Row& row : folderRows)
        shownFolders.insert(row.folder);
    QList<ScoredRow> items;
    const qsizetype considered = std::min(itemsConsidered, input.items.size());
    for (qsizetype index = 0; index < considered; ++index) {
        const FileItem& item = input.items[index];
        if (shownFolders.contains(item.destination))
            continue;
        if (const std::optional<qint64> score = FuzzyMatch::score(input.query, item.name))
            items.append({Row{.kind = Row::Kind::file, .folder = {}, .index = index}, *score});
    }
    const QList<Row> itemRows = bestRows(items, PaletteRanking::itemRows, &best);
    if (!itemRows.isEmpty())
        ranked.append({{inThisFolderTitle, itemRows}, best});

    std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) { return a.rank > b.rank; });
    for (const Ranked& entry : std::as_const(ranked))
        sections.append(entry.section);
    return sections;
}

QList<Section> path(const QString& query, const QString& home)
{
    const QString expanded = AppPaths::expandingTilde(query, home);
    QString parent;
    QString needle;
    if (query.endsWith(u'/')) {
        parent = expanded;
    } else {
        const qsizetype slash = expanded.lastIndexOf(u'/');
        parent = slash < 0 ? QString() : slash == 0 ? QStringLiteral("/") : expanded.left(slash);
        needle = expanded.mid(slash + 1);
    }
    Section section{pathTitle, {}};
    if (query.endsWith(u'/')) {
        if (const std::optional<QString> folder = typedFolder(query, home))
            section.rows.append(Row{.kind = Row::Kind::goTo, .folder = *folder});
    }
    for (const QString& folder : matchingSubfolders(parent, needle, pathRows))
        section.rows.append(folderRow(folder));
    return {section};
}

QList<Section> projects(const QString& query, const QStringList& projects, const QString& title)
{
    QList<ScoredRow> kept;
    for (const QString& url : projects) {
        if (query.isEmpty()) {
            kept.append({folderRow(url), 0});
        } else if (const std::optional<qint64> score = FuzzyMatch::score(query, Paths::fileName(url))) {
            kept.append({folderRow(url), *score});
        }
    }
    return {Section{title, bestRows(kept, projectRows)}};
}

} // namespace PaletteRanking
