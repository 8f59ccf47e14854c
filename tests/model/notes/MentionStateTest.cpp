#include "model/notes/MentionState.h"

#include "EventLoop.h"
#include "ManualDelay.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QDir>
#include <QFuture>
#include <QPromise>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Candidate = Mentions::Candidate;
using Mode = MentionState::Mode;

QCoro::Task<QList<Candidate>> readyCandidates(QList<Candidate> candidates)
{
    co_return candidates;
}

QStringList candidateNames(const QList<Candidate>& candidates)
{
    QStringList out;
    for (const Candidate& candidate : candidates)
        out.append(candidate.name);
    return out;
}

class MentionStateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        state.setSearch([this](QString query) {
            searches.append(query);
            return readyCandidates(far);
        });
    }
    void open(const QString& query, qsizetype at = 0, Mode mode = Mode::file, std::optional<QString> note = {})
    {
        state.update(at, query, QPointF(), mode, note);
        drainEvents(0);
    }
    // Runs the pending farther search as if its pause were over.
    void searchNow()
    {
        for (auto* delay : delays.made()) {
            if (delay->isPending())
                delay->fire();
        }
        drainEvents(0);
    }

    // While set, the nearby files come only when releaseNearby() gives them.
    bool holdNearby = false;
    std::shared_ptr<QPromise<void>> pendingNearby;
    void releaseNearby() { std::exchange(pendingNearby, {})->finish(); }

    ManualDelays delays;
    QString d = QStringLiteral("/v");
    QList<Candidate> nearby;
    QList<Candidate> far;
    QStringList searches;
    int loads = 0;
    MentionState state{[this]() -> QCoro::Task<QList<Candidate>> {
        ++loads;
        if (holdNearby) {
            pendingNearby = std::make_shared<QPromise<void>>();
            QFuture<void> future = pendingNearby->future();
            pendingNearby->start();
            co_await future;
        }
        co_return nearby;
    }};
};

TEST_F(MentionStateTest, EmptyQueryOffersTheNearestEightWithoutASearch)
{
    for (int i = 0; i < 10; ++i)
        nearby.append(Candidate(d + QStringLiteral("/f%1.txt").arg(i), i % 3));
    open(QString());
    EXPECT_TRUE(state.isActive());
    EXPECT_EQ(candidateNames(state.results()),
              QStringList({"f2.txt", "f5.txt", "f8.txt", "f1.txt", "f4.txt", "f7.txt", "f0.txt", "f3.txt"}));
    open(QStringLiteral("f"));
    searchNow();
    EXPECT_TRUE(searches.isEmpty()); // one character: nearby only
    EXPECT_EQ(loads, 1);
}

TEST_F(MentionStateTest, RanksNearbyAndFartherFilesOnceEach)
{
    nearby = {Candidate(d + "/Plan.md", 1), Candidate(d + "/Notes/Other.md", 3)};
    far = {Candidate(d + "/Plan.md", 0), Candidate("/elsewhere/Plane.md", 0), Candidate("/x/planets/readme.md", 0)};
    open(QStringLiteral("pl"));
    EXPECT_EQ(candidateNames(state.results()), QStringList({"Plan.md"}));
    searchNow();
    EXPECT_EQ(searches, QStringList({"pl"}));
    // Plan.md once, with its nearby closeness; a place match comes after the name matches.
    EXPECT_EQ(candidateNames(state.results()), QStringList({"Plan.md", "Plane.md", "readme.md"}));
    EXPECT_EQ(state.results()[0].closeness, 1);
}

TEST_F(MentionStateTest, FasterTypingSearchesOnceAndDropsAbandonedResults)
{
    far = {Candidate("/elsewhere/Plan.md", 0)};
    open(QStringLiteral("pl"));
    open(QStringLiteral("pla"));
    open(QStringLiteral("plan"));
    searchNow();
    EXPECT_EQ(searches, QStringList({"plan"}));
    EXPECT_EQ(candidateNames(state.results()), QStringList({"Plan.md"}));
    // Closing the picker cancels the search still waiting for its pause.
    open(QStringLiteral("xyz"));
    state.deactivate();
    searchNow();
    EXPECT_EQ(searches, QStringList({"plan"}));
}

