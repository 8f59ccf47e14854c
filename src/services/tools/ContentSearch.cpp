#include "services/tools/ContentSearch.h"

#include "platform/processes/ChildProcess.h"
#include "services/git/Git.h"
#include "services/git/GitProcess.h"
#include "support/Paths.h"
#include "support/concurrency/ThreadPools.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QHash>
#include <QObject>
#include <QPromise>
#include <QStandardPaths>
#include <QTextBoundaryFinder>
#include <QtConcurrent>

#include <algorithm>
#include <limits>
#include <sys/stat.h>

namespace ContentSearch {
namespace {

const QString grepPath = QStringLiteral("/usr/bin/grep");

// Bytes of one output line that are kept; the rest of a longer line is
// dropped before decoding (a match's text keeps only its first characters).
constexpr qsizetype lineByteLimit = 256 * 1024;

QString cutToTextLimit(QString text)
{
    if (text.size() > textLimit) {
        QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
        qsizetype end = 0;
        for (int count = 0; count < textLimit; ++count) {
            const qsizetype next = graphemes.toNextBoundary();
            if (next < 0)
                break;
            end = next;
        }
        text.truncate(end);
    }
    qsizetype start = 0;
    qsizetype stop = text.size();
    const auto isBlank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (start < stop && isBlank(text.at(start)))
        ++start;
    while (stop > start && isBlank(text.at(stop - 1)))
        --stop;
    return text.mid(start, stop - start);
}

// The output of one search: lines split, parsed and grouped by file, with
// the deliveries the caller sees.
class SearchOutput {
public:
    SearchOutput(QString folder, Update update) : m_folder(std::move(folder)), m_update(std::move(update)) {}

    // Takes more output; false once the match limit is reached, after which
    // nothing more is read.
    bool feed(QByteArrayView bytes)
    {
        const char* data = bytes.constData();
        const qsizetype size = bytes.size();
        qsizetype start = 0;
        while (!m_stopped && start < size) {
            if (!m_inText) {
                // A record's path runs to its NUL: a name may hold line breaks,
                // also at its start (git grep prints paths without "./"). Only
                // the LF of a CR LF that ended the record before is skipped.
                if (m_afterCarriageReturn) {
                    m_afterCarriageReturn = false;
                    if (data[start] == '\n') {
                        ++start;
                        continue;
                    }
                }
                const char* nul = std::find(data + start, data + size, '\0');
                const qsizetype stop = nul - data;
                append(data + start, stop - start);
                if (stop == size)
                    break;
                append(nul, 1);
                m_inText = true;
                start = stop + 1;
                continue;
            }
            const char* end = std::find_if(data + start, data + size, [](char c) { return c == '\n' || c == '\r'; });
            const qsizetype stop = end - data;
            append(data + start, stop - start);
            if (stop == size)
                break;
            takeLine();
            m_afterCarriageReturn = data[stop] == '\r';
            start = stop + 1;
        }
        // The first matches go out with the read that brought them, without
        // waiting for a whole batch; the batches still fall every 50.
        if (!m_stopped && !m_delivered && m_total > 0) {
            m_delivered = true;
            m_update(m_results, false);
        }
        return !m_stopped;
    }

    // The output has ended: an unterminated last line still counts.
    void endOfOutput()
    {
        if (!m_stopped)
            takeLine();
    }

    // The final delivery; made once.
    void finish()
    {
        if (m_finished)
            return;
        m_finished = true;
        m_update(m_results, true);
    }

    bool isFinished() const { return m_finished; }
    const QList<FileMatches>& results() const { return m_results; }

private:
    void append(const char* data, qsizetype length)
    {
        const qsizetype room = lineByteLimit - m_line.size();
        m_line.append(data, std::min(length, std::max<qsizetype>(room, 0)));
    }

    // A path that holds line breaks is a name with line breaks when the
    // folder holds it; otherwise the lines before it were no match (a tool's
    // message) and are dropped, leaving the longest tail that names a file,
    // or the last line.
    void dropLinesBeforePath()
    {
        const qsizetype nul = m_line.indexOf('\0');
        if (nul < 0)
            return;
        const QByteArray folder = Paths::encoded(m_folder) + '/';
        qsizetype from = 0;
        for (;;) {
            const QByteArrayView path(m_line.constData() + from, nul - from);
            const qsizetype newline = path.indexOf('\n');
            const qsizetype carriageReturn = path.indexOf('\r');
            if (newline < 0 && carriageReturn < 0)
                break;
            struct stat status {};
            if (::lstat((folder + path.toByteArray()).constData(), &status) == 0)
                break;
            from += (newline < 0 || (carriageReturn >= 0 && carriageReturn < newline) ? carriageReturn : newline) + 1;
        }
        if (from > 0)
            m_line.remove(0, from);
    }

