#include "services/fileops/TidyUp.h"

#include "platform/files/FileSystem.h"
#include "services/toasts/Toasts.h"
#include "support/Paths.h"
#include "support/UndoManager.h"

#include "FileOperationsFixture.h"
#include "UndoSteps.h"
#include "QtPrinters.h"
#include "TreeBuilder.h"

#include <QDir>
#include <QCoroTask>
#include <gtest/gtest.h>

namespace {

// The items of a folder as a listing gives them, in name order.
QList<FileItem> tidyItems(const QString& folder)
{
    QList<FileItem> items;
    const QStringList names
        = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : names)
        items.append(FileItem(Paths::appending(folder, name)));
    return items;
}

// Every path below the folder, relative, folders ending in "/".
QStringList tidyTree(const QString& root)
{
    QStringList found;
    QList<QString> pending{root};
    while (!pending.isEmpty()) {
        const QString folder = pending.takeFirst();
        const QFileInfoList infos
            = QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QFileInfo& info : infos) {
            QString relative = QDir(root).relativeFilePath(info.filePath());
            if (info.isDir() && !info.isSymLink()) {
                pending.append(info.filePath());
                relative += u'/';
            }
            found.append(relative);
        }
    }
    found.sort();
    return found;
}

// (from, to) names relative to the folder.
QStringList relativeMoves(const QList<FileOperations::Move>& moves, const QString& root)
{
    QStringList list;
    for (const FileOperations::Move& move : moves)
        list << QDir(root).relativeFilePath(move.from) + QStringLiteral(" -> ") + QDir(root).relativeFilePath(move.to);
    return list;
}

class Tidying : public FileOperationsFixture {};

} // namespace

