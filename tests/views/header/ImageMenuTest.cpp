// The Image submenu in the selection bar's More menu and in the row menu,
// and the image actions it runs on the window.
#include "services/images/ImageConverter.h"
#include "views/header/ImageMenu.h"

#include "model/pane/PaneState.h"
#include "model/window/TabState.h"
#include "model/window/WindowState.h"
#include "platform/desktop/Pasteboard.h"
#include "platform/media/ImageSource.h"
#include "services/fileops/FileOperations.h"
#include "services/toasts/Toasts.h"
#include "support/UndoManager.h"
#include "views/header/SelectionMoreMenu.h"

#include "UndoSteps.h"
#include "EventLoop.h"
#include "PaneTestSupport.h"
#include "TestPictures.h"
#include "TextPictures.h"
#include "TreeBuilder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Each test gets a fresh folder of pictures, a window opened on it and an undo manager of its own.
// Members are built in the order they are declared, and that order matters: the tree must exist
// before the pictures are written into it, and both come before the window that opens the folder.
// Menus are built and triggered without being popped up.
class ImageMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The error reporter sits on a shared object that outlives the fixture, and this lambda
        // holds `this`. TearDown has to clear it, or a later error would write into a destroyed
        // list.
        FileOperations::shared().reportErrors = [this](const QString& text) { errors << text; };
        window.undoManager = &undo;
        // An EXPECT here records a failed load but lets the test body run, so later failures in
        // the same test may only follow from this one.
        EXPECT_TRUE(loaded(*pane()));
    }
    void TearDown() override { FileOperations::shared().reportErrors = {}; }
    std::shared_ptr<PaneState> pane() { return window.activeTab()->activePane(); }
    QString at(const char* name) { return tree.path(QString::fromUtf8(name)); }

    // Separators come out as "-", so comparing with an expected list checks the grouping as well
    // as the names and their order.
    static QStringList titles(const QMenu& menu)
    {
        QStringList result;
        for (QAction* action : menu.actions())
            result.append(action->isSeparator() ? QStringLiteral("-") : action->text());
        return result;
    }
    // Finds an entry by its exact title in this menu alone, without looking into submenus, and
    // gives null when there is none. Several callers dereference the result at once, so a renamed
    // entry crashes those tests instead of failing an expectation.
    static QAction* entry(const QMenu& menu, const QString& title)
    {
        for (QAction* action : menu.actions()) {
            if (action->text() == title)
                return action;
        }
        return nullptr;
    }

    static bool makePictures(const TempTree& in)
    {
        return TestPictures::write(in.path(QStringLiteral("Beach.png")), 120, 80)
               && TestPictures::write(in.path(QStringLiteral("Icon@3x.png")), 90, 90)
               && TestPictures::write(in.path(QStringLiteral("Trip.jpg")), 60, 40)
               && TestPictures::tag(in.path(QStringLiteral("Trip.jpg")), "Nikon", 45.0)
               && TextPictures::printed({QStringLiteral("OPENING HOURS"), QStringLiteral("MONDAY TO FRIDAY")})
                      .save(in.path(QStringLiteral("Sign.png")))
               && TextPictures::writeScan(in.path(QStringLiteral("Scan.pdf")),
                                          {TextPictures::printed({QStringLiteral("CHAPTER ONE")})});
    }
    // The toasts come from a shared object, so the callers look for one message with contains()
    // and do not compare the whole list.
    static QStringList shownToasts()
    {
        QStringList messages;
        for (const Toasts::Toast& toast : Toasts::shared().items())
            messages << toast.message;
        return messages;
    }
    // False means either that there is no location or that the properties could not be read. A
    // test that expects false needs another check that the picture is still readable.
    static bool hasLocation(const QString& path)
    {
        const std::optional<QVariantMap> properties = ImageSource::properties(path);
        return properties && properties->contains(ImageSource::Key::gps);
    }

    TempTree tree{QStringLiteral("notes.txt = text")};
    // A member, so that its initialiser writes the pictures after the tree is made and before the
    // window below opens the folder.
    bool picturesMade = makePictures(tree);
    WindowState window{tree.root()};
    UndoManager undo;
    QStringList errors;
    // Counts how often a menu reported that one of its entries was chosen; the tests pass the
    // callback that raises it.
    int activations = 0;
};

} // namespace

