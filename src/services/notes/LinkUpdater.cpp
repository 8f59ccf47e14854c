/*
 * Rewrites Markdown and wiki links in notes after files or folders have moved, so that they still
 * lead to the same files. filesMoved() starts update(), which resolves the places and merges
 * chained moves with compose(), gathers notes that may hold affected links with candidates(), and
 * computes new texts with rewrite() before apply() writes them. Disk walks and text work run on
 * the shared pool, while apply() runs in the coroutine itself and hands the inverse edits to the
 * undo manager. Notes are read at their new places, and their old ones are derived from the moves.
 */
#include "services/notes/LinkUpdater.h"

#include "platform/files/FileRewriter.h"
#include "platform/files/FolderEntries.h"
#include "platform/settings/AppPaths.h"
#include "services/folders/Spotlight.h"
#include "services/notes/Notes.h"
#include "services/preview/PreviewKind.h"
#include "services/toasts/Toasts.h"
#include "support/Paths.h"
#include "support/UndoManager.h"
#include "support/concurrency/ThreadPools.h"

#include <QDir>
#include <QFileInfo>
#include <QFuture>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QUrl>
#include <QtConcurrent>

#include <climits>
#include <sys/stat.h>

namespace {

const QString updateLinksActionName = QStringLiteral("Update Links");
// Caps each search query; candidates() makes up to two of them per move.
constexpr int linkSearchLimit = 300;

// Path components with the root "/" as the first component of an absolute path.
QStringList linkPathComponents(const QString& path)
{
    // "/v/a" gives "/", "v", "a". Keeping the root as a component means two absolute paths share
    // at least one, which relativePath() builds on.
    QStringList components;
    if (path.startsWith(u'/'))
        components.append(QStringLiteral("/"));
    for (const QString& part : path.split(u'/', Qt::SkipEmptyParts))
        components.append(part);
    return components;
}

bool isLinkMarkdownName(const QString& name)
{
    return PreviewKind::markdownExtensions().contains(Paths::extension(name));
}

bool isLinkSkippedFolder(const QString& name)
{
    // Folders of build products, dependencies and app data, which can be huge. markdown() tests
    // the entries it meets but not the folder it starts from, so a walk begun inside "build" still
    // works.
    static const QSet<QString> names{QStringLiteral("node_modules"), QStringLiteral(".git"), QStringLiteral(".build"),
                                     QStringLiteral("build"),        QStringLiteral("DerivedData"), QStringLiteral("Pods"),
                                     QStringLiteral(".obsidian"),    QStringLiteral(".trash")};
    return names.contains(name);
}

const QRegularExpression& linkMarkdownPattern()
{
    // Group 1 is the destination alone, either in angle brackets or up to the first blank or ")".
    // In [a](b.md "T") it is b.md, so replacing the group leaves the label and the title
    // untouched.
    static const QRegularExpression pattern(QStringLiteral("\\]\\(\\s*(<[^>\\n]+>|[^)\\s\\n]+)"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

const QRegularExpression& linkWikiPattern()
{
    // The name ends at "|" or "#", so in [[Plan#Goals|the plan]] only "Plan" is captured, and
    // heading and alias survive a rename.
    static const QRegularExpression pattern(QStringLiteral("\\[\\[([^\\]|#\\n]+)"));
    return pattern;
}

const QRegularExpression& linkSchemePattern()
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    return pattern;
}

bool isLinkBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

QString trimmedLinkText(QStringView text)
{
    while (!text.isEmpty() && isLinkBlank(text.front()))
        text = text.mid(1);
    while (!text.isEmpty() && isLinkBlank(text.back()))
        text.chop(1);
    return text.toString();
}

// Percent-decoded as UTF-8; none when the encoding or the bytes are bad.
std::optional<QString> linkPercentDecoded(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        // fromPercentEncoding() reports no errors, so a "%" without two hexadecimal digits after
        // it is caught here. "100%" is thus no encoded text, and relink() goes on with it as
        // written.
        if (utf8[i] == '%' && (i + 2 >= utf8.size() || !isxdigit(uchar(utf8[i + 1])) || !isxdigit(uchar(utf8[i + 2]))))
            return std::nullopt;
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder.decode(QByteArray::fromPercentEncoding(utf8));
    if (decoder.hasError())
        return std::nullopt;
    return decoded;
}

QString linkPercentEncoded(const QString& path)
{
    // Unreserved characters stay, and so do the sub-delimiters and "/:@".
    return QString::fromLatin1(QUrl::toPercentEncoding(path, QByteArrayLiteral("!$&'*+,/:;=@")));
}

QString linkStem(const QString& name)
{
    // A leading dot starts no extension: ".env" stays whole, while "a.tar.gz" gives "a.tar".
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 ? name.left(dot) : name;
}

std::optional<QString> readLinkNote(const QString& path)
{
    const auto bytes = FileRewriter::read(path);
    if (!bytes)
        return std::nullopt;
    // A byte-order mark stays in the text (U+FEFF), so the note is written back with it.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(*bytes);
    // A note that is not valid UTF-8 is left alone, since writing the decoded text back would
    // change its damaged bytes.
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

std::optional<QString> mapThrough(const QString& path, const QList<LinkUpdater::Moved>& moves, bool forward)
{
    // The first move that fits decides, and its result is not sent through the others; chains must
    // have been merged by compose() before. With "/a" moved to "/x", "/a/n.md" becomes "/x/n.md".
    // The added slash keeps "/ab" from being taken for something inside "/a".
    for (const auto& move : moves) {
        const QString& from = forward ? move.first : move.second;
        const QString& to = forward ? move.second : move.first;
        if (path == from)
            return to;
        if (path.startsWith(from == QLatin1String("/") ? from : from + u'/'))
            return to + path.mid(from == QLatin1String("/") ? 0 : from.size());
    }
    return std::nullopt;
}

} // namespace

LinkUpdater::Stored& LinkUpdater::stored()
{
    static Stored* const declared = new Stored{
        .updateLinks{QStringLiteral("updateLinksOnMove"), true},
    }; // kept for the life of the process
    return *declared;
}

QList<SettingBase*> LinkUpdater::settings()
{
    return {&stored().updateLinks};
}

LinkUpdater::LinkUpdater()
    : m_isEnabled(stored().updateLinks.value())
{
    // Picks up changes of the stored setting made elsewhere, so that m_isEnabled stays in step
    // with it.
    stored().updateLinks.onChanged(this, UserDefaults::shared(), [this](bool enabled) { adoptEnabled(enabled); });
}

LinkUpdater& LinkUpdater::shared()
{
    static LinkUpdater* updater = new LinkUpdater;
    return *updater;
}

void LinkUpdater::setEnabled(bool enabled)
{
    stored().updateLinks.set(enabled);
    adoptEnabled(enabled);
}

void LinkUpdater::adoptEnabled(bool enabled)
{
    // setEnabled() and the observer of the setting may both report one change; the test lets
    // isEnabledChanged go out once for it.
    if (enabled == m_isEnabled)
        return;
    m_isEnabled = enabled;
    emit isEnabledChanged(enabled);
}

void LinkUpdater::filesMoved(const QList<Moved>& pairs, UndoManager* undo)
{
    filesMoved(pairs.size(), [pairs](qsizetype i) { return pairs[i]; }, undo);
}

void LinkUpdater::filesMoved(qsizetype count, std::function<Moved(qsizetype)> move, UndoManager* undo)
{
    // `move` is called later on a pool thread, after the caller has returned, so it must own the
    // data it reads, as the list overload does by copying `pairs`.
    if (!m_isEnabled || count == 0)
        return;
    // Runs on its own; overlapping updates are kept apart by apply()'s test of each note's text.
    QCoro::Task<> task = update(count, std::move(move), undo);
}

QCoro::Task<> LinkUpdater::update(qsizetype count, std::function<Moved(qsizetype)> move, UndoManager* undo)
{
    // The undo manager may be destroyed while the coroutine is suspended. The QPointer then turns
    // null, and the edits are applied without undo.
    QPointer<UndoManager> manager(undo);
    // The places are resolved off the caller's thread: a batch of thousands
    // of moves asks the disk about each of them.
    QFuture<QList<Moved>> resolving = QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::shared), [count, move] {
        QList<Moved> moves;
        moves.reserve(count);
        // Shared by the whole batch, so a thousand files moved out of one folder resolve that
        // folder once.
        QHash<QString, QString> folders;
        for (qsizetype i = 0; i < count; ++i) {
            const auto [from, to] = move(i);
            moves.append({movedPlace(from, folders), movedPlace(to, folders)});
        }
        return compose(moves);
    });
    const QList<Moved> moves = co_await resolving;
    if (moves.isEmpty())
        co_return;
    QCoro::Task<QStringList> gathering = candidates(moves);
    const QStringList notes = co_await gathering;
    QFuture<QList<Edit>> rewriting = QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::shared), [notes, moves] {
        QList<Edit> edits;
        for (const QString& note : notes) {
            const std::optional<QString> text = readLinkNote(note);
            if (!text)
                continue;
            // Links are rewritten without the byte-order mark, which goes back in front.
            const bool marked = text->startsWith(QChar(0xFEFF));
            std::optional<QString> after = rewrite(marked ? text->mid(1) : *text, note, moves);
            if (after && marked)
                after->prepend(QChar(0xFEFF));
            // apply() gets the text as read along with the new one, to tell whether the note has
            // changed in between.
            if (after && *after != *text)
                edits.append(Edit{note, *text, *after});
        }
        return edits;
    });
    const QList<Edit> edits = co_await rewriting;
    apply(edits, undo && manager ? manager.data() : nullptr);
}

