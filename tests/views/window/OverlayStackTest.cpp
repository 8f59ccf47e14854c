#include "views/window/OverlayStack.h"

#include "model/compare/ComparePanel.h"
#include "model/compare/ComparePanels.h"
#include "model/connect/ConnectPanels.h"
#include "model/customize/CustomizePanels.h"
#include "model/help/HelpPanels.h"
#include "model/info/InfoPanels.h"
#include "model/palette/PaletteState.h"
#include "model/pane/PaneState.h"
#include "model/panels/PanelCatalog.h"
#include "model/rename/RenamePanels.h"
#include "model/review/ReviewPanels.h"
#include "model/space/SpacePanels.h"
#include "model/tools/ToolPanels.h"
#include "model/window/DialogPanels.h"
#include "model/window/DialogRequest.h"
#include "model/window/Dialogs.h"
#include "model/window/TabState.h"
#include "model/window/WindowFocus.h"
#include "model/window/WindowState.h"
#include "views/compare/ComparePanelView.h"
#include "views/compare/FolderComparison.h"
#include "views/controls/layout/ToolRowList.h"
#include "views/controls/popovers/PopoverAnchor.h"
#include "views/filelist/FileList.h"
#include "views/window/DialogView.h"
#include "views/window/WindowReader.h"

#include "../controls/ControlTestSupport.h"
#include "EventLoop.h"
#include "PaneTestSupport.h"
#include "QtPrinters.h"
#include "TreeBuilder.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

std::shared_ptr<DialogRequest> overlayRequest(const QString& title)
{
    auto request = std::make_shared<DialogRequest>();
    request->title = title;
    request->buttons = {DialogButton{QStringLiteral("OK"), ButtonKind::primary}};
    return request;
}

class OverlayStackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.resize(700, 500);
        host.show();
    }

    QWidget host;
    WindowState window{QDir::homePath()};
    WindowFocus focus;
    OverlayStack stack{window, focus, &host};
};

TEST_F(OverlayStackTest, LayersShowWhileTheirFieldIsSet)
{
    namespace Layer = PanelCatalog;
    EXPECT_FALSE(stack.isVisible());
    for (const QString& layer : OverlayStack::allPanels())
        EXPECT_FALSE(OverlayStack::shows(layer, window));

    const struct {
        QString layer;
        std::function<void()> set;
        std::function<void()> clear;
    } fields[] = {
        {Layer::info, [&] { window.setInfoFor(QList<QString>{QStringLiteral("/a")}); }, [&] { window.setInfoFor(std::nullopt); }},
        {Layer::batchRename, [&] { window.setBatchRenaming(QList<QString>{QStringLiteral("/a")}); }, [&] { window.setBatchRenaming(std::nullopt); }},
        {Layer::connect, [&] { window.setIsConnecting(true); }, [&] { window.setIsConnecting(false); }},
        {Layer::review, [&] { window.setReviewing(QStringLiteral("/r")); }, [&] { window.setReviewing(std::nullopt); }},
        {Layer::cleanUp, [&] { window.setCleaningUp(QStringLiteral("/f")); }, [&] { window.setCleaningUp(std::nullopt); }},
        {Layer::space, [&] { window.setShowingSpace(QStringLiteral("/f")); }, [&] { window.setShowingSpace(std::nullopt); }},
        {Layer::duplicates, [&] { window.setFindingDuplicates(QStringLiteral("/f")); }, [&] { window.setFindingDuplicates(std::nullopt); }},
        {Layer::findInFiles, [&] { window.setFindingInFiles(QStringLiteral("/f")); }, [&] { window.setFindingInFiles(std::nullopt); }},
        {Layer::welcome, [&] { window.setIsWelcoming(true); }, [&] { window.setIsWelcoming(false); }},
        {Layer::customize, [&] { window.setCustomizing(CustomizeTab{}); }, [&] { window.setCustomizing(std::nullopt); }},
    };
    for (const auto& field : fields) {
        field.set();
        EXPECT_TRUE(OverlayStack::shows(field.layer, window)) << field.layer.toStdString();
        field.clear();
        EXPECT_FALSE(OverlayStack::shows(field.layer, window)) << field.layer.toStdString();
    }

    // Compare only with exactly two items.
    for (const int count : {1, 2, 3}) {
        QList<QString> urls;
        for (int i = 0; i < count; ++i)
            urls.append(QStringLiteral("/f%1").arg(i));
        window.setComparing(urls);
        EXPECT_EQ(OverlayStack::shows(Layer::compare, window), count == 2) << count;
    }
    window.setComparing(std::nullopt);

    // Get Info is told apart by its items; the other panels keep their identity.
    window.setInfoFor(QList<QString>{QStringLiteral("/a")});
    const QVariant first = OverlayStack::identity(Layer::info, window);
    window.setInfoFor(QList<QString>{QStringLiteral("/b")});
    EXPECT_NE(OverlayStack::identity(Layer::info, window), first);
    window.setInfoFor(std::nullopt);
    window.setReviewing(QStringLiteral("/r"));
    const QVariant review = OverlayStack::identity(Layer::review, window);
    window.setReviewing(QStringLiteral("/s"));
    EXPECT_EQ(OverlayStack::identity(Layer::review, window), review);
    window.setReviewing(std::nullopt);
    EXPECT_FALSE(stack.isVisible());
}

