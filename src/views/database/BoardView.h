#pragma once

#include "model/pane/ItemState.h"
#include "records/FileItem.h"
#include "services/properties/FileProperties.h"
#include "services/properties/PropertyColumn.h"
#include "views/controls/buttons/HoverWidget.h"
#include "views/filelist/LayoutBrowser.h"
#include "views/properties/PropertyValueView.h"

#include <QFont>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class FileIcon;
class HoverButton;
class LayoutEmptyState;
class PaneState;
class PropertyDrop;
class QHBoxLayout;
class QPainter;
class QScrollArea;
class QFontMetrics;
class QVBoxLayout;
class RenameField;

// The values shown under a card's name: of `columns`, in order, those the
// file has a value for (a checkbox only when checked, any other type when its
// text is not empty), at most four, drawn here in a small font. Text and
// number rows lead with the key, a checked checkbox shows only its key.
class CardProperties : public QWidget {
    Q_OBJECT
public:
    static constexpr int maximumRows = 4;
    static constexpr int rowSpacing = 6;

    struct Row {
        PropertyColumn column;
        PropertyValue value;
        bool operator==(const Row&) const = default;
    };

    explicit CardProperties(QWidget* parent = nullptr);

    // The rows the file shows, from its values.
    static QList<Row> rows(const FileProperties::Properties& values, const QList<PropertyColumn>& columns);
    // The small font of keys and values.
    static QFont font();
    // The height `rows` take in a card, as a card lays them out.
    static int height(const QList<Row>& rows);

    void set(const FileItem& item, const QList<PropertyColumn>& columns);
    const QList<Row>& shownRows() const { return m_rows; }
    // What each row's value shows, in row order.
    const QList<PropertyValueView::Drawing>& drawings() const { return m_drawings; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static QString keySymbol(PropertyType type);
    static bool showsKey(PropertyType type);
    static int keyWidth(const Row& row, const QFontMetrics& metrics);
    int rowHeight(qsizetype index, const QFontMetrics& metrics) const;
    static int rowHeight(const Row& row, const PropertyValueView::Drawing& drawing, const QFontMetrics& metrics,
                         const QFont& small);

    QList<Row> m_rows;
    QList<PropertyValueView::Drawing> m_drawings;
    mutable std::optional<QSize> m_size;
    mutable QFont m_sizeFont;
};

// The card of one file: icon and display name (the rename field while the
// file is renamed) over its property values, filled by its selection state,
// outlined more strongly while the pointer is over it. Clicks, drags and the
// context menu are the file list's item behaviour.
class BoardCard : public HoverWidget {
    Q_OBJECT
public:
    static constexpr int padding = 10;
    static constexpr int spacing = 6;
    static constexpr qreal radius = 8;

    using State = ItemState;

    BoardCard(const LayoutBrowser& browser, const FileItem& item, QWidget* parent = nullptr);

    const FileItem& item() const { return m_item; }
    void set(const FileItem& item, const QList<PropertyColumn>& others, State state);
    const State& state() const { return m_state; }
    QColor fill() const;
    QColor outline() const;
    // The shown name: a note without its extension, an application without ".app".
    QString title() const;
    RenameField* renameField() const { return m_rename; }
    CardProperties* properties() const { return m_properties; }
    // Shows the inline rename field in `card` while the item is renamed, and removes it after.
    static void followRename(RenameField*& field, bool isRenaming, const LayoutBrowser& browser, const FileItem& item,
                             QWidget* card);
    // The height of the card of `item` at `width`, from its name and values, without building it.
    static int height(const FileItem& item, const QList<PropertyColumn>& others, int width);
    // A card's soft shadow, one point down, spread over `blur`, painted by the card's parent.
    static void paintShadow(QPainter& painter, const QRectF& card, qreal radius, qreal opacity, qreal blur);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hoverChanged() override;

private:
    int nameHeight(int width) const;
    QStringList nameLines(int width) const;
    void place();

