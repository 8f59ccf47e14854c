#include "views/window/DialogView.h"

#include "model/window/Dialogs.h"
#include "model/window/WindowFocus.h"
#include "model/window/WindowState.h"
#include "model/window/Windows.h"
#include "services/themes/Theme.h"
#include "views/controls/buttons/TollinButton.h"
#include "views/controls/fields/TollinField.h"
#include "views/controls/style/ControlStyle.h"
#include "views/window/OverlayStack.h"

#include "../controls/ControlTestSupport.h"
#include "EventLoop.h"
#include "WindowOverlayTestSupport.h"

#include <QApplication>
#include <QCoroTask>
#include <QFontMetrics>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QCoro::Task<> keepViewAnswer(QCoro::Task<Dialogs::Answer> task, std::optional<Dialogs::Answer>* out)
{
    Dialogs::Answer answer = co_await task;
    *out = answer;
}

const QList<DialogButton> nameConflictButtons{
    {QStringLiteral("Cancel"), ButtonKind::secondary, true},
    {QStringLiteral("Skip"), ButtonKind::secondary, false},
    {QStringLiteral("Replace"), ButtonKind::secondary, false},
    {QStringLiteral("Keep Both"), ButtonKind::primary, false},
};

class DialogViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(900, 600);
        window.show();
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        Windows::registerWindow(&state);
    }

    std::shared_ptr<std::optional<Dialogs::Answer>> ask(QList<DialogButton> buttons,
                                                         std::optional<DialogRequest::Field> field = std::nullopt,
                                                         QString title = QStringLiteral("“report.pdf” already exists"),
                                                         std::optional<QString> message = std::nullopt)
    {
        auto out = std::make_shared<std::optional<Dialogs::Answer>>();
        QCoro::Task<Dialogs::Answer> task = Dialogs::ask(title, message, QStringLiteral("doc"),
                                                         Tint::ofToken(ColorToken::accent), field, buttons);
        QCoro::Task<> keep = keepViewAnswer(std::move(task), out.get());
        Q_UNUSED(keep);
        return out;
    }

    DialogView* shownView()
    {
        waitUntil([this] { return layer.dialogView() && layer.dialogView()->isVisible(); }, 2000);
        return layer.dialogView();
    }

    QWidget window;
    WindowState state{QDir::homePath()};
    WindowFocus focus;
    OverlayStack layer{state, focus, &window};
};

TEST_F(DialogViewTest, KeysAndClicksAnswerAsTheButtonsSay)
{
    const struct {
        const char* name;
        std::function<void(DialogView*)> act;
        std::optional<int> expected;
    } cases[] = {
        {"Return", [](DialogView* v) { QTest::keyClick(v, Qt::Key_Return); }, 3},
        {"Escape", [](DialogView* v) { QTest::keyClick(v, Qt::Key_Escape); }, 0},
        {"click outside the card", [](DialogView* v) { QTest::mouseClick(v, Qt::LeftButton, {}, QPoint(5, 5)); }, 0},
        {"click on Skip", [](DialogView* v) { QTest::mouseClick(v->buttons()[1], Qt::LeftButton); }, 1},
        {"click on the card", [](DialogView* v) { QTest::mouseClick(v, Qt::LeftButton, {}, v->cardRect().topLeft() + QPoint(4, 4)); }, std::nullopt},
    };
    for (const auto& c : cases) {
        auto answer = ask(nameConflictButtons);
        DialogView* view = shownView();
        ASSERT_NE(view, nullptr) << c.name;
        EXPECT_EQ(view->geometry(), window.rect());
        const int focusRequest = state.listFocusRequest();
        c.act(view);
        if (!c.expected) {
            drainEvents(50);
            EXPECT_FALSE(answer->has_value()) << c.name;
            EXPECT_NE(state.dialog(), nullptr) << c.name;
            QTest::keyClick(view, Qt::Key_Escape);
            ASSERT_TRUE(waitUntil([&] { return answer->has_value(); }));
            continue;
        }
        ASSERT_TRUE(waitUntil([&] { return answer->has_value(); })) << c.name;
        EXPECT_EQ((*answer)->button, *c.expected) << c.name;
        EXPECT_EQ(state.dialog(), nullptr) << c.name;
        EXPECT_EQ(state.listFocusRequest(), focusRequest + 1) << c.name;
        ASSERT_TRUE(waitUntil([&] { return layer.dialogView() == nullptr; })) << c.name;
    }
}

TEST_F(DialogViewTest, AClickThenReturnGivesOneAnswer)
{
    auto answer = ask(nameConflictButtons);
    DialogView* view = shownView();
    ASSERT_NE(view, nullptr);
    const int focusRequest = state.listFocusRequest();
    QTest::mouseClick(view->buttons()[2], Qt::LeftButton);
    QTest::keyClick(view, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return answer->has_value(); }));
    EXPECT_EQ((*answer)->button, 2);
    EXPECT_EQ(state.listFocusRequest(), focusRequest + 1);
}