    void takeLine()
    {
        m_inText = false;
        if (m_line.isEmpty())
            return;
        dropLinesBeforePath();
        // The path (up to the first NUL) is the file system's bytes, decoded
        // losslessly; the text is UTF-8.
        const qsizetype nul = m_line.indexOf('\0');
        const QString line = nul < 0 ? QString::fromUtf8(m_line)
                                     : Paths::decoded(m_line.constData(), nul) + QChar(0)
                                           + QString::fromUtf8(m_line.constData() + nul + 1, m_line.size() - nul - 1);
        m_line.clear();
        std::optional<ParsedLine> parsed = parse(line);
        if (!parsed)
            return;
        const auto known = m_index.constFind(parsed->path);
        if (known != m_index.constEnd()) {
            m_results[*known].matches.append(Match{parsed->line, std::move(parsed->text)});
        } else {
            m_index.insert(parsed->path, m_results.size());
            m_results.append(FileMatches{Paths::normalized(Paths::appending(m_folder, parsed->path)), parsed->path,
                                         {Match{parsed->line, std::move(parsed->text)}}});
        }
        if (m_total == matchLimit - 1) {
            m_stopped = true;
            return;
        }
        ++m_total;
        if (++m_pending == batchSize) {
            m_delivered = true;
            m_update(m_results, false);
            m_pending = 0;
        }
    }

