#include "services/fileops/OperationOrder.h"

#include "EventLoop.h"

#include <QCoroTask>
#include <gtest/gtest.h>

#include <optional>

namespace {

using Claim = OperationOrder::Claim;

TEST(OperationOrder, ClaimsConflictOnTheSameItemsAndFolders)
{
    const struct {
        Claim first, second;
        bool conflict;
    } cases[] = {
        {{{"/a/x"}, {}}, {{"/a/x"}, {}}, true},
        // An item holds everything inside it.
        {{{"/a"}, {}}, {{"/a/x/y"}, {}}, true},
        {{{"/a/x"}, {}}, {{"/a/y"}, {}}, false},
        {{{"/a/x"}, {}}, {{"/a/xy"}, {}}, false},
        // A name made in a folder: with the folder itself moving, or another name there.
        {{{}, {"/a/x"}}, {{"/a"}, {}}, true},
        {{{}, {"/a"}}, {{}, {"/a"}}, true},
        {{{}, {"/a"}}, {{}, {"/a/sub"}}, false},
        // An item of the folder is not the folder's names.
        {{{}, {"/a"}}, {{"/a/x"}, {}}, false},
        {{{"/"}, {}}, {{"/mnt/share/x"}, {}}, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.first.conflictsWith(c.second), c.conflict) << c.first.items.value(0).toStdString() << " "
                                                               << c.second.items.value(0).toStdString();
        EXPECT_EQ(c.second.conflictsWith(c.first), c.conflict);
    }
}

// Takes a turn as an operation would and keeps it until told.
struct Taker {
    std::optional<OperationOrder::Turn> turn;

    QCoro::Task<> take(OperationOrder& order, Claim claim)
    {
        QCoro::Task<OperationOrder::Turn> waiting = order.take(std::move(claim));
        turn.emplace(co_await waiting);
    }
};

TEST(OperationOrder, AConflictingOperationWaitsForTheEarlierOneAndOthersGoAhead)
{
    OperationOrder order;
    Taker first, second, beside, third;
    QCoro::Task<> a = first.take(order, {{}, {"/f"}});
    QCoro::Task<> b = second.take(order, {{}, {"/f"}});
    QCoro::Task<> c = beside.take(order, {{"/g/x"}, {"/g"}});
    // Waits behind the second, which waits behind the first.
    QCoro::Task<> d = third.take(order, {{"/f/untitled folder"}, {"/f"}});
    ASSERT_TRUE(waitUntil([&] { return first.turn && beside.turn; }));
    drainEvents(50);
    EXPECT_FALSE(second.turn);
    EXPECT_FALSE(third.turn);
    EXPECT_EQ(order.count(), 4);
    // Names that operations on their way claim count as taken.
    EXPECT_EQ(order.claimedIn(QStringLiteral("/f")), QSet<QString>{QStringLiteral("/f/untitled folder")});

    first.turn.reset();
    ASSERT_TRUE(waitUntil([&] { return second.turn.has_value(); }));
    EXPECT_FALSE(third.turn);
    // Giving up the names lets the next go on while the items stay held.
    second.turn->narrow({{"/f/copy"}, {}});
    ASSERT_TRUE(waitUntil([&] { return third.turn.has_value(); }));
    second.turn.reset();
    third.turn.reset();
    beside.turn.reset();
    EXPECT_EQ(order.count(), 0);
}

} // namespace
