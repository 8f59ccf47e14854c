/*
 * Builds the rows of the section once and then keeps them in step with the shared preferences. The
 * callbacks of the buttons and the switch only call setters on ViewPreferences; its change signals
 * lead to showPreferences(), which reads the values again and writes them to the rows. The
 * constructor has to fill m_modes, m_grid, m_count and m_forget before its closing call of
 * showPreferences(), which uses all four.
 */
#include "views/customize/ViewsSettings.h"

#include "model/ViewPreferences.h"
#include "model/commands/KeyboardShortcut.h"
#include "views/customize/SettingsRow.h"
#include "views/customize/SettingsText.h"
#include "views/customize/SmallButton.h"
#include "views/customize/SwitchRow.h"
#include "views/customize/TabButton.h"

namespace {

// The texts are UTF-16 literals so that the table can be constexpr, which a QString member would
// not allow. They must end in a zero, because QString::fromUtf16 is given no length.
struct ViewModeSegment {
    ViewMode mode;
    const char16_t* title;
    const char16_t* symbol;
};

// One button is made per entry in this order, so the table sets both the order on screen and the
// order of modeButtons().
constexpr ViewModeSegment viewModeSegments[] = {
    {ViewMode::grid, u"Grid", u"square.grid.2x2"},
    {ViewMode::list, u"List", u"list.bullet"},
    {ViewMode::columns, u"Columns", u"rectangle.split.3x1"},
    {ViewMode::table, u"Table", u"tablecells"},
};

} // namespace

// The three shortcuts go into one arg() call, which fills %1 to %3 in a single pass: a percent
// sign in a shortcut's text is not taken for a place marker.
ViewsSettings::ViewsSettings(QWidget* parent)
    : SettingsSection(QStringLiteral("Views"),
                      QStringLiteral("Choosing a view in a folder (%1 grid, %2 list, %3 columns) remembers it for that "
                                     "folder. Column view stays on as you move through folders.")
                          .arg(KeyboardShortcut(U'1', EventModifier::command).displayString(),
                               KeyboardShortcut(U'2', EventModifier::command).displayString(),
                               KeyboardShortcut(U'3', EventModifier::command).displayString()),
                      parent)
{
    ViewPreferences& preferences = ViewPreferences::shared();

    auto* defaultRow = new SettingsRow(QStringLiteral("rectangle.3.group"), Theme::accent, QStringLiteral("Default view"),
                                       QStringLiteral("For folders you haven't chosen one for"), defaultRowHeight);
    auto* segments = new SegmentedTabs(defaultRow);
    for (const ViewModeSegment& segment : viewModeSegments) {
        const ViewMode mode = segment.mode;
        auto* button = new TabButton(QString::fromUtf16(segment.title), QString::fromUtf16(segment.symbol), false,
                                     [mode] { ViewPreferences::shared().setDefault(mode); });
        segments->addButton(button);
        m_modes.append({mode, button});
    }
    defaultRow->addTrailing(segments);
    addRow(defaultRow);

    m_grid = new SwitchRow(QStringLiteral("photo.on.rectangle"), QStringLiteral("Grid for image and video folders"),
                           QStringLiteral("When most of a folder's files are pictures or video"), preferences.gridForMedia(),
                           [](bool on) { ViewPreferences::shared().setGridForMedia(on); });
    addRow(m_grid);

    // The title starts empty: its label is kept as m_count, and showPreferences() writes the count
    // into it.
    auto* foldersRow = new SettingsRow(QStringLiteral("folder.badge.gearshape"), Theme::textSecondary, QString(),
                                       std::nullopt, foldersRowHeight);
    m_count = foldersRow->titleLabel();
    m_forget = new SmallButton(QStringLiteral("Forget All"), QStringLiteral("arrow.counterclockwise"),
                               [] { ViewPreferences::shared().forgetFolderModes(); });
    m_forget->setDisabledOpacity(forgetDisabledOpacity);
    foldersRow->addTrailing(m_forget);
    addRow(foldersRow);

    // With this as the receiver, Qt drops the connections when the section is destroyed, so the
    // shared preferences do not call a section that is gone.
    connect(&preferences, &ViewPreferences::defaultModeChanged, this, &ViewsSettings::showPreferences);
    connect(&preferences, &ViewPreferences::gridForMediaChanged, this, &ViewsSettings::showPreferences);
    connect(&preferences, &ViewPreferences::folderModesChanged, this, &ViewsSettings::showPreferences);
    showPreferences();
}

QString ViewsSettings::countText(qsizetype count)
{
    // Only 1 takes the singular; 0 goes on to the plural and gives "0 folders have their own
    // view".
    if (count == 1)
        return QStringLiteral("1 folder has its own view");
    return QString::number(count) + QStringLiteral(" folders have their own view");
}

QList<TabButton*> ViewsSettings::modeButtons() const
{
    QList<TabButton*> buttons;
    for (const auto& [mode, button] : m_modes)
        buttons.append(button);
    return buttons;
}

void ViewsSettings::showPreferences()
{
    const ViewPreferences& preferences = ViewPreferences::shared();
    // Each mode stands in the table once, so at most one segment ends up selected.
    for (const auto& [mode, button] : m_modes)
        button->setSelected(mode == preferences.defaultMode());
    m_grid->setOn(preferences.gridForMedia());
    const qsizetype remembered = preferences.folderModes().size();
    m_count->setText(countText(remembered));
    // A button that loses the keyboard as it is disabled would hand it to the
    // next control down the page, and the page would scroll to it: the
    // keyboard goes back to the sheet instead.
    if (remembered == 0 && m_forget->hasFocus())
        m_forget->clearFocus();
    m_forget->setEnabled(remembered > 0);
}
