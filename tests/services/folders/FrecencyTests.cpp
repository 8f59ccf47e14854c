#include "services/folders/Frecency.h"

#include "platform/settings/AppPaths.h"
#include "support/Clock.h"

#include "EventLoop.h"
#include "ManualDelay.h"

#include "TreeBuilder.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

constexpr double referenceDate = 978307200.0;

double since2001(const QDateTime& time)
{
    return double(time.toMSecsSinceEpoch()) / 1000.0 - referenceDate;
}

class FrecencyTest : public testing::Test {
protected:
    void SetUp() override { Clock::setNowForTesting([this] { return m_now; }); }
    void TearDown() override { Clock::setNowForTesting({}); }

    QString file() const { return m_dir.filePath(QStringLiteral("Tollin/frecency.json")); }

    std::unique_ptr<Frecency> make() { return std::make_unique<Frecency>(file()); }

    // The ranking once the existence test has answered.
    static QList<Frecency::Ranked> answered(Frecency& frecency)
    {
        // A test begun before the disk changed answers first.
        EXPECT_TRUE(waitUntil([&] { return !frecency.isTesting(); }));
        frecency.ranked();
        EXPECT_TRUE(waitUntil([&] { return !frecency.isTesting(); }));
        return frecency.ranked();
    }

    void writeFile(const QByteArray& contents)
    {
        QDir().mkpath(m_dir.filePath(QStringLiteral("Tollin")));
        QFile f(file());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contents);
    }

    // Writes a table of (path, count, seconds before now).
    void writeTable(const QList<std::tuple<QString, double, double>>& records)
    {
        QJsonObject object;
        for (const auto& [path, count, age] : records)
            object.insert(path, QJsonObject{{"count", count}, {"lastVisit", since2001(m_now) - age}});
        writeFile(QJsonDocument(object).toJson());
    }

    QJsonObject stored() const
    {
        QFile f(file());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(f.readAll()).object();
    }

    QStringList asideFiles() const
    {
        return QDir(m_dir.filePath(QStringLiteral("Tollin")))
            .entryList({QStringLiteral("frecency.json.corrupt-*")}, QDir::Files);
    }

    QTemporaryDir m_dir;
    TempTree m_tree{QStringLiteral("a/\nb/\nc/\nd/\nfile.txt\n")};
    QDateTime m_now = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
};

TEST_F(FrecencyTest, VisitsCountUnderOneKeyAndAreStoredInTheFileForm)
{
    auto frecency = make();
    frecency->visit(m_tree.path("a"));
    frecency->flush();
    QJsonObject record = stored().value(m_tree.path("a")).toObject();
    EXPECT_EQ(record.value("count").toDouble(), 1.0);
    EXPECT_EQ(record.value("lastVisit").toDouble(), since2001(m_now));

    // A trailing slash and a ".." that resolves to the same folder share the record.
    m_now = m_now.addSecs(60);
    frecency->visit(m_tree.path("a") + u'/');
    frecency->visit(m_tree.path("b/../a"));
    frecency->flush();
    const QJsonObject object = stored();
    EXPECT_EQ(object.size(), 1);
    record = object.value(m_tree.path("a")).toObject();
    EXPECT_EQ(record.value("count").toDouble(), 3.0);
    EXPECT_EQ(record.value("lastVisit").toDouble(), since2001(m_now));

    // Compact, with escaped slashes, and read back by a new table.
    QFile f(file());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray raw = f.readAll();
    EXPECT_FALSE(raw.contains('\n'));
    EXPECT_TRUE(raw.contains(QByteArray("\\/")));
    EXPECT_FALSE(raw.contains(QByteArray("\"/")));
    auto reread = make();
    ASSERT_EQ(answered(*reread).size(), 1);
    EXPECT_EQ(answered(*reread).first(), (Frecency::Ranked{m_tree.path("a"), 3.0 * 4.0}));
}

TEST_F(FrecencyTest, AgeingStartsAboveTwoThousand)
{
    // Exactly 2000.0 after the visit: no ageing.
    writeTable({{m_tree.path("a"), 1998.0, 0}, {m_tree.path("b"), 1.0, 0}});
    {
        auto frecency = make();
        frecency->visit(m_tree.path("c"));
        frecency->flush();
        const QJsonObject object = stored();
        EXPECT_EQ(object.size(), 3);
        EXPECT_EQ(object.value(m_tree.path("a")).toObject().value("count").toDouble(), 1998.0);
    }

    // 2000.5: every count × 0.9, records below 1.0 dropped (the new visit too); lastVisit untouched.
    writeTable({{m_tree.path("a"), 1996.5, 0}, {m_tree.path("b"), 1.0, 0}, {m_tree.path("d"), 2.0, 7200}});
    auto frecency = make();
    m_now = m_now.addSecs(10);
    frecency->visit(m_tree.path("c"));
    frecency->flush();
    const QJsonObject object = stored();
    EXPECT_EQ(object.keys(), (QStringList{m_tree.path("a"), m_tree.path("d")}));
    EXPECT_DOUBLE_EQ(object.value(m_tree.path("a")).toObject().value("count").toDouble(), 1996.5 * 0.9);
    EXPECT_DOUBLE_EQ(object.value(m_tree.path("d")).toObject().value("count").toDouble(), 1.8);
    EXPECT_EQ(object.value(m_tree.path("d")).toObject().value("lastVisit").toDouble(),
              since2001(m_now) - 10 - 7200);
}