// Joins successive moves of the same thing into one from its first place to its last: A to B and B
// to C become A to C. Each result keeps the position of its earliest move.
QList<LinkUpdater::Moved> LinkUpdater::compose(const QList<Moved>& pairs)
{
    QList<Moved> result;
    // The moves of `result` by where they end now, earliest first: a move
    // continues the first one that ends where it starts.
    QHash<QString, QList<qsizetype>> byEnd;
    byEnd.reserve(pairs.size());
    for (const auto& [from, to] : pairs) {
        const auto chained = byEnd.find(from);
        if (chained == byEnd.end()) {
            byEnd[to].append(result.size());
            result.append({from, to});
            continue;
        }
        // The entry leaves the list of its former end, and an emptied list is removed, because
        // find() above takes any key present to have at least one entry.
        const qsizetype at = chained->takeFirst();
        if (chained->isEmpty())
            byEnd.erase(chained);
        result[at].second = to;
        QList<qsizetype>& ending = byEnd[to];
        // Keeps the positions ascending so that takeFirst() yields the earliest move. After a→b,
        // c→d, b→d, entry 0 now ends at d as well and goes in front of entry 1.
        ending.insert(std::lower_bound(ending.begin(), ending.end(), at) - ending.begin(), at);
    }
    // Something moved away and back again has not moved, so its links need no change.
    result.removeIf([](const Moved& m) { return m.first == m.second; });
    return result;
}

