#pragma once

#include "services/properties/FileProperties.h"
#include "services/properties/PropertyColumn.h"
#include "support/Binding.h"
#include "views/controls/buttons/HoverButton.h"
#include "views/controls/buttons/TitledButton.h"

#include <QWidget>
#include <functional>
#include <optional>

class ChipMenuButton;
class FilterButton;
class PaneState;

// One layout tab of the database bar: symbol and title, on the hover colour
// while selected.
class LayoutTab : public TitledButton {
    Q_OBJECT
public:
    static constexpr int tabHeight = 26;
    static constexpr int inset = 8;
    static constexpr int spacing = 5;

    LayoutTab(QString title, QString symbol, QWidget* parent = nullptr);
    void setOn(bool isOn);
    bool isOn() const { return m_isOn; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_isOn = false;
};

// The "New" button of the database bar: a note in the folder.
class NewNoteButton : public HoverButton {
    Q_OBJECT
public:
    explicit NewNoteButton(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The bar above the database layouts: the four layout tabs, on the board
// the "Group by" menu, then at the right end the filter button and "New". The chosen layout is stored in the
// folder's settings at once; the bar keeps no state of its own.
class DatabaseBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int barHeight = 40;
    static constexpr int padding = 14;
    static constexpr int spacing = 4;

    using NewItem = std::function<void(const QHash<QString, PropertyValue>&)>;

    DatabaseBar(PaneState& pane, Binding<bool> isFiltering, NewItem newItem, QWidget* parent = nullptr);

    void setInputs(const FileProperties::FolderColumns& settings, const QList<PropertyColumn>& columns);
    // Stores the folder's layout (none: the table) and saves.
    void set(const std::optional<QString>& layout);

    QList<LayoutTab*> tabs() const { return m_tabs; }
    FilterButton* filterButton() const { return m_filter; }
    NewNoteButton* newButton() const { return m_new; }
    // The board's "Group by" menu; null unless the board shows with a select property.
    ChipMenuButton* groupMenu() const { return m_groupBy; }

private:
    void refreshGroupMenu(const FileProperties::FolderColumns& settings, const QList<PropertyColumn>& columns);

    PaneState& m_pane;
    NewItem m_newItem;
    QList<LayoutTab*> m_tabs;
    FilterButton* m_filter = nullptr;
    NewNoteButton* m_new = nullptr;
    ChipMenuButton* m_groupBy = nullptr;
    QWidget* m_groupHolder = nullptr;
};