TEST_F(FrecencyTest, RankingWeighsByAgeAndSkipsMissingPaths)
{
    const QString gone = m_tree.root() + QStringLiteral("/gone");
    writeTable({
        {m_tree.path("a"), 1.0, 3600},         // 2.0
        {m_tree.path("b"), 1.0, 86400},        // 0.5
        {m_tree.path("c"), 1.0, 604800},       // 0.25
        {m_tree.path("d"), 1.0, -100},         // future: 4.0
        {m_tree.path("file.txt"), 1.0, 3599},  // a file counts as existing: 4.0
        {gone, 50.0, 0},
    });
    auto frecency = make();
    QList<Frecency::Ranked> ranked = answered(*frecency);
    ASSERT_EQ(ranked.size(), 5);
    EXPECT_EQ(ranked[0].score, 4.0);
    EXPECT_EQ(ranked[1].score, 4.0);
    EXPECT_EQ(ranked[2], (Frecency::Ranked{m_tree.path("a"), 2.0}));
    EXPECT_EQ(ranked[3], (Frecency::Ranked{m_tree.path("b"), 0.5}));
    EXPECT_EQ(ranked[4], (Frecency::Ranked{m_tree.path("c"), 0.25}));

    // The missing folder keeps its record and is ranked again once it reappears.
    ASSERT_TRUE(QDir().mkdir(gone));
    ranked = answered(*frecency);
    ASSERT_EQ(ranked.size(), 6);
    EXPECT_EQ(ranked[0], (Frecency::Ranked{gone, 200.0}));
}

// The main thread never waits on the disk for the ranking: the first call
// answers with what is known (nothing yet) and tests on the pool; the answer
// tells its listeners, who read it without testing again, and a later call
// holds it.
TEST_F(FrecencyTest, TheRankingComesFromTheAnswersOfATestOffTheMainThread)
{
    writeTable({{m_tree.path("a"), 1.0, 0}, {m_tree.root() + QStringLiteral("/gone"), 1.0, 0}});
    auto frecency = make();
    QSignalSpy changes(frecency.get(), &Frecency::rankingChanged);
    QList<Frecency::Ranked> heard;
    bool testingWhenHeard = true;
    QObject::connect(frecency.get(), &Frecency::rankingChanged, frecency.get(), [&] {
        heard = frecency->ranked();
        testingWhenHeard = frecency->isTesting();
    });
    EXPECT_TRUE(frecency->ranked().isEmpty());
    EXPECT_TRUE(frecency->isTesting());
    ASSERT_TRUE(waitUntil([&] { return changes.count() == 1; }));
    EXPECT_EQ(heard, (QList<Frecency::Ranked>{{m_tree.path("a"), 4.0}}));
    EXPECT_FALSE(testingWhenHeard);
    EXPECT_EQ(frecency->ranked(), (QList<Frecency::Ranked>{{m_tree.path("a"), 4.0}}));
    // The same answers again change nothing.
    ASSERT_TRUE(waitUntil([&] { return !frecency->isTesting(); }));
    drainEvents();
    EXPECT_EQ(changes.count(), 1);
}

TEST_F(FrecencyTest, RecentVisitsOutrankOldFrequentOnes)
{
    writeTable({{m_tree.path("a"), 40.0, 30 * 86400.0}, {m_tree.path("b"), 10.0, 2 * 86400.0},
                {m_tree.path("c"), 3.0, 1800}});
    const auto ranked = answered(*make());
    ASSERT_EQ(ranked.size(), 3);
    EXPECT_EQ(ranked[0], (Frecency::Ranked{m_tree.path("c"), 12.0}));
    EXPECT_EQ(ranked[1], (Frecency::Ranked{m_tree.path("a"), 10.0}));
    EXPECT_EQ(ranked[2], (Frecency::Ranked{m_tree.path("b"), 5.0}));
}

TEST_F(FrecencyTest, ABurstOfVisitsWritesOnceAfterTheQuietPeriod)
{
    ManualDelays delays;
    auto frecency = make();
    ASSERT_EQ(delays.made().size(), 1);
    ManualDelays::ManualDelay& save = *delays.made().first();
    QSignalSpy saves(frecency.get(), &Frecency::saved);
    for (int i = 0; i < 10; ++i)
        frecency->visit(m_tree.path("a"));
    EXPECT_EQ(save.starts(), 10); // each visit restarts the one pending save
    EXPECT_EQ(save.delay(), Frecency::saveDelay);
    EXPECT_EQ(save.delay(), std::chrono::seconds(2));
    EXPECT_FALSE(QFile::exists(file()));

    save.fire(); // the quiet period has passed: the file is written off the main thread
    ASSERT_TRUE(saves.wait(5000));
    QCoreApplication::processEvents();
    EXPECT_EQ(saves.size(), 1);
    EXPECT_EQ(stored().value(m_tree.path("a")).toObject().value("count").toDouble(), 10.0);

    // Nothing pending: flushing writes nothing.
    frecency->flush();
    EXPECT_EQ(saves.size(), 1);
}

