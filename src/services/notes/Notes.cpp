#include "services/notes/Notes.h"

#include "platform/files/FolderEntries.h"
#include "platform/settings/AppPaths.h"
#include "services/folders/Spotlight.h"
#include "support/Paths.h"
#include "support/concurrency/ThreadPools.h"

#include <QDir>
#include <QFileInfo>
#include <QFuture>
#include <QtConcurrent>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Notes {
namespace {

bool isWikiBlank(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

bool entryExists(const QString& folder, const char* name)
{
    return QFileInfo::exists(Paths::appending(folder, QString::fromLatin1(name)));
}

void appendWikiName(QString& out, QStringView name)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char32_t scalar = name[i].isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate()
                                    ? QChar::surrogateToUcs4(name[i], name[i + 1])
                                    : name[i].unicode();
        const qsizetype width = scalar > 0xFFFF ? 2 : 1;
        const QStringView character = name.mid(i, width);
        if (QChar::isLetterOrNumber(scalar) || QChar::isMark(scalar)) {
            out += character;
        } else {
            for (const char byte : character.toUtf8()) {
                out += u'%';
                out += QLatin1Char(hex[(uchar(byte) >> 4) & 0xF]);
                out += QLatin1Char(hex[uchar(byte) & 0xF]);
            }
        }
        i += width - 1;
    }
}

QStringView trimmedWikiText(QStringView text)
{
    while (!text.isEmpty() && isWikiBlank(text.front()))
        text = text.mid(1);
    while (!text.isEmpty() && isWikiBlank(text.back()))
        text.chop(1);
    return text;
}

// The name up to its "#", trimmed.
QString wikiBase(const QString& name)
{
    const qsizetype hash = name.indexOf(u'#');
    return trimmedWikiText(QStringView(name).left(hash < 0 ? name.size() : hash)).toString();
}

// Where a wiki name of the note `from` may lead: its vault, else its folder.
QString wikiBound(const QString& from)
{
    return vault(from).value_or(Paths::parent(Paths::normalized(from)));
}

bool wikiEntryExists(const QString& path)
{
    struct stat status;
    return ::lstat(Paths::encoded(path).constData(), &status) == 0;
}

// The folder with the symbolic links of its existing part followed and its
// missing rest appended as written; none when the existing part does not
// resolve (a dangling or looping link).
std::optional<QString> wikiResolvedFolder(const QString& folder)
{
    QString existing = folder;
    QStringList missing;
    while (existing != QLatin1String("/") && !wikiEntryExists(existing)) {
        missing.prepend(Paths::fileName(existing));
        existing = Paths::parent(existing);
    }
    QString resolved = QFileInfo(existing).canonicalFilePath();
    if (resolved.isEmpty())
        return std::nullopt;
    for (const QString& name : std::as_const(missing))
        resolved = Paths::appending(resolved, name);
    return resolved;
}

constexpr int wikiWalkLimit = 20000;
constexpr int wikiSearchLimit = 40;

// The first entry of a depth-first walk of the vault whose lower-case path
// ends with `suffix` ("/" and the lower-case target); none after the limit.
std::optional<QString> walkVaultFor(const QString& root, const QString& suffix)
{
    const QString lastName = suffix.mid(suffix.lastIndexOf(u'/') + 1);
    struct Level {
        QString path;
        QList<std::pair<QString, bool>> entries;
        qsizetype next = 0;
    };
    FolderEntries::Buffer buffer;
    const auto read = [&](const QString& path) {
        Level level{path, {}, 0};
        FolderEntries reader(Paths::encoded(path).constData(), buffer);
        while (const FolderEntries::Entry* entry = reader.next()) {
            if (entry->name.starts_with('.'))
                continue;
            level.entries.append({Paths::decoded(entry->name), entry->type == DT_DIR});
        }
        return level;
    };
    QList<Level> stack;
    stack.append(read(root));
    int examined = 0;
    while (!stack.isEmpty()) {
        Level& level = stack.last();
        if (level.next >= level.entries.size()) {
            stack.removeLast();
            continue;
        }
        const auto [name, isFolder] = level.entries[level.next++];
        if (++examined > wikiWalkLimit)
            return std::nullopt;
        if (isFolder && (name == QLatin1String("node_modules") || name == QLatin1String("build") || name == QLatin1String("DerivedData")))
            continue;
        const QString path = Paths::appending(level.path, name);
        if (name.size() >= lastName.size() && name.toLower().endsWith(lastName) && path.toLower().endsWith(suffix))
            return path;
        if (isFolder)
            stack.append(read(path));
    }
    return std::nullopt;
}

