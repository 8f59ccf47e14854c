#include "model/pane/PaneState.h"

#include "FakeVolumes.h"
#include "PaneTestSupport.h"
#include "TreeBuilder.h"
#include "platform/files/Trash.h"
#include "support/Paths.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/mount.h>

namespace {

// The Trash lists the trash of every mounted volume; when a volume goes away
// (the volume list reports a change) its items leave the list and the
// selection. Mounting needs root (or the capability); elsewhere the test is
// skipped.
TEST(PaneStateTrash, TheItemsOfAVolumeThatWentAwayLeaveTheListAndTheSelection)
{
    FakeVolumes volumes;
    QTemporaryDir mounts;
    ASSERT_TRUE(mounts.isValid());
    const QString point = mounts.filePath(QStringLiteral("stick"));
    ASSERT_TRUE(QDir().mkpath(point));
    const QByteArray pointBytes = QFile::encodeName(point);
    if (::mount("tollin-test", pointBytes.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=1m") != 0)
        GTEST_SKIP() << "mounting a tmpfs needs root";
    TreeBuilder::build(point, QStringLiteral("report.txt = r"));
    TreeBuilder::build(Trash::homeTrash(), QStringLiteral("files/home.txt\ninfo/\n"));
    const auto trashed = Trash::trashItem(Paths::appending(point, QStringLiteral("report.txt")));
    ASSERT_TRUE(trashed) << trashed.error().message.toStdString();

    PaneState pane(mounts.path());
    ASSERT_TRUE(loaded(pane));
    pane.show(Listing{Listing::Kind::trash()});
    const QString home = Paths::appending(Trash::filesFolder(Trash::homeTrash()), QStringLiteral("home.txt"));
    ASSERT_TRUE(waitUntil([&] { return names(pane.items()).contains(QStringLiteral("report.txt")); })) << names(pane.items()).join(u' ').toStdString();
    EXPECT_TRUE(names(pane.items()).contains(QStringLiteral("home.txt")));
    pane.setSelection({*trashed, home});

    ASSERT_EQ(::umount2(pointBytes.constData(), MNT_DETACH), 0);
    volumes.set({});
    EXPECT_TRUE(waitUntil([&] { return !names(pane.items()).contains(QStringLiteral("report.txt")); }));
    EXPECT_TRUE(names(pane.items()).contains(QStringLiteral("home.txt")));
    EXPECT_EQ(pane.selection(), QSet<QString>{home});
    QDir(Trash::homeTrash()).removeRecursively();
}

} // namespace
