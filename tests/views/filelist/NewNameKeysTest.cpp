#include "views/filelist/NewNameKeys.h"

#include "views/filelist/rows/RenameField.h"

#include "FileListHostSupport.h"

#include <QDir>
#include <QLineEdit>
#include <QMouseEvent>
#include <QShortcut>

namespace {

// The keys typed at once after New Folder or New File, before the disk has
// answered: sent to whatever has the keyboard, in the same turn as the command.
class NewNameKeysTest : public FileListHostFixture {
protected:
    void SetUp() override
    {
        show();
        list->setFocus();
        ASSERT_TRUE(waitUntil([&] { return list->hasFocus(); }));
        // A folder selected: a Return the list took would open it, a letter select by type-ahead.
        pane().setSelection({path(QStringLiteral("folder"))});
        pane().setCursor(path(QStringLiteral("folder")));
    }

    void type(const QString& text) { QTest::keyClicks(QApplication::focusWidget(), text); }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) { QTest::keyClick(QApplication::focusWidget(), key, modifiers); }
    bool settled() { return !pane().isExpectingRename() && !pane().renaming() && !pane().pendingRename() && !list->newNameKeys()->isHolding(); }
    bool exists(const QString& relative) const { return QFileInfo::exists(path(relative)); }
    RenameField* openField() const
    {
        auto* field = qobject_cast<RenameField*>(QApplication::focusWidget());
        return field && field->isReady() ? field : nullptr;
    }
};

TEST_F(NewNameKeysTest, KeysTypedAtOnceNameTheNewItemsInOrder)
{
    // New Folder as the menu's shortcut runs it: a Ctrl key is never held.
    QShortcut shortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N), list.get());
    shortcut.setContext(Qt::WindowShortcut);
    QObject::connect(&shortcut, &QShortcut::activated, &window, [&] { window.newFolder(); });

    const struct {
        const char* name;
        std::function<void()> act;
        QStringList made;
    } cases[] = {
        {"New Folder", [&] { window.newFolder(); type(QStringLiteral("abc")); press(Qt::Key_Return); }, {QStringLiteral("abc")}},
        {"New File", [&] { window.newFile(); type(QStringLiteral("plan")); press(Qt::Key_Return); }, {QStringLiteral("plan.txt")}},
        {"two New Folders, the second by its shortcut", [&] {
             press(Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
             type(QStringLiteral("gh"));
             press(Qt::Key_Return);
             press(Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
             type(QStringLiteral("ij"));
             press(Qt::Key_Return);
         }, {QStringLiteral("gh"), QStringLiteral("ij")}},
        {"Escape keeps the name", [&] { window.newFolder(); type(QStringLiteral("xy")); press(Qt::Key_Escape); },
         {QStringLiteral("untitled folder")}},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.name);
        item.act();
        for (const QString& made : item.made)
            EXPECT_TRUE(waitUntil([&] { return exists(made); })) << made.toStdString();
        EXPECT_TRUE(waitUntil([&] { return settled(); }));
        EXPECT_FALSE(exists(QStringLiteral("untitled folder 2")));
        EXPECT_FALSE(exists(QStringLiteral("untitled.txt")));
        EXPECT_EQ(pane().url(), tree.root()) << "a Return went to the list";
        EXPECT_TRUE(waitUntil([&] { return list->hasFocus(); }));
    }
}

// A click, or the keyboard moving out of the list, before the field opens
// ends the holding: what was held is dropped, later keys go where they would.
TEST_F(NewNameKeysTest, AClickOrTheKeyboardLeavingEndsTheHolding)
{
    // All in one turn, before the disk can answer: the click is sent, not
    // queued (a queued one would let the field open first on a busy machine).
    window.newFolder();
    type(QStringLiteral("xy"));
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        const QPointF at(400, 400);
        QMouseEvent click(type, at, rows().viewport()->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, {});
        QApplication::sendEvent(rows().viewport(), &click);
    }
    ASSERT_TRUE(waitUntil([&] { return openField() != nullptr; }, 20000));
    EXPECT_EQ(openField()->text(), QStringLiteral("untitled folder"));
    EXPECT_EQ(openField()->selectedText(), QStringLiteral("untitled folder"));
    press(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return settled() && list->hasFocus(); }));

    window.newFolder();
    QLineEdit elsewhere;
    elsewhere.show();
    QApplication::setActiveWindow(&elsewhere);
    elsewhere.setFocus();
    drainEvents(20);
    QTest::keyClicks(&elsewhere, QStringLiteral("typed"));
    EXPECT_EQ(elsewhere.text(), QStringLiteral("typed"));
    EXPECT_TRUE(waitUntil([&] { return exists(QStringLiteral("untitled folder")); }));
    EXPECT_FALSE(list->newNameKeys()->isHolding());
}

// A New Folder that fails drops what was typed for its name: nothing is
// selected by it.
TEST_F(NewNameKeysTest, KeysOfACreationThatFailsAreDropped)
{
    pane().navigate(path(QStringLiteral("folder")));
    ASSERT_TRUE(waitUntil([&] { return loaded(pane()) && pane().url() == path(QStringLiteral("folder")); }));
    ASSERT_EQ(pane().items().size(), 1);
    ASSERT_TRUE(QDir(tree.root()).rename(QStringLiteral("folder"), QStringLiteral("gone")));
    list->setFocus();
    window.newFolder();
    // Typed while the creation is under way (a disk that fails at once may
    // have answered within the command: the keys typed after are the list's).
    if (pane().isExpectingRename())
        type(QStringLiteral("in"));
    EXPECT_TRUE(waitUntil([&] { return settled(); }));
    drainEvents(50);
    EXPECT_TRUE(pane().selection().isEmpty()) << "a held key reached the list's type-ahead";
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("gone/untitled folder"))));
}

} // namespace