TEST_F(MentionStateTest, SearchesUntilTheNearbyFilesAndTheQuerysOwnSearchAnswered)
{
    holdNearby = true;
    nearby = {Candidate(d + "/note001.md", 1), Candidate(d + "/other.md", 1)};
    far = {Candidate("/elsewhere/note002.md", 0)};
    open(QStringLiteral("note00"));
    EXPECT_TRUE(state.results().isEmpty());
    EXPECT_TRUE(state.isSearching()); // the nearby files are still loading
    releaseNearby();
    ASSERT_TRUE(waitUntil([&] { return !state.results().isEmpty(); }));
    EXPECT_EQ(candidateNames(state.results()), QStringList({"note001.md"}));
    EXPECT_TRUE(state.isSearching()); // the farther search waits for its pause
    searchNow();
    EXPECT_EQ(candidateNames(state.results()), QStringList({"note001.md", "note002.md"}));
    EXPECT_FALSE(state.isSearching());

    // A query that matches nothing searches until its own search answered.
    open(QStringLiteral("zz"));
    open(QStringLiteral("zzz"));
    EXPECT_TRUE(state.results().isEmpty());
    EXPECT_TRUE(state.isSearching());
    searchNow();
    EXPECT_FALSE(state.isSearching());
    EXPECT_TRUE(state.results().isEmpty());
    // One character starts no search: nothing to wait for.
    open(QStringLiteral("q"));
    EXPECT_FALSE(state.isSearching());
    // Closing the picker ends a search still waiting.
    open(QStringLiteral("qq"));
    EXPECT_TRUE(state.isSearching());
    state.deactivate();
    EXPECT_FALSE(state.isSearching());
}

TEST_F(MentionStateTest, DismissalHoldsForItsTriggerOnly)
{
    nearby = {Candidate(d + "/a.md", 1), Candidate(d + "/b.md", 1), Candidate(d + "/c.md", 1)};
    open(QString(), 4);
    state.move(-1);
    EXPECT_EQ(state.highlighted(), 2); // up from the first row wraps to the last
    state.move(1);
    EXPECT_EQ(state.highlighted(), 0);
    state.dismiss();
    open(QStringLiteral("b"), 4);
    EXPECT_FALSE(state.isActive());
    open(QString(), 9);
    EXPECT_TRUE(state.isActive());
    state.deactivate();
    open(QString(), 9);
    EXPECT_TRUE(state.isActive());
    // Switching to the other picker puts the highlight on the first row.
    state.move(1);
    open(QString(), 9, Mode::wiki, d + "/note.md");
    EXPECT_EQ(state.highlighted(), 0);
    // Nothing matches: no selection.
    open(QStringLiteral("zzzz"), 9);
    EXPECT_TRUE(state.results().isEmpty());
    EXPECT_FALSE(state.selected());
    state.move(1);
    EXPECT_EQ(state.highlighted(), 0);
}

TEST_F(MentionStateTest, WikiModeOffersNotesAndPicturesOfTheVault)
{
    QTemporaryDir root;
    const QString vault = root.path() + "/Vault";
    ASSERT_TRUE(QDir().mkpath(vault + "/.obsidian"));
    ASSERT_TRUE(QDir().mkpath(vault + "/sub"));
    nearby = {Candidate(vault + "/sub/Idea.md", 2), Candidate(vault + "/photo.PNG", 2), Candidate(vault + "/data.csv", 2),
              Candidate(root.path() + "/Outside.md", 2), Candidate(vault + "2/Sibling.md", 2)};
    open(QString(), 0, Mode::wiki, vault + "/sub/Today.md");
    // The note's own folder bounds the offer while its vault is found on the pool.
    EXPECT_TRUE(state.isSearching());
    EXPECT_EQ(candidateNames(state.results()), QStringList({"Idea.md"}));
    ASSERT_TRUE(waitUntil([&] { return !state.isSearching(); }));
    EXPECT_EQ(candidateNames(state.results()), QStringList({"Idea.md", "photo.PNG"}));
    open(QString(), 0, Mode::file);
    EXPECT_EQ(state.results().size(), 5);
}

} // namespace