TEST_F(DialogViewTest, WithoutACancelButtonOnlyAButtonOrReturnCloses)
{
    auto answer = ask({{QStringLiteral("Later"), ButtonKind::secondary, false},
                       {QStringLiteral("Discard"), ButtonKind::destructive, false}});
    DialogView* view = shownView();
    ASSERT_NE(view, nullptr);
    QTest::keyClick(view, Qt::Key_Escape);
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(5, 5));
    drainEvents(50);
    EXPECT_FALSE(answer->has_value());
    QTest::keyClick(view, Qt::Key_Enter);
    ASSERT_TRUE(waitUntil([&] { return answer->has_value(); }));
    EXPECT_EQ((*answer)->button, 1);
}

TEST_F(DialogViewTest, TheFieldHasTheFocusAndItsTextGoesWithTheAnswer)
{
    const QList<DialogButton> saveButtons{{QStringLiteral("Cancel"), ButtonKind::secondary, true},
                                          {QStringLiteral("Save"), ButtonKind::primary, false}};
    // Return in the field answers the last button with the typed text.
    auto saved = ask(saveButtons, DialogRequest::Field{QStringLiteral("Name"), QStringLiteral("Work")},
                     QStringLiteral("Save FileLauncher"));
    DialogView* view = shownView();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->field(), nullptr);
    EXPECT_EQ(view->field()->text(), QStringLiteral("Work"));
    ASSERT_TRUE(waitUntil([&] { return view->field()->lineEdit()->hasFocus(); }));
    QTest::keyClicks(view->field()->lineEdit(), QStringLiteral(" 2"));
    QTest::keyClick(view->field()->lineEdit(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return saved->has_value(); }));
    EXPECT_EQ(**saved, (Dialogs::Answer{1, QStringLiteral("Work 2")}));

    // Escape in the field cancels, with the current text.
    auto cancelled = ask(saveButtons, DialogRequest::Field{QStringLiteral("Name"), QStringLiteral("Home")});
    view = shownView();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(waitUntil([&] { return view->field()->lineEdit()->hasFocus(); }));
    QTest::keyClick(view->field()->lineEdit(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return cancelled->has_value(); }));
    EXPECT_EQ(**cancelled, (Dialogs::Answer{0, QStringLiteral("Home")}));
}

TEST_F(DialogViewTest, ALongTextWrapsInsideTheCardAndTheViewIsSaved)
{
    const QString longName = QStringLiteral("An-extremely-long-file-name-without-any-blanks-that-goes-on-and-on.pdf");
    auto answer = ask(nameConflictButtons, std::nullopt, QStringLiteral("“") + longName + QStringLiteral("” already exists"),
                      QStringLiteral("An item with this name already exists in the folder you are copying to. "
                                     "Do you want to replace it with the one you are copying, keep both or skip it?"));
    DialogView* view = shownView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->cardRect().width(), DialogView::cardWidth);
    EXPECT_GT(view->cardRect().height(), 150);
    EXPECT_EQ(view->cardRect().center(), window.rect().center());
    // Buttons right-aligned, in order, inside the card.
    const QList<TollinButton*>& buttons = view->buttons();
    ASSERT_EQ(buttons.size(), 4);
    EXPECT_EQ(buttons[3]->kind(), ButtonKind::primary);
    for (int i = 1; i < buttons.size(); ++i)
        EXPECT_LT(buttons[i - 1]->geometry().right(), buttons[i]->geometry().left());
    EXPECT_EQ(buttons[3]->geometry().right() + 1, DialogView::cardWidth - DialogView::padding);

    const QImage image = window.grab().toImage();
    saveOverlayArtifact(image, QStringLiteral("dialog.png"));
    // The dimmed layer over the window and the card in the elevated colour.
    const QColor card = image.pixelColor(view->cardRect().bottomLeft() + QPoint(8, -8));
    EXPECT_TRUE(ControlTests::sameColor(card, Theme::elevated.color(), 6)) << card.name().toStdString();
    QTest::keyClick(view, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return answer->has_value(); }));
}

// Lines break between words; a word is cut only when it alone is wider than
// the line.
TEST(DialogViewWrapping, breaksBetweenWords)
{
    const QFont font = ControlStyle::font(ControlStyle::themeFontSize());
    const QFontMetrics metrics(font);
    const QString question = QStringLiteral("An item named “Quarterly report.pdf” already exists in this location. "
                                            "Do you want to move it to the Trash?");
    const QString longWord = QStringLiteral("An-extremely-long-file-name-without-any-blanks.pdf");
    for (const QString& text : {question, QStringLiteral("Move ") + longWord + QStringLiteral(" to the Trash?")}) {
        for (int width = 60; width <= 360; width += 15) {
            const QStringList lines = DialogView::wrappedLines(text, font, width);
            EXPECT_EQ(lines.join(QString()), text) << width;
            for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
                const QString& line = lines[i];
                if (line.endsWith(u' ') || line.endsWith(u'-'))
                    continue;
                // Cut inside a word: only where that word alone does not fit.
                const QString word = (line.section(u' ', -1) + lines[i + 1].section(u' ', 0, 0));
                EXPECT_GT(metrics.horizontalAdvance(word), width)
                    << width << ": “" << line.toStdString() << "” | “" << lines[i + 1].toStdString() << "”";
            }
        }
    }
    // A word wider than the line is still cut to fit.
    const QString wide = QStringLiteral("x").repeated(60);
    const QStringList cut = DialogView::wrappedLines(wide, font, metrics.horizontalAdvance(wide) / 3);
    EXPECT_GE(cut.size(), 3);
    EXPECT_EQ(cut.join(QString()), wide);
}

} // namespace