// Gives one spelling for a path, with symbolic links resolved, even when its end no longer exists.
// The old place of a moved file is such a path, and comparing it with the moves requires both
// sides in the same form.
QString LinkUpdater::canonicalPath(const QString& path)
{
    QString existing = path.startsWith(QLatin1String("~/")) || path == QLatin1String("~")
                           ? Paths::normalized(AppPaths::home() + path.mid(1))
                           : Paths::normalized(path);
    QStringList missing;
    struct stat status;
    // Takes names off the end until something exists, and puts them back after the rest is
    // resolved. If "/v/old" is gone, "/v/old/n.md" resolves "/v" and appends "old" and "n.md".
    // lstat makes a symbolic link count as existing even if its target is missing.
    while (!existing.isEmpty() && existing != QLatin1String("/")
           && ::lstat(Paths::encoded(existing).constData(), &status) != 0) {
        missing.prepend(Paths::fileName(existing));
        existing = Paths::parent(existing);
    }
    const QString resolved = QFileInfo(existing).canonicalFilePath();
    // A link whose target is missing has no canonical path, and is then kept unresolved.
    QString result = resolved.isEmpty() ? existing : resolved;
    for (const QString& name : missing)
        result = Paths::appending(result, name);
    return result;
}

// Resolves only the folder and leaves the last name as it is, because moving a symbolic link moves
// the link itself; canonicalPath() on the whole path would give the link's target.
QString LinkUpdater::movedPlace(const QString& path, QHash<QString, QString>& folders)
{
    const QString place = path.startsWith(QLatin1String("~/")) || path == QLatin1String("~")
                              ? Paths::normalized(AppPaths::home() + path.mid(1))
                              : Paths::normalized(path);
    if (!place.startsWith(u'/') || place == QLatin1String("/"))
        return canonicalPath(place);
    const QString folder = Paths::parent(place);
    auto known = folders.find(folder);
    if (known == folders.end())
        known = folders.insert(folder, canonicalPath(folder));
    return Paths::appending(*known, Paths::fileName(place));
}

