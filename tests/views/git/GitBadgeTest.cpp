/*
 * Checks the git badge and the fading of ignored paths against real repositories. The fixture
 * prepares changes on disk but does not read them; a test calls refresh() when it wants the shared
 * Git service to know the status. Until then the badges and opacities must answer as if nothing
 * had changed. Afterwards an item's path and its folder flag decide between a letter, a dot and
 * nothing.
 */
#include "views/git/GitBadge.h"
#include "views/git/IgnoredDim.h"

#include "services/git/Git.h"
#include "support/Paths.h"

#include "EventLoop.h"
#include "GitTestRepo.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

using Change = RepoStatus::Change;

// Sets just the path and the folder flag. The flag matters: the same path gets a dot as a folder
// and nothing as a file.
FileItem listedItem(const QString& path, bool isFolder = false)
{
    FileItem item;
    item.url = path;
    item.isFolder = isFolder;
    return item;
}

// Gives nullopt both for no badge and for a dot, so it suits checks for a certain letter;
// badgeHasDot() tells the other two apart.
std::optional<Change> badgeLetter(const FileItem& item)
{
    const std::optional<GitBadge::Content> content = GitBadge::content(item);
    return content ? content->change : std::nullopt;
}

// A dot is content that exists but names no change of its own.
bool badgeHasDot(const FileItem& item)
{
    const std::optional<GitBadge::Content> content = GitBadge::content(item);
    return content && !content->change;
}

// A repository whose status the service holds: a modified file, an
// untracked folder, ignored paths and a modified submodule.
class GitBadgeTest : public ::testing::Test {
protected:
    // Order matters: the library needs a commit before it can be added as a submodule, and the
    // edits at the end come after the last commit so that they count as changes.
    void SetUp() override
    {
        library.write(QStringLiteral("lib.txt"), "lib\n");
        library.commitAll();
        repo.write(QStringLiteral("src/main.c"), "int main;\n");
        // The trailing slash makes the pattern match folders only, and everything inside such a
        // folder is ignored with it.
        repo.write(QStringLiteral(".gitignore"), "node_modules/\n");
        repo.commitAll();
        repo.git({QStringLiteral("submodule"), QStringLiteral("add"), QStringLiteral("-q"), library.root(),
                  QStringLiteral("sub")});
        // Adding a submodule only stages it; without this commit it would count as added instead
        // of modified later on.
        repo.commitAll();
        repo.write(QStringLiteral("src/main.c"), "int main(void);\n");
        // This folder holds nothing tracked, so the folder itself gets the untracked letter.
        repo.write(QStringLiteral("src/new/a.txt"), "a\n");
        repo.write(QStringLiteral("node_modules/pkg/index.js"), "js\n");
        // Edits a tracked file inside the submodule, which makes the submodule as a whole modified
        // for the outer repository.
        repo.write(QStringLiteral("sub/lib.txt"), "changed\n");
    }

    // Reads the status, and waits for the roots of the folders the items
    // looked at lie in (the badges answer nothing until those are known).
    void refresh()
    {
        Git::shared().refresh(repo.root());
        // The status is read in the background, so its arrival has to be waited for.
        ASSERT_TRUE(waitUntil([&] { return Git::shared().status(repo.root()).has_value(); }, 20000));
        QObject context;
        bool known = false;
        // The root's own parent is listed because the root is itself asked about as an item;
        // "node_modules/pkg" is there for index.js.
        Git::shared().whenRootsKnown({Paths::parent(repo.root()), repo.root(), repo.path(QStringLiteral("src")),
                                      repo.path(QStringLiteral("node_modules")),
                                      repo.path(QStringLiteral("node_modules/pkg"))},
                                     &context, [&known] { known = true; });
        ASSERT_TRUE(waitUntil([&] { return known; }));
    }

    GitTestRepo library;
    GitTestRepo repo;
};

TEST_F(GitBadgeTest, NothingWithoutAStatus)
{
    GitTestRepo plain(false);
    plain.write(QStringLiteral("a.txt"), "a\n");
    // One file lies in a folder set up without a repository, the other is really modified but its
    // status was never read. Both must stay bare and undimmed.
    for (const QString& path : {plain.path(QStringLiteral("a.txt")), repo.path(QStringLiteral("src/main.c"))}) {
        EXPECT_FALSE(GitBadge::content(listedItem(path))) << path.toStdString();
        EXPECT_EQ(IgnoredDim::opacity(path), 1.0);
    }
    EXPECT_FALSE(GitBadge::content(listedItem(repo.path(QStringLiteral("src")), true)));
}

