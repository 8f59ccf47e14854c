#include "views/tags/TagsMenu.h"

#include "services/tags/FinderTags.h"
#include "views/icons/TagDots.h"

#include "../controls/ControlTestSupport.h"
#include "../window/WindowOverlayTestSupport.h"
#include "EventLoop.h"
#include "TreeBuilder.h"

#include <QAction>
#include <QCoroTask>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

struct MenuEntry {
    QString name;
    bool checked;
    bool operator==(const MenuEntry&) const = default;
};

QList<MenuEntry> tagEntries(const TagsMenu& menu)
{
    QList<MenuEntry> entries;
    for (QAction* action : menu.actions()) {
        if (action->isSeparator())
            break;
        entries.append({action->data().toString(), action->isChecked()});
    }
    return entries;
}

QStringList tagNames(const QList<FinderTag>& tags)
{
    QStringList names;
    for (const FinderTag& tag : tags)
        names.append(tag.name);
    return names;
}

const QStringList standardNames{QStringLiteral("Red"),  QStringLiteral("Orange"), QStringLiteral("Yellow"),
                                QStringLiteral("Green"), QStringLiteral("Blue"),  QStringLiteral("Purple"),
                                QStringLiteral("Gray")};

} // namespace

// Asks for the files' tags and waits until the store has read them off the main thread.
bool tagsReadInTheBackground(const QStringList& files)
{
    for (const QString& file : files)
        FinderTags::shared().tags(file);
    return waitUntil([&] {
        return std::all_of(files.cbegin(), files.cend(), [](const QString& file) { return FinderTags::shared().isCached(file); });
    });
}

TEST(TagsMenu, ListsTheStandardTagsThenOtherTagsByNameWithChecksForTagsAllFilesCarry)
{
    TempTree tree(QStringLiteral("a.txt\nb.txt\n"));
    const QStringList files{tree.path(QStringLiteral("a.txt")), tree.path(QStringLiteral("b.txt"))};
    if (!FinderTags::write({{QStringLiteral("probe"), 0}}, files[0]).has_value())
        GTEST_SKIP() << "this file system keeps no user attributes";
    ASSERT_TRUE(FinderTags::write({{QStringLiteral("Project 10"), 0}, {QStringLiteral("red"), 0},
                                   {QStringLiteral("alpha"), 0}}, files[0]).has_value());
    ASSERT_TRUE(FinderTags::write({{QStringLiteral("Project 9"), 0}, {QStringLiteral("RED"), 6},
                                   {QStringLiteral("ALPHA"), 0}}, files[1]).has_value());
    FinderTags::shared().forget(tree.root());
    ASSERT_TRUE(tagsReadInTheBackground(files));

    // Standard tags first (a file tag spelled like one adds nothing), then the
    // others in name order, each name once in the letter case first found. (The
    // tag cache is shared with other tests, so their tags may be listed too.)
    const QStringList names = tagNames(TagsMenu::choices(files));
    EXPECT_EQ(names.mid(0, 7), standardNames);
    const QStringList ours{QStringLiteral("alpha"), QStringLiteral("Project 9"), QStringLiteral("Project 10")};
    QStringList listed;
    for (const QString& name : names.mid(7)) {
        if (ours.contains(name, Qt::CaseInsensitive) || name.compare(QStringLiteral("red"), Qt::CaseInsensitive) == 0)
            listed.append(name);
    }
    EXPECT_EQ(listed, ours);

    TagsMenu menu(files);
    EXPECT_EQ(menu.title(), QStringLiteral("Tags"));
    const auto entry = [&](const QString& name) {
        const QList<MenuEntry> entries = tagEntries(menu);
        for (const MenuEntry& e : entries) {
            if (e.name == name)
                return e;
        }
        return MenuEntry{QStringLiteral("missing"), false};
    };
    const auto action = [&](const QString& name) -> QAction* {
        for (QAction* a : menu.actions()) {
            if (a->data().toString() == name)
                return a;
        }
        return nullptr;
    };
    EXPECT_EQ(tagEntries(menu).size(), names.size());
    EXPECT_EQ(tagEntries(menu).first(), (MenuEntry{QStringLiteral("Red"), true}));
    EXPECT_EQ(entry(QStringLiteral("Orange")), (MenuEntry{QStringLiteral("Orange"), false}));
    EXPECT_EQ(entry(QStringLiteral("alpha")), (MenuEntry{QStringLiteral("alpha"), true}));
    EXPECT_EQ(entry(QStringLiteral("Project 9")), (MenuEntry{QStringLiteral("Project 9"), false}));
    // A checked entry shows its mark on the dot; the others the plain dot.
    const auto iconOf = [&](const QString& name) {
        return action(name)->icon().pixmap(QSize(12, 12)).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    };
    const QList<FinderTag> standard = FinderTags::standard();
    EXPECT_EQ(iconOf(QStringLiteral("Red")), TagsMenu::entryIcon(TagDots::nsColor(standard.at(0).color), true));
    EXPECT_EQ(iconOf(QStringLiteral("Orange")), TagsMenu::dot(TagDots::nsColor(standard.at(1).color)));
    EXPECT_EQ(menu.actions().last()->text(), QStringLiteral("New Tag…"));
    EXPECT_TRUE(menu.actions().at(menu.actions().size() - 2)->isSeparator());
    menu.popup(QPoint(0, 0));
    EXPECT_TRUE(waitUntil([&] { return menu.isVisible(); }));
    saveOverlayArtifact(menu.grab().toImage(), QStringLiteral("tags-menu.png"));
    menu.hide();

    // Choosing a tag some files carry puts it on all; choosing a checked tag takes it off all.
    ASSERT_NE(action(QStringLiteral("Project 9")), nullptr);
    action(QStringLiteral("Project 9"))->trigger();
    // The files are written on the pool; the cache follows their answer.
    EXPECT_TRUE(waitUntil([&] { return FinderTags::shared().allHave({QStringLiteral("project 9"), 0}, files); }));
    // Rebuilt on the change, on the next turn.
    EXPECT_TRUE(waitUntil([&] { return entry(QStringLiteral("Project 9")).checked; }));
    action(QStringLiteral("Red"))->trigger();
    EXPECT_TRUE(waitUntil([&] { return !tagNames(FinderTags::read(files[1])).contains(QStringLiteral("RED")); }));
    EXPECT_EQ(tagNames(FinderTags::read(files[0])), (QStringList{QStringLiteral("Project 10"), QStringLiteral("alpha"),
                                                                 QStringLiteral("Project 9")}));
    EXPECT_FALSE(tagNames(FinderTags::read(files[1])).contains(QStringLiteral("RED")));
    EXPECT_TRUE(waitUntil([&] { return !entry(QStringLiteral("Red")).checked; }));
    FinderTags::shared().forget(tree.root());
}