    QString m_folder;
    Update m_update;
    QList<FileMatches> m_results;
    QHash<QString, qsizetype> m_index;
    QByteArray m_line;
    int m_total = 0;
    int m_pending = 0;
    bool m_delivered = false;
    bool m_stopped = false;
    bool m_inText = false; // the current record's path has ended (its NUL is read)
    bool m_afterCarriageReturn = false; // the last record's text ended at a CR
    bool m_finished = false;
};

// The root of the repository holding `folder`, as the git service knows it:
// when its answer is not in yet, once its lookup (on the pool "File system
// waits") has answered.
QCoro::Task<std::optional<QString>> repositoryRoot(QString folder)
{
    Git& git = Git::shared();
    if (!git.knowsRoot(folder)) {
        QObject context;
        QPromise<void> known;
        QFuture<void> answered = known.future();
        known.start();
        git.whenRootsKnown({folder}, &context, [&known] { known.finish(); });
        co_await answered;
    }
    co_return git.root(folder);
}

} // namespace

std::optional<QString> ripgrep()
{
    static const std::optional<QString> path = []() -> std::optional<QString> {
        const QString found = QStandardPaths::findExecutable(QStringLiteral("rg"));
        if (found.isEmpty())
            return std::nullopt;
        return found;
    }();
    return path;
}

Tools Tools::installed()
{
    return Tools{Git::executable(), ContentSearch::ripgrep()};
}

const QStringList& skippedFolders()
{
    static const QStringList names{
        QStringLiteral("node_modules"), QStringLiteral(".git"),     QStringLiteral("build"),
        QStringLiteral("dist"),         QStringLiteral(".next"),    QStringLiteral(".nuxt"),
        QStringLiteral("DerivedData"),  QStringLiteral(".build"),   QStringLiteral("Pods"),
        QStringLiteral("target"),       QStringLiteral(".venv"),    QStringLiteral("venv"),
        QStringLiteral("__pycache__"),  QStringLiteral(".gradle"),  QStringLiteral(".cache"),
        QStringLiteral("coverage"),
    };
    return names;
}

Command command(const QString& query, const QString& folder, const Options& options, bool inRepository,
                const Tools& tools)
{
    Q_UNUSED(folder);
    const bool ignoresCase = !options.matchCase && query.toLower() == query;

    if (inRepository && tools.git) {
        QStringList arguments{QStringLiteral("-c"),  QStringLiteral("core.quotepath=off"),
                              QStringLiteral("grep"), QStringLiteral("-n"),
                              QStringLiteral("-I"),   QStringLiteral("-z"),
                              QStringLiteral("--untracked"), QStringLiteral("--no-color"),
                              // Whatever a configuration says: paths relative to the
                              // folder, no column before the text, and no search
                              // into submodules (which git refuses with --untracked).
                              QStringLiteral("--no-full-name"), QStringLiteral("--no-column"),
                              QStringLiteral("--no-recurse-submodules")};
        arguments << (options.regex ? QStringLiteral("-E") : QStringLiteral("-F"));
        if (ignoresCase)
            arguments << QStringLiteral("-i");
        arguments << QStringLiteral("-e") << query << QStringLiteral("--") << QStringLiteral(".");
        return {*tools.git, arguments};
    }

    if (tools.ripgrep) {
        QStringList arguments{QStringLiteral("--line-number"), QStringLiteral("--no-heading"),
                              QStringLiteral("--null"),        QStringLiteral("--color"),
                              QStringLiteral("never"),         QStringLiteral("--max-columns"),
                              QString::number(textLimit)};
        if (!options.regex)
            arguments << QStringLiteral("--fixed-strings");
        arguments << (ignoresCase ? QStringLiteral("--ignore-case") : QStringLiteral("--case-sensitive"));
        arguments << QStringLiteral("-e") << query << QStringLiteral(".");
        return {*tools.ripgrep, arguments};
    }

    QStringList arguments{QStringLiteral("-r"), QStringLiteral("-n"), QStringLiteral("-I"), QStringLiteral("--null")};
    arguments << (options.regex ? QStringLiteral("-E") : QStringLiteral("-F"));
    if (ignoresCase)
        arguments << QStringLiteral("-i");
    for (const QString& name : skippedFolders())
        arguments << QStringLiteral("--exclude-dir=") + name;
    arguments << QStringLiteral("-e") << query << QStringLiteral(".");
    return {grepPath, arguments};
}

std::optional<ParsedLine> parse(QStringView line)
{
    const qsizetype nul = line.indexOf(QChar(0));
    if (nul < 0)
        return std::nullopt;
    QStringView path = line.left(nul);
    if (path.startsWith(u"./"))
        path = path.mid(2);

    const QStringView rest = line.mid(nul + 1);
    qsizetype separator = -1;
    for (qsizetype i = 0; i < rest.size(); ++i) {
        if (rest[i] == QChar(0) || rest[i] == u':') {
            separator = i;
            break;
        }
    }
    if (separator <= 0)
        return std::nullopt;

    qint64 number = 0;
    for (qsizetype i = 0; i < separator; ++i) {
        const QChar c = rest[i];
        if (c < u'0' || c > u'9')
            return std::nullopt;
        if (number > (std::numeric_limits<qint64>::max() - 9) / 10)
            return std::nullopt;
        number = number * 10 + (c.unicode() - u'0');
    }
    return ParsedLine{path.toString(), number, cutToTextLimit(rest.mid(separator + 1).toString())};
}

QCoro::Task<> run(QString query, QString folder, Options options, bool inRepository, Update update,
                  CancelFlag cancel, Tools tools)
{
    std::optional<QString> root;
    if (inRepository && tools.git)
        root = co_await repositoryRoot(folder);
    if (root) {
        std::optional<QList<FileMatches>> found;
        {
            // git grep is one of the program's reads of a repository
            // (`GitProcess::stream`: none of the programs the repository
            // names runs, nothing is fetched, the repository is looked for in
            // its root alone), on the pool "Git runs": its listings wait
            // there, and its output is read and parsed there. The batches
            // come back to this thread through `relay`, in their order and
            // before the final delivery.
            QObject relay;
            const Update post = [relay = &relay, deliver = &update](const QList<FileMatches>& batch, bool) {
                QMetaObject::invokeMethod(relay, [deliver, batch] { (*deliver)(batch, false); }, Qt::QueuedConnection);
            };
            QStringList arguments{QStringLiteral("-C"), folder};
            arguments += command(query, folder, options, true, tools).arguments;
            QFuture<std::optional<QList<FileMatches>>> searching = QtConcurrent::run(
                &ThreadPools::pool(ThreadPools::Pool::gitRuns),
                [git = *tools.git, arguments, root = *root, folder, cancel, post]() -> std::optional<QList<FileMatches>> {
                    SearchOutput output(folder, post);
                    const auto take = [&output](QByteArrayView more) { return output.feed(more); };
                    if (GitProcess::stream(git, arguments, root, take, &cancel))
                        return std::nullopt;
                    output.endOfOutput();
                    return output.results();
                });
            found = co_await searching;
            // The batches still on their way come first, in their order.
            QCoreApplication::sendPostedEvents(&relay, QEvent::MetaCall);
        }
        if (found || cancel.isCancelled() || GitProcess::readingRunsStopped()) {
            update(found.value_or(QList<FileMatches>()), true);
            co_return;
        }
        // git may not read this repository (a working tree elsewhere, a
        // repository it can't read, a read that doesn't end): the folder's
        // own files are searched with the other tools, which read no
        // repository's configuration.
    }

    const Command chosen = command(query, folder, options, false, tools);
    ChildProcess child(chosen.tool, chosen.arguments);
    child.setWorkingDirectory(folder);
    child.setEnvironmentValue(QStringLiteral("GIT_OPTIONAL_LOCKS"), QStringLiteral("0"));

    auto starting = child.start();
    const bool started = co_await starting;
    if (!started) {
        update({}, true);
        co_return;
    }
    child.terminateWhenCancelled(cancel);

    SearchOutput output(folder, std::move(update));
    QProcess& process = child.process();
    const auto readMore = [&] {
        if (output.isFinished())
            return;
        if (!output.feed(process.readAllStandardOutput())) {
            // The match limit: stop the tool, drop what it has not yet said.
            child.terminate();
            output.finish();
        }
    };
    const QMetaObject::Connection reading = QObject::connect(&process, &QProcess::readyReadStandardOutput, readMore);
    // What the tool wrote while its process came over from the thread that
    // started it is read now: its signal has gone by.
    readMore();

    auto exiting = child.exited();
    co_await exiting;
    QObject::disconnect(reading);
    if (!output.isFinished()) {
        readMore();
        output.endOfOutput();
        output.finish();
    }
}

} // namespace ContentSearch