TEST_F(ImageMenuTest, MoreMenuOffersTheImageMenuForPicturesOnly)
{
    pane()->setSelection({at("Beach.png"), at("Icon@3x.png")});
    EXPECT_TRUE(window.selectionIsImages());
    EXPECT_TRUE(window.selectionCanMakeImageSets());
    std::unique_ptr<QMenu> menu(SelectionMoreMenu::build(pane()->selectedItems(), window, [this] { ++activations; }));
    QAction* imageEntry = entry(*menu, QStringLiteral("Image"));
    ASSERT_TRUE(imageEntry && imageEntry->menu());
    // The submenu is used until the end of the test, where it is grabbed, so `menu` has to stay
    // alive that long.
    QMenu& image = *imageEntry->menu();
    EXPECT_EQ(titles(image), (QStringList{"Copy Image", "Convert to", "Resize", "-", "Remove Background", "Copy Text",
                                          "Combine into PDF", "-", "Remove Location", "Remove All Metadata"}));
    // PortableText spells the keys the same way on every platform, so the expected string does not
    // depend on where the test runs.
    EXPECT_EQ(entry(image, QStringLiteral("Copy Image"))->shortcut().toString(QKeySequence::PortableText),
              QStringLiteral("Meta+Ctrl+C"));
    QStringList formats{QStringLiteral("PNG"), QStringLiteral("JPEG")};
    // WEBP is expected just where the converter reports cwebp, so the list fits machines with and
    // without it.
    if (ImageConverter::cwebp())
        formats << QStringLiteral("WEBP");
    formats << QStringLiteral("AVIF") << QStringLiteral("HEIC");
    EXPECT_EQ(titles(*entry(image, QStringLiteral("Convert to"))->menu()), formats);
    EXPECT_EQ(titles(*entry(image, QStringLiteral("Resize"))->menu()),
              (QStringList{"50%", "25%", "Fit in 2560 px", "Fit in 1920 px", "Fit in 1280 px", "Fit in 800 px"}));

    // A text file among them: no Image menu, and the image tests fail.
    pane()->setSelection({at("Beach.png"), at("notes.txt")});
    EXPECT_FALSE(window.selectionIsImages());
    EXPECT_FALSE(window.selectionCanMakeImageSets());
    // The callback may be empty because nothing in this menu is triggered.
    std::unique_ptr<QMenu> mixed(SelectionMoreMenu::build(pane()->selectedItems(), window, {}));
    EXPECT_FALSE(entry(*mixed, QStringLiteral("Image")));

    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/artifacts");
    QDir().mkpath(folder);
    // The menu was never popped up, so it is given its size by hand before the grab. The picture
    // is for looking at; whether it was saved is not checked.
    image.adjustSize();
    image.grab().save(folder + QStringLiteral("/image-menu.png"));
}

TEST_F(ImageMenuTest, ResizingFromTheMenuActivatesSelectsTheResultsAndUndoes)
{
    pane()->setSelection({at("Beach.png"), at("notes.txt")});
    QMenu* parent = new QMenu;
    // Owns the parent menu, and through it the submenu that addTo() returns and the rest of the
    // test uses.
    std::unique_ptr<QMenu> owner(parent);
    // The selection is mixed, so the menu is built here as the bar would for pictures.
    QMenu* image = ImageMenu::addTo(*parent, [this](const ImageMenu::Action& action) {
        ++activations;
        action(window);
    });
    entry(*entry(*image, QStringLiteral("Resize"))->menu(), QStringLiteral("50%"))->trigger();
    EXPECT_EQ(activations, 1);
    // Only the picture is resized; the result comes up selected.
    ASSERT_TRUE(waitUntil([&] { return pane()->selection().contains(at("Beach 50%.png")); }));
    EXPECT_EQ(TestPictures::size(at("Beach 50%.png")), QSize(60, 40));
    // A single selected item shows that notes.txt gave no result and that the old selection was
    // replaced, not added to.
    EXPECT_EQ(pane()->selection().size(), 1);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Resize"));
    undoAndWait(undo);
    EXPECT_FALSE(QFileInfo::exists(at("Beach 50%.png")));

    // Convert to JPEG keeps the size and names the step "Convert".
    pane()->setSelection({at("Beach.png")});
    // The same menu is used again with another selection: addTo() was given none, and the action
    // finds it through the window when it runs.
    entry(*entry(*image, QStringLiteral("Convert to"))->menu(), QStringLiteral("JPEG"))->trigger();
    ASSERT_TRUE(waitUntil([&] { return pane()->selection().contains(at("Beach.jpg")); }));
    EXPECT_EQ(TestPictures::format(at("Beach.jpg")), QByteArray("jpeg"));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Convert"));
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(ImageMenuTest, ImageSetsAndCopyImageRunOnTheSelection)
{
    pane()->setSelection({at("Icon@3x.png")});
    window.makeImageSetsFromSelection();
    // One item was selected before, so a count of two can only be the new selection. From 90
    // pixels at @3x, the plain Icon.png gets 90 / 3 = 30.
    ASSERT_TRUE(waitUntil([&] { return pane()->selection().size() == 2; }));
    EXPECT_EQ(pane()->selection(), (QSet<QString>{at("Icon@2x.png"), at("Icon.png")}));
    EXPECT_EQ(TestPictures::size(at("Icon.png")), QSize(30, 30));

    // The text file is selected too, but the pasteboard must end up with the picture's URL alone.
    pane()->setSelection({at("Icon.png"), at("notes.txt")});
    window.copyImagesToPasteboard();
    EXPECT_TRUE(waitUntil([&] { return Pasteboard::general().readFileURLs() == QList<QString>{at("Icon.png")}; }));
}

TEST_F(ImageMenuTest, TheSelectionTellsWhatCanBeReadAndCombined)
{
    // One picture is enough for combining, while a PDF needs something beside it. A text file in
    // the selection turns both answers to false, and so does an empty selection.
    const struct {
        QStringList selected;
        bool hasText;
        bool canBeCombined;
    } cases[] = {
        {{}, false, false},
        {{"Beach.png"}, true, true},
        {{"Scan.pdf"}, true, false},
        {{"Scan.pdf", "Beach.png"}, true, true},
        {{"Beach.png", "notes.txt"}, false, false},
    };
    // Inside this loop `entry` is the table row and hides the fixture's function of the same name.
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.selected.join(u' ').toStdString());
        QSet<QString> selection;
        for (const QString& name : entry.selected)
            selection.insert(tree.path(name));
        pane()->setSelection(selection);
        EXPECT_EQ(window.selectionHasText(), entry.hasText);
        EXPECT_EQ(window.selectionCanBeCombined(), entry.canBeCombined);
    }
}

