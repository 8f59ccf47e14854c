#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class SettingsLabel;
class SettingsSymbol;
class TollinSwitch;

// A settings row with a symbol, a title, an optional one-line subtitle and a
// switch. It only shows the value the page passes in (`setOn`): a click
// anywhere in the row, or on the switch itself, calls `onChange` once with
// the opposite value, and the row shows the new value only once the page has
// stored it and passed it back. The symbol is in the accent colour while on,
// the tertiary text colour while off. A disabled row ignores clicks.
class SwitchRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int inset = 14;
    static constexpr int spacing = 12;
    static constexpr int minimumHeight = 40;
    static constexpr int minimumHeightWithSubtitle = 48;
    static constexpr qreal symbolSize = 13;

    SwitchRow(QString symbol, QString title, std::optional<QString> subtitle, bool isOn,
              std::function<void(bool)> onChange, QWidget* parent = nullptr);

    const QString& title() const { return m_title; }
    const std::optional<QString>& subtitle() const { return m_subtitle; }
    bool isOn() const { return m_isOn; }
    // The value to show (from the page).
    void setOn(bool on);

    TollinSwitch* toggle() const { return m_switch; }
    SettingsSymbol* symbol() const { return m_symbol; }
    SettingsLabel* subtitleLabel() const { return m_subtitleLabel; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void report();

    QString m_title;
    std::optional<QString> m_subtitle;
    bool m_isOn;
    std::function<void(bool)> m_onChange;
    SettingsSymbol* m_symbol;
    SettingsLabel* m_subtitleLabel = nullptr;
    TollinSwitch* m_switch;
    bool m_pressed = false;
};
