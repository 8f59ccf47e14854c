#include "model/clipboard/CopyActions.h"
#include "model/pane/PaneState.h"
#include "model/window/DialogRequest.h"
#include "model/window/TabState.h"
#include "model/window/WindowState.h"
#include "model/window/Windows.h"
#include "platform/desktop/Pasteboard.h"
#include "platform/settings/UserDefaults.h"

#include "EventLoop.h"
#include "KeyWindowFixture.h"
#include "PaneTestSupport.h"
#include "TreeBuilder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <tuple>

namespace {

// A key window on a folder, with the clipboard and toasts to look at.
class WindowStateCopyTest : public KeyWindowFixture {
protected:
    WindowStateCopyTest()
        : KeyWindowFixture(QStringLiteral("app/.git/\napp/Sources/main.c = int\napp/lib/.git = gitdir: x\n"
                                          "app/lib/a.c = a\nloose.txt = l\n"))
    {
    }
    void SetUp() override
    {
        KeyWindowFixture::SetUp();
        Pasteboard::general().writeString(QStringLiteral("before"));
    }
    static QString clipboard() { return Pasteboard::general().readString(); }
    static void writeBytes(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
};

} // namespace

TEST_F(WindowStateCopyTest, PathsAreCopiedWholeOrBelowTheirOwnRepositoryRoot)
{
    const QString main = at(QStringLiteral("app/Sources/main.c"));
    const QString loose = at(QStringLiteral("loose.txt"));

    // Nothing selected: nothing copied, no toast.
    window.copyPaths(false);
    EXPECT_EQ(clipboard(), QStringLiteral("before"));
    EXPECT_TRUE(toastMessages().isEmpty());

    pane().navigate(at(QStringLiteral("app/Sources")));
    ASSERT_TRUE(waitUntil([&] { return loaded(pane()) && pane().url() == at(QStringLiteral("app/Sources")); }));
    select({main});
    window.copyPaths(true);
    ASSERT_TRUE(waitUntil([&] { return !toastMessages().isEmpty(); }));
    EXPECT_EQ(clipboard(), QStringLiteral("Sources/main.c"));
    EXPECT_EQ(toastMessages(), QStringList{QStringLiteral("Copied the relative path")});

    clearToasts();
    pane().navigate(tree.root());
    ASSERT_TRUE(waitUntil([&] { return loaded(pane()) && pane().url() == tree.root(); }));
    select({at(QStringLiteral("app")), loose});
    window.copyPaths(false);
    EXPECT_EQ(clipboard(), at(QStringLiteral("app")) + QLatin1Char('\n') + loose);
    EXPECT_EQ(toastMessages(), QStringList{QStringLiteral("Copied 2 paths")});
    // Outside any repository a relative copy keeps the whole path, and a
    // repository folder is measured against the folders above it, never itself.
    clearToasts();
    window.copyPaths(true);
    ASSERT_TRUE(waitUntil([&] { return !toastMessages().isEmpty(); }));
    EXPECT_EQ(clipboard(), at(QStringLiteral("app")) + QLatin1Char('\n') + loose);
    EXPECT_EQ(toastMessages(), QStringList{QStringLiteral("Copied 2 relative paths")});

    // The root is searched from the item's parent up: a repository folder is
    // measured against the one above it, and a ".git" file (a worktree or a
    // submodule) counts.
    for (const auto& [folder, item, copied] : {std::tuple{QStringLiteral("app"), QStringLiteral("app/lib"), QStringLiteral("lib")},
                                               std::tuple{QStringLiteral("app/lib"), QStringLiteral("app/lib/a.c"), QStringLiteral("a.c")}}) {
        clearToasts();
        pane().navigate(at(folder));
        ASSERT_TRUE(waitUntil([&] { return loaded(pane()) && pane().url() == at(folder); }));
        select({at(item)});
        window.copyPaths(true);
        ASSERT_TRUE(waitUntil([&] { return !toastMessages().isEmpty(); }));
        EXPECT_EQ(clipboard(), copied);
    }
}

TEST_F(WindowStateCopyTest, ContentsAndDataURIsTakeOnlyRegularFilesWithinTheirLimits)
{
    const QString atLimit = at(QStringLiteral("limit.txt"));
    writeBytes(atLimit, QByteArray(CopyActions::contentsLimit, 'a'));
    const QString overLimit = at(QStringLiteral("over.txt"));
    writeBytes(overLimit, QByteArray(CopyActions::contentsLimit + 1, 'a'));
    const QString latin1 = at(QStringLiteral("latin.txt"));
    writeBytes(latin1, "caf\xe9");
    const QString fifo = at(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QFile::link(atLimit, at(QStringLiteral("link.txt")));

    EXPECT_EQ(CopyActions::textForCopy(atLimit)->size(), CopyActions::contentsLimit);
    EXPECT_TRUE(CopyActions::textForCopy(at(QStringLiteral("link.txt")))) << "a link is followed";
    for (const QString& refused : {overLimit, latin1, fifo, at(QStringLiteral("app")), QStringLiteral("/dev/zero"),
                                   at(QStringLiteral("gone.txt"))})
        EXPECT_EQ(CopyActions::textForCopy(refused), std::nullopt) << refused.toStdString();

    const QString png = at(QStringLiteral("dot.png"));
    writeBytes(png, "\x89PNG");
    EXPECT_EQ(CopyActions::dataURIForCopy(png), std::optional<QString>(QStringLiteral("data:image/png;base64,iVBORw==")));
    const QString unknown = at(QStringLiteral("blob.qqqzz"));
    writeBytes(unknown, "x");
    EXPECT_EQ(CopyActions::dataURIForCopy(unknown),
              std::optional<QString>(QStringLiteral("data:application/octet-stream;base64,eA==")));
    const QString big = at(QStringLiteral("big.bin"));
    writeBytes(big, QByteArray(CopyActions::dataURILimit, 'b'));
    EXPECT_TRUE(CopyActions::dataURIForCopy(big));
    writeBytes(big, QByteArray(CopyActions::dataURILimit + 1, 'b'));
    EXPECT_EQ(CopyActions::dataURIForCopy(big), std::nullopt);
    EXPECT_EQ(CopyActions::dataURIForCopy(fifo), std::nullopt);
}

TEST_F(WindowStateCopyTest, ContentsAreCopiedWithALineCountOrRefusedWithTheDialog)
{
    const QString text = at(QStringLiteral("two.txt"));
    writeBytes(text, "one\ntwo\n");
    pane().load({}, false);
    ASSERT_TRUE(waitUntil([&] { return loaded(pane()) && pane().item(text); }));
    select({text});
    window.copyContentsOfSelection();
    ASSERT_TRUE(waitUntil([&] { return !toastMessages().isEmpty(); }));
    EXPECT_EQ(clipboard(), QStringLiteral("one\ntwo\n"));
    EXPECT_EQ(toastMessages(), QStringList{QStringLiteral("Copied 3 lines of “two.txt”")});

    clearToasts();
    window.copyDataURIOfSelection();
    ASSERT_TRUE(waitUntil([&] { return !toastMessages().isEmpty(); }));
    EXPECT_EQ(clipboard(), QStringLiteral("data:text/plain;base64,b25lCnR3bwo="));
    EXPECT_EQ(toastMessages(), QStringList{QStringLiteral("Copied “two.txt” as a data URI (35 bytes)")});

    // A folder: the dialog names it, the clipboard keeps what it held.
    select({at(QStringLiteral("app"))});
    window.copyContentsOfSelection();
    ASSERT_TRUE(waitUntil([&] { return window.dialog() != nullptr; }));
    EXPECT_EQ(window.dialog()->title, QStringLiteral("Couldn’t copy “app”"));
    EXPECT_EQ(window.dialog()->message, QStringLiteral("Only text files up to 5 MB can be copied as text."));
    EXPECT_EQ(clipboard(), QStringLiteral("data:text/plain;base64,b25lCnR3bwo="));
}
