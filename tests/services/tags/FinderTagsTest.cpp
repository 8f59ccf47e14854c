/*
 * Checks how tag strings are parsed, how tags travel to and from a file's extended attribute, and
 * how the folder cache, the revision counter and the thread pool behave around that. Two routes
 * run through the tests. The static read and write go straight to the attribute, while tags() on
 * an instance answers from its cache and leaves the reading to the pool, so a first answer is
 * empty until isCached turns true. A test that depends on attributes first probes the file system
 * and skips if it keeps none. Revisions are compared with the store's starting value, which is 0
 * except for the shared store.
 */
#include "services/tags/FinderTags.h"

#include "EventLoop.h"
#include "HeldPool.h"
#include "SharedState.h"
#include "TagAttributeWriter.h"
#include "TreeBuilder.h"
#include "platform/files/ExtendedAttributes.h"
#include "platform/files/MainThreadCalls.h"

#include "services/toasts/Toasts.h"

#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <plist/plist.h>
#include <sys/xattr.h>

// The name ends at the first newline and the rest must be one whole integer that fits qint64, or
// the colour is 0. So "A\n6\n7" gives A with 0, because "6\n7" is no number. A sign is accepted
// but a leading space is not, and 12 or -1 is kept though no standard label uses it. With nothing
// before the newline, the text after it becomes the name. A carriage return and newline pair does
// not separate.
TEST(FinderTags, ParsesNamesAndColours)
{
    const struct {
        const char* text;
        const char* name;
        qint64 color;
    } cases[] = {
        {"Red\n6", "Red", 6},
        {"Work", "Work", 0},
        {"Work\n", "Work", 0},
        {"\n6", "6", 0},
        {"", "", 0},
        {"A\n 6", "A", 0},
        {"A\nsix", "A", 0},
        {"A\n99999999999999999999", "A", 0},
        {"A\n12", "A", 12},
        {"A\n-1", "A", -1},
        {"A\n+3", "A", 3},
        {"A\n6\n7", "A", 0},
        {"A\r\n6", "A\r\n6", 0},
    };
    for (const auto& c : cases) {
        const FinderTag tag = FinderTags::parse(QString::fromUtf8(c.text));
        EXPECT_EQ(tag.name, QString::fromUtf8(c.name)) << c.text;
        EXPECT_EQ(tag.color, c.color) << c.text;
    }
}

namespace {

// The file's tags once the store has read them in the background.
QList<FinderTag> tagsOnceRead(FinderTags& store, const QString& url)
{
    // This first answer is dropped; the call is here to queue the read. If the file is already
    // cached, the wait ends at once and the cached answer comes back, even when the attribute has
    // changed since.
    store.tags(url);
    // An EXPECT, because a gtest ASSERT returns without a value and cannot stand in a function
    // that returns a list. After a timeout the failure is recorded and the caller still gets
    // whatever tags() answers.
    EXPECT_TRUE(waitUntil([&] { return store.isCached(url); })) << url.toStdString();
    return store.tags(url);
}

} // namespace

TEST(FinderTags, ReadsTheFilesOwnAttributeThroughAPerFolderCache)
{
    TempTree tree(QStringLiteral("a.txt\nb.txt\nc.txt\nlink -> a.txt\n"));
    const QString a = tree.path(QStringLiteral("a.txt"));
    // The first write doubles as the probe: if it fails, the test is skipped rather than failed.
    if (!writeTagAttribute(a, {QStringLiteral("Red\n6"), QStringLiteral("Project")}))
        GTEST_SKIP() << "this file system keeps no user attributes";
    ASSERT_TRUE(writeTagAttribute(tree.path(QStringLiteral("b.txt")), {QStringLiteral("Red\n6")}, true));

    FinderTags tags;
    EXPECT_EQ(tagsOnceRead(tags, a), (QList<FinderTag>{{QStringLiteral("Red"), 6}, {QStringLiteral("Project"), 0}}));
    // One element that is not a string voids the whole list: the valid "Red\n6" beside it is not
    // returned either.
    EXPECT_TRUE(tagsOnceRead(tags, tree.path(QStringLiteral("b.txt"))).isEmpty()); // a number among the strings
    EXPECT_TRUE(tagsOnceRead(tags, tree.path(QStringLiteral("c.txt"))).isEmpty());
    EXPECT_TRUE(tagsOnceRead(tags, tree.path(QStringLiteral("link"))).isEmpty()); // the link's own, not its target's

    // Served from the cache until the folder is forgotten.
    ASSERT_TRUE(writeTagAttribute(a, {QStringLiteral("Blue\n4")}));
    // The attribute now holds one tag, so two tags can only be the old answer. A write that goes
    // around the store does not refresh its cache.
    EXPECT_EQ(tags.tags(a).size(), 2);
    // Takes the folder, not the file, since answers are kept and dropped by folder.
    tags.forget(tree.root());
    EXPECT_EQ(tagsOnceRead(tags, a), (QList<FinderTag>{{QStringLiteral("Blue"), 4}}));
}

