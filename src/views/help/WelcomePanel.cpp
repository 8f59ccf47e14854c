/*
 * Builds the welcome sheet in one go: a header, a body with a grid of shortcuts and one optional
 * switch, and a footer with the button. The button, Return and Enter all lead to `close()`, which
 * stores that the sheet was seen, clears the window's welcoming flag and asks for the keyboard to
 * go to the file list. Whether the sheet is due is a separate flag shared by the whole process,
 * filled from the stored setting when it is first asked for.
 */
#include "views/help/WelcomePanel.h"

#include "model/commands/KeyboardShortcut.h"
#include "model/help/HelpPanels.h"
#include "model/window/WindowState.h"
#include "platform/desktop/FileViewer.h"
#include "platform/settings/UserDefaults.h"
#include "views/controls/buttons/PanelButton.h"
#include "views/controls/buttons/TollinSwitch.h"
#include "views/controls/layout/Layouts.h"
#include "views/controls/style/CardParts.h"
#include "views/controls/style/ControlStyle.h"
#include "views/customize/GeneralSettings.h"
#include "views/customize/SettingsText.h"
#include "views/help/KeyChips.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QShortcut>

namespace {

// Empty means that nobody has asked or decided yet, which is not the same as false.
std::optional<bool>& dueFlag()
{
    static std::optional<bool> due;
    return due;
}

QString keyName(char32_t key, EventModifiers modifiers = {})
{
    return KeyboardShortcut(key, modifiers).displayString();
}

} // namespace

QList<std::pair<QString, QString>> WelcomePanel::keys()
{
    using enum EventModifier;
    // The keys are written out here and not looked up from the commands, so a changed shortcut has
    // to be changed in this list too. F2 is a named key and not a character, so it does not go
    // through `keyName`.
    return {
        {keyName(U'k', command), QStringLiteral("Jump to any folder, or run any command")},
        {keyName(U'f', command), QStringLiteral("Search this folder, everything below it, or the whole computer")},
        {keyName(U'\\', command), QStringLiteral("Two folders side by side")},
        {keyName(U'j', command), QStringLiteral("A terminal in this folder")},
        {keyName(U'p', option | command), QStringLiteral("Preview files; edit Markdown in place")},
        {KeyboardShortcut(KeyEquivalent::f2).displayString(), QStringLiteral("Rename (select several to rename them together)")},
        {keyName(U'y', command), QStringLiteral("Quick Look")},
        {keyName(U',', command), QStringLiteral("Customize the sidebar and theme")},
    };
}

bool WelcomePanel::isDue()
{
    // The setting is read at most once, and not at all if `setDue` came first. `close()` stores
    // the setting but leaves this flag alone: once true, it stays true for the rest of the run
    // until `setDue(false)`.
    if (!dueFlag())
        dueFlag() = !HelpPanels::welcomeSeen().value();
    return *dueFlag();
}

void WelcomePanel::setDue(bool due)
{
    dueFlag() = due;
}

