#include "services/notes/LinkUpdater.h"

#include "platform/settings/UserDefaults.h"
#include "services/notes/NoteTasks.h"
#include "services/toasts/Toasts.h"
#include "support/UndoManager.h"

#include "QtPrinters.h"
#include "TestFiles.h"

#include <QCoroSignal>
#include <QCoroTask>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <algorithm>

namespace {

using Moves = QList<LinkUpdater::Moved>;

QByteArray readLinkedBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QString readLinkedNote(const QString& path)
{
    return QString::fromUtf8(readLinkedBytes(path));
}

// The number of notes the next update rewrote, or 0 when none did within
// `timeoutMs`. The updater is shared: an update that an earlier test's file
// move started may end while this test runs, and its report (most often of
// no note, its folders being gone) is not this test's.
int waitForRewrite(QSignalSpy& updated, int timeoutMs = 10000)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (true) {
        while (!updated.isEmpty()) {
            if (const int count = updated.takeFirst().at(0).toInt(); count > 0)
                return count;
        }
        if (deadline.hasExpired() || !updated.wait(int(std::max<qint64>(1, deadline.remainingTime()))))
            return 0;
    }
}

struct LinkVault : ::testing::Test {
    QTemporaryDir root{QDir::homePath() + QStringLiteral("/links-XXXXXX")};
    QString v;
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        v = QFileInfo(root.path()).canonicalFilePath() + QStringLiteral("/v");
        ASSERT_TRUE(QDir().mkpath(v + "/.obsidian"));
    }
    QString line(const QString& text, const QString& note, const Moves& moves)
    {
        return LinkUpdater::rewrite(text, note, moves).value_or(QStringLiteral("<unchanged>"));
    }
};

TEST(LinkUpdaterPaths, ComposeMapAndRelative)
{
    EXPECT_EQ(LinkUpdater::compose({{"/a", "/tmp1"}, {"/tmp1", "/b"}}), (Moves{{"/a", "/b"}}));
    EXPECT_EQ(LinkUpdater::compose({{"/a", "/b"}, {"/b", "/a"}}), Moves{});
    // A move continues the earliest move that ends where it starts; chains of any length join.
    EXPECT_EQ(LinkUpdater::compose({{"/a", "/t"}, {"/b", "/t"}, {"/t", "/c"}, {"/t", "/d"}, {"/c", "/e"}}),
              (Moves{{"/a", "/e"}, {"/b", "/d"}}));
    EXPECT_EQ(LinkUpdater::compose({{"/a", "/b"}, {"/b", "/c"}, {"/c", "/d"}, {"/x", "/y"}}), (Moves{{"/a", "/d"}, {"/x", "/y"}}));
    const Moves moves{{"/v/d", "/v/e"}, {"/v/d/x.md", "/v/y.md"}};
    EXPECT_EQ(LinkUpdater::mapped("/v/d/x.md", moves), QStringLiteral("/v/e/x.md"));
    EXPECT_EQ(LinkUpdater::mapped("/v/dd/x.md", moves), std::nullopt);
    EXPECT_EQ(LinkUpdater::unmapped("/v/e/n.md", moves), QStringLiteral("/v/d/n.md"));
    EXPECT_EQ(LinkUpdater::relativePath("/v/a", "/v/b/n.md"), "../b/n.md");
    EXPECT_EQ(LinkUpdater::relativePath("/v", "/v/n.md"), "n.md");
    EXPECT_EQ(LinkUpdater::relativePath("/v", "/v"), "");
}

TEST_F(LinkVault, RewritesMarkdownLinks)
{
    writeFile(v + "/other/a.md", "a");
    writeFile(v + "/img/p.png", "p");
    writeFile(v + "/Old Notes/a.md", "a");
    writeFile(v + "/a (1).md", "a");
    const QString n = v + "/n.md";
    const Moves sub{{v + "/sub/a.md", v + "/other/a.md"}};
    EXPECT_EQ(line("[a](sub/a.md#part) [t](sub/a.md 'T') [w](https://x.org/sub/a.md) [h](#x) [abs](" + v + "/sub/a.md)", n, sub),
              "[a](other/a.md#part) [t](other/a.md 'T') [w](https://x.org/sub/a.md) [h](#x) [abs](" + v + "/other/a.md)");
    EXPECT_EQ(line("```\n[a](sub/a.md)\n```\n~~~\n[a](sub/a.md)\n~~~\n[id]: sub/a.md\r\n[a](sub/a.md)\r", n, sub),
              "```\n[a](sub/a.md)\n```\n~~~\n[a](sub/a.md)\n~~~\n[id]: sub/a.md\r\n[a](other/a.md)\r");
    EXPECT_EQ(line("[x](mailto:a@b.c) [y](file:///v/sub/a.md)", n, sub), "<unchanged>");

    const Moves spaced{{v + "/My Notes/a.md", v + "/Old Notes/a.md"}};
    EXPECT_EQ(line("[x](<My Notes/a.md>) [x](My%20Notes/a.md)", n, spaced), "[x](<Old Notes/a.md>) [x](Old%20Notes/a.md)");
    EXPECT_EQ(line("[x](a.md)", n, {{v + "/a.md", v + "/a (1).md"}}), "[x](a%20%281%29.md)");

    // The note itself moved: its own relative links are recomputed.
    writeFile(v + "/d/n.md", "x");
    EXPECT_EQ(line("![p](img/p.png) [s](sub/a.md)", v + "/d/n.md", {{n, v + "/d/n.md"}}), "![p](../img/p.png) [s](../sub/a.md)");
}

