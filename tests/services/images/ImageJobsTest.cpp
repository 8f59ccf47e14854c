#include "services/fileops/FileOperations.h"

#include "platform/files/FileSystem.h"
#include "services/folders/TrashLog.h"
#include "services/images/ImageConverter.h"
#include "services/images/ImageTools.h"
#include "support/Paths.h"
#include "support/UndoManager.h"

#include "FileOperationsFixture.h"
#include "UndoSteps.h"
#include "QtPrinters.h"
#include "TestPictures.h"
#include "TextPictures.h"
#include "TreeBuilder.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <gtest/gtest.h>

using ImageConverter::Format;
using ImageConverter::Resize;

namespace {

class ImageJobsTest : public FileOperationsFixture {};

QByteArray imageJobContent(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void imageJobWrite(const QString& path, const QByteArray& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

} // namespace

TEST_F(ImageJobsTest, anEmptyListMakesNoJob)
{
    bool jobSeen = false;
    const auto connection = QObject::connect(&ops(), &FileOperations::jobsChanged, [&] { jobSeen = true; });
    EXPECT_TRUE(QCoro::waitFor(ops().convertImages({}, Format::png, std::nullopt, &undo)).isEmpty());
    EXPECT_TRUE(QCoro::waitFor(ops().makeImageSets({}, &undo)).isEmpty());
    QObject::disconnect(connection);
    EXPECT_FALSE(jobSeen);
    EXPECT_FALSE(undo.canUndo());
    EXPECT_TRUE(toastMessages().isEmpty());
}

TEST_F(ImageJobsTest, resizingSkipsFailedPicturesAndUndoTrashesTheNewFiles)
{
    TempTree tree(QStringLiteral("b.png = not a picture"));
    ASSERT_TRUE(TestPictures::write(tree.path(QStringLiteral("a.png")), 40, 20));
    ASSERT_TRUE(TestPictures::write(tree.path(QStringLiteral("c.jpg")), 40, 20));
    QStringList titles;
    const auto connection = QObject::connect(&ops(), &FileOperations::jobsChanged, [&] {
        for (const FileOperations::Job& job : ops().jobs())
            titles << job->title;
    });
    const QList<QString> made = QCoro::waitFor(ops().convertImages(
        {tree.path("a.png"), tree.path("b.png"), tree.path("c.jpg")}, std::nullopt, Resize::scale(0.5), &undo));
    QObject::disconnect(connection);
    EXPECT_EQ(titles, QStringList{QStringLiteral("Resizing 3 files")});
    EXPECT_EQ(made, (QList<QString>{tree.path("a 50%.png"), tree.path("c 50%.jpg")}));
    EXPECT_EQ(errors, QStringList{QStringLiteral("Couldn’t do “b.png”.")});
    EXPECT_EQ(toastMessages(), QStringList{QStringLiteral("Created 2 files")});
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Resize"));
    EXPECT_TRUE(ops().jobs().isEmpty());

    undoAndWait(undo);
    EXPECT_FALSE(FileSystem::exists(made[0]));
    EXPECT_FALSE(FileSystem::exists(made[1]));
    EXPECT_TRUE(FileSystem::exists(tree.path("a.png")));
    redoAndWait(undo);
    EXPECT_TRUE(FileSystem::exists(made[0]));
    EXPECT_TRUE(FileSystem::exists(made[1]));
}

TEST_F(ImageJobsTest, oneConversionIsNamedAfterItsPictureAndManyFailuresAreSummed)
{
    TempTree tree;
    ASSERT_TRUE(TestPictures::write(tree.path("Beach.png"), 10, 10));
    const QList<QString> made = QCoro::waitFor(ops().convertImages({tree.path("Beach.png")}, Format::jpeg, std::nullopt, &undo));
    EXPECT_EQ(made, QList<QString>{tree.path("Beach.jpg")});
    EXPECT_EQ(toastMessages(), QStringList{QStringLiteral("Created “Beach.jpg”")});
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Convert"));

    clearToasts();
    const quint64 step = undo.undoStepID();
    const FileOperations::Transform failing = [](const QString& source) -> std::expected<QString, std::optional<ImageTools::Failure>> {
        return std::unexpected(ImageTools::Failure{QStringLiteral("No subject in “") + Paths::fileName(source) + QStringLiteral("”.")});
    };
    const QList<QString> none = QCoro::waitFor(ops().makeFiles({tree.path("x.png"), tree.path("y.png"), tree.path("z.png")},
                                                               QStringLiteral("Removing the background from"),
                                                               QStringLiteral("Remove Background"), &undo, failing));
    EXPECT_TRUE(none.isEmpty());
    EXPECT_EQ(errors, QStringList{QStringLiteral("3 files didn’t work: No subject in “x.png”. …")});
    EXPECT_TRUE(toastMessages().isEmpty());
    EXPECT_EQ(undo.undoStepID(), step);
}

TEST_F(ImageJobsTest, replacingInPlaceKeepsTheOriginalsInTheTrashAndRedoAppliesTheChangeAgain)
{
    TempTree tree(QStringLiteral("one.jpg = first\ntwo.jpg = second"));
    // The replacement: a hidden file beside the source with new content.
    const FileOperations::Transform stripping = [](const QString& source) -> std::expected<QString, std::optional<ImageTools::Failure>> {
        const QString hidden = Paths::appending(Paths::parent(source), u'.' + Paths::fileName(source) + QStringLiteral(".new"));
        QFile file(hidden);
        if (!file.open(QIODevice::WriteOnly))
            return std::unexpected(std::nullopt);
        file.write("stripped " + Paths::fileName(source).toUtf8());
        return hidden;
    };
    const QList<QString> sources{tree.path("one.jpg"), tree.path("two.jpg")};
    const QList<QString> replaced = QCoro::waitFor(ops().replaceInPlace(sources, QStringLiteral("Removing the location from"),
                                                                        QStringLiteral("Remove Location"),
                                                                        QStringLiteral("Removed the location from"), &undo, stripping));
    EXPECT_EQ(replaced, sources);
    EXPECT_EQ(imageJobContent(sources[0]), QByteArray("stripped one.jpg"));
    EXPECT_EQ(toastMessages(), QStringList{QStringLiteral("Removed the location from 2 files")});
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Remove Location"));
    QStringList loggedFrom = TrashLog::shared().entries().values();
    EXPECT_TRUE(loggedFrom.contains(sources[0]) && loggedFrom.contains(sources[1]));
    EXPECT_TRUE(QDir(tree.root()).entryList(QDir::Hidden | QDir::Files).filter(QStringLiteral(".new")).isEmpty());

    for (int round = 0; round < 2; ++round) {
        undoAndWait(undo);
        EXPECT_EQ(imageJobContent(sources[0]), QByteArray("first"));
        EXPECT_EQ(imageJobContent(sources[1]), QByteArray("second"));
        redoAndWait(undo);
        EXPECT_EQ(imageJobContent(sources[0]), QByteArray("stripped one.jpg"));
        EXPECT_EQ(imageJobContent(sources[1]), QByteArray("stripped two.jpg"));
    }
}

TEST_F(ImageJobsTest, imageSetsTakeFreeNamesOrReplaceInTheTrashAndUndoRedoBothWays)
{
    TempTree tree;
    const QString icon = tree.path("Icon@3x.png");
    ASSERT_TRUE(TestPictures::write(icon, 300, 300));
    QStringList titles;
    const auto connection = QObject::connect(&ops(), &FileOperations::jobsChanged, [&] {
        for (const FileOperations::Job& job : ops().jobs())
            titles << job->title;
    });
    QList<QString> made = QCoro::waitFor(ops().makeImageSets({icon}, &undo));
    QObject::disconnect(connection);
    EXPECT_EQ(titles, QStringList{QStringLiteral("Making image sets of “Icon@3x.png”")});
    EXPECT_EQ(made, (QList<QString>{tree.path("Icon@2x.png"), tree.path("Icon.png")}));
    EXPECT_EQ(TestPictures::size(made[0]), QSize(200, 200));
    EXPECT_EQ(toastMessages(), QStringList{QStringLiteral("Created 2 files")});
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Make Image Sets"));
    undoAndWait(undo);
    EXPECT_FALSE(FileSystem::exists(made[0]) || FileSystem::exists(made[1]));
    redoAndWait(undo);
    EXPECT_TRUE(FileSystem::exists(made[0]) && FileSystem::exists(made[1]));
    undoAndWait(undo);

    // An older Icon@2x.png goes to the Trash, logged, and comes back on undo.
    clearToasts();
    imageJobWrite(tree.path("Icon@2x.png"), "older");
    made = QCoro::waitFor(ops().makeImageSets({icon}, &undo));
    EXPECT_EQ(made.size(), 2);
    EXPECT_EQ(toastMessages(), QStringList{QStringLiteral("Created 2 files (1 replaced)")});
    EXPECT_TRUE(TrashLog::shared().entries().values().contains(tree.path("Icon@2x.png")));
    EXPECT_EQ(TestPictures::size(tree.path("Icon@2x.png")), QSize(200, 200));
    for (int round = 0; round < 2; ++round) {
        undoAndWait(undo);
        EXPECT_EQ(imageJobContent(tree.path("Icon@2x.png")), QByteArray("older"));
        EXPECT_FALSE(FileSystem::exists(tree.path("Icon.png")));
        redoAndWait(undo);
        EXPECT_EQ(TestPictures::size(tree.path("Icon@2x.png")), QSize(200, 200));
        EXPECT_TRUE(FileSystem::exists(tree.path("Icon.png")));
    }
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(ImageJobsTest, aFailedPictureIsReportedAndTheOthersAreMade)
{
    TempTree tree;
    ASSERT_TRUE(TestPictures::write(tree.path("a@1x.png"), 10, 10));
    ASSERT_TRUE(TestPictures::write(tree.path("b@2x.png"), 20, 20));
    const QList<QString> made = QCoro::waitFor(ops().makeImageSets({tree.path("a@1x.png"), tree.path("b@2x.png")}, &undo));
    EXPECT_EQ(made, QList<QString>{tree.path("b.png")});
    EXPECT_EQ(errors, QStringList{QStringLiteral("“a@1x.png” is already @1x.")});
    EXPECT_EQ(toastMessages(), QStringList{QStringLiteral("Created “b.png”")});

    // Only failures: the message, and nothing to undo.
    errors.clear();
    clearToasts();
    const quint64 step = undo.undoStepID();
    EXPECT_TRUE(QCoro::waitFor(ops().makeImageSets({tree.path("a@1x.png"), tree.path("a@1x.png")}, &undo)).isEmpty());
    EXPECT_EQ(errors, QStringList{QStringLiteral("2 pictures didn’t work: “a@1x.png” is already @1x. …")});
    EXPECT_TRUE(toastMessages().isEmpty());
    EXPECT_EQ(undo.undoStepID(), step);
}

TEST_F(ImageJobsTest, readingTextIsOneJobNamedAfterItsFilesAndCancelGivesNoText)
{
    TempTree tree;
    ASSERT_TRUE(TextPictures::printed({QStringLiteral("HELLO THERE")}).save(tree.path("Note.png")));
    QStringList titles;
    bool cancelling = false;
    const auto connection = QObject::connect(&ops(), &FileOperations::jobsChanged, [&] {
        for (const FileOperations::Job& job : ops().jobs()) {
            titles << job->title;
            if (cancelling)
                job->progress->cancel();
        }
    });
    EXPECT_EQ(QCoro::waitFor(ops().recognizeText({tree.path("Note.png")})).value(), QStringLiteral("HELLO THERE"));
    EXPECT_EQ(QCoro::waitFor(ops().recognizeText({})).value(), QString());
    cancelling = true;
    const ImageTools::Recognized cancelled = QCoro::waitFor(ops().recognizeText({tree.path("Note.png"), tree.path("Note.png")}));
    QObject::disconnect(connection);
    titles.removeDuplicates();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Reading the text in “Note.png”"), QStringLiteral("Reading the text in 0 files"),
                                   QStringLiteral("Reading the text in 2 files")}));
    ASSERT_TRUE(cancelled.has_value());
    EXPECT_FALSE(cancelled->has_value());
    EXPECT_TRUE(ops().jobs().isEmpty());
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_TRUE(toastMessages().isEmpty());
    EXPECT_FALSE(undo.canUndo());
}