TEST_F(GitBadgeTest, LettersDotsAndFading)
{
    refresh();
    EXPECT_EQ(badgeLetter(listedItem(repo.path(QStringLiteral("src/main.c")))), Change::modified);
    EXPECT_EQ(badgeLetter(listedItem(repo.path(QStringLiteral("src/new")), true)), Change::untracked);
    // "src" gets a dot because changes lie below it, in main.c and in "new".
    EXPECT_TRUE(badgeHasDot(listedItem(repo.path(QStringLiteral("src")), true)));
    // A changed submodule shows its letter, not the dot.
    EXPECT_EQ(badgeLetter(listedItem(repo.path(QStringLiteral("sub")), true)), Change::modified);
    // A file never shows the dot, even at a path among the folders with changes.
    EXPECT_FALSE(GitBadge::content(listedItem(repo.path(QStringLiteral("src")), false)));
    EXPECT_FALSE(GitBadge::content(listedItem(repo.path(QStringLiteral(".gitignore")))));

    EXPECT_EQ(IgnoredDim::opacity(repo.path(QStringLiteral("node_modules"))), IgnoredDim::dimmedOpacity);
    // The file is faded through its ignored ancestor, not through a pattern that names it.
    EXPECT_EQ(IgnoredDim::opacity(repo.path(QStringLiteral("node_modules/pkg/index.js"))), IgnoredDim::dimmedOpacity);
    EXPECT_EQ(IgnoredDim::opacity(repo.path(QStringLiteral("src/main.c"))), 1.0);
    EXPECT_EQ(IgnoredDim::opacity(repo.root()), 1.0);
}

TEST_F(GitBadgeTest, ColoursAndHelp)
{
    const QColor red = QColor::fromRgbF(0.92f, 0.4f, 0.4f);
    EXPECT_EQ(GitBadge::color(Change::conflicted), red);
    EXPECT_EQ(GitBadge::color(Change::deleted), red);
    EXPECT_EQ(GitBadge::color(Change::added), GitBadge::color(Change::untracked));
    EXPECT_EQ(GitBadge::color(Change::modified), QColor(0xFF, 0x95, 0x00));
    EXPECT_EQ(GitBadge::color(Change::renamed), QColor(0x00, 0x7A, 0xFF));
    EXPECT_EQ(GitBadge::help(Change::untracked), QStringLiteral("New, not yet tracked by git"));
    EXPECT_EQ(GitBadge::help(Change::conflicted), QStringLiteral("Merge conflict"));
    EXPECT_EQ((GitBadge::Content{Change::conflicted}).text(), QStringLiteral("!"));
    const GitBadge::Content dot{std::nullopt};
    EXPECT_EQ(dot.toolTip(), QStringLiteral("Has changes since the last commit"));
    // QColor keeps alpha in whole steps, so the value read back may differ slightly from the
    // constant.
    EXPECT_NEAR(dot.color().alphaF(), GitBadge::dotOpacity, 0.01);
    EXPECT_EQ(GitBadge::contentSize(dot), QSizeF(GitBadge::dotSize, GitBadge::dotSize));
}

TEST_F(GitBadgeTest, WidgetFollowsTheService)
{
    // Built before the status is known, so it starts with no size; it must grow once the service
    // has the answer, without a call from here.
    GitBadge badge(listedItem(repo.path(QStringLiteral("src/main.c"))));
    EXPECT_EQ(badge.sizeHint(), QSize(0, 0));
    EXPECT_TRUE(badge.toolTip().isEmpty());
    refresh();
    EXPECT_GT(badge.sizeHint().width(), 0);
    EXPECT_EQ(badge.toolTip(), QStringLiteral("Modified since the last commit"));

    // The letter is drawn in its colour.
    badge.resize(badge.sizeHint());
    QImage image(badge.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Leaves out the window background, so that a coloured pixel can only come from the badge's
    // own painting.
    badge.render(&image, {}, {}, QWidget::DrawChildren);
    bool orange = false;
    for (int y = 0; y < image.height() && !orange; ++y)
        for (int x = 0; x < image.width() && !orange; ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // The modified colour is 255, 149, 0: red passes 200 and blue stays below 80. The
            // alpha limit skips the soft edges of the letter, and one matching pixel is enough.
            orange = pixel.alpha() > 200 && pixel.red() > 200 && pixel.blue() < 80;
        }
    EXPECT_TRUE(orange);

    // The file is committed and unchanged, so the same widget must shrink back to nothing.
    badge.setItem(listedItem(repo.path(QStringLiteral(".gitignore"))));
    EXPECT_EQ(badge.sizeHint(), QSize(0, 0));
}

} // namespace