// The look is given by position, so it depends on the order of the fields in `Look`: radius 16,
// dimming 0.3, shadow opacity 0.3, blur 44, offset 18. The last value, false, keeps a click on the
// dimmed layer from closing the sheet.
WelcomePanel::WelcomePanel(WindowState& window, WindowFocus& focus, QWidget* parent)
    : HelpSheet(window, focus, {cardWidth, 16, 0.3, 0.3, 44, 18, focusDelayMs, false}, parent)
    , m_isFileViewer(FileViewer::isTollin())
{
    auto* header = new QWidget(card());
    auto* headerLine = new QHBoxLayout(header);
    headerLine->setContentsMargins(inset, inset, inset, inset);
    headerLine->setSpacing(14);
    headerLine->addWidget(new ApplicationIcon(64, header), 0, Qt::AlignVCenter);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    titles->addWidget(new SettingsLabel(QStringLiteral("Welcome to Tollin"), 6, QFont::DemiBold, Theme::text,
                                        SettingsLabel::Lines::wrap, header));
    titles->addWidget(new SettingsLabel(QStringLiteral("A keyboard-first file manager. Everything is a command away."), 0,
                                        QFont::Normal, Theme::textSecondary, SettingsLabel::Lines::wrap, header));
    headerLine->addLayout(titles, 1);
    cardColumn()->addWidget(header);
    cardColumn()->addWidget(new BorderLine(Qt::Horizontal, card()));

    auto* body = new QWidget(card());
    auto* bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(inset, inset, inset, inset);
    bodyColumn->setSpacing(18);

    auto* keyGrid = new QWidget(body);
    auto* grid = new QGridLayout(keyGrid);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(9);
    int row = 0;
    for (const auto& [key, description] : keys()) {
        // With no fixed size the cap follows the theme, one point smaller: 12 points for a theme
        // size of 13. The minimum width of 44 lines up the short caps, and a longer text widens
        // its own.
        grid->addWidget(new KeyCap(key, {std::nullopt, -1, Theme::text, {44, 22}, 7, true}, keyGrid), row, 0,
                        Qt::AlignLeft | Qt::AlignVCenter);
        grid->addWidget(new SettingsLabel(description, 0, QFont::Normal, Theme::textSecondary, SettingsLabel::Lines::wrap,
                                          keyGrid),
                        row, 1, Qt::AlignVCenter);
        ++row;
    }
    // The descriptions take all the spare width and wrap within it, while the keys' column stays
    // as wide as its widest cap.
    grid->setColumnStretch(1, 1);
    bodyColumn->addWidget(section(QStringLiteral("Keys worth knowing"), keyGrid));

    m_fileViewer = new TollinSwitch(m_isFileViewer);
    m_fileViewer->setAccessibleName(QStringLiteral("Use Tollin for “Show in File Manager”"));
    // `clicked` comes from the user's action and not from `setChecked`, so correcting the switch
    // in `setFileViewer` does not start another change.
    connect(m_fileViewer, &QAbstractButton::clicked, this, [this](bool on) { setFileViewer(on); });
    auto* setup = new QWidget(body);
    auto* setupColumn = Layouts::column(setup, 12);
    setupColumn->addWidget(setupRow(QStringLiteral("arrow.uturn.right.square"),
                                    QStringLiteral("Use Tollin for “Show in File Manager”"),
                                    QStringLiteral("Other apps' Show in Folder opens Tollin instead. Change it any time in Customize."),
                                    m_fileViewer));
    bodyColumn->addWidget(section(QStringLiteral("Optional"), setup));
    cardColumn()->addWidget(body);
    cardColumn()->addWidget(new BorderLine(Qt::Horizontal, card()));

    auto* footer = new QWidget(card());
    auto* footerLine = new QHBoxLayout(footer);
    footerLine->setContentsMargins(inset, 14, inset, 14);
    footerLine->addWidget(new SettingsLabel(QStringLiteral("Reopen this from Help ▸ Welcome to Tollin."), -1, QFont::Normal,
                                            Theme::textTertiary, SettingsLabel::Lines::one, footer),
                          1, Qt::AlignVCenter);
    m_getStarted = new PanelButton(QStringLiteral("Get Started"), true, footer);
    connect(m_getStarted, &QAbstractButton::clicked, this, &WelcomePanel::close);
    footerLine->addWidget(m_getStarted, 0, Qt::AlignVCenter);
    cardColumn()->addWidget(footer);

    // Return is the button's key: it works before the sheet holds the keyboard.
    auto* returnKey = new QShortcut(QKeySequence(Qt::Key_Return), this);
    returnKey->setContext(Qt::WindowShortcut);
    connect(returnKey, &QShortcut::activated, this, &WelcomePanel::close);
    // Qt tells the keypad's Enter from Return, so each needs its own shortcut.
    auto* enterKey = new QShortcut(QKeySequence(Qt::Key_Enter), this);
    enterKey->setContext(Qt::WindowShortcut);
    connect(enterKey, &QShortcut::activated, this, &WelcomePanel::close);

    // The card's height follows its content, so it is placed once all the rows are in, and again
    // when a theme changes the fonts and with them the height.
    ControlStyle::followTheme(this, [this] { placeCard(); });
    placeCard();
}

QWidget* WelcomePanel::section(const QString& title, QWidget* content)
{
    // The holder takes the content's place under its parent, so that parent has to be read before
    // the content is moved into the holder.
    auto* holder = new QWidget(content->parentWidget());
    auto* column = Layouts::column(holder, 10);
    column->addWidget(new SettingsLabel(title, -2, QFont::Medium, Theme::textTertiary, SettingsLabel::Lines::one, holder));
    content->setParent(holder);
    column->addWidget(content);
    return holder;
}

QWidget* WelcomePanel::setupRow(const QString& symbol, const QString& title, const QString& detail, QWidget* accessory)
{
    // Made without a parent: the layout the caller adds it to gives it one.
    auto* row = new QWidget;
    auto* line = Layouts::row(row, 12);
    auto* icon = new SettingsSymbol(symbol, setupSymbolSize, Theme::textSecondary, row);
    icon->setFixedWidth(20);
    line->addWidget(icon, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(new SettingsLabel(title, 0, QFont::Medium, Theme::text, SettingsLabel::Lines::wrap, row));
    texts->addWidget(new SettingsLabel(detail, -1, QFont::Normal, Theme::textTertiary, SettingsLabel::Lines::wrap, row));
    line->addLayout(texts, 1);
    line->addSpacing(8);
    accessory->setParent(row);
    line->addWidget(accessory, 0, Qt::AlignVCenter);
    return row;
}

void WelcomePanel::setFileViewer(bool on)
{
    // The state that results is kept, not the one asked for: if turning it on yields false, the
    // switch goes back to off. The blocker keeps that correction from being signalled as a change.
    m_isFileViewer = GeneralSettings::setFileViewer(on);
    const QSignalBlocker quiet(m_fileViewer);
    m_fileViewer->setChecked(m_isFileViewer);
}

void WelcomePanel::close()
{
    // Stored before the window is checked, so that the sheet counts as seen even when its window
    // is gone.
    HelpPanels::welcomeSeen().set(true);
    if (!windowState())
        return;
    windowState()->setIsWelcoming(false);
    // The request is a counter: going from 4 to 5 is a change each time, where setting a flag that
    // is already true would not be.
    windowState()->setListFocusRequest(windowState()->listFocusRequest() + 1);
}

// The request is left unnamed because the sheet takes nothing from it; `parent` owns the new
// sheet.
QWidget* WelcomePanel::create(WindowState& window, WindowFocus& focus, const PanelRequest&, QWidget* parent)
{
    return new WelcomePanel(window, focus, parent);
}
