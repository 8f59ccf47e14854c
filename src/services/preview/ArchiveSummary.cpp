/*
 * Runs bsdtar as a child process and turns its verbose listing into totals and per-name counts.
 * Output arrives in chunks; readNow() cuts them into lines, parse() splits a line into path,
 * folder flag and size, and add() updates the totals and the two entry lists. Each list has a hash
 * from name to position, so the lists may only grow at the end or be cleared together with their
 * hash. shown() sorts a copy and leaves those positions intact. read() is the same work on the
 * shared thread pool.
 */
#include "services/preview/ArchiveSummary.h"

#include "support/NameOrder.h"
#include "support/concurrency/ThreadPools.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <limits>

namespace {

constexpr int archiveReadWaitMs = 100;
constexpr int archiveStopGraceMs = 1000;

// Overflow needs both operands to have the same sign, so the sign of b alone tells which end to
// clamp to: the maximum plus 1 stays the maximum.
qint64 saturatingAdd(qint64 a, qint64 b)
{
    qint64 sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return sum;
}

// Decimal digits with an optional sign, nothing else, within 64 bits.
std::optional<qint64> archiveSize(QStringView text)
{
    qsizetype at = 0;
    bool negative = false;
    if (at < text.size() && (text[at] == u'+' || text[at] == u'-')) {
        negative = text[at] == u'-';
        ++at;
    }
    if (at == text.size())
        return std::nullopt;
    quint64 value = 0;
    for (; at < text.size(); ++at) {
        const char16_t c = text[at].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        // Tests before multiplying, so that value * 10 + digit never passes 2^63, the magnitude of
        // the smallest qint64. After 922337203685477580 the digit 8 still fits and 9 is refused.
        if (value > (quint64(std::numeric_limits<qint64>::max()) + 1 - (c - u'0')) / 10)
            return std::nullopt;
        value = value * 10 + (c - u'0');
    }
    // A magnitude of exactly 2^63 is valid only with a minus sign.
    if (!negative && value > quint64(std::numeric_limits<qint64>::max()))
        return std::nullopt;
    // The negation is done unsigned, where it wraps; negating 2^63 as a qint64 would overflow.
    return negative ? qint64(0 - value) : qint64(value);
}

} // namespace

// Expects eight columns separated by runs of spaces, then the name. The first column's first
// character is the entry type and the fifth column is the size; a line that ends within the
// columns, has no name or has an unreadable size is refused. The returned path is a view, so the
// line must outlive it.
std::optional<ArchiveSummary::Line> ArchiveSummary::parse(QStringView line)
{
    QStringView columns[8];
    qsizetype at = 0;
    for (QStringView& column : columns) {
        while (at < line.size() && line[at] == u' ')
            ++at;
        if (at == line.size())
            return std::nullopt;
        const qsizetype space = line.indexOf(u' ', at);
        if (space < 0)
            return std::nullopt;
        column = line.sliced(at, space - at);
        at = space;
    }
    // Only one space is skipped after the last column, so a name that begins with spaces keeps
    // them.
    QStringView name = line.sliced(at + 1);
    const std::optional<qint64> size = archiveSize(columns[4]);
    if (!size || name.isEmpty())
        return std::nullopt;
    const QChar type = columns[0].front();
    // Links are listed with their target behind the name: a symbolic link "a -> b" is recorded as
    // "a". The arrow is looked for only on type l, since an ordinary file name may contain one.
    const qsizetype arrow = type == u'l' ? name.indexOf(u" -> ") : -1;
    if (arrow >= 0) {
        name = name.first(arrow);
    } else if (const qsizetype link = name.indexOf(u" link to "); link >= 0) {
        name = name.first(link);
    }
    // Only regular files bring their size; other types count 0 bytes.
    return Line{name, type == u'd', type == u'-' ? *size : 0};
}

// Finds or appends the entry for a name and adds one file to it when `file` is set; folder lines
// pass none. A name once seen as a folder stays one, whatever the order of the lines. At the cap
// new names are dropped, while known names go on counting.
void ArchiveSummary::upsert(QList<Entry>& entries, QHash<QString, qsizetype>& index, QStringView name, bool isFolder,
                            std::optional<qint64> file)
{
    const QString key = name.toString();
    qsizetype position = index.value(key, -1);
    if (position < 0) {
        if (entries.size() >= maxEntries)
            return;
        entries.append(Entry{key, isFolder, 0, 0});
        position = entries.size() - 1;
        index.insert(key, position);
    }
    Entry& entry = entries[position];
    entry.isFolder = entry.isFolder || isFolder;
    if (file) {
        entry.files = saturatingAdd(entry.files, 1);
        entry.bytes = saturatingAdd(entry.bytes, *file);
    }
}

void ArchiveSummary::add(QStringView path, bool isFolder, qint64 size)
{
    QList<QStringView> components;
    // Empty and "." parts are dropped, so "./a//b" and "a/b" reach the same entries.
    for (QStringView part : path.split(u'/', Qt::SkipEmptyParts)) {
        if (part != u".")
            components.append(part);
    }
    if (components.isEmpty())
        return;
    if (components.first() == u"__MACOSX" || components.last() == u".DS_Store")
        return;
    const bool folder = isFolder || path.endsWith(u'/');
    if (!folder) {
        files = saturatingAdd(files, 1);
        bytes = saturatingAdd(bytes, size);
    }
    // For "a/b/c.txt" of 10 bytes, "a" in top and "b" in inner each become a folder with 1 file
    // and 10 bytes.
    const std::optional<qint64> file = folder ? std::nullopt : std::optional<qint64>(size);
    upsert(top, topIndex, components[0], components.size() >= 2 || folder, file);
    // inner matters only while there is a single top name. A second one empties it, and as top
    // never shrinks, it is not filled again.
    if (components.size() >= 2 && top.size() == 1) {
        upsert(inner, innerIndex, components[1], components.size() >= 3 || folder, file);
    } else if (top.size() >= 2 && !inner.isEmpty()) {
        inner.clear();
        innerIndex.clear();
    }
}

