#include "services/fileops/FileOperations.h"

#include "platform/processes/OpenFiles.h"
#include "services/fileops/ArchiveTools.h"

#include "EventLoop.h"
#include "QtPrinters.h"
#include "TreeBuilder.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using Outcome = FileOperations::ToolOutcome;
using Watch = FileOperations::Watch;

// Every line that starts with "+" adds the number after it, under its name.
FileOperations::ParsedLine runnerPlusLines(const QString& line)
{
    if (!line.startsWith(u'+'))
        return std::nullopt;
    const QStringList parts = line.mid(1).split(u' ');
    return std::pair{parts.value(1), parts.value(0).toLongLong()};
}

struct RunnerShellRun {
    std::shared_ptr<CopyProgress> progress = std::make_shared<CopyProgress>();

    Outcome operator()(const QString& script, const QString& in = QStringLiteral("/"), Watch watch = Watch::adding({}),
                       FileOperations::Measure measure = {}, const QStringList& extra = {})
    {
        QStringList arguments{QStringLiteral("-c"), script, QStringLiteral("sh")};
        arguments += extra;
        return QCoro::waitFor(FileOperations::run(QStringLiteral("/bin/sh"), arguments, in, progress, std::move(watch),
                                                  std::move(measure), &runnerPlusLines));
    }
};

TEST(ToolRunner, AToolThatCannotLaunchFailsWithoutTouchingTheProgress)
{
    auto progress = std::make_shared<CopyProgress>();
    bool measured = false;
    const auto outcome = QCoro::waitFor(FileOperations::run(
        QStringLiteral("/nonexistent/tollin-tool"), {}, QStringLiteral("/"), progress, Watch::adding({}),
        [&measured] {
            measured = true;
            return qint64(1);
        },
        &runnerPlusLines));
    EXPECT_EQ(outcome, Outcome::failed);
    EXPECT_FALSE(measured);
    EXPECT_EQ(progress->snapshot(), CopyProgress::Snapshot{});
}

TEST(ToolRunner, OutputOfBothChannelsIsParsedAndTheStatusDecides)
{
    RunnerShellRun run;
    // No final line break, argument text that a shell would expand, errors on standard error.
    EXPECT_EQ(run("echo '+100 dir/file.txt'; echo noise; echo '+5 b.txt' >&2; printf '+1 last %s' \"$1\"",
                  QStringLiteral("/"), Watch::adding({}), [] { return qint64(4096); }, {QStringLiteral("$(x)")}),
              Outcome::succeeded);
    const auto state = run.progress->snapshot();
    EXPECT_EQ(state.finishedBytes, 106);
    EXPECT_EQ(state.currentFile, QStringLiteral("last"));
    EXPECT_TRUE(waitUntil([&] { return run.progress->snapshot().totalBytes == 4096; }));

    RunnerShellRun folder;
    EXPECT_EQ(folder("echo '+0 some/folder/'"), Outcome::succeeded);
    EXPECT_EQ(folder.progress->snapshot().currentFile, QStringLiteral("folder"));

    RunnerShellRun failing;
    EXPECT_EQ(failing("echo '+7 x'; exit 3"), Outcome::failed);
    EXPECT_EQ(failing.progress->snapshot().finishedBytes, 7);

    TempTree tree(QStringLiteral("marker = m"));
    RunnerShellRun located;
    EXPECT_EQ(located("test -f marker", tree.root()), Outcome::succeeded);
}

TEST(ToolRunner, ACancelEndsTheToolAndWinsOverItsStatus)
{
    // The tool catches SIGTERM and finishes cleanly: still cancelled.
    RunnerShellRun run;
    QTimer::singleShot(100, [&] { run.progress->cancel(); });
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(run("trap 'echo +1 caught; exit 0' TERM; while :; do sleep 0.02; done"), Outcome::cancelled);
    EXPECT_LT(timer.elapsed(), 1500);
    EXPECT_EQ(run.progress->snapshot().currentFile, QStringLiteral("caught"));

    // Cancelled after the tool ended but before the outcome: cancelled.
    RunnerShellRun late;
    late.progress->cancel();
    EXPECT_EQ(late("exit 0"), Outcome::cancelled);
}

TEST(ToolRunner, ThePollReadsTheToolsPositionInTheWatchedFile)
{
    TempTree tree;
    const QString data = tree.path(QStringLiteral("data.bin"));
    QFile file(data);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(1000, 'x'));
    file.close();

    // The tool stays long enough for a poll to land on a busy machine.
    RunnerShellRun run;
    EXPECT_EQ(run("exec 3<\"$1\"; head -c 300 <&3 >/dev/null; sleep 3", tree.root(), Watch::reading(data), {}, {data}),
              Outcome::succeeded);
    EXPECT_EQ(run.progress->snapshot().finishedBytes, 300);
}