QStringList LinkUpdater::markdown(const QString& folder, bool recursive, int maxDepth, int limit)
{
    struct stat status;
    // A path that is no folder gives an empty list, so candidates() may pass the new place of a
    // moved file without checking what it is.
    if (::stat(Paths::encoded(folder).constData(), &status) != 0 || !S_ISDIR(status.st_mode))
        return {};
    QStringList found;
    FolderEntries::Buffer buffer;
    if (!recursive) {
        FolderEntries reader(Paths::encoded(folder).constData(), buffer);
        qsizetype looked = 0;
        while (const FolderEntries::Entry* entry = reader.next()) {
            // Counts every entry, not only notes: with a limit of 500 the look into a folder ends
            // after 2000 entries, however few notes were among them.
            if (++looked > qsizetype(limit) * 4)
                break;
            const QString name = Paths::decoded(entry->name);
            if (isLinkMarkdownName(name))
                found.append(Paths::appending(folder, name));
        }
        return found;
    }
    // A folder being walked, with its entries read in full and `next` marking where to go on. The
    // walk keeps these on its own stack, so the one `buffer` is free again whenever a subfolder is
    // read.
    struct Level {
        QString path;
        int depth;
        QList<std::pair<QString, bool>> entries;
        qsizetype next = 0;
    };
    const auto read = [&](const QString& path, int depth) {
        Level level{path, depth, {}, 0};
        FolderEntries reader(Paths::encoded(path).constData(), buffer);
        while (const FolderEntries::Entry* entry = reader.next()) {
            if (!entry->name.starts_with('.'))
                level.entries.append({Paths::decoded(entry->name), entry->type == DT_DIR});
        }
        return level;
    };
    QList<Level> stack{read(folder, 1)};
    while (!stack.isEmpty()) {
        Level& level = stack.last();
        if (level.next >= level.entries.size()) {
            stack.removeLast();
            continue;
        }
        // Name, depth and path are taken as values here because the append() below can move the
        // stack's storage and leave `level` dangling.
        const auto [name, isFolder] = level.entries[level.next++];
        const int depth = level.depth;
        const QString path = Paths::appending(level.path, name);
        // Entries of the starting folder have depth 1, so a maxDepth of 2 covers them and the
        // contents of its direct subfolders.
        if (isLinkSkippedFolder(name) || depth > maxDepth)
            continue;
        if (isLinkMarkdownName(name)) {
            found.append(path);
            if (found.size() >= limit)
                break;
        }
        if (isFolder)
            stack.append(read(path, depth + 1));
    }
    return found;
}

