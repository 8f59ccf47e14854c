#pragma once

#include "support/concurrency/CancelFlag.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Finds the lines of text files under a folder that match a query, by running
// git grep (inside a repository), ripgrep or grep there and reading their
// output as it comes. Matching lines are grouped by file in order of arrival
// and handed to a callback in batches, ending with one final delivery.
namespace ContentSearch {

// Matches per search, all files together; the tool is stopped at this count.
constexpr int matchLimit = 2000;
// A delivery is made each time this many more matches have been read (and
// once early, with the first output that holds a match).
constexpr int batchSize = 50;
// Characters of a line kept as a match's text.
constexpr int textLimit = 400;

struct Options {
    bool regex = false;     // the query is an (extended) regular expression, else a fixed string
    bool matchCase = false; // false: case-insensitive unless the query holds a capital letter
    bool operator==(const Options&) const = default;
};

struct Match {
    qint64 line = 0;
    QString text;
    qint64 id() const { return line; }
    bool operator==(const Match&) const = default;
};

struct FileMatches {
    QString url;  // the searched folder with `path` appended
    QString path; // relative to the searched folder, without a leading "./"
    QList<Match> matches;
    const QString& id() const { return url; }
    bool operator==(const FileMatches&) const = default;
};

struct Command {
    QString tool;
    QStringList arguments;
    bool operator==(const Command&) const = default;
};

// One parsed match line of a tool's output.
struct ParsedLine {
    QString path;
    qint64 line = 0;
    QString text;
    bool operator==(const ParsedLine&) const = default;
};

// The programs a search may run: git (inside a repository) and ripgrep, each
// absent when not installed. grep is always "/usr/bin/grep".
struct Tools {
    std::optional<QString> git;
    std::optional<QString> ripgrep;

    // git and rg as found on PATH, each looked up once per process.
    static Tools installed();
};

// ripgrep as found on PATH, looked up once per process.
std::optional<QString> ripgrep();

// The 16 folder names grep is told to skip.
const QStringList& skippedFolders();

// The program and arguments of a search for `query` (always after "-e").
Command command(const QString& query, const QString& folder, const Options& options, bool inRepository,
                const Tools& tools = Tools::installed());

// A match line of tool output (path, NUL, line number, NUL or ":", text), or
// nothing when `line` is not one.
std::optional<ParsedLine> parse(QStringView line);

using Update = std::function<void(const QList<FileMatches>& found, bool isDone)>;

// Runs the search in `folder` and delivers the whole result so far to
// `update` as soon as the first matches are read, then every `batchSize`
// matches, then once with `isDone` true; no
// delivery follows that one. Returns after the final delivery, once the tool
// has exited. Raising `cancel` terminates the tool; the final delivery still
// comes. Await on the main thread (the deliveries run on it).
//
// Inside a repository, git grep is one of the program's reads of it
// (`GitProcess::stream`): none of the programs the repository names runs,
// nothing is fetched, and the quit stops it too. Where git may not read
// there (a repository it can't read, a working tree elsewhere, a read that
// does not end), the folder's own files are searched with ripgrep or grep.
QCoro::Task<> run(QString query, QString folder, Options options, bool inRepository, Update update,
                  CancelFlag cancel = {}, Tools tools = Tools::installed());

} // namespace ContentSearch
