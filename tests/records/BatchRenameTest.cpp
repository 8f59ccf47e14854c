/*
 * Checks a renaming rule at two levels: newName works out one item's name from the rule, its place
 * and the size of the batch, and plan does this for a whole batch and adds a problem text where a
 * name can't be used. The builders below fill in the fields of one mode and leave the rest at
 * their defaults. plan can take a callback that says whether a path exists; without one it looks
 * at the disk, so those tests build a TempTree first.
 */
#include "records/BatchRename.h"

#include "QtPrinters.h"
#include "TreeBuilder.h"
#include "platform/files/FileSystem.h"

#include <QSet>
#include <gtest/gtest.h>

#include <limits>

namespace {

// Leaves mode unset, relying on replace being the default of a new rule.
BatchRename replacing(const char* find, const char* replacement, bool ignoresCase = true, bool usesRegex = false)
{
    BatchRename rule;
    rule.find = QString::fromUtf8(find);
    rule.replacement = QString::fromUtf8(replacement);
    rule.ignoresCase = ignoresCase;
    rule.usesRegex = usesRegex;
    return rule;
}

BatchRename adding(const char* text, bool atEnd)
{
    BatchRename rule;
    rule.mode = BatchRename::Mode::add;
    rule.text = QString::fromUtf8(text);
    rule.addsAtEnd = atEnd;
    return rule;
}

BatchRename numbering(const char* base, qint64 start)
{
    BatchRename rule;
    rule.mode = BatchRename::Mode::number;
    rule.baseName = QString::fromUtf8(base);
    rule.startAt = start;
    return rule;
}

} // namespace

TEST(BatchRename, newRuleAndModes)
{
    const BatchRename rule;
    EXPECT_EQ(rule.mode, BatchRename::Mode::replace);
    EXPECT_TRUE(rule.ignoresCase);
    EXPECT_FALSE(rule.usesRegex);
    EXPECT_FALSE(rule.addsAtEnd);
    EXPECT_EQ(rule.startAt, 1);
    // Each mode must survive the trip to its text and back. The exact texts and their order are
    // pinned below, so renaming or reordering a mode fails here.
    for (BatchRename::Mode mode : BatchRename::allModes())
        EXPECT_EQ(BatchRename::modeFromRawValue(BatchRename::rawValue(mode)), mode);
    EXPECT_EQ(BatchRename::rawValue(BatchRename::allModes().at(0)), QStringLiteral("Replace Text"));
    EXPECT_EQ(BatchRename::rawValue(BatchRename::allModes().at(1)), QStringLiteral("Add Text"));
    EXPECT_EQ(BatchRename::rawValue(BatchRename::allModes().at(2)), QStringLiteral("Number"));
    // The text is matched with its case: "Number" is a mode, "number" is none.
    EXPECT_EQ(BatchRename::modeFromRawValue(QStringLiteral("number")), std::nullopt);
}