// Holding the pool makes the order of events certain: what is asked inside the held scope cannot
// be answered before that scope ends.
TEST(FinderTags, TheMainThreadAsksTheCacheAndTheReadsComeFromThePool)
{
    TempTree tree(QStringLiteral("a.txt\nb.txt\n"));
    const QString a = tree.path(QStringLiteral("a.txt"));
    const QString b = tree.path(QStringLiteral("b.txt"));
    if (!writeTagAttribute(a, {QStringLiteral("Red\n6"), QStringLiteral("Project")}))
        GTEST_SKIP() << "this file system keeps no user attributes";
    FinderTags tags;
    QSignalSpy revisions(&tags, &FinderTags::revisionChanged);
    // Starts after the attribute was written above, so the setup's own file calls on this thread
    // are not recorded.
    MainThreadCalls::startRecording();
    {
        // A file not in the cache answers none while its read waits in the pool.
        HeldPool held(ThreadPools::Pool::fileSystemWaits);
        // Six questions about two files, which must still end in one batch and one rise of the
        // revision.
        for (int ask = 0; ask < 3; ++ask) {
            EXPECT_TRUE(tags.tags(a).isEmpty());
            EXPECT_TRUE(tags.tags(b).isEmpty());
        }
        // A file not yet read counts as lacking the tag, although this one does carry Red on disk.
        EXPECT_FALSE(tags.allHave({QStringLiteral("Red"), 6}, {a}));
        // Lets the queued request leave the event loop and reach the held pool, so the next check
        // shows that it waits there and not merely that it was never sent.
        drainEvents(20);
        EXPECT_FALSE(tags.isCached(a));
    }
    // The files asked for in one turn are read once, together; the revision rises once.
    ASSERT_TRUE(waitUntil([&] { return revisions.count() > 0; }));
    // The wait above ends at the first signal. This leaves time for a surplus second one to arrive
    // before the count is checked.
    drainEvents(20);
    EXPECT_EQ(revisions.count(), 1);
    EXPECT_EQ(tags.tags(a), (QList<FinderTag>{{QStringLiteral("Red"), 6}, {QStringLiteral("Project"), 0}}));
    EXPECT_TRUE(tags.isCached(b));
    // Tags match by name without regard to case, and the colour plays no part: "red" with 0 finds
    // "Red" with 6.
    EXPECT_TRUE(tags.allHave({QStringLiteral("red"), 0}, {a}));
    EXPECT_EQ(MainThreadCalls::recorded(), QStringList{});
    MainThreadCalls::stopRecording();

    // A read that ends after its folder was forgotten leaves nothing behind;
    // a change starts from the file's attribute, never from an answer not yet in.
    {
        HeldPool held(ThreadPools::Pool::fileSystemWaits);
        // The first forget empties the cache so that the question queues a new read. The second
        // comes while that read is held, which makes its result out of date before it arrives.
        tags.forget(tree.root());
        EXPECT_TRUE(tags.tags(a).isEmpty());
        drainEvents(20);
        tags.forget(tree.root());
        // Gives its result while the pool is still held, so a change does not wait for a queued
        // read.
        ASSERT_TRUE(tags.toggle({QStringLiteral("Blue"), 4}, {b}).has_value());
    }
    // Time for the outdated read to finish and, were it wrongly kept, to show up in the cache.
    drainEvents(50);
    // Changing b.txt in the same folder does not make a.txt count as read.
    EXPECT_FALSE(tags.isCached(a));
    EXPECT_EQ(tagsOnceRead(tags, a), (QList<FinderTag>{{QStringLiteral("Red"), 6}, {QStringLiteral("Project"), 0}}));
    ASSERT_TRUE(tags.toggle({QStringLiteral("Work"), 0}, {a}).has_value());
    EXPECT_EQ(FinderTags::read(a), (QList<FinderTag>{{QStringLiteral("Red"), 6}, {QStringLiteral("Project"), 0},
                                                     {QStringLiteral("Work"), 0}}));
}

