// A sheet of every control of the kit in the light and the dark theme, saved
// as PNG files in the build folder (artifacts/controls-light.png and
// artifacts/controls-dark.png) for a person to look at. Nothing is compared
// pixel by pixel; the test checks that the sheet follows the theme.
#include "services/themes/Theme.h"
#include "services/themes/ThemeStore.h"
#include "support/Binding.h"
#include "views/controls/buttons/CheckboxMark.h"
#include "views/controls/buttons/GhostButton.h"
#include "views/controls/buttons/PanelButton.h"
#include "views/controls/buttons/TollinButton.h"
#include "views/controls/buttons/TollinCheckbox.h"
#include "views/controls/buttons/TollinSwitch.h"
#include "views/controls/fields/MiniCalendar.h"
#include "views/controls/fields/TollinField.h"
#include "views/controls/indicators/KeyHint.h"
#include "views/controls/layout/ResizeHandle.h"
#include "views/controls/menus/TollinMenu.h"
#include "views/controls/popovers/PopupChrome.h"
#include "views/controls/popovers/PopupDivider.h"
#include "views/controls/popovers/PopupRow.h"
#include "views/controls/popovers/PopupSection.h"
#include "views/controls/popovers/TollinTooltip.h"

#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Gives a widget its hovered look without a real pointer. No leave event follows, so the look
// lasts until the sheet is grabbed.
void sheetHoverOver(QWidget* widget)
{
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(widget, &enter);
}

// The sheet's own surface in the theme's background colour.
class ControlSheetSurface : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The colour is read at each paint. The fill covers the whole widget, so the margin around
        // the controls shows nothing but the background, which the test relies on for its corner
        // pixel.
        painter.fillRect(rect(), Theme::background.color());
    }
};

QLabel* sheetCaption(const QString& text)
{
    auto* label = new QLabel(text);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Theme::textSecondary.color());
    // The colour is copied into the label here and does not follow a later change of appearance,
    // so a sheet has to be built after the mode is set.
    label->setPalette(palette);
    return label;
}

// Puts a caption and an empty row below it into `column`, which takes both over, and returns the
// row for the caller to fill. The column should already belong to a widget, so that what is added
// gets its parent at once.
QHBoxLayout* sheetRow(QVBoxLayout* column, const QString& title)
{
    column->addWidget(sheetCaption(title));
    auto* line = new QHBoxLayout;
    line->setSpacing(10);
    column->addLayout(line);
    return line;
}

// Keeps the surface together with the values its controls are bound to. It is handled through a
// unique_ptr, so returning it from the builder moves only the pointer, and menuChoice and
// panelSize stay at the addresses they had when the bindings were made.
struct ControlSheet {
    std::unique_ptr<ControlSheetSurface> surface = std::make_unique<ControlSheetSurface>();
    // Not owned here: the field is a child of the surface and goes away with it.
    TollinField* focusedField = nullptr;
    QString menuChoice = QStringLiteral("Grid");
    // Has to lie within the resize handle's range of 240 to 600.
    double panelSize = 300;
};

