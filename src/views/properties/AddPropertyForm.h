#pragma once

#include "services/properties/PropertyValue.h"
#include "views/controls/buttons/HoverButton.h"

#include <QList>
#include <QWidget>
#include <functional>

class FlowRow;
class PresetChip;
class TollinField;
class TollinMenuButton;

// Adds a property to a folder's settings: a chip per preset the folder does
// not show yet, and a custom name with a type menu. Only the settings change
// (columns.json); `onAdd` then gets the new key. Main thread.
class AddPropertyForm : public QWidget {
    Q_OBJECT
public:
    struct Preset {
        QString key;
        PropertyType type;
        QStringList options;
    };
    // status, tags, due, priority, done, owner, rating.
    static const QList<Preset>& presets();
    // The key a typed name gives: blanks at both ends and every ":" removed; empty: nothing to add.
    static QString keyFor(const QString& name);

    AddPropertyForm(QString folder, std::function<void(const QString&)> onAdd, QWidget* parent = nullptr);

    QString name() const;
    PropertyType type() const { return m_type; }
    void setType(PropertyType type);
    // Adds `name` with `type` (declaring `options` unless the key has some), then calls `onAdd`.
    void add(const QString& name, PropertyType type, const QStringList& options);

    TollinField* nameField() const { return m_name; }
    TollinMenuButton* typeMenu() const { return m_typeMenu; }
    QList<PresetChip*> chips() const { return m_chips; }
    FlowRow* flowRow() const { return m_flow; }

private:
    void refreshChips();

    QString m_folder;
    std::function<void(const QString&)> m_onAdd;
    PropertyType m_type = PropertyType::text;
    FlowRow* m_flow = nullptr;
    QWidget* m_chipArea = nullptr;
    QList<PresetChip*> m_chips;
    TollinField* m_name = nullptr;
    TollinMenuButton* m_typeMenu = nullptr;
};

// The capsule button of one preset: its symbol and title, outlined in the
// border colour, on the hover colour while the pointer is over it.
class PresetChip : public HoverButton {
    Q_OBJECT
public:
    static constexpr int chipHeight = 22;

    PresetChip(QString title, QString symbol, std::function<void()> action, QWidget* parent = nullptr);

    const QString& title() const { return m_title; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    QString m_title;
    QString m_symbol;
};
