/*
 * Checks the rewriting of wiki links into Markdown links, the search for the vault folder around a
 * note, and the reading and labelling of dates. The link and date tests work on plain values,
 * while the vault test builds real folders under the home folder.
 */
#include "services/notes/Notes.h"
#include "services/notes/TaskDates.h"

#include "QtPrinters.h"
#include "TreeBuilder.h"

#include <QDir>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(Notes, LinkWikilinks)
{
    // The first pipe separates target from label. The target is trimmed and percent-encoded,
    // including "#", "/" and ".", while letters such as "ü" stay. An empty target, an empty label
    // or a line break inside leaves the text as typed, and inline code is rewritten too.
    const QList<std::pair<QString, QString>> cases = {
        {"[[Plan|the plan]]", "[the plan](tollin-wiki:Plan)"},
        {"[[ Plan ]]", "[Plan](tollin-wiki:Plan)"},
        {"[[a|b|c]]", "[b|c](tollin-wiki:a)"},
        {"[[My note#Plan]]", "[My note#Plan](tollin-wiki:My%20note%23Plan)"},
        {"![[photo.png]]", "![photo.png](tollin-wiki:photo%2Epng)"},
        {"[[Ünï/ö]]", "[Ünï/ö](tollin-wiki:Ünï%2Fö)"},
        {"[[a\nb]] [[]] [[x|]]", "[[a\nb]] [[]] [[x|]]"},
        {"`[[code]]`", "`[code](tollin-wiki:code)`"},
        {"[[[a]]", "[[a](tollin-wiki:%5Ba)"},
        {"x [[a]] y [[b]]", "x [a](tollin-wiki:a) y [b](tollin-wiki:b)"},
        {"no links", "no links"},
    };
    for (const auto& [input, output] : cases)
        EXPECT_EQ(Notes::linkWikilinks(input), output) << input.toStdString();

    // Runs of unclosed brackets stay linear.
    const QString hostile = QString(400000, u'[');
    // No time is measured: a quadratic scan would show up as a very long run, not as a failed
    // check.
    EXPECT_EQ(Notes::linkWikilinks(hostile), hostile);
    const QString pipes = QStringLiteral("[[a|") + QString(400000, u'|');
    EXPECT_EQ(Notes::linkWikilinks(pipes), pipes);
}

TEST(Notes, VaultIsTheNearestObsidianElseGitFolder)
{
    const QString home = QDir::homePath();
    // The tree sits below the home folder so that the final checks can place a marker above it.
    QTemporaryDir root(home + QStringLiteral("/vaults-XXXXXX"));
    ASSERT_TRUE(root.isValid());
    const QString r = root.path();
    ASSERT_TRUE(QDir().mkpath(r + "/v/.obsidian"));
    ASSERT_TRUE(QDir().mkpath(r + "/v/a/.git"));
    ASSERT_TRUE(QDir().mkpath(r + "/v/a/b"));
    ASSERT_TRUE(QDir().mkpath(r + "/g/.git"));
    ASSERT_TRUE(QDir().mkpath(r + "/g/c"));
    ASSERT_TRUE(QDir().mkpath(r + "/none"));
    // The .obsidian folder wins although /v/a/.git is nearer to the note.
    EXPECT_EQ(Notes::vault(r + "/v/a/b/Note.md"), r + "/v");
    EXPECT_EQ(Notes::vault(r + "/g/c/Note.md"), r + "/g");
    EXPECT_EQ(Notes::vault(r + "/none/Note.md"), std::nullopt);
    // The home folder does not count as a vault even with a marker, neither for a note directly in
    // it nor for one further down.
    ASSERT_TRUE(QDir().mkpath(home + "/.obsidian"));
    EXPECT_EQ(Notes::vault(home + "/Note.md"), std::nullopt);
    EXPECT_EQ(Notes::vault(r + "/none/Note.md"), std::nullopt);
}

TEST(TaskDates, ReadsDateTexts)
{
    EXPECT_EQ(TaskDates::date("2025-03-10"), QDate(2025, 3, 10).startOfDay());
    // Days up to 31 pass in any month and roll over: 30 February 2025 becomes 2 March. Day 32 and
    // month 13 are refused.
    EXPECT_EQ(TaskDates::date("2025-02-30"), QDate(2025, 3, 2).startOfDay());
    for (const char* bad : {"2025-1-5", "2025-13-01", "2025-00-10", "2025-01-32", "2025/01/05", "abcd-ef-gh", ""})
        EXPECT_EQ(TaskDates::date(bad), std::nullopt) << bad;
}

TEST(TaskDates, LabelsRelativeToToday)
{
    // Mid-afternoon against labels taken at midnight: the difference is counted in calendar days,
    // so a midnight nine hours away is still "Tomorrow".
    const QDateTime today(QDate(2025, 3, 10), QTime(15, 0));
    const auto label = [&](int y, int m, int d) { return TaskDates::label(QDate(y, m, d).startOfDay(), today); };
    const QLocale locale;
    EXPECT_EQ(label(2025, 3, 10), "Today");
    EXPECT_EQ(label(2025, 3, 11), "Tomorrow");
    EXPECT_EQ(label(2025, 3, 9), "Yesterday");
    // Two to six days ahead show the weekday. The 17th, a Monday like today, would be ambiguous
    // and shows a date.
    EXPECT_EQ(label(2025, 3, 12), locale.dayName(3, QLocale::ShortFormat));
    EXPECT_EQ(label(2025, 3, 16), locale.dayName(7, QLocale::ShortFormat));
    // The layout depends on the locale, so only the digits and the missing year are checked.
    const QString sameYear = label(2025, 3, 17);
    EXPECT_TRUE(sameYear.contains(u'1') && sameYear.contains(u'7') && !sameYear.contains(QStringLiteral("2025")))
        << sameYear.toStdString();
    EXPECT_FALSE(label(2025, 3, 1).contains(QStringLiteral("2025")));
    EXPECT_TRUE(label(2026, 3, 17).contains(QStringLiteral("2026")));
}

} // namespace
