// The breakdown of the root file system's space: the folders measured, their
// names, measuring three at a time, the stored measurement and its format.
#include "model/space/SpaceBreakdown.h"

#include "model/pane/PaneState.h"
#include "model/window/TabState.h"
#include "model/window/WindowState.h"
#include "platform/settings/UserDefaults.h"

#include "EventLoop.h"

#include <QDir>
#include <QSemaphore>
#include <atomic>
#include <gtest/gtest.h>

namespace {

class SpaceBreakdownTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        home = QDir::homePath();
        for (const QString& name : {QStringLiteral("Documents"), QStringLiteral("Music"), QStringLiteral("Applications"),
                                    QStringLiteral("Empty"), QStringLiteral(".hidden"), QStringLiteral(".cache")})
            ASSERT_TRUE(QDir().mkpath(home + u'/' + name));
        SpaceBreakdown::stored().set(std::nullopt);
    }
    void TearDown() override
    {
        for (const QString& name : {QStringLiteral("Documents"), QStringLiteral("Music"), QStringLiteral("Applications"),
                                    QStringLiteral("Empty"), QStringLiteral(".hidden"), QStringLiteral(".cache")})
            QDir(home + u'/' + name).removeRecursively();
        SpaceBreakdown::stored().set(std::nullopt);
    }
    std::shared_ptr<PaneState> pane() { return window.activeTab()->activePane(); }

    QString home;
    WindowState window{QDir::homePath()};
    Drive startup{QStringLiteral("/"), QStringLiteral("Root"), 1000, 400, QStringLiteral("ext4"), true, false, false};
};

// A measure that reports sizes by folder name (Documents 300, Music 300,
// Applications 50, everything else 0).
qint64 breakdownSize(const QString& url)
{
    if (url.endsWith(QStringLiteral("/Documents")) || url.endsWith(QStringLiteral("/Music")))
        return 300;
    if (url.endsWith(QStringLiteral("/Applications")))
        return 50;
    return 0;
}

} // namespace

TEST_F(SpaceBreakdownTest, ListsTheVisibleHomeFoldersThenSystemProgramsThenCaches)
{
    // Other tests of this program may leave folders in the home folder: only ours are looked at.
    QList<QString> ours;
    for (const QString& folder : SpaceBreakdown::folders()) {
        if (!folder.startsWith(home + u'/') || folder.endsWith(QStringLiteral("/Applications"))
            || folder.endsWith(QStringLiteral("/Documents")) || folder.endsWith(QStringLiteral("/Empty"))
            || folder.endsWith(QStringLiteral("/Music")) || folder.endsWith(QStringLiteral("/.cache"))
            || folder.endsWith(QStringLiteral("/.hidden")))
            ours.append(folder);
    }
    EXPECT_EQ(ours, (QList<QString>{home + QStringLiteral("/Applications"), home + QStringLiteral("/Documents"),
                                    home + QStringLiteral("/Empty"), home + QStringLiteral("/Music"),
                                    QStringLiteral("/usr"), home + QStringLiteral("/.cache")}));
    EXPECT_EQ(SpaceBreakdown::name(home + QStringLiteral("/Applications")), QStringLiteral("Applications (in Home)"));
    EXPECT_EQ(SpaceBreakdown::name(home + QStringLiteral("/.cache")), QStringLiteral("Caches (~/.cache)"));
    EXPECT_EQ(SpaceBreakdown::name(home + QStringLiteral("/.cargo")), QStringLiteral("Developer (~/.cargo)"));
    EXPECT_EQ(SpaceBreakdown::name(QStringLiteral("/usr")), QStringLiteral("System programs (/usr)"));
    EXPECT_EQ(SpaceBreakdown::name(home + QStringLiteral("/Music")), QStringLiteral("Music"));
}

TEST_F(SpaceBreakdownTest, MeasuresAtMostThreeAtATimeThenDropsEmptyFoldersAndStores)
{
    SpaceBreakdown breakdown(window, *pane(), startup);
    EXPECT_TRUE(breakdown.rows().isEmpty());
    EXPECT_FALSE(breakdown.isMeasuring());

    const int count = int(SpaceBreakdown::folders().size());
    auto gate = std::make_shared<QSemaphore>(0);
    breakdown.requestMeasure([gate](const QString& url, const CancelFlag&) {
        gate->acquire();
        return breakdownSize(url);
    });
    EXPECT_TRUE(breakdown.isMeasuring());
    EXPECT_EQ(breakdown.status(QDateTime::currentDateTimeUtc()), QStringLiteral("Measuring…"));
    // The folders are listed on the pool, then measured.
    ASSERT_TRUE(waitUntil([&] { return breakdown.running() == 3; }));
    EXPECT_EQ(breakdown.rows().size(), count);
    EXPECT_EQ(breakdown.status(QDateTime::currentDateTimeUtc()), QStringLiteral("Measuring…"));
    // One finished measurement starts the next: never more than three at a time.
    int most = 0;
    gate->release(1);
    ASSERT_TRUE(waitUntil([&] {
        most = std::max(most, breakdown.running());
        if (breakdown.running() > 0 && gate->available() == 0)
            gate->release(1);
        return !breakdown.isMeasuring();
    }));
    EXPECT_EQ(most, 3);

    // Folders of 0 bytes are gone; the rest show largest first, ties in measuring order.
    QStringList shown;
    for (const SpaceBreakdown::Row& row : breakdown.displayed())
        shown.append(SpaceBreakdown::name(row.url));
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Documents"), QStringLiteral("Music"),
                                  QStringLiteral("Applications (in Home)")}));
    EXPECT_EQ(breakdown.largest(), 300);
    EXPECT_EQ(breakdown.everythingElse(), 0); // 650 measured of 600 used
    ASSERT_TRUE(breakdown.measuredAt());
    EXPECT_EQ(breakdown.status(*breakdown.measuredAt()), QStringLiteral("Measured now"));

    const std::optional<SpaceBreakdown::Saved> saved = SpaceBreakdown::stored().value();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->rows, breakdown.rows());

    // A new view shows the stored measurement.
    SpaceBreakdown later(window, *pane(), startup);
    later.load();
    EXPECT_EQ(later.rows(), breakdown.rows());
}

