/*
 * Checks the line edit used for renaming: what it selects at the start, how it shows characters
 * that cannot be printed, and when it reports a result. RenameWindow hosts the field and keeps
 * every report in a list, so a test can tell no report, one report and a repeated one apart. A
 * report with a text is a name to apply, and one without is a cancelled edit. The tests that type
 * or move the focus need an active window, so they call show() first and stop if it fails.
 */
#include "views/filelist/rows/RenameField.h"

#include "EventLoop.h"

#include <QLineEdit>
#include <QShortcut>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A window holding a rename field beside a second field to move the keyboard to.
struct RenameWindow {
    // Owns both line edits as their parent, so the pointers below are never deleted by hand.
    QWidget window;
    QLineEdit* other = new QLineEdit(&window);
    QList<std::optional<QString>> reports;
    RenameField* field = nullptr;

    explicit RenameWindow(const QString& name)
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(other);
        // The callback holds this struct's address. That stays valid because the QWidget member
        // makes the struct impossible to copy or move.
        field = new RenameField(name, [this](const std::optional<QString>& text) { reports.append(text); }, &window);
        layout->addWidget(field);
    }

    // Returns false if the window never becomes active, without which no widget in it has the
    // keyboard. The focus and the selection are waited for together, as typing before the
    // selection is there would add to the name instead of replacing it.
    bool show()
    {
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        return waitUntil([&] { return field->hasFocus() && field->hasSelectedText(); });
    }

    QString selected() const { return field->selectedText(); }
};

TEST(RenameField, SelectsTheNameWithoutItsExtension)
{
    struct Case {
        const char* name;
        const char* selected;
    };
    // The extension starts at the last dot, so "archive.tar.gz" selects "archive.tar". A dot at
    // the very start or end does not begin one, so ".zshrc" and "trailing." are selected whole.
    const Case cases[] = {
        {"report.pdf", "report"},   {"archive.tar.gz", "archive.tar"}, {"Makefile", "Makefile"},
        {".zshrc", ".zshrc"},       {".config.json", ".config"},       {"Photos.old", "Photos"},
        {"Tool.app", "Tool"},       {"trailing.", "trailing."},        {"café.naïve", "café"},
        {"photo.🇫🇷", "photo"},     {"a.b", "a"},
    };
    for (const Case& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        // The first argument supplies the extension and the second is the text to select in; they
        // differ once the user has typed. The range is a start and a length in UTF-16 units, as
        // mid() expects.
        const auto [start, length] = RenameField::baseNameRange(name, name);
        EXPECT_EQ(name.mid(start, length), QString::fromUtf8(c.selected)) << c.name;
    }

    // A text no longer than the extension and its dot is selected whole; the
    // extension's length counts characters as seen, not UTF-16 units.
    EXPECT_EQ(RenameField::baseNameRange(QStringLiteral("report.pdf"), QStringLiteral("x.pd")), std::make_pair(0, 4));
    EXPECT_EQ(RenameField::baseNameRange(QStringLiteral("report.pdf"), QStringLiteral(".pdf")), std::make_pair(0, 4));
    // Six characters less the four of ".pdf" leave two to select.
    EXPECT_EQ(RenameField::baseNameRange(QStringLiteral("report.pdf"), QStringLiteral("ab.pdf")), std::make_pair(0, 2));
    const QString flag = QString::fromUtf8("x.🇫🇷"); // one character, four UTF-16 units
    // The text has eight UTF-16 units. The extension counts as one character but covers four of
    // them, and with the dot gone too, three remain.
    EXPECT_EQ(RenameField::baseNameRange(flag, QString::fromUtf8("new.🇫🇷")), std::make_pair(0, 3));
    // An empty text gives an empty range.
    EXPECT_EQ(RenameField::baseNameRange(QStringLiteral("Makefile"), QString()), std::make_pair(0, 0));
}

TEST(RenameField, StartsFocusedWithTheBaseNameSelected)
{
    RenameWindow ui(QStringLiteral("archive.tar.gz"));
    ASSERT_TRUE(ui.show());
    EXPECT_EQ(ui.field->text(), QStringLiteral("archive.tar.gz"));
    EXPECT_EQ(ui.selected(), QStringLiteral("archive.tar"));
    EXPECT_EQ(ui.field->accessibleName(), QStringLiteral("Name"));
    EXPECT_TRUE(ui.field->placeholderText().isEmpty());
    // Opening the field and selecting in it must not count as an edit.
    EXPECT_TRUE(ui.reports.isEmpty());
}