// Collects notes worth reading, not notes known to contain a link; rewrite() settles that. The
// search index supplies notes by the moved file's old name, and the folder walks add those near
// the old and new places. `moves` is taken by value so that it lives in the coroutine across its
// suspensions.
QCoro::Task<QStringList> LinkUpdater::candidates(QList<Moved> moves)
{
    QSet<QString> found;
    for (const auto& [from, to] : moves) {
        const QString name = Paths::fileName(from);
        QCoro::Task<QStringList> byName = Spotlight::notes(name, std::nullopt, linkSearchLimit);
        for (const QString& url : co_await byName)
            found.insert(url);
        const QString stem = linkStem(name);
        // Wiki links often leave out the extension, so "Plan.md" is also searched as "Plan". A
        // stem under 3 characters would match far too much.
        if (stem != name && stem.size() >= 3) {
            QCoro::Task<QStringList> byStem = Spotlight::notes(stem, std::nullopt, linkSearchLimit);
            for (const QString& url : co_await byStem)
                found.insert(url);
        }
    }
    QFuture<QStringList> walking = QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::shared), [moves] {
        QStringList walked;
        const QString home = Paths::normalized(AppPaths::home());
        // Moves of one batch mostly share their folders: each walk is made once.
        QSet<QString> done;
        const auto walk = [&](const QString& folder, bool recursive, int maxDepth, int limit) {
            // Limit, depth and mode are part of the key, because a flat look at a folder does not
            // stand in for a deep walk of it.
            const QString key = QString::number(limit) + u' ' + QString::number(maxDepth) + (recursive ? u'r' : u'f') + folder;
            if (!done.contains(key)) {
                done.insert(key);
                walked += markdown(folder, recursive, maxDepth, limit);
            }
        };
        for (const auto& [from, to] : moves) {
            const QString oldFolder = Paths::parent(from);
            walk(oldFolder, false, 0, 500);
            walk(Paths::parent(to), false, 0, 500);
            // A moved note is itself a candidate, since its relative links start from a different
            // folder now.
            if (isLinkMarkdownName(Paths::fileName(to)))
                walked.append(to);
            walk(to, true, INT_MAX, 2000);
            if (const std::optional<QString> vault = Notes::vault(to)) {
                walk(*vault, true, INT_MAX, 5000);
            } else {
                // Outside a vault the walk starts one folder above the old one, to depth 2. Home,
                // the root and other places with fewer than 4 components are left out as too
                // broad: "/home/u" has 3, "/home/u/docs" has 4.
                const QString above = Paths::parent(oldFolder);
                const bool tooHigh = above == home || above == QLatin1String("/") || above == QLatin1String("/Volumes") ||
                                     above == QLatin1String("/Users") || linkPathComponents(above).size() < 4;
                if (!tooHigh)
                    walk(above, true, 2, 2000);
            }
        }
        return walked;
    });
    const QStringList walked = co_await walking;
    for (const QString& url : walked)
        found.insert(url);
    co_return found.values();
}

std::optional<QString> LinkUpdater::rewrite(const QString& text, const QString& note, const QList<Moved>& moves)
{
    const QString newPath = canonicalPath(note);
    // The note is already at its new place, but its relative links were written for the old one.
    // Undoing the moves on its path gives the folder from which relink() must resolve them.
    const QString oldPath = unmapped(newPath, moves).value_or(newPath);
    const QString oldFolder = Paths::parent(oldPath);
    const QString newFolder = Paths::parent(newPath);
    const bool noteMoved = oldPath != newPath;
    // A wiki link holds a name and not a place, so only moves that change the last name matter to
    // it.
    QList<Moved> renames;
    for (const Moved& move : moves) {
        if (Paths::fileName(move.first) != Paths::fileName(move.second))
            renames.append(move);
    }
    QStringList lines = text.split(u'\n');
    bool inFence = false;
    bool changed = false;
    for (QString& line : lines) {
        const QString trimmed = trimmedLinkText(line);
        // Text between code fences is sample text, and links in it are not touched.
        if (trimmed.startsWith(QLatin1String("```")) || trimmed.startsWith(QLatin1String("~~~"))) {
            inFence = !inFence;
            continue;
        }
        if (inFence)
            continue;
        if (!line.contains(QLatin1String("](")) && !line.contains(QLatin1String("[[")))
            continue;
        QString updated = line;
        if (updated.contains(QLatin1String("]("))) {
            QList<QRegularExpressionMatch> matches;
            QRegularExpressionMatchIterator it = linkMarkdownPattern().globalMatch(updated);
            while (it.hasNext())
                matches.append(it.next());
            // Replaces from the last match to the first, so that the positions of matches still to
            // come stay valid when a destination changes length.
            for (auto m = matches.crbegin(); m != matches.crend(); ++m) {
                const QString destination = m->captured(1);
                const std::optional<QString> relinked = relink(destination, oldFolder, newFolder, noteMoved, moves);
                if (relinked && *relinked != destination)
                    updated.replace(m->capturedStart(1), m->capturedLength(1), *relinked);
            }
        }
        if (!renames.isEmpty() && updated.contains(QLatin1String("[["))) {
            QList<QRegularExpressionMatch> matches;
            QRegularExpressionMatchIterator it = linkWikiPattern().globalMatch(updated);
            while (it.hasNext())
                matches.append(it.next());
            for (auto m = matches.crbegin(); m != matches.crend(); ++m) {
                if (const std::optional<QString> renamed = rename(m->captured(1), renames, oldFolder))
                    updated.replace(m->capturedStart(1), m->capturedLength(1), *renamed);
            }
        }
        if (updated != line) {
            line = updated;
            changed = true;
        }
    }
    // No value means nothing to write, which spares update() a comparison and apply() a file.
    if (!changed)
        return std::nullopt;
    return lines.join(u'\n');
}

