#include "services/tools/ContentSearch.h"

#include "platform/files/FileSystem.h"
#include "services/git/GitProcess.h"
#include "support/Paths.h"

#include "EventLoop.h"
#include "GitMarkerRepo.h"
#include "ScopedGitSettings.h"
#include "TestFiles.h"
#include "TreeBuilder.h"
#include "WaitingPipe.h"

#include <QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Writes a file at a path given by its bytes.
void writeRawFile(const QByteArray& path, const QByteArray& content)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0) << path.toStdString();
    ASSERT_EQ(::write(fd, content.constData(), size_t(content.size())), content.size());
    ::close(fd);
}

const ContentSearch::Tools searchWithGit{QStringLiteral("/usr/bin/git"), QStringLiteral("/usr/bin/rg")};
const ContentSearch::Tools searchWithRipgrep{std::nullopt, QStringLiteral("/usr/bin/rg")};
const ContentSearch::Tools searchWithGrep{std::nullopt, std::nullopt};

// Each tool the search runs: git grep inside a repository, else ripgrep, else grep.
struct ToolCase {
    const char* name;
    ContentSearch::Tools tools;
    bool inRepository;
};
const ToolCase everyTool[] = {{"git", searchWithGit, true}, {"rg", searchWithRipgrep, false}, {"grep", searchWithGrep, false}};

bool initRepository(const QString& folder)
{
    QProcess git;
    git.setWorkingDirectory(folder);
    git.start("git", {"init", "-q"});
    return git.waitForFinished() && git.exitCode() == 0;
}

// One delivery as the callback saw it.
struct SearchDelivery {
    QList<ContentSearch::FileMatches> found;
    bool isDone = false;

    qsizetype matchCount() const
    {
        qsizetype count = 0;
        for (const auto& file : found)
            count += file.matches.size();
        return count;
    }
};

QList<SearchDelivery> runSearch(const QString& query, const QString& folder, const ContentSearch::Tools& tools, ContentSearch::Options options = {},
                       bool inRepository = false, const CancelFlag& cancel = {},
                       std::function<void(const SearchDelivery&)> onDelivery = {})
{
    QList<SearchDelivery> deliveries;
    const auto update = [&](const QList<ContentSearch::FileMatches>& found, bool isDone) {
        deliveries.append({found, isDone});
        if (onDelivery)
            onDelivery(deliveries.last());
    };
    QCoro::waitFor(ContentSearch::run(query, folder, options, inRepository, update, cancel, tools));
    return deliveries;
}

// The deliveries as (matches, isDone) pairs.
QList<std::pair<qsizetype, bool>> deliveryShape(const QList<SearchDelivery>& deliveries)
{
    QList<std::pair<qsizetype, bool>> pairs;
    for (const SearchDelivery& delivery : deliveries)
        pairs.append({delivery.matchCount(), delivery.isDone});
    return pairs;
}

// The shape without the early delivery of the first matches, which comes
// when the tool's first output holds fewer than a batch: at most one, first,
// with 1 to 49 matches, before any batch.
QList<std::pair<qsizetype, bool>> batchShape(const QList<SearchDelivery>& deliveries)
{
    QList<std::pair<qsizetype, bool>> pairs = deliveryShape(deliveries);
    if (pairs.size() > 1 && !pairs.first().second && pairs.first().first < ContentSearch::batchSize) {
        EXPECT_GT(pairs.first().first, 0);
        pairs.removeFirst();
    }
    return pairs;
}

QString repeatedLines(int count, const QString& text)
{
    QString result;
    for (int i = 0; i < count; ++i)
        result += text + u'\n';
    return result;
}