// Fills two columns, shows the surface and only then sends the hover events. Focus is left to the
// caller, since just one widget can hold it at a time.
std::unique_ptr<ControlSheet> buildControlSheet()
{
    auto sheet = std::make_unique<ControlSheet>();
    // Installed on the surface, so widgets added to this layout or to those nested in it become
    // the surface's children and are deleted with it.
    auto* outer = new QHBoxLayout(sheet->surface.get());
    outer->setContentsMargins(20, 20, 20, 20);
    outer->setSpacing(28);
    auto* left = new QVBoxLayout;
    left->setSpacing(8);
    // Attached before it is filled, so that the rows below find their parent widget.
    outer->addLayout(left);

    using Kind = TollinButtonStyle::Kind;
    QHBoxLayout* buttons = sheetRow(left, QStringLiteral("Buttons: primary, secondary, destructive, chip, pressed primary"));
    buttons->addWidget(new TollinButton(QStringLiteral("Save"), Kind::primary));
    buttons->addWidget(new TollinButton(QStringLiteral("Cancel"), Kind::secondary));
    buttons->addWidget(new TollinButton(QStringLiteral("Delete"), Kind::destructive));
    buttons->addWidget(new TollinButton(QStringLiteral("Images"), Kind::chip));
    auto* pressed = new TollinButton(QStringLiteral("Pressed"), Kind::primary);
    // Holds the pressed look without a mouse event, so nothing releases it before the grab.
    pressed->setDown(true);
    buttons->addWidget(pressed);
    // The stretch takes the spare width at the end of the row, which keeps the controls together
    // at the left.
    buttons->addStretch();

    QHBoxLayout* panel = sheetRow(left, QStringLiteral("Panel buttons: primary, plain, disabled primary, focused"));
    panel->addWidget(new PanelButton(QStringLiteral("Rename"), true));
    panel->addWidget(new PanelButton(QStringLiteral("Preview"), false));
    auto* disabled = new PanelButton(QStringLiteral("Disabled"), true);
    disabled->setEnabled(false);
    panel->addWidget(disabled);
    auto* focusedButton = new PanelButton(QStringLiteral("Focused"), false);
    // The test looks the button up by this name to give it focus, so the two strings have to
    // match.
    focusedButton->setObjectName(QStringLiteral("focusedButton"));
    panel->addWidget(focusedButton);
    panel->addStretch();

    QHBoxLayout* toggles = sheetRow(left, QStringLiteral("Switches and checkboxes"));
    toggles->addWidget(new TollinSwitch(true));
    toggles->addWidget(new TollinSwitch(false));
    toggles->addSpacing(12);
    toggles->addWidget(new TollinCheckbox(QStringLiteral("Show hidden files"), true));
    toggles->addWidget(new TollinCheckbox(QStringLiteral("Follow links"), false));
    toggles->addWidget(new CheckboxMark(true));
    toggles->addWidget(new CheckboxMark(false));
    toggles->addStretch();

    QHBoxLayout* small = sheetRow(left, QStringLiteral("Key hints and ghost buttons (plain, active, hovered)"));
    small->addWidget(new KeyHint(QStringLiteral("K")));
    small->addWidget(new KeyHint(QStringLiteral("Ctrl+Shift+P")));
    small->addWidget(new KeyHint(QStringLiteral("Esc")));
    small->addSpacing(12);
    small->addWidget(new GhostButton(QStringLiteral("Tags"), QStringLiteral("tag"), false, {}));
    small->addWidget(new GhostButton(QStringLiteral("New"), QStringLiteral("plus"), true, {}));
    auto* hovered = new GhostButton(QStringLiteral("Trash"), QStringLiteral("trash"), false, {});
    small->addWidget(hovered);
    small->addStretch();

    QHBoxLayout* menus = sheetRow(left, QStringLiteral("Menu buttons: with symbol, without, hovered"));
    const QList<QString> modes{QStringLiteral("Grid"), QStringLiteral("List"), QStringLiteral("Columns")};
    // The first function turns a choice into its title, here the string itself, and the second
    // names its symbol, the same one for every choice. The menu below passes no second function
    // and so has no symbols.
    auto* menu = new TollinMenu<QString>(modes, Binding<QString>::to(sheet->menuChoice),
                                         [](const QString& s) { return s; },
                                         [](const QString&) { return QStringLiteral("doc.text"); });
    menu->setFixedWidth(150);
    menus->addWidget(menu);
    // The title function makes "Option 2" out of the held value 2.
    auto* plainMenu = new TollinMenu<int>({1, 2, 3}, Binding<int>::holding(2),
                                          [](int n) { return QStringLiteral("Option %1").arg(n); });
    plainMenu->setFixedWidth(130);
    menus->addWidget(plainMenu);
    auto* hoveredMenu = new TollinMenu<int>({1}, Binding<int>::holding(1),
                                            [](int) { return QStringLiteral("Hovered"); });
    hoveredMenu->setFixedWidth(110);
    menus->addWidget(hoveredMenu);
    menus->addStretch();

    QHBoxLayout* fields = sheetRow(left, QStringLiteral("Text fields: placeholder, text, focused, trailing"));
    auto* empty = new TollinField(QStringLiteral("Search"));
    empty->setFixedWidth(120);
    fields->addWidget(empty);
    auto* filled = new TollinField(QStringLiteral("Name"), QStringLiteral("Quarterly report"));
    filled->setFixedWidth(140);
    fields->addWidget(filled);
    sheet->focusedField = new TollinField(QStringLiteral("Focused"), QStringLiteral("Typing"));
    sheet->focusedField->setFixedWidth(120);
    fields->addWidget(sheet->focusedField);
    auto* trailing = new TollinField(QStringLiteral("Amount"), {}, Qt::AlignTrailing);
    trailing->setFixedWidth(100);
    fields->addWidget(trailing);
    fields->addStretch();

    QHBoxLayout* bubble = sheetRow(left, QStringLiteral("Tooltip bubble and resize handles"));
    auto* tooltip = new TooltipBubble(QStringLiteral("Previous month"));
    // As a plain widget the bubble is embedded in the sheet; as a window of its own it would be
    // absent from a grab of the surface. The flags are set before the layout takes it and before
    // the surface is shown, because changing them hides a widget.
    tooltip->setWindowFlags(Qt::Widget);
    // Pinned to its hint, so that the row does not stretch the bubble.
    tooltip->setFixedSize(tooltip->sizeHint());
    bubble->addWidget(tooltip);
    bubble->addSpacing(20);
    // A host of fixed size gives the handle a height to fill, and the equal stretches on both
    // sides keep it in the middle.
    auto* handleHost = new QWidget;
    handleHost->setFixedSize(120, 40);
    auto* handleLayout = new QHBoxLayout(handleHost);
    handleLayout->setContentsMargins(0, 0, 0, 0);
    handleLayout->addStretch();
    handleLayout->addWidget(new ResizeHandle(ResizeHandle::Axis::horizontal, Binding<double>::to(sheet->panelSize),
                                             240, 600));
    handleLayout->addStretch();
    bubble->addWidget(handleHost);
    bubble->addStretch();
    // Takes the spare height when the right column is the taller one, so the rows stay at the top.
    left->addStretch();

    // A popover card as it opens, with every kind of row, and the calendar.
    auto* right = new QVBoxLayout;
    right->setSpacing(8);
    outer->addLayout(right);
    right->addWidget(sheetCaption(QStringLiteral("Popover with rows; mini calendar")));
    auto* list = new QWidget;
    auto* listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(5, 5, 5, 5);
    listLayout->setSpacing(1);
    list->setMinimumWidth(160);
    listLayout->addWidget(new PopupSection(QStringLiteral("Sort")));
    listLayout->addWidget(new PopupRow(QStringLiteral("Name"), QStringLiteral("doc.text"), true, false, std::nullopt,
                                       true, {}));
    // Kept in a variable because its hover event can only be sent at the end, after the surface is
    // shown.
    auto* hoveredRow = new PopupRow(QStringLiteral("Date Modified"), QStringLiteral("tag"), false, false,
                                    QStringLiteral("Ctrl+2"), true, {});
    listLayout->addWidget(hoveredRow);
    listLayout->addWidget(new PopupRow(QStringLiteral("Size"), QString(), false, false, std::nullopt, true, {}));
    // Differs from the Size row only in its title and its last flag, so the two can be compared
    // one above the other.
    listLayout->addWidget(new PopupRow(QStringLiteral("Kind"), QString(), false, false, std::nullopt, false, {}));
    listLayout->addWidget(new PopupDivider);
    listLayout->addWidget(new PopupRow(QStringLiteral("Move to Trash"), QStringLiteral("trash"), false, true,
                                       QStringLiteral("Ctrl+Backspace"), true, {}));
    auto* chrome = new PopupChrome(list);
    right->addWidget(chrome);
    auto* calendarBox = new QWidget;
    auto* calendarLayout = new QVBoxLayout(calendarBox);
    calendarLayout->setContentsMargins(10, 10, 10, 10);
    // A fixed date and not the current one, so the calendar is given the same value on every run.
    calendarLayout->addWidget(new MiniCalendar(QDateTime(QDate(2025, 3, 14), QTime(0, 0)), {}));
    auto* calendarCard = new PopupChrome(calendarBox);
    right->addWidget(calendarCard);
    right->addStretch();

    // Sized once both columns are complete, since the hint depends on everything in them.
    sheet->surface->resize(sheet->surface->sizeHint());
    sheet->surface->show();
    // Sent last, when the widgets have been laid out and are visible.
    sheetHoverOver(hovered);
    sheetHoverOver(hoveredMenu);
    sheetHoverOver(hoveredRow);
    return sheet;
}