QList<ArchiveSummary::Entry> ArchiveSummary::shown() const
{
    // A lone top entry that is a file, or a folder with nothing listed inside, is shown itself.
    QList<Entry> entries = (top.size() == 1 && top.first().isFolder && !inner.isEmpty()) ? inner : top;
    // Sort keys are computed once per entry instead of in each comparison; the paired position
    // leads back to the entry.
    QList<std::pair<QCollatorSortKey, qsizetype>> keys;
    keys.reserve(entries.size());
    for (qsizetype i = 0; i < entries.size(); ++i)
        keys.append({NameOrder::sortKey(entries[i].name), i});
    std::stable_sort(keys.begin(), keys.end(), [&](const auto& a, const auto& b) {
        const bool folderA = entries[a.second].isFolder;
        const bool folderB = entries[b.second].isFolder;
        if (folderA != folderB)
            return folderA;
        return a.first.compare(b.first) < 0;
    });
    QList<Entry> sorted;
    sorted.reserve(entries.size());
    for (const auto& key : std::as_const(keys))
        sorted.append(entries[key.second]);
    return sorted;
}

QFuture<std::optional<ArchiveSummary>> ArchiveSummary::read(const QString& path, CancelFlag cancel)
{
    // The task may outlive this call, so path and flag are captured by value.
    return QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::shared), [path, cancel] { return readNow(path, cancel); });
}

std::optional<ArchiveSummary> ArchiveSummary::readNow(const QString& path, const CancelFlag& cancel,
                                                      std::chrono::milliseconds limit)
{
    const QString lister = QStandardPaths::findExecutable(QStringLiteral("bsdtar"));
    if (lister.isEmpty() || cancel.isCancelled())
        return std::nullopt;

    QProcess tar;
    tar.setProgram(lister);
    // An absolute path never reads as an option.
    tar.setArguments({QStringLiteral("-tvf"), QFileInfo(path).absoluteFilePath()});
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));   // names as UTF-8, not escaped
    tar.setProcessEnvironment(environment);
    // The lister gets no input to wait for, and its error text is discarded.
    tar.setStandardInputFile(QProcess::nullDevice());
    tar.setStandardErrorFile(QProcess::nullDevice());
    tar.start(QIODevice::ReadOnly);
    if (!tar.waitForStarted())
        return std::nullopt;

    ArchiveSummary summary;
    qint64 lines = 0;
    QByteArray pending;
    bool skipping = false;   // inside a line longer than maxLineBytes
    auto takeLine = [&](QByteArrayView bytes) {
        ++lines;
        if (bytes.endsWith('\r'))
            bytes.chop(1);
        const QString line = QString::fromUtf8(bytes);
        if (const auto entry = parse(line))
            summary.add(entry->path, entry->isFolder, entry->size);
    };
    // Splits a chunk at line feeds. The piece after the last one waits in `pending` for the next
    // chunk; once that grows past maxLineBytes it is dropped and the rest of the line skipped,
    // which bounds the carried memory.
    auto consume = [&](const QByteArray& chunk) {
        qsizetype from = 0;
        while (from < chunk.size()) {
            const qsizetype end = chunk.indexOf('\n', from);
            if (end < 0) {
                if (!skipping) {
                    pending.append(chunk.constData() + from, chunk.size() - from);
                    if (pending.size() > maxLineBytes) {
                        pending.clear();
                        skipping = true;
                    }
                }
                return;
            }
            if (skipping) {
                ++lines;
                skipping = false;
            } else if (pending.isEmpty()) {
                takeLine(QByteArrayView(chunk).sliced(from, end - from));
            } else {
                pending.append(chunk.constData() + from, end - from);
                if (pending.size() > maxLineBytes)
                    ++lines;
                else
                    takeLine(pending);
                pending.clear();
            }
            from = end + 1;
        }
    };

    QDeadlineTimer deadline(limit);
    bool stopped = false;
    while (true) {
        if (cancel.isCancelled() || deadline.hasExpired()) {
            // Stopping closes the listing: what was read so far counts.
            stopped = true;
            // Asks first and kills only after the grace time; output that arrived meanwhile is
            // still consumed below.
            tar.terminate();
            if (!tar.waitForFinished(archiveStopGraceMs)) {
                tar.kill();
                tar.waitForFinished(archiveStopGraceMs);
            }
            consume(tar.readAll());
            break;
        }
        // The short wait bounds how long a cancel or the deadline can go unnoticed while the
        // lister is silent.
        const bool ready = tar.waitForReadyRead(archiveReadWaitMs);
        while (tar.bytesAvailable() > 0)
            consume(tar.read(256 * 1024));
        // Leaves only when the process has ended and the last wait brought no new output.
        if (!ready && tar.state() == QProcess::NotRunning)
            break;
    }
    tar.waitForFinished(archiveStopGraceMs);
    // The last line may lack a line feed, so it is still held here.
    if (!pending.isEmpty())
        takeLine(pending);
    else if (skipping)
        ++lines;

    const bool succeeded = !stopped && tar.exitStatus() == QProcess::NormalExit && tar.exitCode() == 0;
    if (lines == 0)
        return std::nullopt;
    // A failed or stopped listing counts if it reached at least one file; one with folders only
    // needs a clean exit.
    if (summary.files > 0 || succeeded)
        return summary;
    return std::nullopt;
}
