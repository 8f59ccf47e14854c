/*
 * Builds the Appearance page once and then keeps it in step with the theme store. The mode buttons
 * and the grid write only to ThemeStore; its signals lead back to showMode(), showThemes() and
 * showErrors(), each of which reads the store afresh. The constructor makes the widgets first,
 * connects the signals next and runs the three show functions last, because they use the members
 * filled before. Theme colours are worked out late: showThemes() gives the grid bare names, and
 * the grid gets the colours of a single theme through preview().
 */
#include "views/customize/AppearanceSettings.h"

#include "model/palette/PaletteState.h"
#include "model/pane/PaneState.h"
#include "model/window/TabState.h"
#include "model/window/WindowState.h"
#include "platform/appearance/ApplicationAppearance.h"
#include "services/themes/Theme.h"
#include "services/themes/ThemeStore.h"
#include "views/controls/indicators/SymbolView.h"
#include "views/controls/layout/Layouts.h"
#include "views/controls/style/ControlStyle.h"
#include "views/customize/AccentRow.h"
#include "views/customize/CustomizePanel.h"
#include "views/customize/SettingsRow.h"
#include "views/customize/SettingsSection.h"
#include "views/customize/SettingsText.h"
#include "views/customize/SmallButton.h"
#include "views/customize/TabButton.h"
#include "views/customize/ThemeCard.h"
#include "views/customize/ThemeGrid.h"
#include "views/customize/ViewsSettings.h"

#include <QBoxLayout>
#include <QPainter>
#include <cmath>

namespace {

// The texts are pointers to string literals, which live as long as the program, so the table below
// can be constexpr. They become QStrings only as the buttons are made.
struct AppearanceSegment {
    AppearanceMode mode;
    const char16_t* title;
    const char16_t* symbol;
};

// The order here is the order of the segments on the page, and so of m_modes and modeButtons().
constexpr AppearanceSegment appearanceSegments[] = {
    {AppearanceMode::system, u"System", u"desktopcomputer"},
    {AppearanceMode::light, u"Light", u"sun.max"},
    {AppearanceMode::dark, u"Dark", u"moon"},
};

// One theme file that failed to load: the warning symbol and the text, in orange at F − 1.
class ThemeWarningLine : public QWidget {
public:
    ThemeWarningLine(const QString& text, QWidget* parent) : QWidget(parent)
    {
        // A least height, not a fixed one: the text wraps, so a long message can make the line
        // taller.
        setMinimumHeight(AppearanceSettings::warningHeight);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(SettingsRow::inset, 0, SettingsRow::inset, 0);
        row->setSpacing(6);
        m_symbol = new SymbolView(QStringLiteral("exclamationmark.triangle"), ControlStyle::themeFontSize() - 1,
                                  Theme::textTertiary, this);
        // The symbol is given the colour function itself while the label takes a colour value,
        // which is why restyle() sets only the label's colour again.
        m_symbol->setColorSource(&ControlStyle::systemOrange);
        row->addWidget(m_symbol, 0, Qt::AlignVCenter);
        // A settings text: its file name is shown as written, and a folder of
        // thousands of broken files lays out its lines without shaping each
        // again for every width asked.
        m_label = new SettingsLabel(text, -1, QFont::Normal, Theme::textSecondary, SettingsLabel::Lines::wrap, this);
        row->addWidget(m_label, 1, Qt::AlignVCenter);
        // Run once by hand so that the line has its size and colour without waiting for a theme
        // change.
        restyle();
        ControlStyle::followTheme(this, [this] { restyle(); });
    }

    QString text() const { return m_label->text(); }

private:
    // Derives the symbol's size from the theme's font size, so it must run again whenever the
    // theme changes: at a font size of 13 the symbol is 12.
    void restyle()
    {
        m_symbol->setSize(ControlStyle::themeFontSize() - 1);
        m_label->setFixedColor(ControlStyle::systemOrange());
    }

    SymbolView* m_symbol;
    SettingsLabel* m_label;
};

} // namespace

