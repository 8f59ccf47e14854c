#include "services/folders/FolderSizes.h"

#include "EventLoop.h"
#include "TestEnvironment.h"
#include "TreeBuilder.h"
#include "platform/processes/ThreadPriority.h"
#include "platform/settings/UserDefaults.h"
#include "support/Clock.h"
#include "support/concurrency/CancelFlag.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QScopeGuard>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace {

// A measurement that blocks until the test opens its gate (or its stop is
// raised: it then measures nothing), and records what started.
class Gates {
public:
    FolderSizes::Measure measure()
    {
        return [this](const QString& url, const CancelFlag& stop) -> std::optional<qint64> {
            stop.onCancel([this] {
                std::unique_lock lock(m_mutex);
                m_changed.notify_all();
                // The cancelling thread lingers, so that a measurement the
                // cancel ended shows what it goes on with before the stop returns.
                if (m_lingerOnCancel)
                    m_changed.wait_for(lock, std::chrono::milliseconds(300), [&] { return m_started.size() > 2; });
            });
            std::unique_lock lock(m_mutex);
            m_started.append(url);
            m_changed.notify_all();
            m_changed.wait(lock, [&] { return m_open.contains(url) || stop.isCancelled(); });
            if (!m_open.contains(url)) {
                m_stopped.append(url);
                return std::nullopt;
            }
            return url.size();
        };
    }

    void open(const QString& url)
    {
        std::lock_guard lock(m_mutex);
        m_open.insert(url);
        m_changed.notify_all();
    }
    void openAll(const QStringList& urls)
    {
        for (const QString& url : urls)
            open(url);
    }
    QStringList started()
    {
        std::lock_guard lock(m_mutex);
        return m_started;
    }
    QStringList stopped()
    {
        std::lock_guard lock(m_mutex);
        return m_stopped;
    }
    void lingerOnCancel() { m_lingerOnCancel = true; }
    bool waitForStarted(qsizetype count)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(20), [&] { return m_started.size() >= count; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    QStringList m_started;
    QStringList m_stopped;
    QSet<QString> m_open;
    std::atomic<bool> m_lingerOnCancel = false;
};

class FolderSizesTest : public ::testing::Test {
protected:
    FolderSizesTest() : defaults(TestEnvironment::home() + QStringLiteral("/folder-sizes-defaults.json")) { defaults.removeAll(); }
    UserDefaults defaults;
    const QDateTime modified = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    const QString a = QStringLiteral("/a"), b = QStringLiteral("/bb"), c = QStringLiteral("/ccc");

    // Asks for a, b and c, in that order; true once the first two have started.
    bool requestThree(FolderSizes& sizes, Gates& gates) const
    {
        sizes.request(a, modified);
        sizes.request(b, modified);
        sizes.request(c, modified);
        return gates.waitForStarted(2);
    }
};

} // namespace

TEST_F(FolderSizesTest, TheUserDefaultTurnsRequestsOff)
{
    {
        FolderSizes sizes(defaults, [](const QString&, const CancelFlag&) { return std::optional<qint64>(1); });
        EXPECT_TRUE(sizes.isEnabled());
        int changed = 0;
        QObject::connect(&sizes, &FolderSizes::isEnabledChanged, [&] { ++changed; });
        sizes.setEnabled(false);
        sizes.setEnabled(false);
        EXPECT_EQ(changed, 1);
        EXPECT_EQ(defaults.boolean(FolderSizes::enabledKey), false);
    }
    FolderSizes sizes(defaults, [](const QString&, const CancelFlag&) { return std::optional<qint64>(1); });
    EXPECT_FALSE(sizes.isEnabled());
    sizes.request(QStringLiteral("/a"), modified);
    EXPECT_TRUE(sizes.waiting().isEmpty());
    EXPECT_EQ(sizes.running(), 0);
}

