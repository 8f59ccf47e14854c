#include "model/window/PreviewFind.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QFuture>
#include <QPromise>
#include <gtest/gtest.h>

#include <memory>

namespace {

// A page whose find answers when the test says so, with a text the test sets.
class FakePage final : public QObject, public FindablePage {
public:
    QString text;
    bool matchFound = true;
    bool holding = true;
    bool textFails = false;
    int finds = 0;
    int clears = 0;
    int focused = 0;
    QList<bool> directions;
    // While set, finds wait until release() answers them.
    bool holdFinds = false;
    std::shared_ptr<QPromise<bool>> pending;

    QCoro::Task<bool> findInPage(QString, bool backwards) override
    {
        ++finds;
        directions.append(backwards);
        if (!holdFinds)
            co_return matchFound;
        pending = std::make_shared<QPromise<bool>>();
        QFuture<bool> future = pending->future();
        pending->start();
        co_await future;
        co_return future.resultCount() > 0 && future.result();
    }
    void release()
    {
        auto promise = std::move(pending);
        promise->addResult(matchFound);
        promise->finish();
    }
    QCoro::Task<std::optional<QString>> visibleText() override
    {
        if (textFails)
            co_return std::nullopt;
        co_return QString(text); // a copy: g++ 12 moves from a member named in co_return
    }
    QCoro::Task<void> clearSelection() override
    {
        ++clears;
        co_return;
    }
    bool holdsFocus(const QObject*, const QObject*) const override { return holding; }
    void focusPage() override { ++focused; }
};

void run(QCoro::Task<void> task)
{
    QCoro::waitFor(task);
}

} // namespace

TEST(PreviewFind, CountsWithoutOverlapIgnoringCase)
{
    struct Case {
        const char* text;
        const char* sought;
        qint64 count;
    };
    for (const Case& c : {Case{"aaaa", "aa", 2}, Case{"aaaaa", "aa", 2}, Case{"foo FOO Foo", "Foo", 3},
                          Case{"", "x", 0}, Case{"x", "", 0}, Case{"Grüße GRÜSSE", "grüße", 1}})
        EXPECT_EQ(PreviewFind::occurrences(QString::fromUtf8(c.text), QString::fromUtf8(c.sought)), c.count)
            << c.text << " / " << c.sought;
}

TEST(PreviewFind, StepsThroughMatchesWrappingBothWays)
{
    PreviewFind find;
    FakePage page;
    page.text = QStringLiteral("foo bar FOO baz foo");
    find.attach(&page, &page);

    find.setQuery(QStringLiteral("foo"));
    run(find.restart());
    EXPECT_EQ(find.count(), 3);
    EXPECT_EQ(find.current(), 1);
    run(find.find(false));
    run(find.find(false));
    EXPECT_EQ(find.current(), 3);
    run(find.find(false)); // past the last: wraps to 1
    EXPECT_EQ(find.current(), 1);
    run(find.find(true)); // back from 1: the last
    EXPECT_EQ(find.current(), 3);
    EXPECT_EQ(page.directions.last(), true);

    // The page says no match while the text holds the query: counted, no current one.
    page.matchFound = false;
    run(find.find(false));
    EXPECT_EQ(find.count(), 3);
    EXPECT_EQ(find.current(), 0);
    // A match while the count is 0: still none current.
    page.matchFound = true;
    page.textFails = true;
    run(find.find(false));
    EXPECT_EQ(find.count(), 0);
    EXPECT_EQ(find.current(), 0);

    // Backwards from above a shrunken count: one step down, not clamped.
    page.textFails = false;
    page.text = QStringLiteral("foo foo foo foo foo");
    run(find.restart());
    run(find.find(false));
    run(find.find(false));
    run(find.find(false));
    EXPECT_EQ(find.current(), 4);
    page.text = QStringLiteral("foo foo");
    run(find.find(true));
    EXPECT_EQ(find.count(), 2);
    EXPECT_EQ(find.current(), 3);
}

TEST(PreviewFind, AnEmptyQueryClearsWithoutFindingAndALateFindForAnOldQueryChangesNothing)
{
    PreviewFind find;
    FakePage page;
    page.text = QStringLiteral("alpha beta alpha");
    find.attach(&page, &page);
    find.setQuery(QStringLiteral("alpha"));
    run(find.restart());
    ASSERT_EQ(find.count(), 2);

    find.setQuery(QString());
    const int finds = page.finds;
    run(find.find(false));
    EXPECT_EQ(page.finds, finds);
    EXPECT_FALSE(find.count());
    EXPECT_EQ(find.current(), 0);

    // The query changes while the page is still finding: that find changes nothing.
    find.setQuery(QStringLiteral("alpha"));
    page.holdFinds = true;
    auto waiting = find.find(false);
    find.setQuery(QStringLiteral("beta"));
    page.release();
    QCoro::waitFor(waiting);
    EXPECT_FALSE(find.count());
    EXPECT_EQ(find.current(), 0);

    // Close forgets the count, clears the selection and focuses the page; the query stays.
    page.holdFinds = false;
    find.setIsShown(true);
    run(find.restart());
    EXPECT_EQ(find.count(), 1);
    find.close();
    EXPECT_FALSE(find.isShown());
    EXPECT_FALSE(find.count());
    EXPECT_EQ(page.focused, 1);
    EXPECT_EQ(find.query(), QStringLiteral("beta"));
}

TEST(PreviewFind, WithoutAPageNothingIsFoundAndThePageLapsesWithItsOwner)
{
    PreviewFind find;
    find.setQuery(QStringLiteral("x"));
    run(find.find(false));
    EXPECT_FALSE(find.count());
    EXPECT_FALSE(find.begin(nullptr));
    {
        FakePage page;
        find.attach(&page, &page);
        EXPECT_EQ(find.page(), &page);
    }
    EXPECT_EQ(find.page(), nullptr);
    run(find.restart());
    EXPECT_EQ(find.current(), 0);
    EXPECT_FALSE(find.count());
}
