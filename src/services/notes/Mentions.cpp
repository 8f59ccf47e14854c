/*
 * Finds what a note could mention and which notes mention a file, and builds the link text that
 * joins the two. Candidates come from folder listings, a bounded walk of the vault and a Spotlight
 * search; references come from the shared note index, filtered by raw text first and sorted into
 * linked and unlinked notes. Both unlinked references and the linking of a first mention rest on
 * the same search, which folds case and diacritics but returns ranges in the unfolded text. Work
 * that waits on file systems runs on a pool and is awaited by the coroutines.
 */
#include "services/notes/Mentions.h"

#include "platform/files/FolderEntries.h"
#include "platform/metadata/TextPattern.h"
#include "platform/settings/AppPaths.h"
#include "services/folders/Spotlight.h"
#include "services/notes/LinkUpdater.h"
#include "services/notes/NoteIndex.h"
#include "services/notes/Notes.h"
#include "services/preview/PreviewKind.h"
#include "support/NameOrder.h"
#include "support/Paths.h"
#include "support/concurrency/ThreadPools.h"

#include <QFileInfo>
#include <QFuture>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTextBoundaryFinder>
#include <QtConcurrent>

#include <algorithm>
#include <sys/stat.h>

namespace Mentions {
namespace {

// Counts every entry the vault walk looks at, including those it then skips by name.
constexpr int mentionWalkLimit = 5000;
constexpr int mentionSearchLimit = 40;
// Applies to each search on its own: a Markdown file is searched by name and by stem, so up to 600
// notes can be gathered for it.
constexpr int referenceSearchLimit = 300;

// Cuts at the last dot unless that dot comes first: "a.tar.gz" gives "a.tar", while ".env" stays
// whole.
QString mentionStem(const QString& path)
{
    const QString name = Paths::fileName(path);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 ? name.left(dot) : name;
}

// The canonical path is empty for a file that doesn't exist, so such a path falls back to its
// normalised form instead of comparing as empty.
QString mentionResolved(const QString& path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? Paths::normalized(path) : canonical;
}

// A bare Markdown link destination ends at a blank and can be cut short by parentheses, so such a
// path goes in angle brackets: "my plan.md" becomes "<my plan.md>".
QString wrappedMentionPath(QString path)
{
    for (const QChar c : {u' ', u'(', u')', u'<', u'>'}) {
        if (path.contains(c))
            return u'<' + path + u'>';
    }
    return path;
}

// Direct entries of a folder that are not hidden, with whether each is a folder.
QList<std::pair<QString, bool>> mentionListing(const QString& folder, FolderEntries::Buffer& buffer)
{
    // Names are decoded into this list before returning, so the caller can reuse the one buffer
    // for the next folder, even in the middle of a walk.
    QList<std::pair<QString, bool>> entries;
    FolderEntries reader(Paths::encoded(folder).constData(), buffer);
    while (const FolderEntries::Entry* entry = reader.next()) {
        if (!entry->name.starts_with('.'))
            entries.append({Paths::appending(folder, Paths::decoded(entry->name)), entry->type == DT_DIR});
    }
    return entries;
}

// Parts of a note where a name is no plain mention, in order: front matter at the very start,
// fenced code closed by the same marker that opened it, inline code, wikilinks and embeds,
// Markdown links and images, and bare web addresses.
const QList<QRegularExpression>& skippedPatterns()
{
    static const QList<QRegularExpression> patterns = {
        QRegularExpression(QStringLiteral("\\A---\\n[\\s\\S]*?\\n---")),
        QRegularExpression(QStringLiteral("(?m)^(```|~~~)[\\s\\S]*?^\\1")),
        QRegularExpression(QStringLiteral("`[^`\\n]+`")),
        QRegularExpression(QStringLiteral("!?\\[\\[[^\\]\\n]+\\]\\]")),
        QRegularExpression(QStringLiteral("!?\\[[^\\]\\n]*\\]\\([^)\\n]*\\)")),
        QRegularExpression(QStringLiteral("<?https?://[^\\s>]+>?"), QRegularExpression::UseUnicodePropertiesOption),
    };
    return patterns;
}

// A text folded for searching without case and diacritics: decomposed,
// combining marks dropped, case folded; with the source range of each unit.
struct FoldedText {
    QString text;
    QList<qsizetype> from;  // start in the source of the character that gave each unit
    QList<qsizetype> to;    // end in the source of that character
};

// One source character can give several units or none, so `from` and `to` grow with each unit
// appended to `text` and the three keep the same length. "É" at 0 gives "e" with the range 0 to 1;
// the syllable "각" gives three units that all carry its one range; a combining mark standing alone
// gives nothing.
FoldedText foldForMention(const QString& source)
{
    FoldedText folded;
    folded.text.reserve(source.size());
    for (qsizetype i = 0; i < source.size();) {
        // A surrogate pair is folded as one character, since neither half can be decomposed or
        // case folded alone.
        const bool pair = source[i].isHighSurrogate() && i + 1 < source.size() && source[i + 1].isLowSurrogate();
        const qsizetype width = pair ? 2 : 1;
        const QString character = source.mid(i, width);
        QString piece;
        for (const QChar c : character.normalized(QString::NormalizationForm_D)) {
            if (c.category() != QChar::Mark_NonSpacing)
                piece += c;
        }
        piece = piece.toCaseFolded();
        for (const QChar c : piece) {
            folded.text += c;
            folded.from.append(i);
            folded.to.append(i + width);
        }
        i += width;
    }
    return folded;
}

// Tells whether the character touching a match would make it part of a longer word, as in
// "planning" or "plan_b" for "plan". `before` says which side is asked about, and so in which
// direction the other half of a surrogate pair lies. Positions outside the text count as no word
// character, so a mention may open or close the note.
bool isMentionWordCharacter(const QString& text, qsizetype at, bool before)
{
    if (at < 0 || at >= text.size())
        return false;
    char32_t scalar = text[at].unicode();
    if (before && text[at].isLowSurrogate() && at > 0 && text[at - 1].isHighSurrogate())
        scalar = QChar::surrogateToUcs4(text[at - 1], text[at]);
    else if (!before && text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate())
        scalar = QChar::surrogateToUcs4(text[at], text[at + 1]);
    return scalar == U'_' || QChar::isLetterOrNumber(scalar);
}

// Counts characters as a reader sees them, so a letter with its combining marks or an emoji of
// several units is one.
qsizetype graphemeCount(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

} // namespace

// Asks the disk whether the path is a folder, which can wait on its file system; the functions
// here therefore build candidates on the pool. A path that can't be read counts as no folder.
Candidate::Candidate(const QString& path, int closenessRank)
    : url(path)
    , closeness(closenessRank)
{
    struct stat status;
    const bool isDirectory = ::stat(Paths::encoded(path).constData(), &status) == 0 && S_ISDIR(status.st_mode);
    category = FileCategory(path, isDirectory, false);
    name = Paths::fileName(path);
    const QString home = Paths::normalized(AppPaths::home());
    const QString folder = Paths::parent(Paths::normalized(path));
    if (folder == home)
        place = QStringLiteral("~");
    else if (Paths::isWithin(folder, home))
        place = u'~' + folder.mid(home == QLatin1String("/") ? 0 : home.size());
    else
        place = folder;
}

size_t qHash(const Candidate& candidate, size_t seed)
{
    return qHashMulti(seed, candidate.url, candidate.name, candidate.place, int(FileCategory::Value(candidate.category)),
                      candidate.closeness);
}

// Written without the dot; markdown() embeds files with these extensions instead of linking them.
const QSet<QString>& imageExtensions()
{
    static const QSet<QString> extensions{QStringLiteral("png"),  QStringLiteral("jpg"),  QStringLiteral("jpeg"),
                                          QStringLiteral("gif"),  QStringLiteral("webp"), QStringLiteral("heic"),
                                          QStringLiteral("svg"),  QStringLiteral("bmp"),  QStringLiteral("tiff")};
    return extensions;
}

// Offers entries around the note, with a closeness of 3 for the folder `here`, 2 for the vault, 1
// for visited folders and 0 for recent ones. The parameters are taken by value and copied into the
// pool's lambda, so nothing refers to the caller's data while the coroutine is suspended.
QCoro::Task<QList<Candidate>> nearbyCandidates(QString note, QString here, QStringList visited, QStringList recent)
{
    // The folders' reads wait on their file systems: on the pool kept for such waits.
    QFuture<QList<Candidate>> listing = QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::fileSystemWaits), [=] {
        // Starting with the note's own path keeps it out of its own candidates. The first listing
        // to give a path also fixes its closeness: one found in a visited folder stays at 1 when
        // the vault walk, which runs last, meets it again.
        QSet<QString> seen{Paths::normalized(note)};
        QList<Candidate> found;
        const auto take = [&](const QString& path, int closeness) {
            const QString key = Paths::normalized(path);
            if (!seen.contains(key)) {
                seen.insert(key);
                found.append(Candidate(key, closeness));
            }
        };
        FolderEntries::Buffer buffer;
        const auto list = [&](const QString& folder, int closeness) {
            for (const auto& [path, isFolder] : mentionListing(Paths::normalized(folder), buffer))
                take(path, closeness);
        };
        list(here, 3);
        for (const QString& folder : visited)
            list(folder, 1);
        for (const QString& folder : recent)
            list(folder, 0);
        if (const std::optional<QString> vault = Notes::vault(note)) {
            QList<QList<std::pair<QString, bool>>> stack{mentionListing(*vault, buffer)};
            // Runs parallel to `stack`: for each open folder, the index of its next entry. Both
            // must grow and shrink together. The walk goes depth first, entering a folder as soon
            // as it is met.
            QList<qsizetype> positions{0};
            int examined = 0;
            while (!stack.isEmpty() && examined < mentionWalkLimit) {
                if (positions.last() >= stack.last().size()) {
                    stack.removeLast();
                    positions.removeLast();
                    continue;
                }
                const auto [path, isFolder] = stack.last()[positions.last()++];
                ++examined;
                const QString name = Paths::fileName(path);
                // Tested before the entry is taken, so such a folder is neither offered nor
                // entered, and its contents don't use up the walk's limit.
                if (name == QLatin1String("node_modules") || name == QLatin1String("build") || name == QLatin1String("DerivedData"))
                    continue;
                take(path, 2);
                if (isFolder) {
                    stack.append(mentionListing(path, buffer));
                    positions.append(0);
                }
            }
        }
        return found;
    });
    QList<Candidate> result = co_await listing;
    co_return result;
}