TEST_F(FolderSizesTest, RunsTwoAtATimeAndQueuesEachFolderOnce)
{
    Gates gates;
    FolderSizes sizes(defaults, gates.measure());
    ASSERT_TRUE(requestThree(sizes, gates));
    sizes.request(c, modified); // waiting already
    EXPECT_EQ(sizes.running(), 2);
    EXPECT_EQ(sizes.waiting(), QStringList{c});
    EXPECT_EQ(gates.started().size(), 2);

    gates.open(a);
    ASSERT_TRUE(waitUntil([&] { return sizes.sizes().contains(a); }, 20000));
    EXPECT_EQ(sizes.sizes().value(a), 2);
    ASSERT_TRUE(gates.waitForStarted(3));
    EXPECT_EQ(gates.started().last(), c);
    EXPECT_TRUE(sizes.waiting().isEmpty());

    gates.openAll({b, c});
    ASSERT_TRUE(waitUntil([&] { return sizes.running() == 0; }, 20000));
    EXPECT_EQ(sizes.sizes().size(), 3);

    // Fresh: not measured again until the folder is modified after its measurement.
    sizes.request(a, modified);
    EXPECT_TRUE(sizes.waiting().isEmpty());
    EXPECT_EQ(sizes.running(), 0);
    sizes.request(a, sizes.measuredAt().value(a).addSecs(1));
    ASSERT_TRUE(gates.waitForStarted(4));
    ASSERT_TRUE(waitUntil([&] { return sizes.running() == 0; }, 20000));
}

// A task that ends one folder goes on with the next waiting one without a
// turn of the main thread (which may be painting), and the sizes it hands
// over are queued calls on the object, which a window takes before it paints.
TEST_F(FolderSizesTest, ATaskGoesOnWithTheNextFolderAndItsSizesWaitAsCallsOnTheObject)
{
    Gates gates;
    FolderSizes sizes(defaults, gates.measure());
    ASSERT_TRUE(requestThree(sizes, gates));

    gates.open(a); // no event is handled from here on until the sizes are taken
    ASSERT_TRUE(gates.waitForStarted(3));
    EXPECT_EQ(gates.started().last(), c);
    EXPECT_TRUE(sizes.waiting().isEmpty());
    EXPECT_TRUE(sizes.sizes().isEmpty());

    gates.open(c);
    // The measured sizes arrive as the object's own queued calls.
    for (int i = 0; i < 2000 && sizes.sizes().size() < 2; ++i) {
        QCoreApplication::sendPostedEvents(&sizes, QEvent::MetaCall);
        QThread::msleep(5);
    }
    EXPECT_EQ(sizes.sizes().value(a), 2);
    EXPECT_EQ(sizes.sizes().value(c), 4);
    EXPECT_FALSE(sizes.sizes().contains(b));

    gates.open(b);
    ASSERT_TRUE(waitUntil([&] { return sizes.running() == 0; }, 20000));
    EXPECT_EQ(sizes.sizes().value(b), 3);
}

// Tasks that found nothing more to measure give up their places by
// themselves: a folder asked for while the main thread handles no event (it
// is making or painting its window) starts at once, and its size can be
// taken before the window paints.
TEST_F(FolderSizesTest, AFolderAskedForAfterTheTasksEndedStartsWithoutATurnOfTheMainThread)
{
    Gates gates;
    FolderSizes sizes(defaults, gates.measure());
    sizes.request(a, modified);
    sizes.request(b, modified);
    ASSERT_TRUE(gates.waitForStarted(2));
    gates.openAll({a, b, c});
    // No event is handled from here on until the sizes are taken. Meanwhile
    // both tasks find nothing waiting and end.
    QThread::msleep(50);
    sizes.request(c, modified);
    ASSERT_TRUE(gates.waitForStarted(3));
    for (int i = 0; i < 2000 && sizes.sizes().size() < 3; ++i) {
        QCoreApplication::sendPostedEvents(&sizes, QEvent::MetaCall);
        QThread::msleep(5);
    }
    EXPECT_EQ(sizes.sizes().value(c), 4);
    ASSERT_TRUE(waitUntil([&] { return sizes.running() == 0; }, 20000));
    EXPECT_EQ(sizes.sizes().size(), 3);
}