QString controlSheetFolder()
{
    // Built from the program's own folder and not the working directory, so the images land in the
    // same place wherever the test is started from. A folder that already exists is no error for
    // mkpath.
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/artifacts");
    QDir().mkpath(folder);
    return folder;
}

} // namespace

TEST(ControlSheet, IsDrawnInTheLightAndTheDarkThemeAndSaved)
{
    ThemeStore& store = ThemeStore::shared();
    // The store is shared with the other tests of the run, so the mode found here is put back at
    // the end.
    const AppearanceMode before = store.appearanceMode();
    QList<QImage> images;
    for (const AppearanceMode mode : {AppearanceMode::light, AppearanceMode::dark}) {
        store.setAppearanceMode(mode);
        // A fresh sheet for each mode, because the captions keep the colours they were built with.
        // It is destroyed at the end of the pass, so the next one starts without leftover focus or
        // hover.
        auto sheet = buildControlSheet();
        QApplication::setActiveWindow(sheet->surface.get());
        // One focus at a time: the button's ring is taken first and laid into
        // the sheet taken with the field focused.
        auto* focusedButton = sheet->surface->findChild<QWidget*>(QStringLiteral("focusedButton"));
        ASSERT_NE(focusedButton, nullptr);
        focusedButton->setFocus(Qt::TabFocusReason);
        // Runs the event loop for a moment, so that the focus change and the repaint it causes are
        // done before the grab.
        QTest::qWait(20);
        // Grown by 6 pixels on each side so that a ring drawn outside the button fits in. The
        // geometry is relative to the button's parent, which is the surface, so it can be used for
        // the grab as it is.
        const QRect ringArea = focusedButton->geometry().adjusted(-6, -6, 6, 6);
        const QImage ring = sheet->surface->grab(ringArea).toImage();
        // Takes the focus from the button, whose ring is therefore missing from the full grab that
        // follows.
        sheet->focusedField->lineEdit()->setFocus(Qt::OtherFocusReason);
        QTest::qWait(20);
        QImage image = sheet->surface->grab().toImage();
        {
            // The inner block ends the painter before the image is saved and copied.
            QPainter painter(&image);
            // Replaces only the area around the button, at the place it was cut from, so the
            // focused field stays as it was grabbed.
            painter.drawImage(ringArea.topLeft(), ring);
        }
        const QString name = mode == AppearanceMode::light ? QStringLiteral("light") : QStringLiteral("dark");
        const QString path = controlSheetFolder() + QStringLiteral("/controls-%1.png").arg(name);
        ASSERT_TRUE(image.save(path)) << path.toStdString();
        images.append(image);
        // The surface shows the theme's background in its corner.
        EXPECT_EQ(image.pixelColor(2, 2).rgb(), Theme::background.color().rgb()) << name.toStdString();
    }
    // Put back before the closing checks, so a failure in them does not leave the wrong mode
    // behind.
    store.setAppearanceMode(before);
    // Guards the two index accesses below: images[0] is the light sheet and images[1] the dark
    // one. Their corners have to differ, which shows that the background really changed with the
    // mode.
    ASSERT_EQ(images.size(), 2);
    EXPECT_NE(images[0].pixelColor(2, 2), images[1].pixelColor(2, 2));
}