TEST(TidyUpPlanner, groupByCategory)
{
    const struct {
        const char* name;
        const char* group;
    } cases[] = {
        {"photo.JPG", "Images"},   {"installer.dmg", "Installers"}, {"tool.pkg", "Installers"},
        {"notes.txt", "Documents"}, {"table.csv", "Documents"},     {"paper.pdf", "Documents"},
        {"main.rs", "Code"},        {"app.ts", "Code"},             {"README", "Other"},
        {"data.xyz", "Other"},      {"font.ttf", "Fonts"},          {"font.woff", "Fonts"},
        {"song.mp3", "Audio"},      {"clip.mp4", "Videos"},         {"bundle.zip", "Archives"},
        {"deck.pptx", "Documents"}, {"sheet.xlsx", "Documents"},    {"letter.docx", "Documents"},
        {"disk.iso", "Installers"}, {"start.desktop", "Apps"},      {"script.sh", "Code"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TidyUp::group(QStringLiteral("/f/") + QString::fromUtf8(c.name)), QString::fromUtf8(c.group))
            << c.name;
}

TEST(TidyUpPlanner, plans)
{
    const struct {
        const char* what;
        const char* tree;   // inside the folder being tidied
        QStringList moves;  // relative "from -> to"
    } cases[] = {
        {"nothing loose", "sub/\n.hidden.png\nget.crdownload\nvideo.part\nold.TMP\nnote.opdownload\n", {}},
        {"each file to its folder, in order",
         "b.png\na.pdf\nmain.rs\nREADME\n",
         {"README -> Other/README", "a.pdf -> Documents/a.pdf", "b.png -> Images/b.png", "main.rs -> Code/main.rs"}},
        {"a name taken on the disk", "photo.jpg\nImages/photo.jpg\n", {"photo.jpg -> Images/photo 2.jpg"}},
        {"a name taken by the plan", "\"a 2.png\"\na.png\nImages/a.png\n",
         {"a 2.png -> Images/a 2.png", "a.png -> Images/a 3.png"}},
    };
    for (const auto& c : cases) {
        TempTree tree(QString::fromUtf8(c.tree));
        const QList<FileOperations::Move> moves = TidyUp::plan(tidyItems(tree.root()), tree.root());
        EXPECT_EQ(relativeMoves(moves, tree.root()), c.moves) << c.what;
    }
}

// The example of a file whose plain name is planned already: the second is
// numbered on past the plan and the disk, never onto an existing file.
TEST(TidyUpPlanner, numberedNamesAreFreeOnTheDiskToo)
{
    TempTree tree(QStringLiteral("a.png\n\"a 2.png\"\nImages/a.png\n\"Images/a 2 2.png\"\n"));
    const QList<FileItem> items{FileItem(tree.path(QStringLiteral("a.png"))),
                                FileItem(tree.path(QStringLiteral("a 2.png")))};
    const QList<FileOperations::Move> moves = TidyUp::plan(items, tree.root());
    EXPECT_EQ(relativeMoves(moves, tree.root()),
              (QStringList{"a.png -> Images/a 2.png", "a 2.png -> Images/a 2 3.png"}));
}

TEST(TidyUpPlanner, summary)
{
    QList<FileOperations::Move> moves;
    for (int i = 0; i < 3; ++i)
        moves.append({QStringLiteral("/f/d%1.pdf").arg(i), QStringLiteral("/f/Documents/d%1.pdf").arg(i)});
    for (int i = 0; i < 12; ++i)
        moves.append({QStringLiteral("/f/p%1.png").arg(i), QStringLiteral("/f/Images/p%1.png").arg(i)});
    moves.append({QStringLiteral("/f/m.rs"), QStringLiteral("/f/Code/m.rs")});
    EXPECT_EQ(TidyUp::summary(moves), QStringLiteral("Images (12), Documents (3), Code (1)"));
    EXPECT_EQ(TidyUp::summary({}), QString());
}

TEST_F(Tidying, createsFoldersAndUndoRemovesThem)
{
    TempTree tree(QStringLiteral("p1.png\np2.png\np3.jpg\np4.gif\np5.png\nd1.pdf\nd2.pdf\nkeep/\n"));
    const QStringList before = tidyTree(tree.root());
    const QList<FileOperations::Move> moves = TidyUp::plan(tidyItems(tree.root()), tree.root());
    ASSERT_EQ(moves.size(), 7);

    const QList<QString> done = QCoro::waitFor(ops().tidy(moves, &undo));
    EXPECT_EQ(done.size(), 7);
    EXPECT_EQ(tidyTree(tree.root()),
              (QStringList{"Documents/", "Documents/d1.pdf", "Documents/d2.pdf", "Images/", "Images/p1.png",
                           "Images/p2.png", "Images/p3.jpg", "Images/p4.gif", "Images/p5.png", "keep/"}));
    EXPECT_EQ(toastMessages(), QStringList{QStringLiteral("Tidied 7 files into 2 folders")});
    ASSERT_FALSE(Toasts::shared().items().isEmpty());
    EXPECT_TRUE(bool(Toasts::shared().items().constLast().undo));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Tidy Up"));

    undoAndWait(undo);
    EXPECT_EQ(tidyTree(tree.root()), before);
    EXPECT_EQ(undo.redoActionName(), QStringLiteral("Tidy Up"));

    redoAndWait(undo);
    EXPECT_EQ(tidyTree(tree.root()).size(), 10);
    EXPECT_TRUE(FileSystem::exists(tree.path(QStringLiteral("Images/p5.png"))));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Tidy Up"));
    undoAndWait(undo);
    EXPECT_EQ(tidyTree(tree.root()), before);
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(Tidying, undoKeepsFoldersThatExistedOrGainedFiles)
{
    TempTree tree(QStringLiteral("a.png\nb.pdf\nc.mp3\nImages/\n"));
    const QList<FileOperations::Move> moves = TidyUp::plan(tidyItems(tree.root()), tree.root());
    QCoro::waitFor(ops().tidy(moves, &undo));
    EXPECT_EQ(toastMessages(), QStringList{QStringLiteral("Tidied 3 files into 3 folders")});
    TreeBuilder::build(tree.root(), QStringLiteral("Documents/.DS_Store\nAudio/mine.txt\n"));

    undoAndWait(undo);
    EXPECT_EQ(tidyTree(tree.root()), (QStringList{"Audio/", "Audio/mine.txt", "Images/", "a.png", "b.pdf", "c.mp3"}));
}

TEST_F(Tidying, stopsAtAFailureAndKeepsWhatWasDone)
{
    TempTree tree(QStringLiteral("a.png\nb.png\nc.png\nd.pdf\ne.pdf\n"));
    const QList<FileOperations::Move> moves = TidyUp::plan(tidyItems(tree.root()), tree.root());
    ASSERT_EQ(moves.size(), 5);
    ASSERT_TRUE(QFile::remove(tree.path(QStringLiteral("c.png"))));

    const QList<QString> done = QCoro::waitFor(ops().tidy(moves, &undo));
    EXPECT_EQ(done, (QList<QString>{tree.path(QStringLiteral("Images/a.png")), tree.path(QStringLiteral("Images/b.png"))}));
    EXPECT_EQ(errors.size(), 1);
    EXPECT_EQ(toastMessages(), QStringList{QStringLiteral("Tidied 2 files into 2 folders")});

    undoAndWait(undo);
    EXPECT_EQ(tidyTree(tree.root()), (QStringList{"a.png", "b.png", "d.pdf", "e.pdf"}));
}

TEST_F(Tidying, emptyPlanAndNoUndoManager)
{
    TempTree tree(QStringLiteral("only.txt\n"));
    EXPECT_TRUE(QCoro::waitFor(ops().tidy({}, &undo)).isEmpty());
    EXPECT_FALSE(undo.canUndo());
    EXPECT_TRUE(toastMessages().isEmpty());

    QCoro::waitFor(ops().tidy(TidyUp::plan(tidyItems(tree.root()), tree.root()), nullptr));
    EXPECT_EQ(tidyTree(tree.root()), (QStringList{"Documents/", "Documents/only.txt"}));
    EXPECT_EQ(toastMessages(), QStringList{QStringLiteral("Tidied 1 file into 1 folder")});
    EXPECT_FALSE(bool(Toasts::shared().items().constLast().undo));
    EXPECT_FALSE(undo.canUndo());
}