// Dropping goes by the order of caching, not by last use. The names tell where an answer came
// from: "Old" is the cached one, "New" a fresh read.
TEST(FinderTags, TheCacheHoldsSixtyFourFoldersAndDropsTheFirstCached)
{
    TempTree tree;
    // Runs up to and including the limit, so with 64 it makes f0 to f64, one folder more than the
    // cache holds.
    for (int i = 0; i <= FinderTags::folderLimit; ++i)
        tree.add(QStringLiteral("f%1/x.txt\n").arg(i));
    const QString first = tree.path(QStringLiteral("f0/x.txt"));
    if (!writeTagAttribute(first, {QStringLiteral("Old")}))
        GTEST_SKIP() << "this file system keeps no user attributes";
    FinderTags tags;
    tagsOnceRead(tags, first);
    // Changed after f0 was cached, so the store keeps answering "Old" for as long as it holds that
    // folder.
    ASSERT_TRUE(writeTagAttribute(first, {QStringLiteral("New")}));
    // Adds f1 to f63, which with f0 fills the cache exactly; nothing may be dropped yet.
    for (int i = 1; i < FinderTags::folderLimit; ++i)
        tagsOnceRead(tags, tree.path(QStringLiteral("f%1/x.txt").arg(i)));
    tags.tags(first); // used again, but not moved back
    EXPECT_EQ(tags.tags(first).first().name, QStringLiteral("Old"));
    // The literal f64 is the last folder made above and fits a limit of 64. If the limit changes,
    // this name must change with it.
    tagsOnceRead(tags, tree.path(QStringLiteral("f64/x.txt"))); // the 65th folder
    EXPECT_EQ(tagsOnceRead(tags, first).first().name, QStringLiteral("New"));
}

namespace {

// The tags in the file's attribute, read without any cache.
QList<FinderTag> tagsStoredIn(const QString& path)
{
    return FinderTags::read(path);
}

// Tells a missing attribute from one that holds an empty list; FinderTags::read gives an empty
// list when there is none, so it cannot show the difference.
bool tagsAttributePresent(const QString& path)
{
    return ExtendedAttributes::read(path, FinderTags::attributeName).has_value();
}

// Writes a tag, then no tags, which takes the attribute away again. It wipes whatever tags the
// file had, so call it before a test sets up its own.
bool tagsAttributesWork(const QString& path)
{
    return FinderTags::write({{QStringLiteral("probe"), 0}}, path).has_value() && FinderTags::write({}, path).has_value();
}

} // namespace