TEST_F(LinkVault, RenamesWikilinks)
{
    writeFile(v + "/New.md", "x");
    const QString n = v + "/n.md";
    const Moves renamed{{v + "/Old.md", v + "/New.md"}};
    EXPECT_EQ(line("[[Old]] [[Old|label]] [[Old#Part]] ![[Old]] [[old]] [[Old.md]] [[folder/Old]] [[Older]]", n, renamed),
              "[[New]] [[New|label]] [[New#Part]] ![[New]] [[New]] [[New.md]] [[folder/New]] [[Older]]");
    writeFile(v + "/pic.png", "x");
    const Moves picture{{v + "/photo.png", v + "/pic.png"}};
    EXPECT_EQ(line("[[photo.png]] [[photo]]", n, picture), "[[pic.png]] [[photo]]");
    // Same name in another folder, and notes of another tree, keep their wikilinks.
    writeFile(v + "/f/Old.md", "x");
    EXPECT_EQ(line("[[Old]]", n, {{v + "/Old.md", v + "/f/Old.md"}}), "<unchanged>");
    EXPECT_EQ(line("[[Old]]", root.path() + "/elsewhere/n.md", renamed), "<unchanged>");
}

// A wikilink finds "<name>.md" when its name has no extension, else the name
// itself: a renamed wikilink must still find the renamed file, and a link
// that names another file is not taken over. Markdown links are paths and
// follow every rename.
TEST_F(LinkVault, RenamedWikilinksStillFindTheirFile)
{
    const QString n = v + "/n.md";
    const struct {
        QString from, to, text, expected;
    } cases[] = {
        // Stops being a note: no wikilink can name "Plan", so wikilinks stay.
        {"Plan.md", "Plan", "[[Plan]] [[Plan.md|p]] [x](Plan.md)", "[[Plan]] [[Plan.md|p]] [x](Plan)"},
        // Another extension: the link needs it written.
        {"Plan.md", "Plan.txt", "[[Plan]] [[Plan#H]] [[Plan.md]] [x](Plan.md)",
         "[[Plan.txt]] [[Plan.txt#H]] [[Plan.txt]] [x](Plan.txt)"},
        {"Plan.md", "Plan.markdown", "[[Plan]] [[f/Plan]]", "[[Plan.markdown]] [[f/Plan.markdown]]"},
        {"Draft.markdown", "Plan.md", "[[Draft]] [[Draft.markdown]]", "[[Plan]] [[Plan.md]]"},
        // Becomes a note: [[Plan]] found Plan.md before and finds it now.
        {"Plan", "Plan.md", "[[Plan]] [x](Plan)", "[[Plan]] [x](Plan.md)"},
        // [[Plan]] names the note Plan.md, not the file "Plan": it stays.
        {"Plan", "Plan.txt", "[[Plan]] [[Plan.md]] [x](Plan)", "[[Plan]] [[Plan.md]] [x](Plan.txt)"},
        {"notes.txt", "notes", "[[notes.txt]] [[notes]]", "<unchanged>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(line(c.text, n, {{v + "/" + c.from, v + "/" + c.to}}), c.expected) << (c.from + " → " + c.to).toStdString();
}

TEST_F(LinkVault, MovedFolderKeepsInnerLinks)
{
    writeFile(v + "/e/a.md", "[b](b.md) [o](../out.md)");
    writeFile(v + "/e/b.md", "x");
    writeFile(v + "/out.md", "x");
    const Moves folder{{v + "/d", v + "/e"}};
    EXPECT_EQ(line("[b](b.md) [o](../out.md)", v + "/e/a.md", folder), "<unchanged>");
    EXPECT_EQ(line("[in](d/b.md)", v + "/n.md", folder), "[in](e/b.md)");
    writeFile(v + "/x/deep/a.md", "x");
    EXPECT_EQ(line("[o](../out.md)", v + "/x/deep/a.md", {{v + "/e/a.md", v + "/x/deep/a.md"}}), "[o](../../out.md)");
}

TEST_F(LinkVault, AMovedLinkStandsForItselfNotItsTarget)
{
    writeFile(v + "/real.md", "r");
    ASSERT_TRUE(QFile::link(v + "/real.md", v + "/b.md"));   // a.md, a link to real.md, renamed b.md
    QHash<QString, QString> folders;
    EXPECT_EQ(LinkUpdater::movedPlace(v + "/b.md", folders), v + "/b.md");
    EXPECT_EQ(LinkUpdater::movedPlace(v + "/a.md", folders), v + "/a.md");
    // The folder is resolved as a whole path is: through the links of the folders above.
    EXPECT_EQ(LinkUpdater::movedPlace(root.path() + "/v/./c.md", folders), v + "/c.md");
    EXPECT_EQ(line("[a](a.md)", v + "/n.md", {{v + "/a.md", LinkUpdater::movedPlace(v + "/b.md", folders)}}), "[a](b.md)");
}

TEST_F(LinkVault, FilesMovedUpdatesNotesWithUndo)
{
    const QString note = v + "/n.md";
    writeFile(note, "see [a](sub/a.md) and [[a]]\r\nend\r\n");
    writeFile(v + "/untouched.md", "[b](b.md)");
    writeFile(v + "/other/a.md", "a");
    const LocalComputer computer(root.path());
    UndoManager undo;
    LinkUpdater& updater = LinkUpdater::shared();
    updater.setEnabled(true);
    QSignalSpy updated(&updater, &LinkUpdater::updated);

    updater.filesMoved({{v + "/sub/a.md", v + "/other/a.md"}}, &undo);
    ASSERT_EQ(waitForRewrite(updated), 1);
    EXPECT_EQ(readLinkedNote(note), "see [a](other/a.md) and [[a]]\r\nend\r\n");
    EXPECT_EQ(readLinkedNote(v + "/untouched.md"), "[b](b.md)");
    EXPECT_EQ(undo.undoActionName(), "Update Links");
    ASSERT_FALSE(Toasts::shared().items().isEmpty());
    EXPECT_EQ(Toasts::shared().items().last().message, "Updated links in 1 note");

    undo.undo();
    EXPECT_EQ(readLinkedNote(note), "see [a](sub/a.md) and [[a]]\r\nend\r\n");
    undo.redo();
    EXPECT_EQ(readLinkedNote(note), "see [a](other/a.md) and [[a]]\r\nend\r\n");

    // A note edited since it was read is left alone.
    updater.apply({LinkUpdater::Edit{note, "stale", "rewritten"}}, &undo);
    EXPECT_EQ(readLinkedNote(note), "see [a](other/a.md) and [[a]]\r\nend\r\n");

    // Switched off: nothing happens, and the setting is written even when unchanged.
    updater.setEnabled(false);
    updater.setEnabled(false);
    EXPECT_EQ(UserDefaults::shared().boolean("updateLinksOnMove"), false);
    updated.clear(); // the reports of the undo and redo above
    updater.filesMoved({{v + "/other/a.md", v + "/sub/a.md"}}, &undo);
    EXPECT_EQ(waitForRewrite(updated, 300), 0);
    EXPECT_EQ(readLinkedNote(note), "see [a](other/a.md) and [[a]]\r\nend\r\n");
    updater.setEnabled(true);
}

TEST_F(LinkVault, TickingAndLinkUpdatesKeepAByteOrderMark)
{
    const QString note = v + "/n.md";
    writeFile(note, "\xEF\xBB\xBF- [ ] see [a](sub/a.md)\n");
    writeFile(v + "/other/a.md", "a");
    const auto bytes = [&] { return readLinkedBytes(note); };

    ASSERT_TRUE(NoteParser::toggleTask(note, 1, QDate(2025, 2, 1), QStringLiteral("see [a](sub/a.md)")).has_value());
    EXPECT_EQ(bytes(), QByteArray("\xEF\xBB\xBF- [x] see [a](sub/a.md)\n"));

    const LocalComputer computer(root.path());
    UndoManager undo;
    LinkUpdater& updater = LinkUpdater::shared();
    updater.setEnabled(true);
    QSignalSpy updated(&updater, &LinkUpdater::updated);
    updater.filesMoved({{v + "/sub/a.md", v + "/other/a.md"}}, &undo);
    ASSERT_EQ(waitForRewrite(updated), 1);
    EXPECT_EQ(bytes(), QByteArray("\xEF\xBB\xBF- [x] see [a](other/a.md)\n"));
    undo.undo();
    EXPECT_EQ(bytes(), QByteArray("\xEF\xBB\xBF- [x] see [a](sub/a.md)\n"));
}

} // namespace