// Two measurements at a time on each volume: a share that stops answering
// holds its own folders, and a local folder asked for meanwhile is measured.
TEST_F(FolderSizesTest, AVolumeThatHoldsItsMeasurementsHoldsOnlyItsOwnFolders)
{
    Gates gates;
    const auto volumeOf = [](const QString& url) {
        return url.startsWith(QLatin1String("/share/")) ? QStringLiteral("/share") : QStringLiteral("/");
    };
    FolderSizes sizes(defaults, gates.measure(), volumeOf);
    const QString first = QStringLiteral("/share/a"), second = QStringLiteral("/share/b"),
                  third = QStringLiteral("/share/c"), local = QStringLiteral("/home/x"), later = QStringLiteral("/home/yy");
    for (const QString& url : {first, second, third, local})
        sizes.request(url, modified);
    ASSERT_TRUE(gates.waitForStarted(3));
    const QStringList started = gates.started();
    EXPECT_EQ(QSet<QString>(started.cbegin(), started.cend()), (QSet<QString>{first, second, local}));
    EXPECT_EQ(sizes.waiting(), QStringList{third});

    // The local volume keeps measuring, one folder after the other, while the share's two wait.
    gates.openAll({local, later});
    ASSERT_TRUE(waitUntil([&] { return sizes.sizes().contains(local); }, 20000));
    sizes.request(later, modified);
    ASSERT_TRUE(waitUntil([&] { return sizes.sizes().contains(later); }, 20000));
    EXPECT_EQ(sizes.waiting(), QStringList{third});

    // Once the share answers, its waiting folder takes the place that came free.
    gates.open(first);
    ASSERT_TRUE(gates.waitForStarted(5));
    EXPECT_EQ(gates.started().last(), third);
    gates.openAll({second, third});
    ASSERT_TRUE(waitUntil([&] { return sizes.running() == 0; }, 20000));
    EXPECT_EQ(sizes.sizes().size(), 5);
}

// Quitting stops the measurements: the running ones see their flag, the
// waiting ones are dropped, nothing more is stored and requests are ignored.
TEST_F(FolderSizesTest, StoppingTellsRunningMeasurementsToStopAndDropsTheRest)
{
    Gates gates;
    // A measurement the stop ends at once must find the waiting folder gone.
    gates.lingerOnCancel();
    FolderSizes sizes(defaults, gates.measure());
    ASSERT_TRUE(requestThree(sizes, gates));
    int changed = 0;
    QObject::connect(&sizes, &FolderSizes::sizesChanged, [&] { ++changed; });
    sizes.stop();
    EXPECT_TRUE(sizes.isStopped());
    EXPECT_TRUE(sizes.waiting().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return sizes.running() == 0; }, 20000));
    const QStringList stopped = gates.stopped();
    EXPECT_EQ(QSet<QString>(stopped.cbegin(), stopped.cend()), (QSet<QString>{a, b}));
    EXPECT_FALSE(gates.started().contains(c));
    sizes.request(QStringLiteral("/d"), modified);
    EXPECT_TRUE(sizes.waiting().isEmpty());
    EXPECT_EQ(sizes.running(), 0);
    EXPECT_TRUE(sizes.sizes().isEmpty());
    EXPECT_EQ(changed, 0);
}

