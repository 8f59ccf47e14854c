#pragma once

#include "model/pane/ItemState.h"
#include "records/FileItem.h"
#include "services/properties/FileProperties.h"
#include "services/properties/PropertyColumn.h"
#include "views/controls/buttons/HoverButton.h"
#include "views/controls/buttons/HoverWidget.h"
#include "views/filelist/LayoutBrowser.h"
#include "views/filelist/layouts/TiledView.h"

#include <functional>

class CardProperties;
class FileIcon;
class GalleryCover;
class PaneState;
class RenameField;

// One entry of the gallery: its cover over its icon and name (the rename
// field while renamed) and its property values, on the elevated colour,
// outlined by its selection and hover state, faded while hidden or cut.
class GalleryCard : public HoverWidget {
    Q_OBJECT
public:
    static constexpr int padding = 10;
    static constexpr int spacing = 6;
    static constexpr qreal radius = 10;

    // The item's state, and whether it is faded (hidden or cut).
    struct State : ItemState {
        bool isFaded = false;
        bool operator==(const State&) const = default;
    };

    GalleryCard(const LayoutBrowser& browser, const FileItem& item, QWidget* parent = nullptr);

    const FileItem& item() const { return m_item; }
    void set(const FileItem& item, const QList<PropertyColumn>& columns, State state, int width);
    const State& state() const { return m_state; }
    QString title() const;
    bool showsIcon() const;
    // The outline's width and colour for the state.
    std::pair<qreal, QColor> outline() const;
    GalleryCover* cover() const { return m_cover; }
    RenameField* renameField() const { return m_rename; }
    CardProperties* properties() const { return m_properties; }

    // The card's height for its rows of values.
    static int height(int rows);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hoverChanged() override;

private:
    void place();

    LayoutBrowser m_browser;
    FileItem m_item;
    State m_state;
    GalleryCover* m_cover = nullptr;
    FileIcon* m_icon = nullptr;
    RenameField* m_rename = nullptr;
    CardProperties* m_properties = nullptr;
    QWidget* m_outline = nullptr;
};

// The dashed "New" card after the last entry.
class GalleryNewCard : public HoverButton {
    Q_OBJECT
public:
    static constexpr int cardHeight = 192;
    explicit GalleryNewCard(QWidget* parent = nullptr);
    QSize sizeHint() const override { return QSize(210, cardHeight); }

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The gallery layout: a card per entry in as many equal columns as fit
// (each at least 210 wide, 12 apart, 14 in from the edges), then a "New"
// card. Only cards near the visible part are built; a card scrolled away
// shows the next entry that comes near. The column count goes to
// the pane's `gridColumns` when first shown and at each change, so that Up
// and Down move the cursor by a row of cards.
class GalleryView : public TiledView {
    Q_OBJECT
public:
    static constexpr double minimum = 210;
    static constexpr double spacing = 12;
    static constexpr double padding = 14;

    using NewItem = std::function<void(const QHash<QString, PropertyValue>&)>;

    // The gallery of `pane`'s files; `browser` gives the cards the file list's item behaviour.
    GalleryView(PaneState& pane, LayoutBrowser browser, NewItem newItem, QWidget* parent = nullptr);

    // ⌊(width − 2 × padding + spacing) ÷ (minimum + spacing)⌋, at least 1.
    static int columnCount(double width);
    int columnCount() const { return columnCount(m_width); }
    double measuredWidth() const { return m_width; }

    void setInputs(const QList<PropertyColumn>& columns, const QList<FileItem>& items);
    const QList<FileItem>& items() const { return m_items; }
    GalleryCard* card(const QString& url) const;
    GalleryNewCard* newCard() const;

protected:
    int itemCount() const override;
    QString identity(int index) const override;
    QWidget* createCell(int index) override;
    void updateCell(QWidget* cell, int index) override;
    bool canReuse(QWidget* cell, int index) const override;
    bool hasVariableRows() const override { return true; }
    qreal itemHeight(int index) const override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void relayout();
    void revealCursor();

    PaneState& m_pane;
    LayoutBrowser m_browser;
    NewItem m_newItem;
    QList<PropertyColumn> m_columns;
    QList<FileItem> m_items;
    QHash<QString, int> m_index;
    double m_width = 0;
};