AppearanceSettings::AppearanceSettings(WindowState& window, QWidget* parent) : QWidget(parent), m_window(&window)
{
    ThemeStore& store = ThemeStore::shared();
    auto* column = Layouts::column(this, sectionSpacing);

    m_views = new ViewsSettings(this);
    column->addWidget(m_views);

    m_theme = new SettingsSection(
        QStringLiteral("Theme"),
        QStringLiteral("Every theme has a light and a dark version. Pick which here, whatever your computer is set to. "
                       "The sidebar, viewer and terminal all take the theme's colors."),
        this);
    auto* modeRow = new SettingsRow(QStringLiteral("circle.lefthalf.filled"), Theme::accent, QStringLiteral("Appearance"),
                                    std::nullopt, modeRowHeight);
    auto* segments = new SegmentedTabs(modeRow);
    for (const AppearanceSegment& segment : appearanceSegments) {
        // The click handler captures this value and nothing of the page. The button starts
        // unselected; showMode() marks the right one at the end of the constructor.
        const AppearanceMode mode = segment.mode;
        auto* button = new TabButton(QString::fromUtf16(segment.title), QString::fromUtf16(segment.symbol), false,
                                     [mode] { ThemeStore::shared().setAppearanceMode(mode); });
        segments->addButton(button);
        // Keeps the mode beside its button, so showMode() can compare modes and needn't go by
        // titles.
        m_modes.append({mode, button});
    }
    modeRow->addTrailing(segments);
    m_theme->addRow(modeRow);
    m_accent = new AccentRow;
    m_theme->addRow(m_accent);
    // The first function gives the grid a named theme's colours, or none when the name can't be
    // resolved. The second hands a chosen name to the store; the new selection comes back through
    // revisionChanged.
    m_grid = new ThemeGrid([this](const QString& name) { return preview(name); },
                           [](const QString& name) { ThemeStore::shared().select(name); });
    m_theme->addRow(m_grid);
    column->addWidget(m_theme);

    m_yourThemes = new SettingsSection(
        QStringLiteral("Your themes"),
        QStringLiteral("A theme is a small JSON file: seven colors for light and dark, optionally extending another "
                       "theme, plus row height, corner radius, font size and terminal colors. Saved changes apply right "
                       "away."),
        this);
    // Not added to the section here: showErrors() puts it in as the first row, with the warning
    // lines after it.
    m_folderRow = new QWidget;
    m_folderRow->setMinimumHeight(folderRowHeight);
    auto* folderLine = new QHBoxLayout(m_folderRow);
    folderLine->setContentsMargins(SettingsRow::inset, 0, SettingsRow::inset, 0);
    folderLine->setSpacing(folderRowSpacing);
    folderLine->addWidget(new SettingsSymbol(QStringLiteral("folder"), SettingsRow::symbolSize, Theme::textSecondary,
                                             m_folderRow),
                          0, Qt::AlignVCenter);
    m_folder = new SettingsLabel(PaletteState::abbreviate(ThemeStore::folder()), -1, QFont::Normal, Theme::textSecondary,
                                 SettingsLabel::Lines::one, m_folderRow);
    // A long path loses its middle, so both its start and the folder's own name stay readable.
    m_folder->setElideMode(Qt::ElideMiddle);
    folderLine->addWidget(m_folder, 1, Qt::AlignVCenter);
    m_openFolder = new SmallButton(QStringLiteral("Open Themes Folder"), QStringLiteral("arrow.up.forward"),
                                   [this] { openThemesFolder(); }, m_folderRow);
    folderLine->addWidget(m_openFolder, 0, Qt::AlignVCenter);
    column->addWidget(m_yourThemes);
    // Takes the spare height, so the sections keep to the top of a tall page.
    column->addStretch(1);

    connect(&store, &ThemeStore::appearanceModeChanged, this, &AppearanceSettings::showMode);
    // Every change of the store the cards show (a reload's new themes, the
    // choices) ends in one new revision: the cards are built once for it. The
    // page's own colour scheme changes inside it too (as the store applies a
    // theme) or by itself (the desktop's): the cards follow it on the next
    // turn, unless that revision came first.
    connect(&store, &ThemeStore::revisionChanged, this, &AppearanceSettings::showThemes);
    connect(&ApplicationAppearance::shared(), &ApplicationAppearance::changed, this, [this] { m_showThemes.schedule(); });
    connect(&store, &ThemeStore::errorsChanged, this, &AppearanceSettings::showErrors);
    // The signals report only later changes, so the first state is filled in by hand.
    showMode();
    showThemes();
    showErrors();
}

