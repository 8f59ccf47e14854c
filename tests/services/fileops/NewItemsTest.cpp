#include "services/fileops/FileOperations.h"

#include "platform/files/FileSystem.h"
#include "platform/files/Trash.h"
#include "services/toasts/Toasts.h"
#include "support/Paths.h"
#include "support/UndoManager.h"

#include "FileOperationsFixture.h"
#include "UndoSteps.h"
#include "QtPrinters.h"
#include "TestFiles.h"
#include "TreeBuilder.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

QByteArray newItemContent(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class NewItemsTest : public FileOperationsFixture {};

} // namespace

TEST_F(NewItemsTest, aNewFolderTakesTheFirstFreeNameAndUndoRedoTrashAndRestoreIt)
{
    TempTree tree(QStringLiteral("\"untitled folder/\"\n\"untitled folder 2/\""));
    const std::optional<QString> made = QCoro::waitFor(ops().newFolder(tree.root(), &undo));
    ASSERT_EQ(made, tree.path(QStringLiteral("untitled folder 3")));
    EXPECT_TRUE(QFileInfo(*made).isDir());
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("New Folder"));
    EXPECT_TRUE(toastMessages().isEmpty());

    // Something put into it before the undo comes back with it.
    QFile(*made + QStringLiteral("/inside.txt")).open(QIODevice::WriteOnly);
    undoAndWait(undo);
    EXPECT_FALSE(FileSystem::exists(*made));
    EXPECT_TRUE(toastMessages().isEmpty());
    redoAndWait(undo);
    EXPECT_TRUE(FileSystem::exists(*made + QStringLiteral("/inside.txt")));

    // A folder that cannot be made in: reported with the system's words, nothing registered.
    const quint64 step = undo.undoStepID();
    EXPECT_EQ(QCoro::waitFor(ops().newFolder(tree.path(QStringLiteral("missing")), &undo)), std::nullopt);
    EXPECT_EQ(errors, QStringList{QStringLiteral("The operation couldn’t be completed. No such file or directory.")});
    EXPECT_EQ(undo.undoStepID(), step);
}

TEST_F(NewItemsTest, aNewFileIsEmptyUnderTheNextFreeNameAndAFailureNamesTheFolder)
{
    TempTree tree(QStringLiteral("untitled.txt = kept"));
    EXPECT_EQ(QCoro::waitFor(ops().newFile(tree.root(), QStringLiteral("untitled.txt"), &undo)), tree.path(QStringLiteral("untitled 2.txt")));
    EXPECT_EQ(QFileInfo(tree.path(QStringLiteral("untitled 2.txt"))).size(), 0);
    EXPECT_EQ(newItemContent(tree.path(QStringLiteral("untitled.txt"))), "kept");
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("New File"));
    EXPECT_EQ(QCoro::waitFor(ops().newFile(tree.root(), QStringLiteral("Untitled.md"), &undo)), tree.path(QStringLiteral("Untitled.md")));

    EXPECT_EQ(QCoro::waitFor(ops().newFile(tree.path(QStringLiteral("gone")), QStringLiteral("untitled.txt"), &undo)), std::nullopt);
    EXPECT_EQ(errors, QStringList{QStringLiteral("Couldn't create a file in “gone”.")});
    undoAndWait(undo);
    EXPECT_FALSE(FileSystem::exists(tree.path(QStringLiteral("Untitled.md"))));
    EXPECT_TRUE(toastMessages().isEmpty());
}

TEST_F(NewItemsTest, renamingTrimsTheNameAndRefusesWhatCannotBe)
{
    TempTree tree(QStringLiteral("a.txt = a\nb.txt = b\nreadme.md = r"));
    const QString a = tree.path(QStringLiteral("a.txt"));
    const struct {
        const char* typed;
        const char* failure; // nullptr: no message
    } refused[] = {
        {"a.txt", nullptr},
        {"   ", nullptr},
        {"", nullptr},
        {"x/y.txt", "A name can't contain “/”."},
        {"b.txt", "“b.txt” already exists in this folder."},
        {" b.txt\n", "“b.txt” already exists in this folder."},
    };
    for (const auto& item : refused) {
        errors.clear();
        EXPECT_EQ(QCoro::waitFor(ops().rename(a, QString::fromUtf8(item.typed), &undo)), std::nullopt) << item.typed;
        EXPECT_EQ(errors, item.failure ? QStringList{QString::fromUtf8(item.failure)} : QStringList()) << item.typed;
    }
    EXPECT_EQ(newItemContent(a), "a");
    EXPECT_EQ(newItemContent(tree.path(QStringLiteral("b.txt"))), "b");
    EXPECT_FALSE(undo.canUndo());
    errors.clear();

    EXPECT_EQ(QCoro::waitFor(ops().rename(a, QStringLiteral("  notes.txt\n"), &undo)), tree.path(QStringLiteral("notes.txt")));
    EXPECT_EQ(newItemContent(tree.path(QStringLiteral("notes.txt"))), "a");
    // A change of case alone is a rename of its own.
    const QString readme = tree.path(QStringLiteral("readme.md"));
    EXPECT_EQ(QCoro::waitFor(ops().rename(readme, QStringLiteral("README.md"), &undo)), tree.path(QStringLiteral("README.md")));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Rename"));
    undoAndWait(undo);
    EXPECT_EQ(newItemContent(readme), "r");
    EXPECT_FALSE(FileSystem::exists(tree.path(QStringLiteral("README.md"))));
    undoAndWait(undo);
    EXPECT_EQ(newItemContent(a), "a");
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_TRUE(toastMessages().isEmpty());
}