TEST_F(FrecencyTest, TheSharedTablesPendingSaveIsFlushedAtQuit)
{
    ManualDelays delays; // the quiet period never ends on its own
    Frecency& frecency = Frecency::shared();
    EXPECT_EQ(frecency.fileURL(), AppPaths::dataFile(QStringLiteral("frecency.json")));
    frecency.visit(m_tree.path("b"));
    EXPECT_FALSE(QFile::exists(frecency.fileURL())); // the quiet period has not passed
    QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection);
    QFile f(frecency.fileURL());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QJsonDocument::fromJson(f.readAll()).object().contains(m_tree.path("b")));
}

TEST_F(FrecencyTest, AnUnusableFileIsSetAsideAndTheTableStartsEmpty)
{
    const QList<QByteArray> bad = {
        "[1, 2]",
        "{\"\\/x\": {\"count\": 1}}",
        "{\"\\/x\": {\"count\": \"1\", \"lastVisit\": 1}}",
        "{\"\\/x\": 3}",
        "{not json",
        "",
    };
    for (const QByteArray& contents : bad) {
        SCOPED_TRACE(contents.toStdString());
        QDir(m_dir.filePath(QStringLiteral("Tollin"))).removeRecursively();
        writeFile(contents);
        auto frecency = make();
        EXPECT_TRUE(answered(*frecency).isEmpty());
        EXPECT_FALSE(QFile::exists(file()));
        ASSERT_EQ(asideFiles().size(), 1);
        frecency->visit(m_tree.path("a"));
        frecency->flush();
        EXPECT_EQ(stored().size(), 1);
        EXPECT_EQ(asideFiles().size(), 1);
    }

    // Members other than the two are ignored; both slash forms read.
    QDir(m_dir.filePath(QStringLiteral("Tollin"))).removeRecursively();
    const QByteArray escaped = m_tree.path("a").toUtf8().replace("/", "\\/");
    writeFile("{\"" + escaped + "\": {\"count\": 2, \"lastVisit\": 1e9, \"extra\": true}, \"" +
              m_tree.path("b").toUtf8() + "\": {\"count\": 1, \"lastVisit\": 1e9}}");
    EXPECT_EQ(answered(*make()).size(), 2);
    EXPECT_TRUE(asideFiles().isEmpty());
}

} // namespace

namespace {

// The ranking's existence test answers as access(F_OK) does, whether it lists
// a folder of siblings, tests paths one by one, or spreads the work over threads.
TEST_F(FrecencyTest, ExistenceFollowsLinksAndAcceptsFiles)
{
    m_tree.add(QStringLiteral("g/sub1/\ng/sub2/\ng/file.txt\ng/toSub -> sub1\ng/dangling -> nowhere\n"
                              "g/toFile -> file.txt\nbig/\n"));
    for (int i = 0; i < 1100; i += 2)
        QDir().mkdir(m_tree.path(QStringLiteral("big/f%1").arg(i)));

    QList<std::tuple<QString, double, double>> records;
    const QStringList inGroup = {"sub1", "sub2", "file.txt", "toSub", "dangling", "toFile", "gone1", "gone2"};
    for (const QString& name : inGroup)
        records.append({m_tree.path("g/" + name), 1.0, 0});
    for (int i = 0; i < 4; ++i)
        records.append({m_tree.root() + QStringLiteral("/missing/x%1").arg(i), 1.0, 0});
    records.append({m_tree.path("g/sub1/../sub2"), 1.0, 0}); // hand-edited keys are tested as written
    records.append({QStringLiteral("/"), 1.0, 0});
    writeTable(records);

    QStringList expected = {m_tree.path("g/sub1"), m_tree.path("g/sub2"), m_tree.path("g/file.txt"),
                            m_tree.path("g/toSub"), m_tree.path("g/toFile"), m_tree.path("g/sub1/../sub2"),
                            QStringLiteral("/")};
    QStringList found;
    for (const Frecency::Ranked& r : answered(*make()))
        found.append(r.url);
    found.sort();
    expected.sort();
    EXPECT_EQ(found, expected);

    // A table large enough to be tested on the thread pool.
    records.clear();
    for (int i = 0; i < 1100; ++i)
        records.append({m_tree.path(QStringLiteral("big/f%1").arg(i)), 1.0, 0});
    for (int i = 0; i < 300; ++i)
        records.append({m_tree.root() + QStringLiteral("/elsewhere-%1/x").arg(i), 1.0, 0});
    writeTable(records);
    const auto ranked = answered(*make());
    EXPECT_EQ(ranked.size(), 550);
    for (const Frecency::Ranked& r : ranked)
        EXPECT_EQ(::access(QFile::encodeName(r.url).constData(), F_OK), 0) << r.url.toStdString();
}

} // namespace
