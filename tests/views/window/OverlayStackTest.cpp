#include "views/window/OverlayStack.h"

#include "model/window/DialogRequest.h"
#include "model/window/Dialogs.h"
#include "model/window/WindowState.h"
#include "model/panels/PanelCatalog.h"
#include "platform/UserDefaults.h"
#include "views/window/DialogView.h"
#include "model/window/WindowFocus.h"
#include "views/window/WindowReader.h"

#include "../controls/ControlTestSupport.h"
#include "EventLoop.h"

#include <QApplication>
#include <QDir>
#include <QTest>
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
        UserDefaults::shared().removeAll();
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
