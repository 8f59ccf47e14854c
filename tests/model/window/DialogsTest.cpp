#include "model/window/Dialogs.h"
#include "model/window/WindowState.h"
#include "model/window/Windows.h"

#include "EventLoop.h"
#include "FakeLauncher.h"

#include <QCoroTask>
#include <QDir>
#include <gtest/gtest.h>

namespace {

// Runs `task` on and keeps its answer.
QCoro::Task<> keepDialogAnswer(QCoro::Task<Dialogs::Answer> task, std::optional<Dialogs::Answer>* out)
{
    Dialogs::Answer answer = co_await task;
    *out = answer;
}

const QList<DialogButton> conflictButtons{
    {QStringLiteral("Cancel"), ButtonKind::secondary, true},
    {QStringLiteral("Skip"), ButtonKind::secondary, false},
    {QStringLiteral("Replace"), ButtonKind::secondary, false},
    {QStringLiteral("Keep Both"), ButtonKind::primary, false},
};

class DialogsTest : public ::testing::Test {
protected:
    // Starts an ask; the answer lands in the returned slot.
    std::shared_ptr<std::optional<Dialogs::Answer>> ask(const QString& title,
                                                         std::optional<DialogRequest::Field> field = std::nullopt)
    {
        auto out = std::make_shared<std::optional<Dialogs::Answer>>();
        QCoro::Task<Dialogs::Answer> task = Dialogs::ask(title, std::nullopt, QStringLiteral("doc"),
                                                         Tint::ofToken(ColorToken::accent), field, conflictButtons);
        QCoro::Task<> keep = keepDialogAnswer(std::move(task), out.get());
        Q_UNUSED(keep);
        return out;
    }