// The search gives only paths; turning them into candidates reads the disk, so that step goes to
// the pool. All get closeness 0 and keep the order of the search.
QCoro::Task<QList<Candidate>> spotlightCandidates(QString text)
{
    QCoro::Task<QStringList> searching = Spotlight::files(text, mentionSearchLimit);
    const QStringList urls = co_await searching;
    QFuture<QList<Candidate>> mapping = QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::fileSystemWaits), [urls] {
        QList<Candidate> candidates;
        for (const QString& url : urls)
            candidates.append(Candidate(url, 0));
        return candidates;
    });
    QList<Candidate> result = co_await mapping;
    co_return result;
}

// Settles the scope, gets its notes from the index, then reads the matching ones on the pool.
// Cancelling is checked between these steps and once as the last begins, not during it. A
// cancelled call gives an empty result, just like a file without references, so the caller must
// look at its own flag to tell them apart.
QCoro::Task<References> references(QString file, CancelFlag cancel)
{
    const QString name = Paths::fileName(Paths::normalized(file));
    // The notes searched are those of the file's vault, or of its folder when
    // it has none; finding the vault tests the folders above the file, which
    // waits as long as their file system does.
    QFuture<QString> scoping = QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::fileSystemWaits), [file] {
        return Notes::vault(file).value_or(Paths::parent(Paths::normalized(file)));
    });
    const QString scope = co_await scoping;
    if (cancel.isCancelled())
        co_return References{};
    // The scope's notes, read once for every item asked about in it.
    QCoro::Task<std::shared_ptr<const NoteIndex::Notes>> indexing = NoteIndex::shared().notes(scope, cancel);
    const std::shared_ptr<const NoteIndex::Notes> notes = co_await indexing;
    if (!notes || cancel.isCancelled())
        co_return References{};
    const bool isMarkdown = PreviewKind::markdownExtensions().contains(Paths::extension(name));
    // The closing slash keeps "/notes2/a.md" from counting as inside "/notes"; the root already
    // ends in one.
    const QString scopePrefix = scope == QLatin1String("/") ? scope : scope + u'/';

    // The notes that name the file (or its stem) as a search of notes' text
    // finds them, then what each of them says of it. Resolving a note's
    // links waits on their file systems: on the pool kept for such waits.
    QFuture<References> reading = QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::fileSystemWaits), [=] {
        References found;
        if (cancel.isCancelled())
            return found;
        const QString target = mentionResolved(file);
        const QString stem = mentionStem(file);
        // Points into `notes`, which the lambda keeps alive through its own copy of the shared
        // pointer. `taken` compares these addresses, so a note found by both name and stem is read
        // once.
        QList<const NoteIndex::Note*> hits;
        QSet<const NoteIndex::Note*> taken;
        const auto search = [&](const QString& text) {
            const std::optional<MetadataQuery::TextPattern> pattern = Spotlight::noteText(text);
            if (!pattern)
                return;
            std::string scratch;
            int matched = 0;
            for (const NoteIndex::Note& note : notes->notes) {
                if (matched >= referenceSearchLimit)
                    break;
                // Matching the stored bytes is a first filter; only notes that pass have their
                // reading asked for below.
                if (!note.bytes || !pattern->matchBytes(note.bytes->constData(), size_t(note.bytes->size()), scratch))
                    continue;
                ++matched;
                if (!taken.contains(&note)) {
                    taken.insert(&note);
                    hits.append(&note);
                }
            }
        };
        search(name);
        if (isMarkdown)
            search(stem);
        for (const NoteIndex::Note* note : std::as_const(hits)) {
            const QString& candidate = note->path;
            // Leaves out the file itself, compared by resolved path so that it is also recognised
            // when reached through a symbolic link.
            if (note->resolved == target)
                continue;
            const NoteIndex::Reading& reading = note->reading();
            if (!reading.text)
                continue;
            const QString& text = *reading.text;
            const NoteParser& parsed = *reading.parsed;
            // A note that links to the file is never listed as unlinked too, even if it also names
            // the file in plain text. Plain mentions are looked for only when the file is Markdown
            // and the note's path lies inside the scope.
            if (parsed.links(target)) {
                found.notes.append(candidate);
                for (const NoteTask& task : parsed.tasks)
                    if (task.mentions.contains(target))
                        found.tasks.append(task);
            } else if (isMarkdown && Paths::normalized(candidate).startsWith(scopePrefix) && unlinkedMention(stem, text)) {
                found.unlinked.append(candidate);
            }
        }
        const auto byFileName = [](const QString& a, const QString& b) { return NameOrder::lessThan(Paths::fileName(a), Paths::fileName(b)); };
        // Stable, so notes with equal file names in different folders keep the order in which the
        // searches found them.
        std::stable_sort(found.notes.begin(), found.notes.end(), byFileName);
        std::stable_sort(found.unlinked.begin(), found.unlinked.end(), byFileName);
        return found;
    });
    References result = co_await reading;
    co_return result;
}