// A name's own breaks or blanks at its ends are characters the user kept
// (the rename field shows them as marks): the trim takes only what the typed
// name adds at its ends, so a rename that changes one letter keeps them and
// Return on the unchanged name renames nothing.
TEST_F(NewItemsTest, renamingKeepsTheBreaksTheNameHasAtItsEnds)
{
    TempTree tree;
    const struct {
        QString name;
        QString typed;
        std::optional<QString> renamed; // none: nothing renamed
    } cases[] = {
        {QStringLiteral("end.txt\n"), QStringLiteral("end.txt\n"), std::nullopt},
        {QStringLiteral("end.txt\n"), QStringLiteral("fin.txt\n"), QStringLiteral("fin.txt\n")},
        {QStringLiteral("\nstart.txt"), QStringLiteral("\nStart.txt"), QStringLiteral("\nStart.txt")},
        {QStringLiteral("\tboth\u2028"), QStringLiteral(" \tBoth\u2028 "), QStringLiteral("\tBoth\u2028")},
        {QStringLiteral("end.txt\n"), QStringLiteral("fin.txt"), QStringLiteral("fin.txt")},
        {QStringLiteral("plain.txt"), QStringLiteral("\nplain2.txt\n"), QStringLiteral("plain2.txt")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString() + " as " + c.typed.toStdString());
        const QString item = tree.path(c.name);
        writeFile(item, "x");
        const std::optional<QString> renamed = QCoro::waitFor(ops().rename(item, c.typed, &undo));
        EXPECT_EQ(renamed, c.renamed ? std::optional<QString>(tree.path(*c.renamed)) : std::nullopt);
        EXPECT_TRUE(FileSystem::exists(c.renamed ? tree.path(*c.renamed) : item));
        if (c.renamed)
            ASSERT_TRUE(QFile::remove(tree.path(*c.renamed)));
        else
            ASSERT_TRUE(QFile::remove(item));
    }
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(NewItemsTest, duplicatesLandBesideTheirItemsWithCopyNames)
{
    TempTree tree(QStringLiteral("report.pdf = pdf\nProjects/src/main.cpp = int main() {}\nProjects/notes.txt = n"));
    const QString report = tree.path(QStringLiteral("report.pdf"));
    EXPECT_EQ(QCoro::waitFor(ops().duplicate({report}, &undo)), QList<QString>{tree.path(QStringLiteral("report copy.pdf"))});
    EXPECT_EQ(QCoro::waitFor(ops().duplicate({report}, &undo)), QList<QString>{tree.path(QStringLiteral("report copy 2.pdf"))});
    EXPECT_EQ(toastMessages(), (QStringList{QStringLiteral("Duplicated “report.pdf”"), QStringLiteral("Duplicated “report.pdf”")}));
    EXPECT_EQ(newItemContent(tree.path(QStringLiteral("report copy 2.pdf"))), "pdf");

    const QList<QString> copies = QCoro::waitFor(ops().duplicate({tree.path(QStringLiteral("Projects")), report}, &undo));
    EXPECT_EQ(copies, (QList<QString>{tree.path(QStringLiteral("Projects copy")), tree.path(QStringLiteral("report copy 3.pdf"))}));
    EXPECT_EQ(newItemContent(tree.path(QStringLiteral("Projects copy/src/main.cpp"))), "int main() {}");
    EXPECT_EQ(toastMessages().last(), QStringLiteral("Duplicated 2 items"));
    ASSERT_TRUE(Toasts::shared().items().last().undo);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Duplicate"));

    undoAndWait(undo);
    EXPECT_FALSE(FileSystem::exists(tree.path(QStringLiteral("Projects copy"))));
    EXPECT_FALSE(FileSystem::exists(tree.path(QStringLiteral("report copy 3.pdf"))));
    EXPECT_TRUE(FileSystem::exists(tree.path(QStringLiteral("Projects/notes.txt"))));

    // Nothing copied: no toast.
    const qsizetype shown = toastMessages().size();
    EXPECT_TRUE(QCoro::waitFor(ops().duplicate({tree.path(QStringLiteral("missing.txt"))}, &undo)).isEmpty());
    EXPECT_EQ(toastMessages().size(), shown);
    EXPECT_EQ(errors.size(), 1);
}