    std::unique_ptr<WindowState> first = std::make_unique<WindowState>(QDir::homePath());
    std::unique_ptr<WindowState> second = std::make_unique<WindowState>(QDir::homePath());
};

TEST_F(DialogsTest, WithoutAWindowTheAnswerIsTheFirstButtonAtOnce)
{
    auto plain = ask(QStringLiteral("Replace?"));
    auto named = ask(QStringLiteral("Name"), DialogRequest::Field{QStringLiteral("Name"), QStringLiteral("Draft")});
    ASSERT_TRUE(waitUntil([&] { return plain->has_value() && named->has_value(); }));
    EXPECT_EQ(**plain, (Dialogs::Answer{0, QString()}));
    EXPECT_EQ(**named, (Dialogs::Answer{0, QStringLiteral("Draft")}));

    Dialogs::tell(QStringLiteral("Nobody sees this"), std::nullopt, QStringLiteral("doc"));
    drainEvents(50);
    Windows::registerWindow(first.get());
    drainEvents(50);
    EXPECT_EQ(first->dialog(), nullptr);
}

TEST_F(DialogsTest, AFileThatCannotBeOpenedIsToldInTheFrontWindow)
{
    FakeLauncher launcher;
    Windows::registerWindow(first.get());
    const QString message = QStringLiteral("“a.xyz” couldn’t be opened because no application is set to open it.");
    emit launcher.openFailed(QStringLiteral("/tmp/a.xyz"), message);
    ASSERT_TRUE(waitUntil([&] { return first->dialog() != nullptr; }));
    EXPECT_EQ(first->dialog()->title, message);
    EXPECT_EQ(first->dialog()->buttons.size(), 1);
}

TEST_F(DialogsTest, AskersOfOneWindowTakeTurnsAndEachGetsItsOwnAnswerOnce)
{
    Windows::registerWindow(first.get());
    auto one = ask(QStringLiteral("One"), DialogRequest::Field{QStringLiteral("Name"), QStringLiteral("a")});
    auto two = ask(QStringLiteral("Two"));
    ASSERT_NE(first->dialog(), nullptr);
    const std::shared_ptr<DialogRequest> shown = first->dialog();
    EXPECT_EQ(shown->title, QStringLiteral("One"));
    EXPECT_EQ(shown->buttons, conflictButtons);
    EXPECT_EQ(shown->cancelIndex(), 0);
    EXPECT_TRUE(first->isOverlayOpen());
    const int focusRequest = first->listFocusRequest();

    // Two triggers in a row (a click, then Return): one answer.
    shown->answer(2, QStringLiteral("typed"));
    shown->answer(3, QStringLiteral("again"));
    EXPECT_EQ(first->listFocusRequest(), focusRequest + 1);
    ASSERT_TRUE(waitUntil([&] { return one->has_value(); }));
    EXPECT_EQ(**one, (Dialogs::Answer{2, QStringLiteral("typed")}));

    // The second asker's dialog follows.
    ASSERT_TRUE(waitUntil([&] { return first->dialog() != nullptr; }));
    EXPECT_EQ(first->dialog()->title, QStringLiteral("Two"));
    EXPECT_FALSE(two->has_value());
    first->dialog()->answer(0, QString());
    ASSERT_TRUE(waitUntil([&] { return two->has_value(); }));
    EXPECT_EQ(**two, (Dialogs::Answer{0, QString()}));
    EXPECT_EQ(first->dialog(), nullptr);
    EXPECT_EQ(first->listFocusRequest(), focusRequest + 2);
}

TEST_F(DialogsTest, TheFrontWindowAsksAndStaysTheTarget)
{
    QObject secondWindow;
    second->nsWindow = &secondWindow;
    Windows::registerWindow(first.get());
    Windows::registerWindow(second.get());
    Windows::setKeyWindow(&secondWindow);
    auto answer = ask(QStringLiteral("Here"));
    EXPECT_EQ(first->dialog(), nullptr);
    ASSERT_NE(second->dialog(), nullptr);
    Windows::setKeyWindow(nullptr);
    second->dialog()->answer(3, QString());
    ASSERT_TRUE(waitUntil([&] { return answer->has_value(); }));
    EXPECT_EQ((*answer)->button, 3);
}

TEST_F(DialogsTest, ClosingTheWindowAnswersTheShownAndTheWaitingAskersAsDeclined)
{
    Windows::registerWindow(first.get());
    auto shown = ask(QStringLiteral("Shown"), DialogRequest::Field{QStringLiteral("Name"), QStringLiteral("x")});
    auto waiting = ask(QStringLiteral("Waiting"));
    first.reset();
    ASSERT_TRUE(waitUntil([&] { return shown->has_value() && waiting->has_value(); }));
    EXPECT_EQ(**shown, (Dialogs::Answer{0, QStringLiteral("x")}));
    EXPECT_EQ(**waiting, (Dialogs::Answer{0, QString()}));
}

TEST_F(DialogsTest, AMessageHasOneOKButtonAndWaitsItsTurn)
{
    Windows::registerWindow(first.get());
    auto question = ask(QStringLiteral("Question"));
    Dialogs::tell(QStringLiteral("That didn't work"), QStringLiteral("No space left."),
                  QStringLiteral("exclamationmark.triangle"));
    drainEvents(50);
    EXPECT_EQ(first->dialog()->title, QStringLiteral("Question"));
    first->dialog()->answer(1, QString());
    ASSERT_TRUE(waitUntil([&] { return first->dialog() && first->dialog()->title == QStringLiteral("That didn't work"); }));
    const std::shared_ptr<DialogRequest> message = first->dialog();
    EXPECT_EQ(message->message, QStringLiteral("No space left."));
    EXPECT_EQ(message->symbol, QStringLiteral("exclamationmark.triangle"));
    EXPECT_EQ(message->tint, Dialogs::messageTint());
    EXPECT_EQ(message->buttons, (QList<DialogButton>{{QStringLiteral("OK"), ButtonKind::primary, true}}));
    EXPECT_FALSE(message->field.has_value());
    message->answer(0, QString());
    EXPECT_EQ(first->dialog(), nullptr);
}

} // namespace