TEST(ToolRunner, WatchesMatchPathsAsTheyAre)
{
    using File = OpenFiles::File;
    const struct {
        Watch watch;
        QList<File> files;
        CopyProgress::Snapshot expected;
    } cases[] = {
        // Reading: the exact path only, never the same file through a link.
        {Watch::reading("/a/b.zip"), {{"/a/link.zip", 9, 100}, {"/a/b.zip", 40, 100}}, {.finishedBytes = 40, .currentFileBytes = 3, .currentFile = "before"}},
        {Watch::reading("/a/b.zip"), {{"/a/link.zip", 9, 100}}, {.finishedBytes = 5, .currentFileBytes = 3, .currentFile = "before"}},
        // Adding: the path or below it, not a sibling sharing its start.
        {Watch::adding({"/a/Photos"}), {{"/a/Photos 2/y.jpg", 7, 100}, {"/a/Photos/x.jpg", 20, 100}}, {.finishedBytes = 5, .currentFileBytes = 20, .currentFile = "x.jpg"}},
        {Watch::adding({"/a/one.txt"}), {{"/a/one.txt", 100, 100}}, {.finishedBytes = 5, .currentFile = "one.txt"}},
        {Watch::adding({"/a/Photos"}), {{"/a/Photos 2/y.jpg", 7, 100}}, {.finishedBytes = 5, .currentFile = "before"}},
    };
    for (const auto& item : cases) {
        CopyProgress progress;
        progress.update([](CopyProgress::Snapshot& state) {
            state.finishedBytes = 5;
            state.currentFileBytes = 3;
            state.currentFile = QStringLiteral("before");
        });
        FileOperations::applyWatch(item.watch, item.files, progress);
        EXPECT_EQ(progress.snapshot(), item.expected) << item.watch.paths.first().toStdString();
    }
}

TEST(ToolRunner, OutputLinesOfTheArchiveTools)
{
    TempTree tree(QStringLiteral("Photos/beach.jpg = 12345\nPhotos/link -> beach.jpg"));
    using Parsed = FileOperations::ParsedLine;
    // The sizes are read on the pool before zip runs; its lines are parsed against them.
    const QHash<QString, qint64> sizes = FileOperations::regularFileSizes({tree.path("Photos")}, tree.root());
    EXPECT_EQ(sizes, (QHash<QString, qint64>{{"Photos/beach.jpg", 5}}));
    EXPECT_EQ(FileOperations::parseCompressLine("  adding: Photos/beach.jpg (deflated 3%)", sizes), (Parsed{{"Photos/beach.jpg", 5}}));
    EXPECT_EQ(FileOperations::parseCompressLine("adding: Photos/beach.jpg (stored 0%)", sizes), (Parsed{{"Photos/beach.jpg", 5}}));
    EXPECT_EQ(FileOperations::parseCompressLine("  adding: Photos/ (stored 0%)", sizes), Parsed{});
    EXPECT_EQ(FileOperations::parseCompressLine("  adding: Photos/link (stored 0%)", sizes), Parsed{});
    EXPECT_EQ(FileOperations::parseCompressLine("  updating: Photos/beach.jpg (stored 0%)", sizes), Parsed{});
    EXPECT_EQ(FileOperations::parseCompressLine("  adding: missing (stored 0%)", sizes), Parsed{});

    EXPECT_EQ(FileOperations::parseExtractLine("x docs/readme.txt"), (Parsed{{"docs/readme.txt", 0}}));
    EXPECT_EQ(FileOperations::parseExtractLine("bsdtar: Error exit delayed from previous errors."), Parsed{});

    EXPECT_EQ(FileOperations::regularFileSize(tree.path("Photos/beach.jpg")), 5);
    EXPECT_EQ(FileOperations::regularFileSize(tree.path("Photos/link")), std::nullopt);
    EXPECT_EQ(FileOperations::regularFileSize(tree.path("Photos")), std::nullopt);
}

TEST(ArchiveTools, NamesNeverReadAsOptionsOrPatterns)
{
    EXPECT_EQ(ArchiveTools::extractArguments("/a/-x.zip", "/a/.t"),
              (QStringList{"-x", "-v", "-f", "/a/-x.zip", "-C", "/a/.t"}));
    EXPECT_EQ(ArchiveTools::memberArguments("/a/b.tar", "/p/1", "-m"),
              (QStringList{"-x", "-f", "/a/b.tar", "-C", "/p/1", "--", "-m"}));
    EXPECT_EQ(ArchiveTools::compressArguments("/a/s/x.zip", {"-m", "d/e"}),
              (QStringList{"-r", "-y", "/a/s/x.zip", "-x", "*.DS_Store", "--", "-m", "d/e"}));
    EXPECT_EQ(ArchiveTools::literalPattern(R"(a[1]*?\b.txt)"), QString(R"(a\[1]\*\?\\b.txt)"));
    EXPECT_EQ(ArchiveTools::compressArguments("/a/s/x.zip", {"-m", "d"}, {"-m/s*", "@d/[p]", "d/-x"}),
              (QStringList{"-r", "-y", "/a/s/x.zip", "-x", "*.DS_Store", R"(\-m/s\*)", R"(\@d/\[p])", "d/-x", "--", "-m", "d"}));

    const struct {
        const char* member;
        bool safe;
    } members[] = {
        {"docs/readme.txt", true}, {"-m", true},     {"./a", true},     {"a..b", true},
        {"../x", false},           {"a/../../x", false}, {"/etc/passwd", false}, {"", false},
        {".", false},              {"./", false},     {"a/..", false},
    };
    for (const auto& item : members)
        EXPECT_EQ(ArchiveTools::isSafeMemberPath(QString::fromUtf8(item.member)), item.safe) << item.member;
}

} // namespace