// `from` is a folder, so callers pass a note's parent: from "/n/a" to "/n/b/c.md" gives
// "../b/c.md".
QString relativePath(const QString& from, const QString& to)
{
    return LinkUpdater::relativePath(Paths::normalized(from), Paths::normalized(to));
}

// For the file "/n/img/a b.png" and the note "/n/d/x.md" this gives "![a b.png](<../img/a
// b.png>)".
QString markdown(const QString& file, const QString& note)
{
    const QString path = wrappedMentionPath(relativePath(Paths::parent(Paths::normalized(note)), file));
    const QString name = Paths::fileName(Paths::normalized(file));
    const bool image = imageExtensions().contains(Paths::extension(name));
    return (image ? QStringLiteral("![") : QStringLiteral("[")) + name + QStringLiteral("](") + path + u')';
}

// Keeps the wording of the note: with the file "Plan.md" beside it, the text "plan" becomes
// "[[Plan|plan]]" as a wikilink or "[plan](Plan.md)" otherwise, and "Plan" becomes simply
// "[[Plan]]". Gives none when there is no mention to link.
std::optional<QString> linkingFirstMention(const QString& file, const QString& text, const QString& note, bool wikilinks)
{
    const QString stem = mentionStem(Paths::normalized(file));
    const std::optional<TextRange> range = unlinkedMention(stem, text);
    if (!range)
        return std::nullopt;
    const QString found = text.mid(range->start, range->length);
    QString link;
    if (wikilinks) {
        link = found == stem ? QStringLiteral("[[") + stem + QStringLiteral("]]")
                             : QStringLiteral("[[") + stem + u'|' + found + QStringLiteral("]]");
    } else {
        const QString path = wrappedMentionPath(relativePath(Paths::parent(Paths::normalized(note)), file));
        link = u'[' + found + QStringLiteral("](") + path + u')';
    }
    QString result = text;
    result.replace(range->start, range->length, link);
    return result;
}

