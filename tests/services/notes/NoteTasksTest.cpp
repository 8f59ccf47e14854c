/*
 * Checks how task lines in Markdown notes are read, ticked and written back, from one string up to
 * a file on disk. The TaskDates tests cover splitting a line into title, dates, rule and priority,
 * then ticking it and computing its next repeat. The NoteParser tests cover collecting tasks and
 * links from a whole note, then toggling one task by its one-based line number. The current day is
 * passed in as an argument, so the expected dates do not depend on the clock.
 */
#include "services/notes/NoteTasks.h"
#include "services/notes/TaskDates.h"

#include "QtPrinters.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Opens without text mode, so CRLF endings reach the comparison unchanged. A file that cannot be
// opened reads as empty.
QByteArray readTaskNote(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString tickedText(const std::expected<std::optional<QString>, Error>& result)
{
    if (!result)
        return QStringLiteral("<error>");
    return result->value_or(QStringLiteral("<none>"));
}

TEST(TaskDatesParse, ReadsFields)
{
    // The title is what remains once the recognised fields are cut out and the blanks trimmed.
    const TaskDates rent = TaskDates::parse(QStringLiteral("Pay rent 📅 2025-01-31 🔁 every month ⏫"));
    EXPECT_EQ(rent.title, "Pay rent");
    EXPECT_EQ(rent.due, QDate(2025, 1, 31));
    EXPECT_EQ(rent.recurrence, QStringLiteral("every month"));
    EXPECT_EQ(rent.priority, TaskDates::Priority::high);
    EXPECT_TRUE(rent.usesSyntax());

    // Reading accepts no blank or several between sign and date; rewriting in nextOccurrence is
    // stricter.
    EXPECT_EQ(TaskDates::parse(QStringLiteral("a 📅2025-01-31")).due, QDate(2025, 1, 31));
    EXPECT_EQ(TaskDates::parse(QStringLiteral("a 📅   2025-01-31")).due, QDate(2025, 1, 31));
    // A sign without a readable date is ordinary text: it stays in the title and does not count as
    // syntax.
    const TaskDates soon = TaskDates::parse(QStringLiteral("Call Ann 📅 soon"));
    EXPECT_EQ(soon.due, std::nullopt);
    EXPECT_EQ(soon.title, QStringLiteral("Call Ann 📅 soon"));
    EXPECT_FALSE(soon.usesSyntax());
    // The date takes exactly ten characters, so the eleventh, "1", falls back into the title.
    EXPECT_EQ(TaskDates::parse(QStringLiteral("Send it 📅 2025-01-311")).title, "Send it 1");
    // The first due date wins; a second one is left in the title as text.
    const TaskDates twice = TaskDates::parse(QStringLiteral("x 📅 2025-01-01 📅 2025-02-02"));
    EXPECT_EQ(twice.due, QDate(2025, 1, 1));
    EXPECT_EQ(twice.title, QStringLiteral("x 📅 2025-02-02"));
    const TaskDates all = TaskDates::parse(QStringLiteral("t ⏳ 2025-01-02 🛫 2025-01-03 ✅ 2025-01-04 🔽"));
    EXPECT_EQ(all.scheduled, QDate(2025, 1, 2));
    EXPECT_EQ(all.start, QDate(2025, 1, 3));
    EXPECT_EQ(all.done, QDate(2025, 1, 4));
    EXPECT_EQ(all.priority, TaskDates::Priority::low);
    EXPECT_EQ(all.title, "t");

    // A rule runs up to the next sign, so the due date after it is still read as a date.
    const TaskDates rule = TaskDates::parse(QStringLiteral("🔁 every week 📅 2025-03-03"));
    EXPECT_EQ(rule.recurrence, QStringLiteral("every week"));
    EXPECT_EQ(rule.title, "");
    // A sign followed only by blanks yields no rule, yet the sign is still removed from the title.
    const TaskDates blankRule = TaskDates::parse(QStringLiteral("a 🔁   "));
    EXPECT_EQ(blankRule.recurrence, std::nullopt);
    EXPECT_EQ(blankRule.title, "a");

    // A dated ➕ is cut from the title but does not make the line use the syntax, which is why
    // ticking such a line adds no ✅ date.
    EXPECT_EQ(TaskDates::parse(QStringLiteral("Call ➕ 2025-01-02 Ann")).title, "Call Ann");
    EXPECT_EQ(TaskDates::parse(QStringLiteral("Call ➕ tomorrow")).title, QStringLiteral("Call ➕ tomorrow"));
    EXPECT_FALSE(TaskDates::parse(QStringLiteral("Call ➕ 2025-01-02")).usesSyntax());
}

TEST(TaskDatesToggle, TicksAndUnticks)
{
    const QDate today(2025, 3, 10);
    const auto toggled = [&](const QString& line, QDate day) { return TaskDates::toggle(line, day).value_or(QStringList{"<none>"}); };
    // The ✅ date is added only to lines that use the syntax, for which a priority sign is enough.
    // An old ✅ date is replaced rather than doubled, unticking removes it, and a trailing carriage
    // return stays last on the line.
    const QList<std::pair<QString, QStringList>> cases = {
        {"- [ ] buy milk", {"- [x] buy milk"}},
        {"- [X] buy milk", {"- [ ] buy milk"}},
        {"- [ ] Call Ann ⏫", {"- [x] Call Ann ⏫ ✅ 2025-03-10"}},
        {"- [ ] Call Ann ➕ 2025-01-02", {"- [x] Call Ann ➕ 2025-01-02"}},
        {"- [ ] t 📅 2025-01-31 ✅ 2025-01-01", {"- [x] t 📅 2025-01-31 ✅ 2025-03-10"}},
        {"- [x] Pay rent 📅 2025-01-31 ✅ 2025-02-02", {"- [ ] Pay rent 📅 2025-01-31"}},
        {"- [ ] crlf 📅 2025-01-31\r", {"- [x] crlf 📅 2025-01-31 ✅ 2025-03-10\r"}},
        {"-[ ] a", {"<none>"}},
        {"- [ ]a", {"<none>"}},
        {"1. [ ] a", {"<none>"}},
    };
    for (const auto& [line, expected] : cases)
        EXPECT_EQ(toggled(line, today), expected) << line.toStdString();

    EXPECT_EQ(toggled("- [ ] Pay rent 📅 2025-01-31", QDate(2025, 2, 2)), QStringList{"- [x] Pay rent 📅 2025-01-31 ✅ 2025-02-02"});
    // Ticking a repeating task gives two lines, the open next instance first. One month after 31
    // January is clamped to 28 February, and the start date moves by the same 28 days, from 29
    // January to 26 February, so it stays two days ahead of the due date.
    EXPECT_EQ(toggled("  * [ ] Pay rent 📅 2025-01-31 🛫 2025-01-29 🔁 every month", QDate(2025, 1, 30)),
              (QStringList{"  * [ ] Pay rent 📅 2025-02-28 🛫 2025-02-26 🔁 every month",
                           "  * [x] Pay rent 📅 2025-01-31 🛫 2025-01-29 🔁 every month ✅ 2025-01-30"}));
    // A repeating task without an anchor date, or with an unreadable rule, is ticked alone.
    EXPECT_EQ(toggled("- [ ] a 🔁 every week", today), QStringList{"- [x] a 🔁 every week ✅ 2025-03-10"});
    EXPECT_EQ(toggled("- [ ] a 📅 2025-01-01 🔁 weekly", today), QStringList{"- [x] a 📅 2025-01-01 🔁 weekly ✅ 2025-03-10"});
}

TEST(TaskDatesToggle, NextOccurrence)
{
    const auto next = [](const QString& text, QDate today = QDate(2025, 2, 10)) {
        return TaskDates::nextOccurrence(text, TaskDates::parse(text), TaskDates::parse(text).recurrence.value_or(QString()), today);
    };
    // "when done" counts from today: 10 February plus 14 days is 24 February, where counting from
    // the due date would give 14 February.
    EXPECT_EQ(next("x 📅 2025-01-31 🔁 every 2 weeks when done"), QStringLiteral("x 📅 2025-02-24 🔁 every 2 weeks when done"));
    EXPECT_EQ(next("x 📅 2024-02-29 🔁 every year"), QStringLiteral("x 📅 2025-02-28 🔁 every year"));
    // Without a due date the scheduled date is the anchor.
    EXPECT_EQ(next("x ⏳ 2025-01-31 🔁 every month"), QStringLiteral("x ⏳ 2025-02-28 🔁 every month"));
    // The rule is matched in any case and keeps its spelling. The result is one step after the
    // anchor, even though 7 February lies before today, the 10th.
    EXPECT_EQ(next("x 📅 2025-01-31 🔁 Every Week"), QStringLiteral("x 📅 2025-02-07 🔁 Every Week"));
    // The next instance is open again, so the ✅ date is dropped.
    EXPECT_EQ(next("x 📅 2025-01-31 🔁 every 3 days ✅ 2025-02-01"), QStringLiteral("x 📅 2025-02-03 🔁 every 3 days"));
    // A count of zero is still a readable rule: the text comes back with its date unmoved instead
    // of no value.
    EXPECT_EQ(next("x 📅 2025-01-31 🔁 every 0 days"), QStringLiteral("x 📅 2025-01-31 🔁 every 0 days"));
    // Only "sign, one space, date" is rewritten.
    EXPECT_EQ(next("x 📅  2025-01-31 🔁 every day"), QStringLiteral("x 📅  2025-01-31 🔁 every day"));
    // Number words, a missing unit or a missing "every" make a rule unreadable, as does a count
    // too large for a 32-bit integer.
    for (const char* rule : {"every weekday", "every two weeks", "weekly", "every 2", "every", "2 weeks", "every 99999999999 days"})
        EXPECT_EQ(next(QStringLiteral("x 📅 2025-01-31 🔁 ") + QString::fromUtf8(rule)), std::nullopt) << rule;
    EXPECT_EQ(next("x 🔁 every day"), std::nullopt);
}

TEST(NoteParser, ReadsTasksLinksAndWikiNames)
{
    const QString text = QStringLiteral(
        "- [ ] Call Ann\n"
        "* [x] Paid\n"
        "  + [X] Sent\n"
        "-[ ] a\n- [ ]a\n- [] a\n1. [ ] a\n> - [ ] a\n"
        "- [ ] \n"
        "- [ ]\n"
        "- [ ] send [report](report.md) to Bob\n"
        "- [ ] ask [[Bob]]\n"
        "```\n- [ ] hidden [x](hidden.md) [[Hidden]]\n~~~\n"
        "[a](<Q1 report.md>) [b](Q1%20report.md) [c](../up.md) [d](/tmp/abs.md) [e](https://x.org/a) [f](bad%zz.md)\n"
        "[[Plan]] [[Plan|the plan]] [[Plan#Goals]] ![[Plan]] [[Photo.PNG]] [[ Projects/Plan ]]\n"
        "- [ ] crlf\r\n"
        "```\n- [ ] unclosed\n");
    // Relative targets resolve against the folder of this path, so ../up.md becomes /n/up.md.
    const NoteParser parsed(text, QStringLiteral("/n/sub/Plan.md"));
    QStringList texts;
    QList<int> lines;
    QList<bool> done;
    for (const NoteTask& task : parsed.tasks) {
        texts.append(task.text);
        lines.append(task.line);
        done.append(task.isDone);
    }
    EXPECT_EQ(texts, (QStringList{"Call Ann", "Paid", "Sent", "", "send [report](report.md) to Bob", "ask [[Bob]]", "crlf"}));
    EXPECT_EQ(lines, (QList<int>{1, 2, 3, 9, 11, 12, 18}));
    EXPECT_EQ(done, (QList<bool>{false, true, true, false, false, false, false}));
    // Mentions hold the resolved paths of ordinary links; the wiki link in the next task adds
    // none.
    EXPECT_EQ(parsed.tasks[4].mentions, QStringList{"/n/sub/report.md"});
    EXPECT_TRUE(parsed.tasks[5].mentions.isEmpty());
    EXPECT_EQ(parsed.tasks[0].id(), "/n/sub/Plan.md:1");
    // A set, so the two spellings of "Q1 report.md" collapse into one path. The web address is
    // left out, and a bad percent escape is kept as typed.
    EXPECT_EQ(parsed.linkedPaths, (QSet<QString>{"/n/sub/report.md", "/n/sub/Q1 report.md", "/n/up.md", "/tmp/abs.md", "/n/sub/bad%zz.md"}));
    // Names are lower-cased and lose alias and heading, and .md is added where no extension is
    // present. Order and duplicates are kept.
    EXPECT_EQ(parsed.wikiNames, (QStringList{"bob.md", "plan.md", "plan.md", "plan.md", "plan.md", "photo.png", "projects/plan.md"}));
    EXPECT_EQ(NoteParser(text, QStringLiteral("/n/sub/Plan.md")).tasks, parsed.tasks);
}

TEST(NoteParser, LinksToAFile)
{
    // A wiki name with a folder has to match the end of the path, folder included, ignoring case.
    const NoteParser projects(QStringLiteral("see [[projects/plan]]"), QStringLiteral("/v/Note.md"));
    EXPECT_TRUE(projects.links(QStringLiteral("/v/Projects/Plan.md")));
    EXPECT_FALSE(projects.links(QStringLiteral("/v/Plan.md")));
    const NoteParser plain(QStringLiteral("see [[plan]] and [r](r.md)"), QStringLiteral("/v/Note.md"));
    EXPECT_TRUE(plain.links(QStringLiteral("/v/x/Plan.md")));
    // The match covers whole path parts, so a name that merely ends in "plan.md" does not count.
    EXPECT_FALSE(plain.links(QStringLiteral("/v/MyPlan.md")));
    EXPECT_TRUE(plain.links(QStringLiteral("/v/r.md")));
    // Ordinary links, unlike wiki names, compare with case.
    EXPECT_FALSE(plain.links(QStringLiteral("/v/R.md")));
}

TEST(NoteParser, TogglesATaskInTheFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString note = dir.filePath("Plan.md");
    const QByteArray original = "# Plan\r\nintro\r\n- [ ] Pay rent 📅 2025-01-31 🔁 every month\r\n- [ ] other\r\n";
    writeFile(note, original);
    const QDate today(2025, 2, 1);

    for (int line : {0, 6, 2})
        EXPECT_EQ(tickedText(NoteParser::toggleTask(note, line, today)), "<none>") << line;
    EXPECT_EQ(readTaskNote(note), original);
    // A line that no longer holds the listed task is left alone.
    EXPECT_EQ(tickedText(NoteParser::toggleTask(note, 3, today, QStringLiteral("Pay the rent"))), "<none>");
    EXPECT_EQ(readTaskNote(note), original);

    const auto result = NoteParser::toggleTask(note, 3, today, QStringLiteral("Pay rent 📅 2025-01-31 🔁 every month"));
    ASSERT_TRUE(result.has_value() && result->has_value());
    // The new instance goes in above with the note's CRLF ending, which pushes the ticked line
    // from 3 to 4.
    const QByteArray expected = "# Plan\r\nintro\r\n- [ ] Pay rent 📅 2025-02-28 🔁 every month\r\n"
                                "- [x] Pay rent 📅 2025-01-31 🔁 every month ✅ 2025-02-01\r\n- [ ] other\r\n";
    EXPECT_EQ(readTaskNote(note), expected);
    EXPECT_EQ(result->value().toUtf8(), expected);

    // Unticking leaves the written instance in place.
    ASSERT_TRUE(NoteParser::toggleTask(note, 4, today).has_value());
    EXPECT_EQ(readTaskNote(note), QByteArray("# Plan\r\nintro\r\n- [ ] Pay rent 📅 2025-02-28 🔁 every month\r\n"
                                             "- [ ] Pay rent 📅 2025-01-31 🔁 every month\r\n- [ ] other\r\n"));

    EXPECT_FALSE(NoteParser::toggleTask(dir.filePath("missing.md"), 1, today).has_value());
    // Bytes that are not valid UTF-8 give an error, not merely "nothing toggled".
    writeFile(dir.filePath("bin.md"), QByteArray("- [ ] \xff\xfe\n"));
    EXPECT_FALSE(NoteParser::toggleTask(dir.filePath("bin.md"), 1, today).has_value());
}

} // namespace