QStringList wikiComponents(const QString& path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return (canonical.isEmpty() ? Paths::normalized(path) : canonical).split(u'/', Qt::SkipEmptyParts);
}

} // namespace

QString wikiTarget(const QString& base)
{
    const QString last = base.mid(base.lastIndexOf(u'/') + 1);
    return Paths::extension(last).isEmpty() ? base + QStringLiteral(".md") : base;
}

QCoro::Task<std::optional<QString>> resolve(QString name, QString from)
{
    const QString base = wikiBase(name);
    if (base.isEmpty())
        co_return from;
    const QString target = wikiTarget(base);
    const QString suffix = u'/' + target.toLower();
    const QString folder = Paths::parent(Paths::normalized(from));

    // Every look at the disk waits on its file system: on the pool kept for such waits.
    struct Probe {
        std::optional<QString> found;
        QString bound;
    };
    QFuture<Probe> probing = QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::fileSystemWaits), [=] {
        const std::optional<QString> vaultFolder = vault(from);
        Probe probe{std::nullopt, vaultFolder.value_or(Paths::parent(Paths::normalized(from)))};
        const QString direct = Paths::normalized(folder + u'/' + target);
        if (Paths::isWithin(direct, probe.bound) && wikiEntryExists(direct))
            probe.found = direct;
        else if (vaultFolder)
            probe.found = walkVaultFor(*vaultFolder, suffix);
        return probe;
    });
    const Probe probe = co_await probing;
    if (probe.found)
        co_return probe.found;
    const QString bound = probe.bound;

    QCoro::Task<QStringList> searching = Spotlight::files(target.mid(target.lastIndexOf(u'/') + 1), wikiSearchLimit);
    const QStringList results = co_await searching;
    QFuture<std::optional<QString>> choosing = QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::fileSystemWaits), [=] {
        std::optional<QString> found;
        const QStringList noteFolder = wikiComponents(folder);
        qsizetype best = -1;
        for (const QString& path : results) {
            if (!path.toLower().endsWith(suffix) || !Paths::isWithin(Paths::normalized(path), bound))
                continue;
            const QStringList components = wikiComponents(path);
            qsizetype shared = 0;
            while (shared < components.size() && shared < noteFolder.size() && components[shared] == noteFolder[shared])
                ++shared;
            if (!found || shared > best) {
                found = path;
                best = shared;
            }
        }
        return found;
    });
    std::optional<QString> found = co_await choosing;
    co_return found;
}