TEST(FinderTags, WritesWhatItReadsAndRemovesTheAttributeForNoTags)
{
    TempTree tree(QStringLiteral("a.txt\nb.txt\n"));
    const QString a = tree.path(QStringLiteral("a.txt"));
    if (!tagsAttributesWork(a))
        GTEST_SKIP() << "this file system keeps no user attributes";
    // Covers a negative colour, one above the standard labels, none, and a name outside ASCII. The
    // order must survive the round trip too.
    const QList<FinderTag> list{{QStringLiteral("Red"), 6}, {QStringLiteral("Odd"), -1}, {QStringLiteral("Big"), 12},
                                {QStringLiteral("Plain"), 0}, {QStringLiteral("Ünï"), 3}};
    ASSERT_TRUE(FinderTags::write(list, a).has_value());
    EXPECT_EQ(tagsStoredIn(a), list);
    // Stored as "name\ncolour" strings, the colour always written.
    const auto bytes = ExtendedAttributes::read(a, FinderTags::attributeName);
    ASSERT_TRUE(bytes);
    EXPECT_TRUE(bytes->startsWith("bplist00"));
    EXPECT_EQ(FinderTagCodec::decode(*bytes).at(3), (FinderTag{QStringLiteral("Plain"), 0}));
    // Looks at the raw bytes because decoding gives 0 for a missing colour as well. This works
    // since a binary property list stores an ASCII string byte for byte.
    EXPECT_TRUE(bytes->contains("Plain\n0"));

    ASSERT_TRUE(FinderTags::write({}, a).has_value());
    EXPECT_FALSE(tagsAttributePresent(a));
    // Nothing to remove is no failure.
    EXPECT_TRUE(FinderTags::write({}, tree.path(QStringLiteral("b.txt"))).has_value());
    EXPECT_FALSE(tagsAttributePresent(tree.path(QStringLiteral("b.txt"))));
    // A path-less URL reads nothing and writes nothing, successfully.
    EXPECT_TRUE(FinderTags::read(QString()).isEmpty());
    EXPECT_TRUE(FinderTags::write(list, QString()).has_value());
}

TEST(FinderTags, ASymbolicLinkCannotCarryTagsAndItsTargetIsLeftAlone)
{
    TempTree tree(QStringLiteral("a.txt\nlink -> a.txt\n"));
    const QString a = tree.path(QStringLiteral("a.txt"));
    if (!tagsAttributesWork(a))
        GTEST_SKIP() << "this file system keeps no user attributes";
    // Must fail instead of following the link, or the tag would land on a.txt without notice.
    const auto written = FinderTags::write({{QStringLiteral("Red"), 6}}, tree.path(QStringLiteral("link")));
    ASSERT_FALSE(written.has_value());
    EXPECT_FALSE(written.error().message.isEmpty());
    EXPECT_FALSE(tagsAttributePresent(a));

    // The toast list is shared by the whole process; a leftover from another test would upset the
    // count of one below.
    SharedState::dismissToasts();
    FinderTags tags;
    // Returns no result to check, so a failure reaches the user as a toast, and the test has to
    // wait for it.
    tags.apply({QStringLiteral("Red"), 6}, {tree.path(QStringLiteral("link"))}, false);
    ASSERT_TRUE(waitUntil([&] { return Toasts::shared().items().size() == 1; }));
    EXPECT_EQ(Toasts::shared().items().first().message, QStringLiteral("Couldn't change the tags"));
    EXPECT_EQ(Toasts::shared().items().first().symbol, QStringLiteral("exclamationmark.triangle"));
    EXPECT_FALSE(Toasts::shared().items().first().undo);
    // Nothing was changed, so nobody is told to read the tags again.
    EXPECT_EQ(tags.revision(), 0);
    SharedState::dismissToasts();
}

