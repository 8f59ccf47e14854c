#pragma once

#include "records/ViewMode.h"
#include "views/customize/SettingsSection.h"

#include <QList>

class SettingsLabel;
class SmallButton;
class SwitchRow;
class TabButton;

// The "Views" section of the Appearance page: the default view mode (a
// segmented choice of the four modes), the grid rule for folders of pictures
// and video, and how many folders remember a mode of their own, with Forget
// All. It keeps no value: it shows `ViewPreferences::shared()`, follows
// every change of it, and hands each choice to its setters.
class ViewsSettings : public SettingsSection {
    Q_OBJECT
public:
    static constexpr int defaultRowHeight = 52;
    static constexpr int foldersRowHeight = 44;
    static constexpr qreal forgetDisabledOpacity = 0.5;

    explicit ViewsSettings(QWidget* parent = nullptr);

    // "1 folder has its own view", else "N folders have their own view".
    static QString countText(qsizetype count);

    // The segments in mode order (grid, list, columns, table).
    QList<TabButton*> modeButtons() const;
    SwitchRow* gridSwitch() const { return m_grid; }
    SettingsLabel* countLabel() const { return m_count; }
    SmallButton* forgetButton() const { return m_forget; }

private:
    void showPreferences();

    QList<std::pair<ViewMode, TabButton*>> m_modes;
    SwitchRow* m_grid;
    SettingsLabel* m_count;
    SmallButton* m_forget;
};