std::optional<QString> create(const QString& name, const QString& from)
{
    const QString base = wikiBase(name);
    if (base.isEmpty())
        return std::nullopt;
    const QString target = wikiTarget(base);
    const QString file = Paths::normalized(Paths::parent(Paths::normalized(from)) + u'/' + target);
    const QString bound = wikiBound(from);
    if (!Paths::isWithin(file, bound) || file == Paths::normalized(from))
        return std::nullopt;
    // The written path may stay inside while a linked folder on it leads out.
    const std::optional<QString> resolvedFolder = wikiResolvedFolder(Paths::parent(file));
    const std::optional<QString> resolvedBound = wikiResolvedFolder(bound);
    if (!resolvedFolder || !resolvedBound || !Paths::isWithin(*resolvedFolder, *resolvedBound))
        return std::nullopt;
    QDir().mkpath(Paths::parent(file));
    QString title = target.mid(target.lastIndexOf(u'/') + 1);
    if (const qsizetype dot = title.lastIndexOf(u'.'); dot > 0)
        title.truncate(dot);
    const QByteArray contents = QStringLiteral("# %1\n\n").arg(title).toUtf8();
    // Exclusive: a file that stands there already is never replaced.
    const int fd = ::open(Paths::encoded(file).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return std::nullopt;
    const bool written = ::write(fd, contents.constData(), size_t(contents.size())) == contents.size();
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        ::unlink(Paths::encoded(file).constData());
        return std::nullopt;
    }
    return file;
}

std::optional<QString> vault(const QString& file)
{
    const QString home = Paths::normalized(AppPaths::home());
    QString current = Paths::parent(Paths::normalized(file));
    std::optional<QString> fallback;
    if (current == home)
        return fallback;
    while (current != QLatin1String("/")) {
        if (entryExists(current, ".obsidian"))
            return current;
        if (!fallback && entryExists(current, ".git"))
            fallback = current;
        current = Paths::parent(current);
        if (current == home)
            break;
    }
    return fallback;
}

QString linkWikilinks(const QString& text)
{
    const qsizetype n = text.size();
    qsizetype open = text.indexOf(QLatin1String("[["));
    if (open < 0)
        return text;

    // Where the last scans stopped, so that runs of "[[" share one scan and
    // the whole pass stays linear.
    qsizetype nameScanFrom = -1, nameStop = -1;
    qsizetype labelScanFrom = -1, labelStop = -1;
    const auto firstOf = [&](qsizetype from, bool name, qsizetype& scanFrom, qsizetype& stop) {
        if (scanFrom < 0 || from < scanFrom || from > stop) {
            qsizetype i = from;
            while (i < n) {
                const QChar c = text[i];
                if (c == u']' || c == u'\n' || (name && c == u'|'))
                    break;
                ++i;
            }
            scanFrom = from;
            stop = i;
        }
        return stop;
    };

    QString out;
    out.reserve(n + n / 8);
    qsizetype copied = 0;
    while (open >= 0) {
        const qsizetype nameStart = open + 2;
        const qsizetype nameEnd = firstOf(nameStart, true, nameScanFrom, nameStop);
        qsizetype labelStart = -1, labelEnd = -1, close = -1;
        if (nameEnd > nameStart && nameEnd < n) {
            if (text[nameEnd] == u'|') {
                labelStart = nameEnd + 1;
                labelEnd = firstOf(labelStart, false, labelScanFrom, labelStop);
                if (labelEnd > labelStart && labelEnd + 1 < n && text[labelEnd] == u']' && text[labelEnd + 1] == u']')
                    close = labelEnd;
            } else if (text[nameEnd] == u']' && nameEnd + 1 < n && text[nameEnd + 1] == u']') {
                close = nameEnd;
            }
        }
        if (close < 0) {
            open = text.indexOf(QLatin1String("[["), open + 1);
            continue;
        }
        QStringView name = QStringView(text).mid(nameStart, nameEnd - nameStart);
        while (!name.isEmpty() && isWikiBlank(name.front()))
            name = name.mid(1);
        while (!name.isEmpty() && isWikiBlank(name.back()))
            name.chop(1);
        out += QStringView(text).mid(copied, open - copied);
        out += u'[';
        if (labelStart >= 0)
            out += QStringView(text).mid(labelStart, labelEnd - labelStart);
        else
            out += name;
        out += QLatin1String("](tollin-wiki:");
        appendWikiName(out, name);
        out += u')';
        copied = close + 2;
        open = text.indexOf(QLatin1String("[["), copied);
    }
    out += QStringView(text).mid(copied);
    return out;
}

} // namespace Notes