TEST(BatchRename, newNameByRule)
{
    const struct {
        // A plain replacement is taken literally, "$1" and backslashes included. With a regex,
        // "$12" means group 1 followed by 2 when there is just one group, so "a1" becomes "a12",
        // and "\\$" is a literal dollar. An empty search text or a pattern that doesn't compile
        // leaves the name as it was.
        BatchRename rule;
        // Text added at the end goes before the last extension, so "archive.tar.gz" becomes
        // "archive.tar-x.gz"; a name without a dot simply gets it at its end.
        const char* name;
        // Counts from 0, so the number given to an item is startAt + index: start 9 at index 1
        // gives 10.
        qsizetype index;
        // The batch's last number, startAt + count - 1, sets the width, with at least two digits.
        // Start 1 with 100 items ends at 100 and gives "001"; start 0 ends at 99 and gives "00".
        // The sum may pass the largest qint64, as the last case shows, and must not wrap round.
        qsizetype count;
        // The base name is trimmed, and a blank one is replaced by the item's own name without its
        // extension.
        const char* expected;
    } cases[] = {
        {replacing("IMG_", "Trip"), "IMG_0001.jpg", 0, 2, "Trip0001.jpg"},
        {replacing("IMG_", "Trip"), "img_0002.jpg", 1, 2, "Trip0002.jpg"},
        {replacing("IMG_", "Trip", false), "img_0002.jpg", 1, 2, "img_0002.jpg"},
        {replacing("jpg", "jpeg"), "a.jpg", 0, 1, "a.jpeg"},
        {replacing("a", "$1\\"), "banana", 0, 1, "b$1\\n$1\\n$1\\"},
        {replacing("", "x"), "a.jpg", 0, 1, "a.jpg"},
        {replacing("(\\d+)", "#$1", true, true), "IMG_0001.jpg", 0, 1, "IMG_#0001.jpg"},
        {replacing("(img)_(\\d+)", "$2-$1", true, true), "IMG_0001.jpg", 0, 1, "0001-IMG.jpg"},
        {replacing("(\\d)", "$12", true, true), "a1", 0, 1, "a12"},
        {replacing("\\d", "\\$0$0", true, true), "a1", 0, 1, "a$01"},
        {replacing("img", "x", false, true), "IMG.img", 0, 1, "IMG.x"},
        {replacing("(", "x", true, true), "a(b", 0, 1, "a(b"},
        {adding("old-", false), "report.pdf", 0, 1, "old-report.pdf"},
        {adding("-final", true), "report.pdf", 0, 1, "report-final.pdf"},
        {adding("-x", true), "archive.tar.gz", 0, 1, "archive.tar-x.gz"},
        {adding("-x", true), "Trip.2023", 0, 1, "Trip-x.2023"},
        {adding("-old", true), "README", 0, 1, "README-old"},
        {adding(" copy ", false), "a", 0, 1, " copy a"},
        {numbering("", 1), "README", 0, 1, "README 01"},
        {numbering("Set", 1), "b.png", 0, 3, "Set 01.png"},
        {numbering("Set", 1), "a.jpg", 1, 3, "Set 02.jpg"},
        {numbering("Set", 1), "notes", 2, 3, "Set 03"},
        {numbering("Trip", 1), "beach.jpg", 0, 12, "Trip 01.jpg"},
        {numbering(" \t", 1), "beach.jpg", 0, 12, "beach 01.jpg"},
        {numbering("  Trip ", 1), "beach.jpg", 11, 12, "Trip 12.jpg"},
        {numbering("x", 1), "a", 9, 10, "x 10"},
        {numbering("x", 1), "a", 0, 100, "x 001"},
        {numbering("x", 0), "a", 0, 100, "x 00"},
        {numbering("x", 0), "a", 99, 100, "x 99"},
        {numbering("x", 0), "a", 0, 101, "x 000"},
        {numbering("x", 9), "a", 0, 2, "x 09"},
        {numbering("x", 9), "a", 1, 2, "x 10"},
        {numbering("x", 100), "a", 4, 5, "x 104"},
        {numbering("x", -5), "a", 0, 200, "x 0-5"},
        {numbering("x", std::numeric_limits<qint64>::max()), "a", 1, 2, "x 9223372036854775808"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.rule.newName(QString::fromUtf8(c.name), c.index, c.count), QString::fromUtf8(c.expected))
            << c.name << " at " << c.index << " of " << c.count;
}

TEST(BatchRename, planFindsTheProblems)
{
    using Problem = std::optional<QString>;
    const Problem none;
    // The problem texts are compared word for word, typographic quotes included, so a change of
    // wording has to be made here too.
    const Problem needsName = QStringLiteral("Needs a name");
    const Problem slash = QStringLiteral("Can't contain “/”");
    const Problem same = QStringLiteral("Same name as another");
    const Problem exists = QStringLiteral("Already exists");

    const struct {
        const char* what;
        // A name held by a batch item that itself moves away is free, which is what lets swaps,
        // rotations and chains pass. If the holder keeps its name, just the newcomer is marked:
        // with "/f/a" and "/f/b" both ending as "a", the second gets the problem.
        BatchRename rule;
        // names and problems run parallel to urls and are read by the same index, so the three
        // lists need equal lengths.
        QStringList urls;
        QStringList taken;  // paths outside the batch that exist
        QStringList names;
        // An unusable name is reported before a collision: two items both named "a/" get the slash
        // problem. Collisions count within one folder and tell case apart, so "A.txt" and "a.txt"
        // can stand side by side.
        QList<Problem> problems;
    } cases[] = {
        {"rename into a free name", replacing("a", "b"), {"/f/a.txt"}, {}, {"b.txt"}, {none}},
        {"unchanged names keep no problem", replacing("zzz", "b"), {"/f/a.txt"}, {"/f/a.txt"}, {"a.txt"}, {none}},
        {"a name taken outside the batch", replacing("a", "b"), {"/f/a.txt"}, {"/f/b.txt"}, {"b.txt"}, {exists}},
        {"two new names alike", replacing("\\d", "", true, true), {"/f/a1.txt", "/f/a2.txt"}, {},
         {"a.txt", "a.txt"}, {same, same}},
        {"two new names alike but for case", replacing("1", ""), {"/f/A1.txt", "/f/a1.txt"}, {},
         {"A.txt", "a.txt"}, {none, none}},
        {"the name of a batch item that stays", replacing("b", "a"), {"/f/a", "/f/b"}, {}, {"a", "a"}, {none, same}},
        {"a swap", numbering("x", 1), {"/f/x 02", "/f/x 01"}, {}, {"x 01", "x 02"}, {none, none}},
        {"a rotation", numbering("x", 1), {"/f/x 02", "/f/x 03", "/f/x 01"}, {}, {"x 01", "x 02", "x 03"},
         {none, none, none}},
        {"a change of case only", replacing("JPG", "jpg", false), {"/f/photo.JPG"}, {}, {"photo.jpg"}, {none}},
        {"only blanks", replacing("a.txt", " \t"), {"/f/a.txt"}, {}, {" \t"}, {needsName}},
        {"a dot", replacing("a.txt", "."), {"/f/a.txt"}, {}, {"."}, {needsName}},
        {"two dots", replacing("a.txt", ".."), {"/f/a.txt"}, {}, {".."}, {needsName}},
        {"a slash wins over a collision", replacing("\\d", "/", true, true), {"/f/a1", "/f/a2"}, {},
         {"a/", "a/"}, {slash, slash}},
        {"leading and trailing spaces stay", replacing("a", " a "), {"/f/a"}, {}, {" a "}, {none}},
        {"same new name in other folders", replacing("a", "b"), {"/f/a1.txt", "/g/a1.txt"}, {},
         {"b1.txt", "b1.txt"}, {none, none}},
        {"a chain into a free name", replacing("(\\d)", "x$1", true, true), {"/f/1", "/f/x1"}, {},
         {"x1", "xx1"}, {none, none}},
    };
    for (const auto& c : cases) {
        const QSet<QString> taken(c.taken.cbegin(), c.taken.cend());
        // The callback answers from the case's own list, so these paths never have to exist on the
        // disk.
        const QList<BatchRename::Entry> entries
            = c.rule.plan(c.urls, [&](const QString& path) { return taken.contains(path); });
        // Stops before the loop if an entry is missing, since the loop indexes the expected lists
        // by the entries' count. Entries must come in the order of the urls.
        ASSERT_EQ(entries.size(), c.urls.size()) << c.what;
        for (qsizetype i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(entries[i].url, c.urls[i]) << c.what;
            EXPECT_EQ(entries[i].newName, c.names[i]) << c.what;
            EXPECT_EQ(entries[i].problem, c.problems[i]) << c.what << " #" << i;
        }
    }
}

TEST(BatchRename, planAsksTheDiskOnlyForNamesOutsideTheBatch)
{
    // Counts the calls of the callback, so a planner that asks about names the batch already
    // settles would be noticed.
    int questions = 0;
    const QList<BatchRename::Entry> entries = numbering("x", 1).plan(
        {QStringLiteral("/f/x 02"), QStringLiteral("/f/x 01"), QStringLiteral("/f/y"), QStringLiteral("/f/x 04")},
        [&](const QString&) {
            ++questions;
            return false;
        });
    // x 02 and x 01 swap; y becomes x 03 (asked); x 04 stays.
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(entries[3].newName, QStringLiteral("x 04"));

    TempTree tree(QStringLiteral("a.txt\nb.txt\n"));
    // No callback is given, so the answer comes from the b.txt really lying in the temporary tree.
    const QList<BatchRename::Entry> onDisk = replacing("a", "b").plan({tree.path(QStringLiteral("a.txt"))});
    EXPECT_EQ(onDisk.at(0).problem, QStringLiteral("Already exists"));
}

TEST(BatchRename, planOfABigFolderAgreesWithAskingNameByName)
{
    // Enough items in one folder that the planner reads the folder instead
    // of asking for each name: its answers must be the disk's.
    QString description;
    // The names contain a space, so they are quoted in the tree's description.
    for (int n = 0; n < 100; ++n)
        description += QStringLiteral("\"x %1.txt\"\n").arg(n);
    // Three obstacles for the new names: a file with the very name, one that differs in case, and
    // a folder, marked by the trailing slash.
    description += QStringLiteral("\"y 7.txt\"\n\"Y 8.txt\"\n\"y 9.txt/\"\n");
    TempTree tree(description);
    QList<QString> urls;
    for (int n = 0; n < 100; ++n)
        urls.append(tree.path(QStringLiteral("x %1.txt").arg(n)));
    // The new names start with "y " and no batch item does, so the collisions can come just from
    // the three extra entries.
    const BatchRename rule = replacing("x ", "y ", false);
    const QList<BatchRename::Entry> read = rule.plan(urls);
    // Asks the same disk one path at a time, which serves as the reference for the result above.
    const QList<BatchRename::Entry> asked = rule.plan(urls, [](const QString& path) { return FileSystem::exists(path); });
    EXPECT_EQ(read, asked);
    QList<qsizetype> taken;
    // The urls were added in the order of their numbers, so index i stands for "x i.txt" and the
    // list can be compared with the numbers 7 and 9.
    for (qsizetype i = 0; i < read.size(); ++i)
        if (read[i].problem)
            taken.append(i);
    // "Y 8.txt" is another name on a file system that tells case apart; a folder is taken as a file is.
    EXPECT_EQ(taken, (QList<qsizetype>{7, 9}));
    EXPECT_EQ(read[7].problem, QStringLiteral("Already exists"));
}