TEST_F(ImageMenuTest, RemovingTheLocationFromTheMenuRewritesThePictureWithUndo)
{
    // Checked first because the later expectation that the location is gone would also pass for a
    // picture that never had one.
    ASSERT_TRUE(hasLocation(at("Trip.jpg")));
    pane()->setSelection({at("Trip.jpg")});
    std::unique_ptr<QMenu> menu(SelectionMoreMenu::build(pane()->selectedItems(), window, [this] { ++activations; }));
    QMenu& image = *entry(*menu, QStringLiteral("Image"))->menu();
    entry(image, QStringLiteral("Remove Location"))->trigger();
    // The step is announced when the job starts; it lands once the picture is rewritten.
    ASSERT_TRUE(waitUntil([&] { return undo.canUndo() && !undo.isWaiting(); }, 15'000));
    EXPECT_FALSE(hasLocation(at("Trip.jpg")));
    // The camera maker must survive, which tells this action from removing all metadata. It also
    // proves the rewritten picture can still be read, which hasLocation() returning false does
    // not.
    EXPECT_EQ(
        ImageSource::properties(at("Trip.jpg"))->value(ImageSource::Key::tiff).toMap().value(ImageSource::Key::make).toString(),
        QStringLiteral("Nikon"));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Remove Location"));
    EXPECT_TRUE(shownToasts().contains(QStringLiteral("Removed the location from “Trip.jpg”")));
    undoAndWait(undo);
    // Undo has to bring back the picture's former contents, since the file kept its name and was
    // changed in place.
    EXPECT_TRUE(hasLocation(at("Trip.jpg")));
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(ImageMenuTest, TheMoreMenuCopiesTheTextOfPicturesAndPDFsAndCombinesThem)
{
    pane()->setSelection({at("Sign.png"), at("Scan.pdf")});
    std::unique_ptr<QMenu> menu(SelectionMoreMenu::build(pane()->selectedItems(), window, [this] { ++activations; }));
    // With a PDF in the selection these entries are looked up in the More menu itself, not in an
    // Image submenu.
    ASSERT_TRUE(entry(*menu, QStringLiteral("Combine into PDF")) && entry(*menu, QStringLiteral("Make Image Sets")));
    // A known text goes in first, because the wait below ends as soon as the pasteboard reads
    // differently.
    Pasteboard::general().writeString(QStringLiteral("before"));
    entry(*menu, QStringLiteral("Copy Text"))->trigger();
    ASSERT_TRUE(waitUntil([] { return Pasteboard::general().readString() != u"before"; }, 60'000));
    // Pictures and pages come in the order shown: Scan.pdf sorts before Sign.png.
    EXPECT_EQ(Pasteboard::general().readString(), QStringLiteral("CHAPTER ONE\n\nOPENING HOURS\nMONDAY TO FRIDAY"));
    // The three lines are CHAPTER ONE, OPENING HOURS and MONDAY TO FRIDAY; the blank line between
    // the two files is not counted.
    EXPECT_TRUE(shownToasts().contains(QStringLiteral("Copied 3 lines of text")));
    // Copying text changes no file, so it must leave no undo step. The step checked further down
    // therefore belongs to the combining.
    EXPECT_FALSE(undo.canUndo());

    entry(*menu, QStringLiteral("Combine into PDF"))->trigger();
    // The new file takes its name from Scan.pdf, the first of the two in the order shown.
    ASSERT_TRUE(waitUntil([&] { return pane()->selection() == QSet<QString>{at("Scan (combined).pdf")}; }, 15'000));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Combine into PDF"));
    // Two entries were triggered, Copy Text and Combine into PDF, and each reported itself once.
    EXPECT_EQ(activations, 2);
    EXPECT_TRUE(errors.isEmpty());
}
