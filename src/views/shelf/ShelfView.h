#pragma once

#include "records/TransferMode.h"
#include "support/concurrency/TaskOwner.h"
#include "views/controls/style/CardShadow.h"

#include <QAbstractListModel>
#include <QListView>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QWidget>

class PanelButton;
class QVariantAnimation;
class WindowState;

// The Shelf's items for the tray's list, in Shelf order.
class ShelfListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit ShelfListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QList<QString> m_items;
};

// One item of the tray's panel, 36 high: its icon, its name (cut in the
// middle) over its folder ("~" for the home folder, cut at the start), and
// while the pointer is over the row the hover colour and an "xmark" button
// that takes the item off the Shelf.
class ShelfRow : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int rowHeight = 36;
    static constexpr int rowSpacing = 1;
    static constexpr int inset = 8;
    static constexpr int iconSize = 16;
    static constexpr int removeSide = 18;

    using QStyledItemDelegate::QStyledItemDelegate;

    // The remove button of a row at `rect`.
    static QRect removeRect(const QRect& rect);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
};

// The Shelf's face in a window: a floating pill in the lower right corner
// that shows how many files are on the (process-wide) Shelf, takes files
// dropped on it, and opens upwards into a panel listing the items with
// "Clear", "Copy Here" and "Move Here" (here: the folder of the window's
// active pane). Shows nothing while the Shelf is empty. Each window has its
// own open or closed panel. Main thread.
class ShelfView : public QWidget {
    Q_OBJECT
public:
    static constexpr int trayHeight = 36;
    static constexpr int trayInset = 12;
    static constexpr int traySpacing = 8;
    static constexpr qreal trayRadius = 10;
    static constexpr int iconStackWidth = 30;
    static constexpr int trayIconSize = 18;
    static constexpr int panelWidth = 320;
    static constexpr qreal panelRadius = 12;
    static constexpr int listMaximumHeight = 260;
    static constexpr int listInset = 6;
    static constexpr int buttonsInset = 10;
    static constexpr int buttonsSpacing = 6;
    static constexpr int panelSpacing = 8;
    static constexpr int openAnimationMs = 150;

    explicit ShelfView(WindowState& window, QWidget* parent = nullptr);

    bool isOpen() const { return m_isOpen; }
    void setOpen(bool open);
    bool isDropTarget() const { return m_isDropTarget; }

    // Copies or moves every Shelf item into the active pane's folder (nothing
    // while that pane shows a virtual listing), selects what landed there and
    // closes the panel when the Shelf is left empty.
    void land(TransferMode mode);

    // What the tray reads: "Shelf · " and the number of items.
    QString trayText() const;
    // The tray's and the panel's cards, in this widget's coordinates (the panel's is empty while closed).
    QRect trayRect() const;
    QRect panelRect() const;
    // How far the shadows reach beyond the cards on the right and below.
    int margin() const;
    QListView* list() const { return m_list; }
    PanelButton* button(const QString& title) const;

    // The tooltip of the tray.
    static QString trayTooltip();

signals:
    // The view's size changed (its owner keeps it in its corner).
    void resized();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool event(QEvent* event) override;

private:
    void relayout();
    // Hovers the row under the pointer, if any, and no other (once the panel has settled).
    void refreshHover();
    void setDropTarget(bool target);
    int trayWidth() const;

    QPointer<WindowState> m_window;
    bool m_isOpen = false;
    bool m_isDropTarget = false;
    bool m_pressedTray = false;
    qreal m_reveal = 0; // 0 closed … 1 open, animated
    QVariantAnimation* m_animation;
    QWidget* m_panel;
    QListView* m_list;
    ShelfListModel* m_model;
    CardShadow m_trayShadow;
    CardShadow m_panelShadow;
    TaskOwner m_landings; // the copies and moves to the pane, run to their end
};
