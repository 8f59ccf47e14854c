#include "services/git/Projects.h"
#include "support/Dates.h"

#include "EventLoop.h"
#include "TreeBuilder.h"
#include "WaitingPipe.h"

#include <QDateTime>
#include <QFile>
#include <algorithm>
#include <atomic>
#include <thread>
#include <gtest/gtest.h>

namespace {

QStringList projectURLsOf(const QList<Projects::Project>& projects)
{
    QStringList urls;
    for (const Projects::Project& project : projects)
        urls.append(project.url);
    std::sort(urls.begin(), urls.end());
    return urls;
}

} // namespace

TEST(ProjectsTest, FindsRepositoriesOneAndTwoLevelsBelowCodeFoldersAndWhereTheUserWent)
{
    TempTree home(QStringLiteral(
        "Developer/app/.git/HEAD = ref: refs/heads/main\n"
        "Developer/clients/site/.git/\n"
        "Developer/a/b/c/.git/\n"         // too deep unless visited
        "Developer/app/nested/.git/\n"    // inside a repository
        "Developer/.hidden/.git/\n"       // hidden
        "Developer/worktree/.git = gitdir: elsewhere\n" // a linked worktree's .git is a file
        "Elsewhere/real/.git/\n"
        "Elsewhere/visited/.git/\n"
        "Developer/linked -> ../Elsewhere/real\n" // links are not followed
        "code/x/.git/\n"));
    const QStringList visited{home.path("Developer/a/b/c"), home.path("Elsewhere/visited"), home.path("nowhere")};
    EXPECT_EQ(projectURLsOf(Projects::find(visited, home.root())),
              QStringList({home.path("Developer/a/b/c"), home.path("Developer/app"), home.path("Developer/clients/site"),
                           home.path("Elsewhere/visited"), home.path("code/x")}));
    EXPECT_EQ(projectURLsOf(Projects::find({}, home.root())),
              QStringList({home.path("Developer/app"), home.path("Developer/clients/site"), home.path("code/x")}));
}

TEST(ProjectsTest, BranchTouchedAndChangeCount)
{
    TempTree tree(QStringLiteral("a/HEAD = ref: refs/heads/feature/login\n\nb/HEAD = 0123456789abcdef\nc/\n"
                                 "d/index mtime=2024-01-02T03:04:05Z\nd/HEAD mtime=2023-01-01T00:00:00Z\n"));
    EXPECT_EQ(Projects::branch(tree.path("a")), QStringLiteral("feature/login"));
    EXPECT_EQ(Projects::branch(tree.path("b")), QStringLiteral("0123456"));
    EXPECT_EQ(Projects::branch(tree.path("c")), QString());
    EXPECT_EQ(Projects::touched(tree.path("c")), Dates::distantPast());
    EXPECT_EQ(Projects::touched(tree.path("d")), QDateTime::fromString(QStringLiteral("2024-01-02T03:04:05Z"), Qt::ISODate));

    const QString nul(QChar(0));
    // Two modified files and an untracked folder; a rename's old path does not count.
    EXPECT_EQ(Projects::countEntries(QStringLiteral(" M a.txt") + nul + QStringLiteral("M  b.txt") + nul + QStringLiteral("?? dir/") + nul), 3);
    EXPECT_EQ(Projects::countEntries(QStringLiteral("R  new.txt") + nul + QStringLiteral("old.txt") + nul), 1);
    EXPECT_EQ(Projects::countEntries({}), 0);
}

// A HEAD that is a pipe would make a read of it wait for a writer forever:
// it is not read, and the search ends.
TEST(ProjectsTest, AHeadThatIsAPipeIsNotRead)
{
    TempTree home(QStringLiteral("Code/app/.git/\nCode/other/.git/HEAD = ref: refs/heads/main\n"));
    WaitingPipe head(home.path("Code/app/.git/HEAD"));
    std::atomic<bool> found = false;
    QList<Projects::Project> projects;
    std::thread finding([&] {
        projects = Projects::find({}, home.root());
        found = true;
    });
    const bool ended = waitUntil([&] { return found.load(); }, 10000);
    head.release();
    finding.join();
    ASSERT_TRUE(ended);
    ASSERT_EQ(projects.size(), 2);
    for (const Projects::Project& project : std::as_const(projects))
        EXPECT_EQ(project.branch, project.url.endsWith(u"app") ? QString() : QStringLiteral("main"));
}

TEST(ProjectsTest, PublishingOrdersByLastTouchAndNotifiesOnlyOnChange)
{
    Projects projects;
    int notified = 0;
    QObject::connect(&projects, &Projects::allChanged, [&notified] { ++notified; });
    const auto at = [](const char* url, int year) {
        return Projects::Project{.url = QString::fromLatin1(url), .branch = {}, .changes = std::nullopt,
                                 .touched = QDateTime(QDate(year, 1, 1), QTime(0, 0), Qt::UTC)};
    };
    projects.publish({at("/old", 2020), at("/new", 2024), at("/mid", 2022), at("/new", 2019)});
    EXPECT_EQ(notified, 1);
    ASSERT_EQ(projects.all().size(), 3);
    EXPECT_EQ(projects.all()[0].url, QStringLiteral("/new"));
    EXPECT_EQ(projects.all()[2].url, QStringLiteral("/old"));
    EXPECT_TRUE(projects.project(QStringLiteral("/mid")).has_value());
    EXPECT_FALSE(projects.project(QStringLiteral("/mid/")).has_value());
    projects.publish({at("/old", 2020), at("/new", 2024), at("/mid", 2022)});
    EXPECT_EQ(notified, 1);
}