TEST_F(OverlayStackTest, ADialogLiesOnTopAndEachRequestGetsAFreshView)
{
    const auto first = overlayRequest(QStringLiteral("First"));
    window.setDialog(first);
    ASSERT_TRUE(stack.dialogView());
    EXPECT_TRUE(stack.isVisible());
    EXPECT_EQ(stack.geometry(), host.rect());
    EXPECT_EQ(stack.dialogView()->geometry(), stack.rect());
    const QPointer<DialogView> firstView = stack.dialogView();

    // A request straight after another replaces its view.
    const auto second = overlayRequest(QStringLiteral("Second"));
    window.setDialog(second);
    ASSERT_TRUE(stack.dialogView());
    EXPECT_NE(stack.dialogView(), firstView.data());
    EXPECT_EQ(stack.dialogView()->request(), second);
    EXPECT_EQ(stack.shownPanels(), QList<QString>{PanelCatalog::dialog});

    // The stack follows its host's size, and goes away with the last layer.
    host.resize(900, 600);
    EXPECT_EQ(stack.dialogView()->size(), QSize(900, 600));
    window.setDialog(nullptr);
    EXPECT_FALSE(stack.dialogView());
    EXPECT_FALSE(stack.isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(firstView.isNull());
}

TEST_F(OverlayStackTest, ADialogClosesThePopoversOverTheWindowFirst)
{
    // A popover, and one opened from inside it, over the window.
    auto* button = new QPushButton(QStringLiteral("Column"), &host);
    button->show();
    QPointer<QPushButton> innerAnchor;
    PopoverAnchor* inner = nullptr;
    PopoverAnchor* outer = tollinPopover(button, false, [&] {
        auto* box = new QWidget;
        auto* layout = new QVBoxLayout(box);
        innerAnchor = new QPushButton(QStringLiteral("More"));
        layout->addWidget(innerAnchor);
        inner = tollinPopover(innerAnchor, false, [] { return new QLabel(QStringLiteral("Inner")); });
        return box;
    });
    outer->setPresented(true);
    ASSERT_TRUE(innerAnchor);
    inner->setPresented(true);
    ASSERT_TRUE(inner->isPresented() && outer->isPresented());

    // A refusal of what the popover asked comes as a dialog: it is not left
    // under them, and they no longer hold the keys.
    window.setDialog(overlayRequest(QStringLiteral("A property named “url” exists already")));
    ASSERT_TRUE(stack.dialogView());
    EXPECT_TRUE(waitUntil([&] { return !inner->isPresented() && !outer->isPresented(); }));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    window.setDialog(nullptr);
}

namespace {

// A window with the active pane's list under the overlay stack, and a
// folder of two pictures and two folders to compare.
class OverlayKeyboardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"pics/one.png", "pics/two.png", "left/pic.png", "right/pic.png"}) {
            QImage picture(40, 30, QImage::Format_ARGB32);
            picture.fill(QString::fromLatin1(name).startsWith(u'r') || QString::fromLatin1(name).endsWith(u"two.png")
                             ? Qt::blue : Qt::red);
            picture.save(tree.path(QString::fromLatin1(name)));
        }
        ASSERT_TRUE(loaded(pane()));
        list->setGeometry(0, 0, 900, 600);
        host.resize(900, 600);
        host.show();
        QApplication::setActiveWindow(&host);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
        stack.raise();
        focus.setValue(FocusTarget::pane(pane().id()));
        ASSERT_TRUE(waitUntil([&] { return list->hasFocus(); }));
    }
    void TearDown() override
    {
        window.setDialog(nullptr);
        window.setPanel(std::nullopt);
        if (window.palette().isOpen())
            window.palette().close();
    }
    PaneState& pane() const { return *window.activeTab()->activePane(); }
    ComparePanelView* compare(const QString& left, const QString& right)
    {
        window.setComparing(QList<QString>{tree.path(left), tree.path(right)});
        auto* card = qobject_cast<ComparePanelView*>(stack.view(PanelCatalog::compare));
        if (card)
            waitUntil([&] { return card->hasFocus(); });
        return card;
    }
    // Presses `key` as the window system would: on the widget with the keyboard.
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        QTest::keyClick(focused, key, modifiers);
    }

    TempTree tree{QStringLiteral("pics/\nleft/\nright/\nsub/\nsummary.txt = s\n")};
    QWidget host;
    WindowState window{tree.root()};
    WindowFocus focus;
    FileList* list = new FileList(window, window.activeTab()->activePane(), focus, &host);
    OverlayStack stack{window, focus, &host};
};

} // namespace