// The field shows a name's breaks and direction controls as the rule's
// marks, selects the base name as shown, and a rename that changes one
// letter, or the extension, writes back every other character as it was: the
// line break, the tab, the override, and a "␤" the name holds of its own.
TEST(RenameField, ShowsTheRulesMarksAndWritesBackWhatTheUserKept)
{
    const struct {
        QString name;
        QString shown;
        QString selected;
        std::function<void(QLineEdit&)> typing;
        QString written;
    } cases[] = {
        {QStringLiteral("R1\nR2.txt"), QStringLiteral("R1␤R2.txt"), QStringLiteral("R1␤R2"),
         [](QLineEdit& field) {
             // End drops the selection and goes behind the extension. Three backspaces then remove
             // "txt" but leave the dot, and "md" completes "R2.md".
             QTest::keyClick(&field, Qt::Key_End);
             for (int i = 0; i < 3; ++i)
                 QTest::keyClick(&field, Qt::Key_Backspace);
             QTest::keyClicks(&field, QStringLiteral("md"));
         },
         QStringLiteral("R1\nR2.md")},
        {QStringLiteral("tab\there.txt"), QStringLiteral("tab␉here.txt"), QStringLiteral("tab␉here"),
         [](QLineEdit& field) {
             // Home drops the selection first, so Delete takes one letter; without it, Delete
             // would remove the whole selected base name.
             QTest::keyClick(&field, Qt::Key_Home);
             QTest::keyClick(&field, Qt::Key_Delete);
             QTest::keyClicks(&field, QStringLiteral("T"));
         },
         QStringLiteral("Tab\there.txt")},
        {QStringLiteral("lit␤eral\nname.txt"), QStringLiteral("lit␤eral␤name.txt"), QStringLiteral("lit␤eral␤name"),
         [](QLineEdit& field) {
             // This name holds a real "␤" and a line break, which look the same in the field.
             // Turning every mark back into a break would therefore spoil the name.
             QTest::keyClick(&field, Qt::Key_Home);
             QTest::keyClick(&field, Qt::Key_Delete);
             QTest::keyClicks(&field, QStringLiteral("L"));
         },
         QStringLiteral("Lit␤eral\nname.txt")},
        {QStringLiteral("photo\u202Egpj.exe"), QStringLiteral("photo⟨RLO⟩gpj.exe"), QStringLiteral("photo⟨RLO⟩gpj"),
         [](QLineEdit& field) {
             // One override character is shown as the five of "⟨RLO⟩", so positions in the shown
             // text and in the name do not match after it.
             QTest::keyClick(&field, Qt::Key_Home);
             QTest::keyClick(&field, Qt::Key_Delete);
             QTest::keyClicks(&field, QStringLiteral("P"));
         },
         QStringLiteral("Photo\u202Egpj.exe")},
        {QStringLiteral("mid\ndle.txt"), QStringLiteral("mid␤dle.txt"), QStringLiteral("mid␤dle"), [](QLineEdit&) {},
         QStringLiteral("mid\ndle.txt")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        RenameWindow ui(c.name);
        ASSERT_TRUE(ui.show());
        EXPECT_EQ(ui.field->text(), c.shown);
        EXPECT_EQ(ui.selected(), c.selected);
        // text() is what is seen, with marks; name() is the file name with its real characters.
        EXPECT_EQ(ui.field->name(), c.name);
        c.typing(*ui.field);
        QTest::keyClick(ui.field, Qt::Key_Return);
        // Checked before the list is read, so a missing report stops the test instead of reading
        // past the end.
        ASSERT_EQ(ui.reports.size(), 1);
        EXPECT_EQ(ui.reports[0], c.written);
    }
}

TEST(RenameField, ReturnReportsTheTextOnceEvenWhenTheFieldLosesTheKeyboardAfter)
{
    RenameWindow ui(QStringLiteral("report.pdf"));
    ASSERT_TRUE(ui.show());
    // Typing replaces the selected "report" and leaves ".pdf" in place.
    QTest::keyClicks(ui.field, QStringLiteral("summary"));
    EXPECT_EQ(ui.field->text(), QStringLiteral("summary.pdf"));
    QTest::keyClick(ui.field, Qt::Key_Return);
    ASSERT_EQ(ui.reports.size(), 1);
    EXPECT_EQ(ui.reports[0], QStringLiteral("summary.pdf"));

    // The host takes the field away: the focus loss reports nothing more.
    ui.other->setFocus();
    ui.field->deleteLater();
    // Gives queued events the chance to cause a second report before the count is checked again.
    drainEvents(50);
    EXPECT_EQ(ui.reports.size(), 1);
}

TEST(RenameField, ReturnReportsEmptyBlankOrUnchangedTextAsItIs)
{
    // The field does not judge the text: an empty, blank or unchanged name is reported as typed,
    // and deciding what to do with it falls to the receiver.
    for (const QString& typed : {QString(), QStringLiteral("   "), QStringLiteral("notes.txt")}) {
        RenameWindow ui(QStringLiteral("notes.txt"));
        ASSERT_TRUE(ui.show());
        ui.field->setText(typed);
        // The keypad's Enter commits just as Return does.
        QTest::keyClick(ui.field, Qt::Key_Enter);
        ASSERT_EQ(ui.reports.size(), 1);
        EXPECT_EQ(ui.reports[0], typed);
    }
}

TEST(RenameField, EscapeReportsNothingAndLaterEventsAreIgnored)
{
    RenameWindow ui(QStringLiteral("report.pdf"));
    // A window shortcut on Escape does not take the key from the field.
    int shortcutRuns = 0;
    auto* shortcut = new QShortcut(QKeySequence(Qt::Key_Escape), &ui.window);
    QObject::connect(shortcut, &QShortcut::activated, [&] { ++shortcutRuns; });
    ASSERT_TRUE(ui.show());
    QTest::keyClicks(ui.field, QStringLiteral("other"));
    QTest::keyClick(ui.field, Qt::Key_Escape);
    ASSERT_EQ(ui.reports.size(), 1);
    // Cancelling is reported too, as an empty optional, which is not the same as an empty text.
    EXPECT_EQ(ui.reports[0], std::nullopt);
    // Qt tries shortcuts before the focused widget gets the key, unless that widget claims it by
    // accepting the ShortcutOverride event.
    EXPECT_EQ(shortcutRuns, 0);

    // The edit is over, so neither Return nor the loss of focus may add a report.
    QTest::keyClick(ui.field, Qt::Key_Return);
    ui.other->setFocus();
    drainEvents(50);
    EXPECT_EQ(ui.reports.size(), 1);
}

TEST(RenameField, MovingTheKeyboardElsewhereCommitsTheTypedName)
{
    RenameWindow ui(QStringLiteral("Photos.old"));
    ASSERT_TRUE(ui.show());
    EXPECT_EQ(ui.selected(), QStringLiteral("Photos"));
    QTest::keyClicks(ui.field, QStringLiteral("Pictures"));
    // Leaving for another widget counts as agreeing to the name, not as cancelling it.
    ui.other->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(waitUntil([&] { return !ui.reports.isEmpty(); }));
    ASSERT_EQ(ui.reports.size(), 1);
    EXPECT_EQ(ui.reports[0], QStringLiteral("Pictures.old"));
}

TEST(RenameField, APopupBorrowingTheKeyboardDoesNotEndEditing)
{
    RenameWindow ui(QStringLiteral("report.pdf"));
    ASSERT_TRUE(ui.show());
    // The events are sent by hand, so only the reason differs from a real loss of focus. Neither a
    // popup nor a switch to another window may end the edit.
    QFocusEvent out(QEvent::FocusOut, Qt::PopupFocusReason);
    QApplication::sendEvent(ui.field, &out);
    QFocusEvent other(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(ui.field, &other);
    EXPECT_TRUE(ui.reports.isEmpty());
    EXPECT_FALSE(ui.field->isFinished());
}

TEST(RenameField, SelectBaseNameFollowsTheCurrentText)
{
    RenameWindow ui(QStringLiteral("report.pdf"));
    ASSERT_TRUE(ui.show());
    ui.field->abandon(); // keeps the focus change below from reporting
    ui.field->setText(QStringLiteral("x.pd"));
    // Clears any selection, so that what is checked next comes from selectBaseName alone.
    ui.field->deselect();
    ui.field->selectBaseName();
    EXPECT_EQ(ui.selected(), QStringLiteral("x.pd")); // no longer than ".pdf": all of it
    ui.field->setText(QStringLiteral("longer name.pdf"));
    ui.field->selectBaseName();
    // The text is 15 characters long, and taking off the four of ".pdf" leaves these 11.
    EXPECT_EQ(ui.selected(), QStringLiteral("longer name"));
}

} // namespace