TEST(FinderTags, TogglingAddsToAllUnlessAllHaveItAndRaisesTheRevision)
{
    TempTree tree(QStringLiteral("a.txt\nb.txt\nc.txt\n"));
    const QStringList files{tree.path(QStringLiteral("a.txt")), tree.path(QStringLiteral("b.txt")),
                            tree.path(QStringLiteral("c.txt"))};
    if (!tagsAttributesWork(files[0]))
        GTEST_SKIP() << "this file system keeps no user attributes";
    // Two spellings of one name with different colours, to see that adding or removing treats them
    // as the same tag.
    ASSERT_TRUE(FinderTags::write({{QStringLiteral("Work"), 0}, {QStringLiteral("RED"), 2}, {QStringLiteral("red"), 6}},
                                  files[0]).has_value());
    ASSERT_TRUE(FinderTags::write({{QStringLiteral("Red"), 6}}, files[1]).has_value());

    FinderTags tags;
    QSignalSpy revisions(&tags, &FinderTags::revisionChanged);
    const FinderTag red{QStringLiteral("Red"), 6};
    // One file without the tag is enough for false, and that is what makes the next toggle add
    // instead of remove.
    EXPECT_FALSE(tags.allHave(red, files));
    ASSERT_TRUE(tags.toggle(red, files).has_value());
    // One rise for the whole call, not one for each of the three files.
    EXPECT_EQ(tags.revision(), 1);
    // Both differently spelled entries make way for one at the end.
    EXPECT_EQ(tagsStoredIn(files[0]), (QList<FinderTag>{{QStringLiteral("Work"), 0}, red}));
    EXPECT_EQ(tagsStoredIn(files[1]), QList<FinderTag>{red});
    EXPECT_EQ(tagsStoredIn(files[2]), QList<FinderTag>{red});
    EXPECT_TRUE(tags.allHave({QStringLiteral("rEd"), 0}, files));

    // All three have the name now, so this removes it. The other spelling and colour 1 make no
    // difference.
    ASSERT_TRUE(tags.toggle({QStringLiteral("red"), 1}, files).has_value());
    EXPECT_EQ(tags.revision(), 2);
    EXPECT_EQ(tagsStoredIn(files[0]), (QList<FinderTag>{{QStringLiteral("Work"), 0}}));
    // Its last tag went, so the attribute itself is gone, not left behind as an empty list.
    EXPECT_FALSE(tagsAttributePresent(files[1]));
    EXPECT_EQ(tags.tags(files[2]), QList<FinderTag>{});

    // No files: nothing written, the revision still rises; `allHave` is false.
    ASSERT_TRUE(tags.toggle(red, {}).has_value());
    EXPECT_EQ(tags.revision(), 3);
    EXPECT_FALSE(tags.allHave(red, {}));
    EXPECT_EQ(revisions.size(), 3);
}

TEST(FinderTags, AFailedWriteStopsTheToggleAndKeepsEarlierFilesChanged)
{
    TempTree tree(QStringLiteral("a.txt\nb.txt\nlink -> b.txt\nc.txt\n"));
    // The link sits in the middle on purpose: one file is written before the failure and one would
    // come after it.
    const QStringList files{tree.path(QStringLiteral("a.txt")), tree.path(QStringLiteral("link")),
                            tree.path(QStringLiteral("c.txt"))};
    if (!tagsAttributesWork(files[0]))
        GTEST_SKIP() << "this file system keeps no user attributes";
    FinderTags tags;
    const FinderTag blue{QStringLiteral("Blue"), 4};
    EXPECT_FALSE(tags.toggle(blue, files).has_value());
    // Stays at 0 although a.txt was changed, so a caller cannot tell from the revision that part
    // of the work was done.
    EXPECT_EQ(tags.revision(), 0);
    EXPECT_EQ(tagsStoredIn(files[0]), QList<FinderTag>{blue});
    // Answered without a wait, so the cache already knows the tag that was written before the
    // failure.
    EXPECT_EQ(tags.tags(files[0]), QList<FinderTag>{blue});
    EXPECT_TRUE(tagsStoredIn(files[2]).isEmpty());
}

TEST(FinderTags, ForcingOnOnlyAddsToTheFilesThatLackTheTag)
{
    TempTree tree(QStringLiteral("a.txt\nb.txt\nc.txt\n"));
    const QStringList files{tree.path(QStringLiteral("a.txt")), tree.path(QStringLiteral("b.txt")),
                            tree.path(QStringLiteral("c.txt"))};
    if (!tagsAttributesWork(files[0]))
        GTEST_SKIP() << "this file system keeps no user attributes";
    // Has the tag already, in another spelling and colour. Forcing must leave that entry as it is
    // and not replace it by Green with 2.
    ASSERT_TRUE(FinderTags::write({{QStringLiteral("green"), 0}, {QStringLiteral("Work"), 0}}, files[0]).has_value());
    FinderTags tags;
    const FinderTag green{QStringLiteral("Green"), 2};
    // The files are read and written on the pool, never on the main thread.
    MainThreadCalls::startRecording();
    tags.apply(green, files, true);
    ASSERT_TRUE(waitUntil([&] { return tags.revision() == 2; })); // once per file that lacked it
    MainThreadCalls::stopRecording();
    EXPECT_EQ(MainThreadCalls::recorded(), QStringList());
    EXPECT_EQ(tagsStoredIn(files[0]), (QList<FinderTag>{{QStringLiteral("green"), 0}, {QStringLiteral("Work"), 0}}));
    EXPECT_EQ(tagsStoredIn(files[1]), QList<FinderTag>{green});

    // All have it: nothing written, nothing removed.
    QSignalSpy revisions(&tags, &FinderTags::revisionChanged);
    tags.apply(green, files, true);
    // There is no event to wait for when nothing should happen, so a fixed stretch of time is
    // given for a wrong write to show.
    drainEvents(200);
    EXPECT_TRUE(revisions.isEmpty());
    EXPECT_EQ(tags.revision(), 2);
    EXPECT_EQ(tagsStoredIn(files[2]), QList<FinderTag>{green});

    // Without force the same tag comes off all of them.
    tags.apply(green, files, false);
    ASSERT_TRUE(waitUntil([&] { return tags.revision() == 3; }));
    EXPECT_EQ(tagsStoredIn(files[0]), (QList<FinderTag>{{QStringLiteral("Work"), 0}}));
    // Success is silent; a toast here would mean that one of the changes failed.
    EXPECT_TRUE(Toasts::shared().items().isEmpty());
}