TEST_F(OverlayKeyboardTest, TheHiddenListNeverTakesTheKeysOfTheCardOverIt)
{
    ComparePanelView* card = compare(QStringLiteral("pics/one.png"), QStringLiteral("pics/two.png"));
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(card->hasFocus());
    const QString folder = pane().url();
    const QSet<QString> selection = pane().selection();

    // Whatever hands the keyboard to the list under the card (the focus slot
    // naming the pane, a click, the focus chain), the card keeps it: the
    // list's keys and its type-ahead act on nothing unseen.
    for (const auto& borrow : std::initializer_list<std::function<void()>>{
             [&] { list->setFocus(Qt::OtherFocusReason); },
             [&] { focus.setValue(FocusTarget::pane(pane().id())); list->focus(); },
             [&] { host.setFocus(Qt::OtherFocusReason); },
         }) {
        borrow();
        EXPECT_TRUE(waitUntil([&] { return card->hasFocus(); }));
        for (const Qt::Key key : {Qt::Key_Down, Qt::Key_P, Qt::Key_Return})
            press(key);
        EXPECT_EQ(pane().url(), folder);
        EXPECT_EQ(pane().selection(), selection);
    }
    // The card's own keys reach it (once the pair's kind has come from the pool).
    ASSERT_TRUE(waitUntil([&] { return card->panel().kind().has_value(); }));
    press(Qt::Key_S);
    EXPECT_EQ(card->panel().imageMode(), ComparePanel::ImageMode::slider);

    // Tab goes round the card's own controls, never out to the panes.
    for (int step = 0; step < 6; ++step) {
        press(Qt::Key_Tab);
        QWidget* focused = QApplication::focusWidget();
        EXPECT_TRUE(focused == card || card->isAncestorOf(focused));
    }
}

TEST_F(OverlayKeyboardTest, TheCardHasTheKeyboardAgainAfterWhatBorrowedIt)
{
    ComparePanelView* card = compare(QStringLiteral("left"), QStringLiteral("right"));
    ASSERT_NE(card, nullptr);
    FolderComparison* folders = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (folders = qobject_cast<FolderComparison*>(card->content())) != nullptr; }));
    // The card, or the control in it that last had the keyboard.
    const auto cardHasKeyboard = [&] {
        QWidget* focused = QApplication::focusWidget();
        return focused && (focused == card || card->isAncestorOf(focused));
    };

    // A dialog over the card has the keyboard; answered, the card has it back.
    window.setDialog(overlayRequest(QStringLiteral("Sure?")));
    ASSERT_TRUE(stack.dialogView());
    EXPECT_TRUE(waitUntil([&] { return stack.dialogView()->isAncestorOf(QApplication::focusWidget())
                                       || stack.dialogView()->hasFocus(); }));
    window.setDialog(nullptr);
    EXPECT_TRUE(waitUntil(cardHasKeyboard));

    // The palette under the card never takes it, and its going leaves it there.
    window.palette().open(window, true);
    drainEvents(100);
    EXPECT_TRUE(cardHasKeyboard());
    window.palette().close();
    drainEvents(100);
    EXPECT_TRUE(cardHasKeyboard());

    // From the folder list to a picture pair and back: S and Escape work in both.
    folders->list()->setFocus(Qt::OtherFocusReason);
    QTest::mouseClick(folders->list()->viewport(), Qt::LeftButton, {}, folders->list()->rowRect(0).center());
    ASSERT_EQ(window.comparing()->value(0), tree.path(QStringLiteral("left/pic.png")));
    // What the pair is comes from the pool: S means something once it is known to be pictures.
    ASSERT_TRUE(waitUntil([&] { return card->panel().kind() == ComparePanel::Kind::images; }));
    ASSERT_TRUE(waitUntil([&] { return card->content() && !qobject_cast<FolderComparison*>(card->content()); }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(waitUntil([&] { QWidget* f = QApplication::focusWidget(); return f == card || card->isAncestorOf(f); }));
    press(Qt::Key_S);
    EXPECT_EQ(card->panel().imageMode(), ComparePanel::ImageMode::slider);
    press(Qt::Key_Escape);
    EXPECT_EQ(window.comparing()->value(0), tree.path(QStringLiteral("left")));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(waitUntil([&] { QWidget* f = QApplication::focusWidget(); return f == card || card->isAncestorOf(f); }));
    press(Qt::Key_Escape);
    EXPECT_FALSE(window.comparing());
}

TEST(WindowReaderTest, ReportsEachMoveIntoAndOutOfAWindow)
{
    QList<QWidget*> reports;
    auto* reader = new WindowReader([&](QWidget* window) { reports.append(window); });
    EXPECT_TRUE(reports.isEmpty());

    QWidget first;
    QWidget* content = new QWidget(&first);
    reader->setParent(content);
    ASSERT_EQ(reports, QList<QWidget*>{&first});

    // The content moved to another window takes the reader along.
    QWidget second;
    content->setParent(&second);
    ASSERT_EQ(reports, (QList<QWidget*>{&first, &second}));

    // Taken out of the window: one report without a window.
    reader->setParent(nullptr);
    ASSERT_EQ(reports, (QList<QWidget*>{&first, &second, nullptr}));
    delete reader;

    // A reader without a callback reports nothing and does not fail.
    auto* silent = new WindowReader;
    silent->setParent(&first);
    EXPECT_EQ(silent->hostWindow(), &first);
    EXPECT_EQ(reports.size(), 3);
}

} // namespace