TEST_F(SpaceBreakdownTest, StoppingAMeasurementRestoresTheRowsAndStoresNothing)
{
    SpaceBreakdown breakdown(window, *pane(), startup);
    auto gate = std::make_shared<QSemaphore>(0);
    breakdown.requestMeasure([gate](const QString& url, const CancelFlag&) {
        gate->acquire();
        return breakdownSize(url);
    });
    breakdown.cancel();
    gate->release(int(SpaceBreakdown::folders().size()));
    EXPECT_TRUE(breakdown.rows().isEmpty());
    drainEvents(100);
    EXPECT_TRUE(breakdown.rows().isEmpty());
    EXPECT_FALSE(SpaceBreakdown::stored().value());
}

TEST_F(SpaceBreakdownTest, TheRestOfTheUsedSpaceAndTheSizeOfNothing)
{
    SpaceBreakdown breakdown(window, *pane(), startup);
    breakdown.requestMeasure([](const QString&, const CancelFlag&) { return qint64(0); });
    ASSERT_TRUE(waitUntil([&] { return breakdown.measuredAt().has_value(); }));
    EXPECT_TRUE(breakdown.rows().isEmpty()); // the invitation shows again
    EXPECT_EQ(breakdown.largest(), 1);
    EXPECT_EQ(breakdown.everythingElse(), 600);
    ASSERT_TRUE(SpaceBreakdown::stored().value());
    EXPECT_TRUE(SpaceBreakdown::stored().value()->rows.isEmpty());
}

TEST_F(SpaceBreakdownTest, ClickingALineOpensItsFolderAndTheFooterOpensThePanelsOnHome)
{
    SpaceBreakdown breakdown(window, *pane(), startup);
    breakdown.open(home + QStringLiteral("/Music"));
    EXPECT_EQ(pane()->url(), home + QStringLiteral("/Music"));
    breakdown.exploreHome();
    EXPECT_EQ(window.showingSpace(), home);
    breakdown.findDuplicates();
    EXPECT_EQ(window.findingDuplicates(), home);
    breakdown.cleanUp();
    EXPECT_EQ(window.cleaningUp(), home);
}

TEST(SpaceBreakdownSaved, RoundTripsAndRejectsWhatIsNotAMeasurement)
{
    const SpaceBreakdown::Saved saved{QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9, 500), Qt::UTC),
                                      {{QStringLiteral("/home/me/My Files"), 1234}, {QStringLiteral("/usr"), std::nullopt}}};
    const QByteArray bytes = saved.encoded();
    EXPECT_TRUE(bytes.contains("\"url\":\"file:///home/me/My%20Files\"")) << bytes.constData();
    EXPECT_FALSE(bytes.contains("null"));
    EXPECT_EQ(SpaceBreakdown::Saved::decoded(bytes), saved);

    // The time counts seconds from 2001; escaped slashes and a null size are fine.
    const auto accepted = SpaceBreakdown::Saved::decoded(
        R"({"rows":[{"url":"file:\/\/\/tmp","bytes":null}],"at":1.5})");
    ASSERT_TRUE(accepted);
    EXPECT_EQ(accepted->at, QDateTime(QDate(2001, 1, 1), QTime(0, 0, 1, 500), Qt::UTC));
    EXPECT_EQ(accepted->rows, (QList<SpaceBreakdown::Row>{{QStringLiteral("/tmp"), std::nullopt}}));

    for (const char* bad : {"", "[]", R"({"rows":[]})", R"({"at":1})", R"({"at":1,"rows":[{"bytes":3}]})",
                            R"({"at":1,"rows":[{"url":"file:///a","bytes":1.5}]})",
                            R"({"at":1,"rows":[{"url":"file:///a","bytes":"3"}]})",
                            R"({"at":1,"rows":[{"url":"http://[x","bytes":3}]})"})
        EXPECT_FALSE(SpaceBreakdown::Saved::decoded(bad)) << bad;
}
