#include "services/notes/Mentions.h"

#include "EventLoop.h"
#include "HeldPool.h"
#include "QtPrinters.h"
#include "TestFiles.h"

#include <QCoroTask>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(Mentions, UnlinkedMentions)
{
    const auto found = [](const QString& text) {
        const auto range = Mentions::unlinkedMention(QStringLiteral("Plan"), text);
        return range ? text.mid(range->start, range->length) : QStringLiteral("<none>");
    };
    const QList<std::pair<QString, QString>> cases = {
        {"a plan b", "plan"},
        {"a Plän b", "Plän"},
        {"a Pla\u0308n b", "Pla\u0308n"},
        {"plan's", "plan"},
        {"(plan)", "plan"},
        {"Planning MyPlan my_plan Plan2", "<none>"},
        {"---\nPlan\n---\n`Plan` [[Plan]] [x](Plan.md) [Plan](x.md) https://x.org/Plan\n```\nPlan\n```\nthen Plan", "Plan"},
        {"https://x.org/Plan <https://x.org/Plan>", "<none>"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(found(text), expected) << text.toStdString();
    const QString late = QStringLiteral("---\nPlan\n---\n`Plan` [[Plan]] then Plan");
    EXPECT_EQ(Mentions::unlinkedMention("Plan", late)->start, late.size() - 4);
    EXPECT_EQ(Mentions::unlinkedMention("Q1", "Q1 report"), std::nullopt);
}

TEST(Mentions, LinksAndPaths)
{
    EXPECT_EQ(Mentions::linkingFirstMention("/n/Ann.md", "Met ann today", "/n/Note.md", true), QStringLiteral("Met [[Ann|ann]] today"));
    EXPECT_EQ(Mentions::linkingFirstMention("/n/Ann.md", "Met Ann today", "/n/Note.md", true), QStringLiteral("Met [[Ann]] today"));
    EXPECT_EQ(Mentions::linkingFirstMention("/n/Ann.md", "Met ann today", "/n/Note.md", false), QStringLiteral("Met [ann](Ann.md) today"));
    EXPECT_EQ(Mentions::linkingFirstMention("/n/a/Ann B.md", "Met ann b", "/n/Note.md", false), QStringLiteral("Met [ann b](<a/Ann B.md>)"));
    EXPECT_EQ(Mentions::linkingFirstMention("/n/Ann.md", "Met [[Ann]]", "/n/Note.md", true), std::nullopt);
    EXPECT_EQ(Mentions::markdown("/n/att/photo.PNG", "/n/Note.md"), "![photo.PNG](att/photo.PNG)");
    EXPECT_EQ(Mentions::markdown("/n/Q1 report.pdf", "/n/Note.md"), "[Q1 report.pdf](<Q1 report.pdf>)");
    EXPECT_EQ(Mentions::relativePath("/Users/ann/Notes", "/Users/ann/Docs/a.md"), "../Docs/a.md");
    EXPECT_EQ(Mentions::relativePath("/Users/ann/Notes", "/Volumes/X/a.md"), "../../../Volumes/X/a.md");
}

TEST(Mentions, CandidatePlaces)
{
    const QString home = QDir::homePath();
    EXPECT_EQ(Mentions::Candidate(home + "/a.txt", 0).place, "~");
    EXPECT_EQ(Mentions::Candidate(home + "/Work/a.txt", 0).place, "~/Work");
    EXPECT_EQ(Mentions::Candidate(home + "2/Work/a.txt", 0).place, home + "2/Work");
    EXPECT_EQ(Mentions::Candidate(home + "/Work/a.txt", 2).name, "a.txt");
}

TEST(Mentions, NearbyCandidates)
{
    QTemporaryDir root(QDir::homePath() + QStringLiteral("/near-XXXXXX"));
    ASSERT_TRUE(root.isValid());
    const QString v = root.path() + "/v";
    QDir().mkpath(v + "/.obsidian");
    writeFile(v + "/here/Note.md", "x");
    writeFile(v + "/here/A.md", "x");
    writeFile(v + "/here/.hidden", "x");
    writeFile(v + "/visited/B.md", "x");
    writeFile(v + "/deep/C.md", "x");
    writeFile(v + "/build/D.md", "x");
    writeFile(root.path() + "/recent/E.md", "x");
    const QList<Mentions::Candidate> candidates = QCoro::waitFor(
        Mentions::nearbyCandidates(v + "/here/Note.md", v + "/here", {v + "/visited"}, {root.path() + "/recent"}));
    QHash<QString, int> closeness;
    for (const auto& c : candidates) {
        EXPECT_FALSE(closeness.contains(c.url)) << c.url.toStdString();
        closeness.insert(c.url, c.closeness);
    }
    EXPECT_EQ(closeness.value(v + "/here/A.md", -1), 3);
    EXPECT_EQ(closeness.value(v + "/visited/B.md", -1), 1);
    EXPECT_EQ(closeness.value(root.path() + "/recent/E.md", -1), 0);
    EXPECT_EQ(closeness.value(v + "/deep/C.md", -1), 2);
    EXPECT_EQ(closeness.value(v + "/deep", -1), 2);
    for (const QString& absent : {v + "/here/Note.md", v + "/here/.hidden", v + "/build", v + "/build/D.md", v + "/.obsidian"})
        EXPECT_FALSE(closeness.contains(absent)) << absent.toStdString();
}

TEST(Mentions, References)
{
    QTemporaryDir root(QDir::homePath() + QStringLiteral("/refs-XXXXXX"));
    ASSERT_TRUE(root.isValid());
    const QString v = root.path() + "/v";
    QDir().mkpath(v + "/.obsidian");
    writeFile(v + "/Plan.md", "my own Plan");
    writeFile(v + "/Note 10.md", "- [ ] do [it](Plan.md)\n- [x] other\n- [x] done [p](<Plan.md>)\n");
    writeFile(v + "/Note 2.md", "see [[plan]]");
    writeFile(v + "/Mention.md", "the plan is fine");
    writeFile(v + "/Nothing.md", "planning only");
    writeFile(root.path() + "/Far.md", "the plan elsewhere");
    writeFile(root.path() + "/Far link.md", "[p](v/Plan.md) outside the vault, never searched");
    writeFile(v + "/doc.pdf", "%PDF");
    writeFile(v + "/Pdf note.md", "- [ ] read [doc](doc.pdf)\nthe doc here");
    const LocalComputer computer(root.path());

    const Mentions::References plan = QCoro::waitFor(Mentions::references(v + "/Plan.md"));
    EXPECT_EQ(plan.notes, (QStringList{v + "/Note 2.md", v + "/Note 10.md"}));
    ASSERT_EQ(plan.tasks.size(), 2);
    EXPECT_EQ(plan.tasks[0].line, 1);
    EXPECT_EQ(plan.tasks[1].line, 3);
    EXPECT_EQ(plan.unlinked, QStringList{v + "/Mention.md"});

    const Mentions::References pdf = QCoro::waitFor(Mentions::references(v + "/doc.pdf"));
    EXPECT_EQ(pdf.notes, QStringList{v + "/Pdf note.md"});
    EXPECT_EQ(pdf.tasks.size(), 1);
    EXPECT_TRUE(pdf.unlinked.isEmpty());

    CancelFlag cancel;
    cancel.cancel();
    EXPECT_EQ(QCoro::waitFor(Mentions::references(v + "/Plan.md", cancel)), Mentions::References{});

    // The vault is found off the main thread: while the file system does not
    // answer (every thread that waits on one held) the search has not begun,
    // and it answers in full once the disk does.
    HeldPool held(ThreadPools::Pool::fileSystemWaits);
    QCoro::Task<Mentions::References> waiting = Mentions::references(v + "/Plan.md");
    drainEvents(50);
    EXPECT_FALSE(waiting.isReady());
    held.release();
    EXPECT_EQ(QCoro::waitFor(waiting).notes, plan.notes);
}

} // namespace
