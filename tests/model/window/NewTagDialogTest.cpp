#include "model/window/NewTagDialog.h"

#include "model/window/DialogRequest.h"
#include "model/window/WindowState.h"
#include "model/window/Windows.h"
#include "services/tags/FinderTags.h"

#include "EventLoop.h"
#include "TreeBuilder.h"

#include <QDir>
#include <gtest/gtest.h>

TEST(NewTagDialog, AsksInTheFrontWindowAndTagsTheFilesWithTheTypedName)
{
    TempTree tree(QStringLiteral("a.txt\n"));
    const QString file = tree.path(QStringLiteral("a.txt"));
    if (!FinderTags::write({{QStringLiteral("probe"), 0}}, file).has_value())
        GTEST_SKIP() << "this file system keeps no user attributes";
    ASSERT_TRUE(FinderTags::write({}, file).has_value());

    FinderTags::setNameAsker(&NewTagDialog::ask);
    auto window = std::make_unique<WindowState>(QDir::homePath());
    Windows::registerWindow(window.get());

    FinderTags::shared().addNewTag({file});
    ASSERT_NE(window->dialog(), nullptr);
    std::shared_ptr<DialogRequest> shown = window->dialog();
    EXPECT_EQ(shown->title, QStringLiteral("New Tag"));
    EXPECT_EQ(shown->message, QStringLiteral("Tag “a.txt” with:"));
    EXPECT_EQ(shown->symbol, QStringLiteral("tag"));
    EXPECT_EQ(shown->tint, Tint::ofToken(ColorToken::accent));
    ASSERT_TRUE(shown->field);
    EXPECT_EQ(shown->field->placeholder, QStringLiteral("Tag name"));
    EXPECT_EQ(shown->field->text, QString());
    EXPECT_EQ(shown->buttons, (QList<DialogButton>{{QStringLiteral("Cancel"), ButtonKind::secondary, true},
                                                   {QStringLiteral("Add Tag"), ButtonKind::primary, false}}));

    // Cancel, even with a typed name, changes nothing.
    shown->answer(0, QStringLiteral("Ignored"));
    drainEvents(50);
    EXPECT_TRUE(FinderTags::read(file).isEmpty());

    FinderTags::shared().addNewTag({file});
    ASSERT_TRUE(waitUntil([&] { return window->dialog() != nullptr; }));
    window->dialog()->answer(1, QStringLiteral(" orange "));
    ASSERT_TRUE(waitUntil([&] { return !FinderTags::read(file).isEmpty(); }));
    EXPECT_EQ(FinderTags::read(file), QList<FinderTag>{(FinderTag{QStringLiteral("orange"), 7})});

    Windows::unregisterWindow(window.get());
    FinderTags::setNameAsker({});

    // Without a window nothing is asked and nothing changes.
    FinderTags::setNameAsker(&NewTagDialog::ask);
    FinderTags::shared().addNewTag({file});
    drainEvents(50);
    EXPECT_EQ(FinderTags::read(file).size(), 1);
    FinderTags::setNameAsker({});
}