// A stand-in search tool: a shell script that prints what it is given,
// whatever its arguments.
QString stubSearchTool(const TempTree& tree, const QString& name, const QByteArray& body)
{
    const QString path = tree.path(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n" + body + "\n");
    file.close();
    ::chmod(QFile::encodeName(path).constData(), 0755);
    return path;
}

TEST(ContentSearchCommand, ChoosesTheToolAndItsArguments)
{
    const ContentSearch::Options fixed{false, false};
    const ContentSearch::Options regexCase{true, true};
    const QString folder = QStringLiteral("/any");
    const struct {
        const char* name;
        QString query;
        ContentSearch::Options options;
        bool inRepository;
        ContentSearch::Tools tools;
        ContentSearch::Command expected;
    } cases[] = {
        {"git grep, fixed, lower case",
         "error", fixed, true, searchWithGit,
         {"/usr/bin/git",
          {"-c", "core.quotepath=off", "grep", "-n", "-I", "-z", "--untracked", "--no-color", "--no-full-name",
           "--no-column", "--no-recurse-submodules", "-F", "-i", "-e", "error", "--", "."}}},
        {"git grep, regex, match case",
         "err.r", regexCase, true, searchWithGit,
         {"/usr/bin/git",
          {"-c", "core.quotepath=off", "grep", "-n", "-I", "-z", "--untracked", "--no-color", "--no-full-name",
           "--no-column", "--no-recurse-submodules", "-E", "-e", "err.r", "--", "."}}},
        {"a capital letter searches case-sensitively",
         "Error", fixed, true, searchWithGit,
         {"/usr/bin/git",
          {"-c", "core.quotepath=off", "grep", "-n", "-I", "-z", "--untracked", "--no-color", "--no-full-name",
           "--no-column", "--no-recurse-submodules", "-F", "-e", "Error", "--", "."}}},
        {"ripgrep outside a repository",
         "error", fixed, false, searchWithGit,
         {"/usr/bin/rg",
          {"--line-number", "--no-heading", "--null", "--color", "never", "--max-columns", "400", "--fixed-strings",
           "--ignore-case", "-e", "error", "."}}},
        {"ripgrep in a repository without git, regex, with a capital",
         "-Error", ContentSearch::Options{true, false}, true, searchWithRipgrep,
         {"/usr/bin/rg",
          {"--line-number", "--no-heading", "--null", "--color", "never", "--max-columns", "400", "--case-sensitive",
           "-e", "-Error", "."}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ContentSearch::command(c.query, folder, c.options, c.inRepository, c.tools), c.expected) << c.name;
}

TEST(ContentSearchCommand, GrepSkipsTheGeneratedFolders)
{
    const ContentSearch::Command command = ContentSearch::command("todo", "/any", {}, false, searchWithGrep);
    EXPECT_EQ(command.tool, "/usr/bin/grep");
    QStringList expected{"-r", "-n", "-I", "--null", "-F", "-i"};
    for (const char* name : {"node_modules", ".git", "build", "dist", ".next", ".nuxt", "DerivedData", ".build", "Pods",
                             "target", ".venv", "venv", "__pycache__", ".gradle", ".cache", "coverage"})
        expected << QStringLiteral("--exclude-dir=") + name;
    expected << "-e" << "todo" << ".";
    EXPECT_EQ(command.arguments, expected);
    EXPECT_EQ(ContentSearch::skippedFolders().size(), 16);

    const ContentSearch::Command regex = ContentSearch::command("T.do", "/any", ContentSearch::Options{true, false}, true, searchWithGrep);
    EXPECT_EQ(regex.arguments.mid(0, 6), (QStringList{"-r", "-n", "-I", "--null", "-E", "--exclude-dir=node_modules"}));
}

TEST(ContentSearchParse, ReadsMatchLinesOfEveryTool)
{
    using P = ContentSearch::ParsedLine;
    const QString nul(QChar(0));
    const struct {
        const char* name;
        QString line;
        std::optional<P> expected;
    } cases[] = {
        {"grep", "./src/a.txt" + nul + "12:  some text\t", P{"src/a.txt", 12, "some text"}},
        {"git grep", "src/a.txt" + nul + "12" + nul + "  some text", P{"src/a.txt", 12, "some text"}},
        {"a colon in the text", "a" + nul + "3:key: value", P{"a", 3, "key: value"}},
        {"a NUL after the number in ripgrep text", "a" + nul + "3:x" + nul + "y", P{"a", 3, "x" + nul + "y"}},
        {"no NUL", "src/a.txt:12:text", std::nullopt},
        {"nothing before the separator", "a" + nul + ":text", std::nullopt},
        {"not a number", "a" + nul + "1x:text", std::nullopt},
        {"no separator", "a" + nul + "12", std::nullopt},
        {"a notice", "rg: ./x: Permission denied", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ContentSearch::parse(c.line), c.expected) << c.name;
}

TEST(ContentSearchParse, CutsLongLinesToFourHundredCharacters)
{
    const QString nul(QChar(0));
    const auto parsed = ContentSearch::parse("f" + nul + "1:" + QString(600, u'x'));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->text.size(), 400);

    // Characters as the user sees them: a letter with a combining accent is one.
    QString accented;
    for (int i = 0; i < 500; ++i)
        accented += QStringLiteral("e\u0301");
    const auto graphemes = ContentSearch::parse("f" + nul + "1:" + accented);
    ASSERT_TRUE(graphemes);
    EXPECT_EQ(graphemes->text, accented.left(800));
}

TEST(ContentSearchRun, StreamsBatchesOfFiftyAndEndsWithOneFinalDelivery)
{
    TempTree tree;
    writeFile(tree.path("fifty.txt"), repeatedLines(50, "a needle here").toUtf8());
    writeFile(tree.path("more/many.txt"), repeatedLines(120, "haystack").toUtf8());
    ASSERT_TRUE(initRepository(tree.root()));

    for (const ToolCase& item : everyTool) {
        SCOPED_TRACE(item.name);
        const QList<SearchDelivery> exactly = runSearch("needle", tree.root(), item.tools, {}, item.inRepository);
        EXPECT_EQ(batchShape(exactly), (QList<std::pair<qsizetype, bool>>{{50, false}, {50, true}}));
        ASSERT_EQ(exactly.last().found.size(), 1);
        const ContentSearch::FileMatches& file = exactly.last().found.first();
        EXPECT_EQ(file.path, "fifty.txt");
        EXPECT_EQ(file.url, tree.path("fifty.txt"));
        EXPECT_EQ(file.matches.first(), (ContentSearch::Match{1, "a needle here"}));
        EXPECT_EQ(file.matches.last().line, 50);

        const QList<SearchDelivery> batches = runSearch("haystack", tree.root(), item.tools, {}, item.inRepository);
        EXPECT_EQ(batchShape(batches), (QList<std::pair<qsizetype, bool>>{{50, false}, {100, false}, {120, true}}));
        EXPECT_EQ(batches.last().found.first().path, "more/many.txt");

        EXPECT_EQ(deliveryShape(runSearch("absent", tree.root(), item.tools, {}, item.inRepository)),
                  (QList<std::pair<qsizetype, bool>>{{0, true}}));
    }
}

TEST(ContentSearchRun, StopsTheToolAtTwoThousandMatches)
{
    TempTree tree;
    writeFile(tree.path("a.txt"), repeatedLines(2500, "match").toUtf8());
    writeFile(tree.path("b.txt"), repeatedLines(2500, "match").toUtf8());
    ASSERT_TRUE(initRepository(tree.root()));
    for (const ToolCase& item : everyTool) {
        SCOPED_TRACE(item.name);
        QElapsedTimer timer;
        timer.start();
        const QList<SearchDelivery> deliveries = runSearch("match", tree.root(), item.tools, {}, item.inRepository);
        ASSERT_FALSE(deliveries.isEmpty());
        EXPECT_EQ(deliveries.last().matchCount(), 2000);
        EXPECT_TRUE(deliveries.last().isDone);
        EXPECT_EQ(batchShape(deliveries).size(), 2000 / 50); // 39 batches, then the final one
        EXPECT_LT(timer.elapsed(), 10'000);
    }
}

TEST(ContentSearchRun, SearchesWithGitGrepAndGrep)
{
    TempTree tree(R"(
        src/a.txt = first Needle line
        src/b.txt = nothing
        node_modules/c.txt = needle in a package
        "with space/d.txt" = -needle-
    )");
    QProcess git;
    git.setWorkingDirectory(tree.root());
    git.start("git", {"init", "-q"});
    ASSERT_TRUE(git.waitForFinished());

    const auto paths = [](const QList<SearchDelivery>& deliveries) {
        QStringList result;
        for (const auto& file : deliveries.last().found)
            result.append(file.path);
        result.sort();
        return result;
    };
    // git grep finds untracked files too.
    const QList<SearchDelivery> viaGit = runSearch("needle", tree.root(), searchWithGit, {}, true);
    EXPECT_EQ(paths(viaGit), (QStringList{"node_modules/c.txt", "src/a.txt", "with space/d.txt"}));

    const QList<SearchDelivery> viaGrep = runSearch("needle", tree.root(), searchWithGrep);
    EXPECT_EQ(paths(viaGrep), (QStringList{"src/a.txt", "with space/d.txt"}));
    EXPECT_EQ(viaGrep.last().found.size(), 2);

    // A query that begins with a hyphen is searched for, not read as an option.
    EXPECT_EQ(paths(runSearch("-needle", tree.root(), searchWithRipgrep)), QStringList{"with space/d.txt"});
    EXPECT_EQ(paths(runSearch("-needle", tree.root(), searchWithGrep)), QStringList{"with space/d.txt"});
    // Case: lower case finds any case; a capital only itself.
    EXPECT_EQ(paths(runSearch("Needle", tree.root(), searchWithGrep)), QStringList{"src/a.txt"});
}

TEST(ContentSearchRun, PathsOutsideUtf8OpenTheFileThatMatched)
{
    TempTree tree;
    const QByteArray root = Paths::encoded(tree.root());
    ASSERT_EQ(::mkdir((root + "/d\xe9").constData(), 0755), 0);
    writeRawFile(root + "/d\xe9/n\xfc.txt", "a needle here\n");
    ASSERT_TRUE(initRepository(tree.root()));
    for (const ToolCase& item : everyTool) {
        SCOPED_TRACE(item.name);
        const QList<SearchDelivery> deliveries = runSearch("needle", tree.root(), item.tools, {}, item.inRepository);
        ASSERT_EQ(deliveries.last().found.size(), 1);
        const ContentSearch::FileMatches& file = deliveries.last().found.first();
        EXPECT_EQ(file.path, Paths::decoded("d\xe9/n\xfc.txt"));
        EXPECT_EQ(file.matches, (QList<ContentSearch::Match>{{1, "a needle here"}}));
        EXPECT_EQ(Paths::encoded(file.url), root + "/d\xe9/n\xfc.txt");
        const int fd = ::open(Paths::encoded(file.url).constData(), O_RDONLY);
        ASSERT_GE(fd, 0);
        char bytes[32] = {};
        EXPECT_EQ(::read(fd, bytes, sizeof bytes - 1), 14);
        ::close(fd);
        EXPECT_STREQ(bytes, "a needle here\n");
    }
    // QTemporaryDir cannot remove names outside UTF-8.
    EXPECT_TRUE(FileSystem::removeItem(Paths::decoded(root + "/d\xe9")).has_value());
}

// A name may hold line breaks: every tool's record ends its path with a NUL,
// so the file is found under its whole name and opens.
TEST(ContentSearchRun, NamesWithLineBreaksAreKeptWhole)
{
    TempTree tree;
    const QByteArray root = Paths::encoded(tree.root());
    writeRawFile(root + "/line\nbreak.txt", "a needle here\r\nand one more needle\n");
    ASSERT_TRUE(initRepository(tree.root()));
    for (const ToolCase& item : everyTool) {
        SCOPED_TRACE(item.name);
        const QList<SearchDelivery> deliveries = runSearch("needle", tree.root(), item.tools, {}, item.inRepository);
        ASSERT_EQ(deliveries.last().found.size(), 1);
        const ContentSearch::FileMatches& file = deliveries.last().found.first();
        EXPECT_EQ(file.path, QStringLiteral("line\nbreak.txt"));
        EXPECT_EQ(file.matches, (QList<ContentSearch::Match>{{1, "a needle here"}, {2, "and one more needle"}}));
        EXPECT_TRUE(QFileInfo::exists(file.url));
    }
}

// Line breaks, tabs and bytes outside UTF-8 anywhere in a name, also first
// (git grep prints paths bare) and after a record whose line ended in CR LF.
TEST(ContentSearchRun, NamesStartingWithLineBreaksAreFoundWhole)
{
    TempTree tree;
    const QByteArray folder = Paths::encoded(tree.root()) + "/d";
    ASSERT_EQ(::mkdir(folder.constData(), 0755), 0);
    const QList<QByteArray> names{"\nstart.txt", "\r\nboth.txt", "\rcr.txt", "\n\nmore.txt", "end\n",
                                  "tab\there.txt", "\xff\nbyte.txt", "plain.txt"};
    // Every other file's last line ends in CR LF too.
    for (qsizetype i = 0; i < names.size(); ++i)
        writeRawFile(folder + '/' + names[i], QByteArray("a needle here\r\nand one more needle") + (i % 2 ? "\r\n" : "\n"));
    ASSERT_TRUE(initRepository(tree.root()));
    for (const ToolCase& item : everyTool) {
        SCOPED_TRACE(item.name);
        const QList<SearchDelivery> deliveries = runSearch("needle", Paths::decoded(folder), item.tools, {}, item.inRepository);
        QList<QByteArray> found;
        for (const ContentSearch::FileMatches& file : deliveries.last().found) {
            found.append(Paths::encoded(file.path));
            EXPECT_EQ(file.matches, (QList<ContentSearch::Match>{{1, "a needle here"}, {2, "and one more needle"}}));
            EXPECT_EQ(Paths::encoded(file.url), folder + '/' + Paths::encoded(file.path));
            struct stat status {};
            EXPECT_EQ(::lstat(Paths::encoded(file.url).constData(), &status), 0);
        }
        std::sort(found.begin(), found.end());
        QList<QByteArray> expected = names;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(found, expected);
    }
    EXPECT_TRUE(FileSystem::removeItem(Paths::decoded(folder)).has_value());
}

TEST(ContentSearchRun, GroupsLinesByFileInOrderOfFirstArrival)
{
    TempTree tree;
    const QString tool = stubSearchTool(tree, "tool",
                                    R"(printf 'b\0001:one\r\na\0002:two\nnoise\nb\0003:three\n')" "\n"
                                    R"(printf 'env\0004:%s' "$GIT_OPTIONAL_LOCKS")");
    const QList<SearchDelivery> deliveries = runSearch("x", tree.root(), ContentSearch::Tools{std::nullopt, tool});
    ASSERT_TRUE(deliveries.last().isDone);
    const QList<ContentSearch::FileMatches>& found = deliveries.last().found;
    ASSERT_EQ(found.size(), 3);
    EXPECT_EQ(found[0].path, "b");
    EXPECT_EQ(found[0].matches, (QList<ContentSearch::Match>{{1, "one"}, {3, "three"}}));
    EXPECT_EQ(found[1].path, "a");
    // The environment the tool runs in, and an unterminated last line.
    EXPECT_EQ(found[2].matches, (QList<ContentSearch::Match>{{4, "0"}}));
}

TEST(ContentSearchRun, CancellingStopsTheToolAndStillDeliversOnce)
{
    TempTree tree;
    // Sixty match lines in one write (under the pipe's atomic size), then a
    // tool that would run on for half a minute.
    QByteArray output;
    for (int i = 1; i <= 60; ++i)
        output += "f" + QByteArray(1, 0) + QByteArray::number(i) + ":line\n";
    QFile data(tree.path("output"));
    ASSERT_TRUE(data.open(QIODevice::WriteOnly));
    data.write(output);
    data.close();
    const QString tool = stubSearchTool(tree, "slow", "cat \"$(dirname \"$0\")/output\"\nexec sleep 30");
    CancelFlag cancel;
    QElapsedTimer timer;
    timer.start();
    const QList<SearchDelivery> deliveries =
        runSearch("x", tree.root(), ContentSearch::Tools{std::nullopt, tool}, {}, false, cancel, [&](const SearchDelivery&) { cancel.cancel(); });
    EXPECT_LT(timer.elapsed(), 10'000);
    EXPECT_EQ(deliveryShape(deliveries), (QList<std::pair<qsizetype, bool>>{{50, false}, {60, true}}));
}

TEST(ContentSearchRun, TheFirstMatchesArriveBeforeAWholeBatchWhileTheToolRunsOn)
{
    TempTree tree;
    const QString tool = stubSearchTool(tree, "slow", R"(printf 'a\0001:one\nb\0002:two\na\0003:three\n')" "\nexec sleep 30");
    CancelFlag cancel;
    QElapsedTimer timer;
    timer.start();
    const QList<SearchDelivery> deliveries =
        runSearch("x", tree.root(), ContentSearch::Tools{std::nullopt, tool}, {}, false, cancel, [&](const SearchDelivery&) { cancel.cancel(); });
    EXPECT_LT(timer.elapsed(), 10'000);
    EXPECT_EQ(deliveryShape(deliveries), (QList<std::pair<qsizetype, bool>>{{3, false}, {3, true}}));
    ASSERT_EQ(deliveries.first().found.size(), 2);
    EXPECT_EQ(deliveries.first().found[0].matches.size(), 2);
}

TEST(ContentSearchRun, AToolThatCannotStartDeliversNothingOnce)
{
    TempTree tree;
    const QList<SearchDelivery> deliveries = runSearch("x", tree.root(), ContentSearch::Tools{std::nullopt, tree.path("missing-rg")});
    EXPECT_EQ(deliveryShape(deliveries), (QList<std::pair<qsizetype, bool>>{{0, true}}));
}

} // namespace

// Find in Files in repositories as a downloaded archive holding a ".git"
// folder brings them: git grep runs none of the programs a repository names,
// asks no remote for what a partial clone lacks, reads only the folder's own
// files, and a repository git can't read, or one whose reads never end, is
// searched as the folder it is.
namespace {

// A search started without waiting for it: its deliveries as they come, and
// whether it has ended. One not ended by the test is cancelled and waited for.
class StartedSearch {
public:
    StartedSearch(const QString& query, const QString& folder, ContentSearch::Tools tools = searchWithGit)
        : m_task(ContentSearch::run(
              query, folder, {}, true,
              [this](const QList<ContentSearch::FileMatches>& found, bool isDone) { m_deliveries.append({found, isDone}); },
              m_cancel, std::move(tools)))
    {
    }
    ~StartedSearch()
    {
        m_cancel.cancel();
        EXPECT_TRUE(::waitUntil([&] { return m_task.isReady(); }, 20000));
    }
    StartedSearch(const StartedSearch&) = delete;
    StartedSearch& operator=(const StartedSearch&) = delete;

    bool ends(int timeoutMs = 20000) { return ::waitUntil([&] { return m_task.isReady(); }, timeoutMs); }
    void cancel() const { m_cancel.cancel(); }
    const QList<SearchDelivery>& deliveries() const { return m_deliveries; }

    // The matches of the final delivery, one "path:line:text" each, sorted.
    QStringList found() const
    {
        QStringList lines;
        if (m_deliveries.isEmpty() || !m_deliveries.last().isDone)
            return {QStringLiteral("(no final delivery)")};
        for (const ContentSearch::FileMatches& file : m_deliveries.last().found) {
            for (const ContentSearch::Match& match : file.matches)
                lines.append(file.path + u':' + QString::number(match.line) + u':' + match.text);
        }
        lines.sort();
        return lines;
    }

private:
    CancelFlag m_cancel;
    QList<SearchDelivery> m_deliveries;
    QCoro::Task<> m_task;
};

const QStringList ownMatches{QStringLiteral("a.txt:1:a needle"), QStringLiteral("notes/b.txt:1:another needle")};
// What git grep finds, and ripgrep does not, beside those: a hidden file.
const QStringList ownMatchesByGit = QStringList{QStringLiteral(".hidden.txt:1:a hidden needle")} + ownMatches;

// A repository in which git can't read, or never ends reading, or reads
// another folder: searching it finds the folder's own files all the same.
TEST(ContentSearchHostileRepo, ARepositoryGitCantReadIsSearchedAsTheFolderItIs)
{
    const ScopedTimeLimit limit(std::chrono::milliseconds(1000));
    const struct {
        const char* name;
        // Breaks the repository; gives the folder searched.
        std::function<QString(GitTestRepo&, std::vector<std::unique_ptr<WaitingPipe>>&)> breakIt;
    } shapes[] = {
        {"a config that is a pipe",
         [](GitTestRepo& repo, auto& pipes) {
             pipes.push_back(std::make_unique<WaitingPipe>(repo.path(QStringLiteral(".git/config")),
                                                           "[core]\n\trepositoryformatversion = 0\n"));
             return repo.root();
         }},
        {"a HEAD that is a pipe",
         [](GitTestRepo& repo, auto& pipes) {
             pipes.push_back(std::make_unique<WaitingPipe>(repo.path(QStringLiteral(".git/HEAD")), "ref: refs/heads/main\n"));
             return repo.root();
         }},
        {"an included file that is a pipe",
         [](GitTestRepo& repo, auto& pipes) {
             repo.git({QStringLiteral("config"), QStringLiteral("include.path"), repo.outside(QStringLiteral("included"))});
             pipes.push_back(std::make_unique<WaitingPipe>(repo.outside(QStringLiteral("included"))));
             return repo.root();
         }},
        // git would walk past it to the repository around it, whose rules
        // (here: its ignored files) are not this folder's.
        {"a broken .git inside another repository",
         [](GitTestRepo& repo, auto&) {
             repo.write(QStringLiteral(".gitignore"), "b.txt\n");
             const QString inner = repo.path(QStringLiteral("inner"));
             QDir(inner).removeRecursively();
             QDir().mkpath(inner + QStringLiteral("/.git/objects"));
             QDir().mkpath(inner + QStringLiteral("/.git/refs"));
             repo.write(QStringLiteral("inner/.git/HEAD"), "garbage\n");
             repo.write(QStringLiteral("inner/a.txt"), "a needle\n");
             repo.write(QStringLiteral("inner/notes/b.txt"), "another needle\n");
             return inner;
         }},
        {"a working tree elsewhere",
         [](GitTestRepo& repo, auto&) {
             const QString other = repo.outside(QStringLiteral("other"));
             QDir().mkpath(other);
             QFile file(other + QStringLiteral("/o.txt"));
             EXPECT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("the other folder's needle\n");
             repo.git({QStringLiteral("config"), QStringLiteral("core.worktree"), other});
             return repo.root();
         }},
    };
    for (const auto& shape : shapes) {
        SCOPED_TRACE(shape.name);
        GitTestRepo repo;
        repo.write(QStringLiteral("a.txt"), "a needle\n");
        repo.write(QStringLiteral("notes/b.txt"), "another needle\n");
        repo.commitAll();
        std::vector<std::unique_ptr<WaitingPipe>> pipes;
        const QString folder = shape.breakIt(repo, pipes);
        StartedSearch search(QStringLiteral("needle"), folder);
        EXPECT_TRUE(search.ends());
        EXPECT_EQ(search.found(), ownMatches);
    }
}

// What plain git grep runs or dials in a hostile repository (its fsmonitor
// hook, the host a partial clone's remote names), Find in Files never does.
TEST(ContentSearchHostileRepo, GitGrepRunsNothingAndDialsNoHost)
{
    MarkerRepo repo;
    repo.write(QStringLiteral("a.txt"), "a needle\n");
    repo.write(QStringLiteral("notes/b.txt"), "another needle\n");
    repo.write(QStringLiteral(".hidden.txt"), "a hidden needle\n");
    repo.write(QStringLiteral("notes/.gitattributes"), "*.txt diff\n");
    repo.commitAll();
    // A partial clone from a remote on another host, whose skipped entry (the
    // attributes of a folder git reads through) lacks its object; an
    // fsmonitor hook.
    repo.git({QStringLiteral("sparse-checkout"), QStringLiteral("set"), QStringLiteral("--no-cone"), QStringLiteral("/*"),
              QStringLiteral("!/notes/.gitattributes")});
    const QString id = repo.git({QStringLiteral("rev-parse"), QStringLiteral("HEAD:notes/.gitattributes")}).trimmed();
    ASSERT_TRUE(QFile::remove(repo.path(QStringLiteral(".git/objects/") + id.left(2) + u'/' + id.mid(2))));
    repo.git({QStringLiteral("config"), QStringLiteral("remote.origin.url"), QStringLiteral("ssh://tollin-test.invalid/repo.git")});
    repo.git({QStringLiteral("config"), QStringLiteral("remote.origin.promisor"), QStringLiteral("true")});
    repo.git({QStringLiteral("config"), QStringLiteral("core.fsmonitor"), repo.markerScript() + QStringLiteral(" fsmonitor")});
    const StandInSsh ssh(repo);
    // The fixture is real: plain git grep runs the hook and dials the host.
    repo.git({QStringLiteral("grep"), QStringLiteral("-e"), QStringLiteral("needle")}, true);
    ASSERT_EQ(repo.markers(), (QStringList{QStringLiteral("ran-fsmonitor"), QStringLiteral("ran-ssh")}));
    repo.clearMarkers();

    StartedSearch search(QStringLiteral("needle"), repo.root());
    ASSERT_TRUE(search.ends());
    EXPECT_EQ(search.found(), ownMatchesByGit);
    EXPECT_EQ(repo.markers(), QStringList());
}

// What a repository's configuration (or the user's) says of git grep's
// output never changes which file or line a match shows: paths stay
// relative to the folder searched, lines hold only their text, and a search
// into submodules, which git can't do with untracked files, is not asked for.
TEST(ContentSearchHostileRepo, GitsGrepSettingsChangeNoMatch)
{
    for (const char* setting : {"grep.fullName", "grep.column", "submodule.recurse"}) {
        SCOPED_TRACE(setting);
        GitTestRepo repo;
        repo.write(QStringLiteral("sub/a.txt"), "a needle\n");
        repo.write(QStringLiteral("sub/notes/b.txt"), "another needle\n");
        repo.write(QStringLiteral("sub/.hidden.txt"), "a hidden needle\n");
        repo.commitAll();
        repo.git({QStringLiteral("config"), QLatin1String(setting), QStringLiteral("true")});
        StartedSearch search(QStringLiteral("needle"), repo.path(QStringLiteral("sub")));
        ASSERT_TRUE(search.ends());
        EXPECT_EQ(search.found(), ownMatchesByGit);
    }
}

// A git grep that waits for good (to open a ".gitignore" that is a pipe),
// or whose listings wait (on a config that is one), ends when the search is
// cancelled, and when the program quits; then no other tool starts in its
// place.
TEST(ContentSearchHostileRepo, AGitGrepThatWaitsEndsOnCancelAndAtTheQuit)
{
    for (const char* pipe : {".gitignore", ".git/config"}) {
        for (const bool quitting : {false, true}) {
            SCOPED_TRACE(std::string(pipe) + (quitting ? ", the quit" : ", a cancel"));
            GitTestRepo repo;
            repo.write(QStringLiteral("a.txt"), "a needle\n");
            WaitingPipe waiting(repo.path(QLatin1String(pipe)), "[core]\n\trepositoryformatversion = 0\n");
            StartedSearch search(QStringLiteral("needle"), repo.root());
            ASSERT_TRUE(WaitingPipe::childWaitsToOpen());
            if (quitting)
                GitProcess::stopReadingRuns();
            else
                search.cancel();
            const auto resuming = qScopeGuard([] { GitProcess::resumeReadingRuns(); });
            EXPECT_TRUE(search.ends(5000));
            EXPECT_EQ(deliveryShape(search.deliveries()), (QList<std::pair<qsizetype, bool>>{{0, true}}));
        }
    }
}

} // namespace