// Going away, the object waits for the folders being measured, and its tasks
// do not go on with the waiting ones.
TEST_F(FolderSizesTest, GoingAwayWaitsOnlyForTheFoldersBeingMeasured)
{
    Gates gates;
    std::thread opener;
    {
        FolderSizes sizes(defaults, gates.measure());
        ASSERT_TRUE(requestThree(sizes, gates));
        opener = std::thread([&] {
            // The measured folders open once the object is going away: its
            // destructor has let the waiting folder go and stopped them (the
            // gates, not the object, are asked: it may be gone by then).
            QDeadlineTimer limit(20'000);
            while (gates.stopped().size() < 2 && !limit.hasExpired())
                QThread::msleep(1);
            gates.openAll({a, b});
            QThread::msleep(500);
            gates.open(c);
        });
    }
    opener.join();
    EXPECT_FALSE(gates.started().contains(c));
}

TEST_F(FolderSizesTest, ForgetWithdrawsOnlyWaitingRequestsAndTurningOffKeepsTheQueue)
{
    Gates gates;
    FolderSizes sizes(defaults, gates.measure());
    const QString a = QStringLiteral("/a"), b = QStringLiteral("/b"), c = QStringLiteral("/c"), d = QStringLiteral("/d");
    sizes.request(a, modified);
    sizes.request(b, modified);
    sizes.request(c, modified);
    sizes.request(d, modified);
    ASSERT_TRUE(gates.waitForStarted(2));
    sizes.forget(c); // waiting: withdrawn
    sizes.forget(a); // running: completes anyway
    sizes.setEnabled(false);
    sizes.request(QStringLiteral("/e"), modified); // ignored
    EXPECT_EQ(sizes.waiting(), QStringList{d});

    gates.openAll({a, b, d});
    ASSERT_TRUE(waitUntil([&] { return sizes.running() == 0 && sizes.waiting().isEmpty(); }, 20000));
    EXPECT_EQ(QSet<QString>(sizes.sizes().keyBegin(), sizes.sizes().keyEnd()), (QSet<QString>{a, b, d}));
    EXPECT_FALSE(gates.started().contains(c));
}

TEST_F(FolderSizesTest, TheNewestFiveThousandSizesAreKept)
{
    QDateTime clock = modified;
    Clock::setNowForTesting([&] {
        clock = clock.addSecs(1);
        return clock;
    });
    const auto restore = qScopeGuard([] { Clock::setNowForTesting({}); });
    FolderSizes sizes(defaults, [](const QString&, const CancelFlag&) { return std::optional<qint64>(7); });
    for (int i = 0; i < FolderSizes::limit; ++i)
        sizes.request(QStringLiteral("/f%1").arg(i), modified);
    ASSERT_TRUE(waitUntil([&] { return sizes.sizes().size() == FolderSizes::limit; }, 20000));
    const QDateTime newestBefore = clock;

    sizes.request(QStringLiteral("/last"), modified);
    ASSERT_TRUE(waitUntil([&] { return sizes.running() == 0 && sizes.sizes().size() < FolderSizes::limit; }, 20000));
    EXPECT_EQ(sizes.sizes().size(), 3750);
    EXPECT_EQ(sizes.measuredAt().size(), 3750);
    EXPECT_TRUE(sizes.sizes().contains(QStringLiteral("/last")));
    for (auto it = sizes.measuredAt().cbegin(); it != sizes.measuredAt().cend(); ++it)
        ASSERT_GT(it.value(), newestBefore.addSecs(-3750)) << it.key().toStdString();
}

TEST_F(FolderSizesTest, RealFoldersAreMeasuredAndUnreadableOnesStayUnknown)
{
    TempTree tree(QStringLiteral("folder/a.txt = some text\n"));
    FolderSizes sizes(defaults);
    int changed = 0;
    QObject::connect(&sizes, &FolderSizes::sizesChanged, [&] { ++changed; });
    const QString folder = tree.path(QStringLiteral("folder"));
    const QString missing = tree.path(QStringLiteral("missing"));
    sizes.request(folder, modified);
    sizes.request(missing, modified);
    ASSERT_TRUE(waitUntil([&] { return sizes.running() == 0 && sizes.waiting().isEmpty(); }, 20000));
    EXPECT_EQ(sizes.sizes().value(folder, -1), FolderSizes::measure(folder));
    EXPECT_FALSE(sizes.sizes().contains(missing));
    EXPECT_FALSE(sizes.measuredAt().contains(missing));
    EXPECT_EQ(FolderSizes::measure(missing), 0);
    EXPECT_EQ(changed, 1);

    // Writing an equal table notifies nobody.
    sizes.setSizes(sizes.sizes());
    EXPECT_EQ(changed, 1);
}

TEST_F(FolderSizesTest, AFailureIsRememberedUntilTheFolderChangesAndPoolThreadsRunLow)
{
    std::atomic<int> calls{0};
    std::atomic<int> niceness{-100};
    FolderSizes sizes(defaults, [&](const QString&, const CancelFlag&) -> std::optional<qint64> {
        niceness = ::getpriority(PRIO_PROCESS, id_t(::gettid()));
        ++calls;
        return std::nullopt;
    });
    const auto settled = [&] { return waitUntil([&] { return sizes.running() == 0 && sizes.waiting().isEmpty(); }, 20000); };
    const QString folder = QStringLiteral("/unmeasurable");
    sizes.request(folder, modified);
    ASSERT_TRUE(settled());
    EXPECT_EQ(calls.load(), 1);
    EXPECT_GE(niceness.load(), ThreadPriority::backgroundNice);

    sizes.request(folder, modified);
    ASSERT_TRUE(settled());
    EXPECT_EQ(calls.load(), 1);
    EXPECT_TRUE(sizes.sizes().isEmpty());

    sizes.request(folder, modified.addSecs(1));
    ASSERT_TRUE(settled());
    EXPECT_EQ(calls.load(), 2);
}
