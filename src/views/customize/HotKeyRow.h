#pragma once

#include "model/GlobalHotKey.h"

#include <QWidget>

class SettingsLabel;
class SettingsSymbol;
class TollinMenuButton;

// The settings row of the system-wide key that summons the program: the
// keyboard symbol (accent colour unless the choice is off), "Shortcut", and a
// menu of the five choices ("Off" first). When the desktop refused the chosen
// key, an orange note under the title says another app holds it; where the
// desktop gives programs no system-wide keys at all, the note says so and
// the menu is disabled. Where the desktop asks the user to confirm the key in
// its own dialog, the note says so while it waits, and says when the desktop
// did not take the key. The row takes the choice and the registration from
// `GlobalHotKey` when it is made, follows its later answers, and changes the
// choice only through its menu.
class HotKeyRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int inset = 14;
    static constexpr int spacing = 12;
    static constexpr int minimumHeight = 44;
    static constexpr qreal symbolSize = 13;

    explicit HotKeyRow(QWidget* parent = nullptr);

    GlobalHotKey::Choice choice() const { return m_choice; }
    bool isRegistered() const { return m_isRegistered; }
    // The note shown under the title now; empty for none.
    QString warning() const;

    TollinMenuButton* menu() const { return m_menu; }
    SettingsSymbol* symbol() const { return m_symbol; }
    SettingsLabel* warningLabel() const { return m_warning; }

    // What picking `choice` in the menu does.
    void pick(GlobalHotKey::Choice choice);

private:
    void refresh();

    GlobalHotKey::Choice m_choice;
    bool m_isRegistered;
    bool m_isWaiting;
    bool m_isAvailable;
    bool m_asksUser;
    SettingsSymbol* m_symbol;
    SettingsLabel* m_warning;
    TollinMenuButton* m_menu;
};
