#pragma once

#include <QList>
#include <QString>
#include <QWidget>
#include <optional>

class QHBoxLayout;
class QVBoxLayout;
class SettingsLabel;

// A titled card of rows, the unit every settings page is built from: the
// heading (the title at F − 2 in the tertiary colour, and an optional
// accessory at its trailing end), the card (the rows stacked without
// spacing, a 1-point line in the border colour before every shown row but
// the first, on the background colour at 60 % in a rounded shape with a
// border line) and an optional note under the card that wraps and is never
// cut. The section holds no value of its own: its rows show what the page
// passes them.
class SettingsSection : public QWidget {
    Q_OBJECT
public:
    static constexpr int spacing = 8;
    static constexpr int headingInset = 2;
    static constexpr qreal cardRadius = 10;
    static constexpr qreal cardOpacity = 0.6;

    SettingsSection(QString title, std::optional<QString> note = std::nullopt, QWidget* parent = nullptr);

    const QString& title() const { return m_title; }
    const std::optional<QString>& note() const { return m_note; }

    // Appends a row to the card; the section takes it over.
    void addRow(QWidget* row);
    // Removes every row (deleted on a later turn).
    void clearRows();
    // Makes `rows` the card's rows, in that order: rows already in the card
    // keep their state, the others are taken over, and rows left out are
    // deleted on a later turn.
    void setRows(const QList<QWidget*>& rows);
    // The rows of the card, in order; shown or not.
    QList<QWidget*> rows() const;
    // The lines drawn between the shown rows.
    int dividerCount() const;

    // Puts a control at the trailing end of the heading (replacing any before).
    void setAccessory(QWidget* accessory);
    QWidget* accessory() const { return m_accessory; }

    QWidget* card() const { return m_card; }
    SettingsLabel* titleLabel() const { return m_titleLabel; }
    SettingsLabel* noteLabel() const { return m_noteLabel; }

private:
    QString m_title;
    std::optional<QString> m_note;
    QHBoxLayout* m_heading;
    SettingsLabel* m_titleLabel;
    QWidget* m_accessory = nullptr;
    QWidget* m_card;
    QVBoxLayout* m_rows;
    SettingsLabel* m_noteLabel = nullptr;
};
