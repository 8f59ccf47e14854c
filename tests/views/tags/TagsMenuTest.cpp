#include "views/tags/TagsMenu.h"

#include "services/FinderTags.h"
#include "views/icons/TagDots.h"

#include "../controls/ControlTestSupport.h"
#include "TreeBuilder.h"

#include <QAction>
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

    // Standard tags first (a file tag spelled like one adds nothing), then the others in name order.
    EXPECT_EQ(tagNames(TagsMenu::choices(files)),
              standardNames + QStringList{QStringLiteral("alpha"), QStringLiteral("Project 9"),
                                          QStringLiteral("Project 10")});
    TagsMenu menu(files);
    EXPECT_EQ(menu.title(), QStringLiteral("Tags"));
    const QList<MenuEntry> entries = tagEntries(menu);
    ASSERT_EQ(entries.size(), 10);
    EXPECT_EQ(entries[0], (MenuEntry{QStringLiteral("Red"), true}));
    EXPECT_EQ(entries[1], (MenuEntry{QStringLiteral("Orange"), false}));
    EXPECT_EQ(entries[7], (MenuEntry{QStringLiteral("alpha"), true}));
    EXPECT_EQ(entries[8], (MenuEntry{QStringLiteral("Project 9"), false}));
    EXPECT_EQ(menu.actions().last()->text(), QStringLiteral("New Tag…"));
    EXPECT_TRUE(menu.actions().at(menu.actions().size() - 2)->isSeparator());

    // Choosing a tag some files carry puts it on all; choosing a checked tag takes it off all.
    menu.actions().at(8)->trigger();
    EXPECT_TRUE(FinderTags::shared().allHave({QStringLiteral("project 9"), 0}, files));
    EXPECT_EQ(tagEntries(menu)[8], (MenuEntry{QStringLiteral("Project 9"), true})); // rebuilt on the change
    menu.actions().at(0)->trigger();
    EXPECT_TRUE(FinderTags::read(files[0]).size() == 3);
    EXPECT_FALSE(tagNames(FinderTags::read(files[1])).contains(QStringLiteral("RED")));
    EXPECT_FALSE(tagEntries(menu)[0].checked);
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
    // No label colour: the tertiary colour of TagDots.
    EXPECT_EQ(TagDots::nsColor(0), TagDots::nsColor(-3));
    EXPECT_EQ(TagDots::nsColor(0), TagDots::nsColor(99));
}