// The ranges come pattern by pattern, so they are neither sorted nor merged and may overlap; a
// caller has to test against all of them.
QList<TextRange> skippedRanges(const QString& text)
{
    QList<TextRange> ranges;
    for (const QRegularExpression& pattern : skippedPatterns()) {
        QRegularExpressionMatchIterator matches = pattern.globalMatch(text);
        while (matches.hasNext()) {
            const QRegularExpressionMatch match = matches.next();
            ranges.append({match.capturedStart(), match.capturedLength()});
        }
    }
    return ranges;
}

// Finds the first plain mention of the name: "Café" is found in "the cafe" as start 4, length 4.
// Names under three visible characters are refused, since they would turn up in too much ordinary
// text.
std::optional<TextRange> unlinkedMention(const QString& name, const QString& text)
{
    if (graphemeCount(name) < 3)
        return std::nullopt;
    const FoldedText needle = foldForMention(name);
    // A name made only of combining marks folds to nothing; an empty needle would match at once
    // and the lookup of its last unit would go out of bounds.
    if (needle.text.isEmpty())
        return std::nullopt;
    const FoldedText haystack = foldForMention(text);
    // Filled only when a match has passed the cheaper tests, as it runs every pattern over the
    // whole text, and then kept for later matches.
    std::optional<QList<TextRange>> skipped;
    qsizetype from = 0;
    while (true) {
        const qsizetype at = haystack.text.indexOf(needle.text, from);
        if (at < 0)
            return std::nullopt;
        const qsizetype start = haystack.from[at];
        const qsizetype end = haystack.to[at + needle.text.size() - 1];
        // Moved on before the tests, so that each `continue` resumes behind this match and the
        // loop ends.
        from = at + needle.text.size();
        // A match must cover whole source characters.
        if ((at > 0 && haystack.from[at - 1] == start) || (from < haystack.text.size() && haystack.from[from] < end))
            continue;
        // Tested in the source text, not the folded one, so the neighbours are the characters the
        // note really holds.
        if (isMentionWordCharacter(text, start - 1, true) || isMentionWordCharacter(text, end, false))
            continue;
        if (!skipped)
            skipped = skippedRanges(text);
        // Ends are exclusive: a mention that starts at 8 doesn't overlap a skipped range from 4 to
        // 8.
        const bool overlaps = std::any_of(skipped->cbegin(), skipped->cend(), [&](const TextRange& r) {
            return r.length > 0 && r.start < end && start < r.start + r.length;
        });
        if (overlaps)
            continue;
        return TextRange{start, end - start};
    }
}

} // namespace Mentions