TEST_F(ImageJobsTest, combiningIsOneBatchOfTheFirstFileWithUndo)
{
    TempTree tree(QStringLiteral("broken.pdf = no pdf"));
    ASSERT_TRUE(TestPictures::write(tree.path("Cover.png"), 40, 30));
    ASSERT_TRUE(TestPictures::write(tree.path("Back.jpg"), 40, 30));
    QStringList titles;
    const auto connection = QObject::connect(&ops(), &FileOperations::jobsChanged, [&] {
        for (const FileOperations::Job& job : ops().jobs())
            titles << job->title;
    });
    EXPECT_EQ(QCoro::waitFor(ops().combineIntoPDF({}, &undo)), std::nullopt);
    EXPECT_TRUE(titles.isEmpty());

    // A failure names its own file, in a dialog; no PDF, no undo, no toast.
    EXPECT_EQ(QCoro::waitFor(ops().combineIntoPDF({tree.path("Cover.png"), tree.path("broken.pdf"), tree.path("Back.jpg")}, &undo)),
              std::nullopt);
    EXPECT_EQ(titles, QStringList{QStringLiteral("Combining “Cover.png”")});
    EXPECT_EQ(errors, QStringList{QStringLiteral("Couldn’t read “broken.pdf”.")});
    EXPECT_FALSE(undo.canUndo());
    EXPECT_TRUE(toastMessages().isEmpty());

    const std::optional<QString> made =
        QCoro::waitFor(ops().combineIntoPDF({tree.path("Cover.png"), tree.path("Back.jpg")}, &undo));
    QObject::disconnect(connection);
    ASSERT_EQ(made, tree.path("Cover (combined).pdf"));
    EXPECT_EQ(toastMessages(), QStringList{QStringLiteral("Created “Cover (combined).pdf”")});
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Combine into PDF"));
    undoAndWait(undo);
    EXPECT_FALSE(FileSystem::exists(*made));
    redoAndWait(undo);
    EXPECT_TRUE(FileSystem::exists(*made));
}