TEST(TagsMenu, NewTagAsksForANameAndPutsTheTagOnEveryFile)
{
    TempTree tree(QStringLiteral("a.txt\nb&c.txt\n"));
    const QStringList files{tree.path(QStringLiteral("a.txt")), tree.path(QStringLiteral("b&c.txt"))};
    if (!FinderTags::write({{QStringLiteral("probe"), 0}}, files[0]).has_value())
        GTEST_SKIP() << "this file system keeps no user attributes";
    ASSERT_TRUE(FinderTags::write({{QStringLiteral("Q&A"), 0}}, files[0]).has_value());
    FinderTags::shared().forget(tree.root());
    ASSERT_TRUE(tagsReadInTheBackground(files));
    QString asked;
    FinderTags::setNameAsker([&](QString message) -> QCoro::Task<std::optional<QString>> {
        asked = message;
        co_return QStringLiteral("Urgent");
    });

    QMenu parent;
    QAction* submenu = TagsMenu::addTo(parent, files);
    auto* menu = qobject_cast<TagsMenu*>(submenu->menu());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(submenu->text(), QStringLiteral("Tags"));
    EXPECT_FALSE(submenu->icon().isNull());
    // A name holding "&" is shown as written.
    QAction* qa = nullptr;
    for (QAction* action : menu->actions()) {
        if (action->data().toString() == QStringLiteral("Q&A"))
            qa = action;
    }
    ASSERT_NE(qa, nullptr);
    EXPECT_EQ(qa->iconText(), QStringLiteral("Q&A"));
    EXPECT_FALSE(qa->isChecked());

    QAction* newTag = menu->actions().last();
    ASSERT_EQ(newTag->text(), QStringLiteral("New Tag…"));
    newTag->trigger();
    EXPECT_TRUE(waitUntil([&] { return FinderTags::shared().allHave({QStringLiteral("urgent"), 0}, files); }));
    EXPECT_EQ(asked, FinderTags::newTagMessage(files));
    FinderTags::setNameAsker({});
    EXPECT_TRUE(waitUntil([&] { return tagEntries(*menu).contains(MenuEntry{QStringLiteral("Urgent"), true}); }));
    FinderTags::shared().forget(tree.root());
}

TEST(TagsMenu, WithNoFilesNothingIsCheckedAndTheDotsAreTheLabelColours)
{
    TagsMenu menu({});
    for (const MenuEntry& entry : tagEntries(menu))
        EXPECT_FALSE(entry.checked) << entry.name.toStdString();

    const QImage dot = TagsMenu::dot(QColor(255, 0, 0), 2);
    EXPECT_EQ(dot.size(), QSize(24, 24));
    EXPECT_EQ(dot.pixelColor(12, 12), QColor(255, 0, 0));
    EXPECT_EQ(dot.pixelColor(0, 0).alpha(), 0);  // inset by a point
    EXPECT_EQ(dot.pixelColor(1, 12).alpha(), 0);
    // The check mark reads on dark and on light dots alike; an unchecked entry is the plain dot.
    const QColor darkColour(0, 0, 200);
    const QColor lightColour(255, 220, 0);
    const QPoint markCorner(10, 15);   // the mark's lowest point, (5.3, 7.9) at twice the scale
    EXPECT_GT(TagsMenu::entryIcon(darkColour, true, 2).pixelColor(markCorner).lightness(), 200);
    EXPECT_LT(TagsMenu::entryIcon(lightColour, true, 2).pixelColor(markCorner).lightness(), 100);
    EXPECT_EQ(TagsMenu::entryIcon(darkColour, false, 2), TagsMenu::dot(darkColour, 2));
    // No label colour: the tertiary colour of TagDots.
    EXPECT_EQ(TagDots::nsColor(0), TagDots::nsColor(-3));
    EXPECT_EQ(TagDots::nsColor(0), TagDots::nsColor(99));
}