TEST(FinderTags, StandardAndKnownTags)
{
    EXPECT_EQ(FinderTags::standard(),
              (QList<FinderTag>{{QStringLiteral("Red"), 6}, {QStringLiteral("Orange"), 7}, {QStringLiteral("Yellow"), 5},
                                {QStringLiteral("Green"), 2}, {QStringLiteral("Blue"), 4}, {QStringLiteral("Purple"), 3},
                                {QStringLiteral("Gray"), 1}}));

    TempTree tree(QStringLiteral("a.txt\nb.txt\n"));
    const QString a = tree.path(QStringLiteral("a.txt"));
    if (!tagsAttributesWork(a))
        GTEST_SKIP() << "this file system keeps no user attributes";
    // Three spellings of "project" over two files, with differing colours, must end as one known
    // tag.
    ASSERT_TRUE(FinderTags::write({{QStringLiteral("Project"), 0}, {QStringLiteral("PROJECT"), 3}}, a).has_value());
    ASSERT_TRUE(FinderTags::write({{QStringLiteral("project"), 0}, {QStringLiteral("red"), 0}},
                                  tree.path(QStringLiteral("b.txt"))).has_value());
    FinderTags tags;
    EXPECT_EQ(tags.knownTags().size(), 7); // nothing cached: the labels by index
    EXPECT_EQ(tags.knownTags().first(), (FinderTag{QStringLiteral("Gray"), 1}));
    tagsOnceRead(tags, a);
    tagsOnceRead(tags, tree.path(QStringLiteral("b.txt")));
    const QList<FinderTag> known = tags.knownTags();
    // Seven labels, with Red's place taken by the cached "red", plus one entry for all the
    // spellings of "project": 7 - 1 + 1 + 1 = 8.
    EXPECT_EQ(known.size(), 8);
    const auto named = [&](const QString& lower) {
        QList<FinderTag> found;
        for (const FinderTag& tag : known)
            if (tag.name.toLower() == lower)
                found.append(tag);
        return found;
    };
    ASSERT_EQ(named(QStringLiteral("project")).size(), 1);
    // The cached tag replaces the label of its name.
    EXPECT_EQ(named(QStringLiteral("red")), QList<FinderTag>{(FinderTag{QStringLiteral("red"), 0})});
    EXPECT_EQ(known.last(), (FinderTag{QStringLiteral("Orange"), 7}));
}

