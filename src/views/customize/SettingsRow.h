#pragma once

#include "services/themes/Theme.h"

#include <QString>
#include <QWidget>
#include <optional>

class QHBoxLayout;
class SettingsLabel;
class SettingsSymbol;

// The row a page builds itself: a symbol at 13 points in an 18-point frame,
// a title at F over an optional one-line subtitle at F − 1, a flexible space
// and the row's controls at the trailing end; centred vertically, 12 points
// apart (or `spacing`), inset 14 points on both sides, at least
// `minimumHeight` high.
class SettingsRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int inset = 14;
    static constexpr int spacing = 12;
    static constexpr qreal symbolSize = 13;

    SettingsRow(QString symbol, ThemeColor symbolColor, QString title, std::optional<QString> subtitle,
                int minimumHeight, QWidget* parent = nullptr);

    // Adds a control at the trailing end, after the ones added before.
    void addTrailing(QWidget* control);

    SettingsSymbol* symbol() const { return m_symbol; }
    SettingsLabel* titleLabel() const { return m_title; }
    SettingsLabel* subtitleLabel() const { return m_subtitle; }

private:
    QHBoxLayout* m_row;
    SettingsSymbol* m_symbol;
    SettingsLabel* m_title;
    SettingsLabel* m_subtitle = nullptr;
};