// In light and dark mode the theme has no say. In system mode a theme whose appearance is "light"
// gives false even on a dark page; a theme with no appearance, or with a word other than these
// two, falls through to pageIsDark.
bool AppearanceSettings::isDark(const ResolvedTheme& theme, AppearanceMode mode, bool pageIsDark)
{
    std::optional<QString> word;
    switch (mode) {
    case AppearanceMode::light: word = QStringLiteral("light"); break;
    case AppearanceMode::dark: word = QStringLiteral("dark"); break;
    case AppearanceMode::system: word = theme.appearance; break;
    }
    if (word == QLatin1String("dark"))
        return true;
    if (word == QLatin1String("light"))
        return false;
    return pageIsDark;
}

// Reads the mode and the page's scheme at the moment of the call, so the answer holds only until
// either of them changes.
bool AppearanceSettings::isDark(const ResolvedTheme& theme) const
{
    return isDark(theme, ThemeStore::shared().appearanceMode(), ApplicationAppearance::shared().isDark());
}

void AppearanceSettings::openThemesFolder()
{
    // The window is held by a QPointer, which turns null once the window is destroyed.
    if (!m_window)
        return;
    const WindowState::Tab tab = m_window->activeTab();
    const auto pane = tab ? tab->activePane() : nullptr;
    // Runs with or without a pane: a window without an active tab still gets its folder prepared
    // and its sheet closed, and only the navigation is left out.
    const QString folder = ThemeStore::shared().prepareFolder();
    if (pane)
        pane->navigate(folder);
    // Last, because closing makes the window remove the sheet this page lies in.
    CustomizePanel::close(*m_window);
}

QList<TabButton*> AppearanceSettings::modeButtons() const
{
    QList<TabButton*> buttons;
    for (const auto& [mode, button] : m_modes)
        buttons.append(button);
    return buttons;
}

QList<ThemeCard*> AppearanceSettings::cards() const
{
    return m_grid->cards();
}

QStringList AppearanceSettings::warnings() const
{
    QStringList texts;
    for (QWidget* row : m_yourThemes->rows()) {
        // The folder row is in the same list and is passed over by the cast. The line class has no
        // Q_OBJECT, so qobject_cast couldn't be used here.
        if (auto* line = dynamic_cast<ThemeWarningLine*>(row))
            texts.append(line->text());
    }
    return texts;
}

// Sets every button, not just the clicked one, so the old segment is cleared in the same pass and
// a mode changed elsewhere shows too.
void AppearanceSettings::showMode()
{
    const AppearanceMode current = ThemeStore::shared().appearanceMode();
    for (const auto& [mode, button] : m_modes)
        button->setSelected(mode == current);
}

std::optional<ThemeGrid::Preview> AppearanceSettings::preview(const QString& name) const
{
    // Each card previews its theme with the user's accent.
    const ThemeStore& store = ThemeStore::shared();
    std::optional<ResolvedTheme> theme = store.resolve(name, store.accentOverride());
    if (!theme)
        return std::nullopt;
    // Worked out before the next statement moves the theme away.
    const bool dark = isDark(*theme);
    return ThemeGrid::Preview{.theme = std::move(*theme), .isDark = dark};
}

void AppearanceSettings::showThemes()
{
    // This run reads the store's present state, so a call still waiting from an appearance change
    // would only build the same cards again.
    m_showThemes.cancel();
    // One cell per definition, resolved as its card is built (a themes folder
    // may hold thousands, and only the cards near the view are built).
    const ThemeStore& store = ThemeStore::shared();
    QList<ThemeGrid::Entry> entries;
    entries.reserve(store.themes().size());
    // Selection goes by name: when no definition bears the selected name, no card is marked.
    for (const ThemeDefinition& definition : store.themes())
        entries.append({.name = definition.name, .isSelected = definition.name == store.selectedName()});
    m_grid->setEntries(std::move(entries));
}

// Builds the whole row list anew on each change: two errors give three rows, no error gives the
// folder row alone. The folder row is the same widget each time, while the warning lines are new
// ones.
void AppearanceSettings::showErrors()
{
    QList<QWidget*> rows{m_folderRow};
    for (const QString& error : ThemeStore::shared().errors())
        rows.append(new ThemeWarningLine(error, nullptr));
    m_yourThemes->setRows(rows);
}