// Gives the new destination of a Markdown link, or none if it is not a file link or neither the
// note nor its target moved. For a note moved from /v/a to /v/b, "img.png" means /v/a/img.png and
// becomes "../a/img.png".
std::optional<QString> LinkUpdater::relink(const QString& destination, const QString& oldFolder, const QString& newFolder,
                                           bool noteMoved, const QList<Moved>& moves)
{
    QString dest = destination;
    const bool angled = dest.size() >= 2 && dest.startsWith(u'<') && dest.endsWith(u'>');
    if (angled)
        dest = dest.mid(1, dest.size() - 2);
    // A bare "#heading" stays within the note, and "https:" or "mailto:" leads to no file path.
    if (dest.startsWith(u'#') || linkSchemePattern().match(dest).hasMatch())
        return std::nullopt;
    qsizetype cut = dest.size();
    // Whichever mark comes first ends the path: "x.md?y#z" is cut into "x.md" and "?y#z", and the
    // second part is put back unchanged.
    for (const QChar mark : {u'#', u'?'}) {
        const qsizetype at = dest.indexOf(mark);
        if (at >= 0)
            cut = std::min(cut, at);
    }
    const QString written = dest.left(cut);
    const QString suffix = dest.mid(cut);
    if (written.isEmpty())
        return std::nullopt;
    const bool encoded = written.contains(u'%');
    const QString path = encoded ? linkPercentDecoded(written).value_or(written) : written;
    const bool absolute = path.startsWith(u'/');
    const QString target = canonicalPath(absolute ? path : oldFolder + u'/' + path);
    const std::optional<QString> moved = mapped(target, moves);
    if (!noteMoved && !moved)
        return std::nullopt;
    const QString finalTarget = moved.value_or(target);
    const QString newPath = absolute ? finalTarget : relativePath(newFolder, finalTarget);
    if (angled)
        return u'<' + newPath + suffix + u'>';
    // Outside angle brackets a blank or a parenthesis could end the destination early, so such
    // paths are percent-encoded. A link that was encoded before stays so.
    if (encoded || newPath.contains(u' ') || newPath.contains(u'(') || newPath.contains(u')'))
        return linkPercentEncoded(newPath) + suffix;
    return newPath + suffix;
}

