#pragma once

#include "services/themes/ResolvedTheme.h"
#include "services/themes/ThemeDefinition.h"
#include "support/concurrency/CoalescedCall.h"
#include "views/customize/ThemeGrid.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class AccentRow;
class SettingsLabel;
class SettingsSection;
class SmallButton;
class TabButton;
class ThemeCard;
class ViewsSettings;
class WindowState;

// The Appearance page of the settings sheet: the Views section, the "Theme"
// section (the appearance mode, the accent and a grid of theme cards) and
// "Your themes" (the themes folder, with one warning line per theme file that
// failed to load). It keeps no setting: it shows the theme store and follows
// every change of it (a reload after a theme file changed included), and each
// control hands its choice to the store, which applies it to every window.
class AppearanceSettings : public QWidget {
    Q_OBJECT
public:
    static constexpr int sectionSpacing = 22;
    static constexpr int modeRowHeight = 52;
    static constexpr int folderRowHeight = 48;
    static constexpr int folderRowSpacing = 10;
    static constexpr int warningHeight = 32;

    explicit AppearanceSettings(WindowState& window, QWidget* parent = nullptr);

    // Whether a theme's card previews its dark palette: the mode's word
    // ("light", "dark", or in the system mode the theme's own appearance),
    // else the colour scheme the page is drawn in.
    static bool isDark(const ResolvedTheme& theme, AppearanceMode mode, bool pageIsDark);
    bool isDark(const ResolvedTheme& theme) const;

    // Shows the themes folder (made with its sample file when missing) in the
    // window's active pane and closes the sheet.
    void openThemesFolder();

    ViewsSettings* viewsSection() const { return m_views; }
    SettingsSection* themeSection() const { return m_theme; }
    SettingsSection* yourThemesSection() const { return m_yourThemes; }
    // The System, Light and Dark segments.
    QList<TabButton*> modeButtons() const;
    AccentRow* accentRow() const { return m_accent; }
    // The grid of theme cards, one entry per theme, in the store's order.
    ThemeGrid* themeGrid() const { return m_grid; }
    // The cards built now (those in and near view), in the store's order.
    QList<ThemeCard*> cards() const;
    SettingsLabel* folderLabel() const { return m_folder; }
    SmallButton* openFolderButton() const { return m_openFolder; }
    // The texts of the warning lines, in order.
    QStringList warnings() const;

private:
    void showMode();
    std::optional<ThemeGrid::Preview> preview(const QString& name) const;
    void showThemes();
    void showErrors();

    QPointer<WindowState> m_window;
    ViewsSettings* m_views;
    SettingsSection* m_theme;
    SettingsSection* m_yourThemes;
    QList<std::pair<AppearanceMode, TabButton*>> m_modes;
    AccentRow* m_accent;
    ThemeGrid* m_grid;
    QWidget* m_folderRow;
    SettingsLabel* m_folder;
    SmallButton* m_openFolder;
    CoalescedCall m_showThemes{this, [this] { showThemes(); }};
};
