#pragma once

#include "platform/settings/Setting.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class SettingsSection;
class SwitchRow;

// The General page of the settings sheet: updates, saved workspaces (only
// while there are any), the summon key, the code editor and the terminal
// application, the default file manager, vim keys, the two note settings, and
// the ways other programs open things in this one. It
// owns no setting: each switch shows a declared setting of the service that
// owns it, follows every change of it, and hands the user's new value to the
// owner's setter. Made afresh each time the General tab is shown.
class GeneralSettings : public QWidget {
    Q_OBJECT
public:
    static constexpr int sectionSpacing = 22;

    explicit GeneralSettings(QWidget* parent = nullptr);

    // The sections in page order, shown or not.
    QList<SettingsSection*> sections() const;
    // The section titled `title`, when it is shown.
    SettingsSection* shownSection(const QString& title) const;
    // The switch row titled `title`, else null.
    SwitchRow* switchRow(const QString& title) const;
    // The Updates section's "Check Now" button.
    QWidget* checkNowButton() const { return m_checkNow; }

    // A switch row showing the declared setting `setting` and following its
    // changes; a flip hands the new value to `set` (the owner's setter).
    static SwitchRow* switchFor(Setting<bool>& setting, std::function<void(bool)> set, QString symbol, QString title,
                                std::optional<QString> subtitle, QWidget* parent = nullptr);

    // Hands a flip of a "Use Tollin for “Show in File Manager”" switch to the
    // desktop (a toast says why when it fails) and returns what the desktop
    // holds afterwards, whatever was asked for.
    static bool setFileViewer(bool on);

private:
    void showWorkspaces();

    SettingsSection* m_workspaces;
    // Whether this program is the desktop's default file manager, read when
    // the page is made and after each flip of its switch.
    bool m_isFileViewer = false;
    SwitchRow* m_fileViewerRow = nullptr;
    SwitchRow* m_automaticChecks = nullptr;
    QWidget* m_checkNow = nullptr;
};