TEST(FinderTags, NewTagAsksWithTheFileOrCountAndAppliesTheTypedName)
{
    // One file is named by its last path part and any other number is given as a count, zero
    // included. The paths need not exist.
    EXPECT_EQ(FinderTags::newTagMessage({QStringLiteral("/x/a.txt")}), QStringLiteral("Tag “a.txt” with:"));
    EXPECT_EQ(FinderTags::newTagMessage({QStringLiteral("/x/a"), QStringLiteral("/x/b"), QStringLiteral("/x/c")}),
              QStringLiteral("Tag 3 items with:"));
    EXPECT_EQ(FinderTags::newTagMessage({}), QStringLiteral("Tag 0 items with:"));

    TempTree tree(QStringLiteral("a.txt\nb.txt\n"));
    const QStringList files{tree.path(QStringLiteral("a.txt")), tree.path(QStringLiteral("b.txt"))};
    if (!tagsAttributesWork(files[0]))
        GTEST_SKIP() << "this file system keeps no user attributes";
    QStringList asked;
    std::optional<QString> answer;
    // The asker holds asked and answer by reference and stays in static state, so it must be unset
    // before they go out of scope. That is why the checks from here to the end are EXPECTs: an
    // ASSERT would leave early and skip the reset.
    FinderTags::setNameAsker([&](QString message) -> QCoro::Task<std::optional<QString>> {
        asked.append(message);
        co_return answer;
    });
    FinderTags& tags = FinderTags::shared();
    // The shared store may have been used before in this process, so revisions are counted from
    // here and not from 0.
    const qint64 start = tags.revision();

    answer = std::nullopt; // Cancel
    tags.addNewTag(files);
    // Nothing is left of this after trimming, so it is treated like a cancelled question.
    answer = QStringLiteral(" \n\t ");
    tags.addNewTag(files);
    QCoreApplication::processEvents();
    EXPECT_EQ(tags.revision(), start);
    EXPECT_TRUE(tagsStoredIn(files[0]).isEmpty());

    // Trimmed to "purple". The spelling stays as typed, while the colour 3 comes from the standard
    // label of that name, matched without regard to case.
    answer = QStringLiteral("  purple \n");
    tags.addNewTag(files);
    EXPECT_TRUE(waitUntil([&] { return tags.revision() == start + 2; })); // once for each file
    EXPECT_EQ(tagsStoredIn(files[0]), QList<FinderTag>{(FinderTag{QStringLiteral("purple"), 3})});
    // Matches no standard label, so it gets colour 0, and it is added after the tag the file
    // already has.
    answer = QStringLiteral("Someday");
    tags.addNewTag({files[1]});
    EXPECT_TRUE(waitUntil([&] { return tags.revision() == start + 3; }));
    EXPECT_EQ(tagsStoredIn(files[1]),
              (QList<FinderTag>{{QStringLiteral("purple"), 3}, {QStringLiteral("Someday"), 0}}));
    // Four entries: the cancelled and the blank answer were asked for too, and the last question
    // names its single file.
    EXPECT_EQ(asked, (QStringList{QStringLiteral("Tag 2 items with:"), QStringLiteral("Tag 2 items with:"),
                                  QStringLiteral("Tag 2 items with:"), QStringLiteral("Tag “b.txt” with:")}));
    FinderTags::setNameAsker({});
}

TEST(FinderTags, DecodesAnyPropertyListFormAndSurvivesOddStrings)
{
    // The line breaks inside the string elements are part of the data: they separate name from
    // colour.
    const QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<array>\n"
                           "<string>A\n12</string>\n<string>B\n-1</string>\n</array>\n</plist>\n";
    EXPECT_EQ(FinderTagCodec::decode(xml), (QList<FinderTag>{{QStringLiteral("A"), 12}, {QStringLiteral("B"), -1}}));
    // A NUL inside a string (found by fuzzing) once aborted the process in libplist.
    QByteArray withNul = xml;
    // The length is given because the literal contains a NUL and would otherwise end there: 8
    // bytes of "<string>", the NUL and B make 10.
    withNul.replace("<string>B", QByteArray("<string>\0B", 10));
    const QList<FinderTag> odd = FinderTagCodec::decode(withNul);
    // An ASSERT, since the next line takes the second element and must not run on a shorter list.
    ASSERT_EQ(odd.size(), 2);
    EXPECT_TRUE(odd[1].name.startsWith(QChar(0)));
    // Empty input, a bare header, and lists whose root is a dictionary or a string all give no
    // tags instead of an error.
    for (const QByteArray& junk : {QByteArray(), QByteArray("bplist00"), QByteArray("<plist><dict/></plist>"),
                                   QByteArray("<plist><string>x</string></plist>")})
        EXPECT_TRUE(FinderTagCodec::decode(junk).isEmpty()) << junk.constData();
}