std::optional<QString> LinkUpdater::rename(const QString& wikiName, const QList<Moved>& renames, const QString& inside)
{
    const QString trimmed = trimmedLinkText(wikiName);
    const qsizetype slash = trimmed.lastIndexOf(u'/');
    // Only the last step is compared. With "Plan.md" renamed to "Idea.md", "notes/Plan" has the
    // base "Plan" and comes back as "notes/Idea"; without a slash the whole name is the base.
    const QString base = trimmed.mid(slash + 1);
    for (const auto& [from, to] : renames) {
        const QString oldFile = Paths::fileName(from);
        const QString newFile = Paths::fileName(to);
        const QString oldStem = linkStem(oldFile);
        const bool sameFile = base.compare(oldFile, Qt::CaseInsensitive) == 0;
        const bool sameStem = base.compare(oldStem, Qt::CaseInsensitive) == 0;
        // A wiki name finds "<name>.md" when it has no extension: "[[Plan]]"
        // never named a file "Plan", and a name rewritten for the file's new
        // name must find it there. A note link written without its extension
        // keeps it off while that still finds the file ("Plan.md" renamed
        // "Idea.md"), else takes the new name whole ("Plan.txt"); a file no
        // wiki name can find ("Plan") keeps its links as they were.
        const auto finds = [&](const QString& name) {
            return Notes::wikiTarget(name).compare(newFile, Qt::CaseInsensitive) == 0;
        };
        QString newName = newFile;
        if (isLinkMarkdownName(oldFile)) {
            if (!sameFile && !sameStem)
                continue;
            if (sameStem && !sameFile && finds(linkStem(newFile)))
                newName = linkStem(newFile);
        } else if (!sameFile || Paths::extension(base).isEmpty()) {
            continue;
        }
        if (!finds(newName))
            continue;
        // Notes of the same name can exist in unrelated places. The link is changed only if the
        // note's old folder and the file's vault, or its old folder when there is no vault, are
        // the same or one lies within the other.
        const QString root = Notes::vault(to).value_or(Paths::parent(from));
        const bool sharesTree = root == inside || inside.startsWith(root + u'/') || root.startsWith(inside + u'/');
        if (!sharesTree)
            continue;
        return slash >= 0 ? trimmed.left(slash) + u'/' + newName : newName;
    }
    return std::nullopt;
}

std::optional<QString> LinkUpdater::mapped(const QString& path, const QList<Moved>& moves)
{
    return mapThrough(path, moves, true);
}

std::optional<QString> LinkUpdater::unmapped(const QString& path, const QList<Moved>& moves)
{
    return mapThrough(path, moves, false);
}

QString LinkUpdater::relativePath(const QString& from, const QString& to)
{
    const QStringList source = linkPathComponents(from);
    const QStringList target = linkPathComponents(to);
    qsizetype shared = 0;
    // From "/v/b" to "/v/a/img.png" the components "/" and "v" are shared. The one left over in
    // the source gives "..", and the rest of the target follows: "../a/img.png".
    while (shared < source.size() && shared < target.size() && source[shared] == target[shared])
        ++shared;
    QStringList parts;
    for (qsizetype i = shared; i < source.size(); ++i)
        parts.append(QStringLiteral(".."));
    for (qsizetype i = shared; i < target.size(); ++i)
        parts.append(target[i]);
    return parts.join(u'/');
}

void LinkUpdater::apply(const QList<Edit>& edits, UndoManager* undo)
{
    QList<Edit> inverse;
    for (const Edit& edit : edits) {
        const std::optional<QString> current = readLinkNote(edit.note);
        // The note may have been edited or rewritten since update() read it. Its newer text wins,
        // and the edit is dropped instead of overwriting it.
        if (!current || *current != edit.before)
            continue;
        if (!FileRewriter::replaceContents(edit.note, edit.after.toUtf8()))
            continue;
        // Only notes really written are recorded, with the two texts swapped, so undo never
        // touches a note that was skipped.
        inverse.append(Edit{edit.note, edit.after, edit.before});
    }
    if (inverse.isEmpty()) {
        emit updated(0);
        return;
    }
    if (undo) {
        QPointer<UndoManager> manager(undo);
        // Undo goes through apply() too. It therefore leaves notes changed in the meantime alone,
        // and registers the opposite edits in its turn.
        undo->registerUndo([this, inverse, manager] { apply(inverse, manager.data()); }, this);
        undo->setActionName(updateLinksActionName);
    }
    const qsizetype count = inverse.size();
    Toasts::shared().show(QStringLiteral("Updated links in %1 %2").arg(count).arg(count == 1 ? QStringLiteral("note") : QStringLiteral("notes")),
                          QStringLiteral("link"), undo, updateLinksActionName);
    emit updated(int(count));
}