TEST_F(ImageJobsTest, removingBackgroundsWritesCutOutsAndReportsPicturesWithoutASubject)
{
    TempTree tree;
    QImage photo(300, 200, QImage::Format_RGB32);
    photo.fill(QColor(235, 235, 230));
    {
        QPainter painter(&photo);
        painter.fillRect(110, 60, 80, 80, QColor(20, 60, 200));
    }
    ASSERT_TRUE(photo.save(tree.path("Box.png")));
    ASSERT_TRUE(TestPictures::write(tree.path("Flat.png"), 100, 100));
    const QList<QString> made =
        QCoro::waitFor(ops().removeBackgrounds({tree.path("Box.png"), tree.path("Flat.png")}, &undo));
    EXPECT_EQ(made, QList<QString>{tree.path("Box (cut out).png")});
    EXPECT_EQ(errors, QStringList{QStringLiteral("Couldn’t find a subject in “Flat.png”.")});
    EXPECT_EQ(toastMessages(), QStringList{QStringLiteral("Created “Box (cut out).png”")});
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Remove Background"));
    const QImage cut(made.value(0));
    EXPECT_EQ(cut.size(), QSize(300, 200));
    EXPECT_EQ(qAlpha(cut.pixel(150, 100)), 255);
    EXPECT_EQ(qAlpha(cut.pixel(20, 20)), 0);
}
