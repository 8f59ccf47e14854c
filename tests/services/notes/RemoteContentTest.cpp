#include "services/notes/RemoteContent.h"

#include "platform/settings/UserDefaults.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

// The web-content switch starts off, is stored on every write, notifies only
// on a change, and follows a write made through its declared setting.
TEST(RemoteContent, TheSwitchIsStoredAndFollowsItsDeclaredSetting)
{
    RemoteContent& content = RemoteContent::shared();
    ASSERT_FALSE(UserDefaults::shared().contains(QStringLiteral("loadRemoteContent")));
    EXPECT_FALSE(content.isAllowed());

    QSignalSpy changes(&content, &RemoteContent::isAllowedChanged);
    content.setAllowed(false);
    EXPECT_EQ(UserDefaults::shared().boolean(QStringLiteral("loadRemoteContent")), false);
    EXPECT_EQ(changes.count(), 0);

    content.setAllowed(true);
    EXPECT_TRUE(content.isAllowed());
    EXPECT_EQ(UserDefaults::shared().boolean(QStringLiteral("loadRemoteContent")), true);
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.first().first().toBool(), true);

    RemoteContent::stored().allowed.set(false);
    EXPECT_FALSE(content.isAllowed());
    EXPECT_EQ(changes.count(), 2);
}

// A note allowed once stays allowed for the run, not stored; allowing it
// again notifies again; others stay blocked until the switch is on.
TEST(RemoteContent, NotesAllowedOnceAreKeptForTheRunOnly)
{
    RemoteContent& content = RemoteContent::shared();
    content.setAllowed(false);
    content.setAllowedNotes({});
    QSignalSpy changes(&content, &RemoteContent::allowedNotesChanged);
    content.allowOnce(QStringLiteral("/notes/a/../Plan.md"));
    content.allowOnce(QStringLiteral("/notes/Plan.md"));
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(content.allowedNotes(), QSet<QString>{QStringLiteral("/notes/Plan.md")});
    EXPECT_TRUE(content.allows(QStringLiteral("/notes/Plan.md")));
    EXPECT_FALSE(content.allows(QStringLiteral("/notes/Other.md")));
    content.setAllowedNotes(content.allowedNotes());
    EXPECT_EQ(changes.count(), 2);

    content.setAllowed(true);
    EXPECT_TRUE(content.allows(QStringLiteral("/notes/Other.md")));
    content.setAllowed(false);
    content.setAllowedNotes({});
}