    LayoutBrowser m_browser;
    FileItem m_item;
    State m_state;
    FileIcon* m_icon = nullptr;
    RenameField* m_rename = nullptr;
    CardProperties* m_properties = nullptr;
    mutable std::optional<QStringList> m_lines;
    mutable int m_linesWidth = 0;
    mutable QString m_linesName;
    mutable QFont m_linesFont;
};

// One lane of the board: its header (the option's chip, or "No " and the
// key, then the count), its cards and a "New" button, on a rounded tint that
// turns to the accent while files are dragged over it. Files dropped on it
// take its option as their value, or lose the value on the lane without one.
// Every card has its place from its measured height, but only the cards in
// or near the shown area exist as widgets; cards that leave it are kept
// hidden for the next ones that come into view.
class BoardLane : public QWidget {
    Q_OBJECT
public:
    static constexpr int laneWidth = 260;
    static constexpr int padding = 6;
    static constexpr int spacing = 6;
    static constexpr int headerHeight = 24;
    static constexpr qreal radius = 10;
    static constexpr int newHeight = 30;
    // How far beyond the shown area cards are built.
    static constexpr int overscan = 200;

    BoardLane(PaneState& pane, const LayoutBrowser& browser, std::optional<QString> option, QWidget* parent = nullptr);

    const std::optional<QString>& option() const { return m_option; }
    void set(const PropertyColumn& group, const QList<FileItem>& items, const QList<PropertyColumn>& others,
             std::function<void()> newItem);
    // Selection, focus and renaming of the cards, from the pane.
    void refreshStates();
    // Builds the cards in or near `area` (in the lane's coordinates) and lets the others go.
    void showArea(const QRect& area);
    // Where the card of the item at `index` lies in the lane.
    QRect cardRect(qsizetype index) const;

    const QList<FileItem>& items() const { return m_items; }
    QList<BoardCard*> cards() const;
    BoardCard* card(const QString& url) const { return m_cards.value(url); }
    HoverButton* newButton() const { return m_new; }
    PropertyDrop* dropTarget() const { return m_drop; }
    QString headerText() const;

    QSize sizeHint() const override { return QSize(laneWidth, m_height); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Places the cards one under another from their heights, then the "New" button.
    void relayout();
    void placeCards();
    // Hides the cards that left and keeps them for later ones.
    void retire(const QList<BoardCard*>& cards);
    BoardCard::State stateOf(const FileItem& item) const;

    PaneState& m_pane;
    LayoutBrowser m_browser;
    std::optional<QString> m_option;
    PropertyColumn m_group;
    QList<FileItem> m_items;
    QList<PropertyColumn> m_others;
    std::function<void()> m_newItem;
    QHash<QString, BoardCard*> m_cards;
    QList<BoardCard*> m_spare;
    QList<int> m_heights;
    QList<int> m_tops;
    int m_height = 0;
    QRect m_area;
    // Set while cards are placed: a state change that comes back meanwhile places them again after.
    bool m_placing = false;
    bool m_placeAgain = false;
    HoverButton* m_new = nullptr;
    PropertyDrop* m_drop = nullptr;
};

// The board layout: the folder's files in lanes by a select property, the
// lane without a value first, then one lane per option in option order.
// Without a select property it offers to add a "status" one.
class BoardView : public QWidget {
    Q_OBJECT
public:
    static constexpr int laneSpacing = 12;
    static constexpr int padding = 14;

    using NewItem = std::function<void(const QHash<QString, PropertyValue>&)>;

    // The board of `pane`'s files; `browser` gives the cards the file list's item behaviour.
    BoardView(PaneState& pane, LayoutBrowser browser, NewItem newItem, QWidget* parent = nullptr);

    void setInputs(const FileProperties::FolderColumns& settings, const QList<PropertyColumn>& columns,
                   const QList<FileItem>& items);
    // Adds a "status" select property (with three options when it has none) to the folder.
    void addStatus();

    QList<BoardLane*> lanes() const { return m_lanes; }
    LayoutEmptyState* emptyState() const { return m_empty; }
    QScrollArea* scroller() const { return m_scroll; }

    // Selection, focus and renaming of the cards, from the pane and the browser.
    void refreshStates();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Tells each lane the part of it that the scroller shows.
    void showAreas();

    PaneState& m_pane;
    LayoutBrowser m_browser;
    NewItem m_newItem;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_content = nullptr;
    QHBoxLayout* m_row = nullptr;
    QList<BoardLane*> m_lanes;
    LayoutEmptyState* m_empty = nullptr;
};
