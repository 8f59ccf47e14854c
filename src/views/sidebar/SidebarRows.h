#pragma once

#include "model/sidebar/Place.h"
#include "services/tags/FinderTag.h"
#include "views/controls/buttons/HoverWidget.h"

#include <QList>
#include <QString>
#include <functional>

class QMenu;
class QMimeData;
class QPainter;
class SpringLoader;

// How many sidebar event handlers (clicks, menus, drops) are running: the
// sidebar rebuilds its rows only when none is, so no row is deleted under
// its own handler (a context menu runs a nested event loop).
inline int sidebarEventDepth = 0;
struct SidebarEventGuard {
    SidebarEventGuard() { ++sidebarEventDepth; }
    ~SidebarEventGuard() { --sidebarEventDepth; }
    SidebarEventGuard(const SidebarEventGuard&) = delete;
    SidebarEventGuard& operator=(const SidebarEventGuard&) = delete;
};

// What the three sidebar rows share: a 28-point line with a leading mark and
// a title on a rounded fill (pressed while selected, hover while the pointer
// is over it), an accent line while files are dragged over it, a click that
// runs `action`, drops of local files handed to `onDrop` as one list, and an
// optional context menu. Whether the row is selected is asked each time it
// paints; call update() when the answer may have changed.
class SidebarRowBase : public HoverWidget {
    Q_OBJECT
public:
    static constexpr int rowHeight = 28;
    static constexpr int sidePadding = 8;
    static constexpr int spacing = 8;
    static constexpr int markSlot = 16;

    using Action = std::function<void()>;
    using Drop = std::function<void(const QList<QString>& urls)>;
    using MenuBuilder = std::function<void(QMenu& menu)>;

    std::function<bool()> isSelected;
    Action action;
    // Absent: drops are shown but refused (a listing row without a drop action).
    Drop onDrop;
    // Fills the row's context menu; absent: no context menu.
    MenuBuilder menu;

    bool isDropTarget() const { return m_isDropTarget; }
    bool selected() const { return isSelected && isSelected(); }

    QSize sizeHint() const override { return {120, rowHeight}; }
    QSize minimumSizeHint() const override { return {0, rowHeight}; }

signals:
    void hoveringChanged();
    void dropTargetChanged();

protected:
    SidebarRowBase(Action action, Drop onDrop, QWidget* parent);

    // Whether the drop-target state fills the row with the hover colour.
    virtual bool fillsWhileDropTarget() const { return true; }
    // Draws the leading mark centred in its slot.
    virtual void paintMark(QPainter& painter, const QRectF& slot) = 0;
    virtual QString title() const = 0;
    // Title on one line, cut short at its end.
    virtual bool elidesTitle() const { return false; }
    // The width kept at the trailing end (after a stretch of at least 4 points).
    virtual qreal trailingWidth() const { return 0; }
    virtual void paintTrailing(QPainter&, const QRectF&) {}

    void setDropTarget(bool target);

    void paintEvent(QPaintEvent* event) override;
    void hoverChanged() override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

    QColor markColor() const;

private:
    bool m_isDropTarget = false;
    bool m_pressed = false;
};

// One place: a favorite, a group's folder, a recent folder or a volume. Its
// help text is the place's detail, else its path. With `onEject` it shows an
// eject button while the pointer is over it (in place of the trailing text).
// A drag that rests on it for 0.75 s runs `action`.
class SidebarRow : public SidebarRowBase {
    Q_OBJECT
public:
    static constexpr int ejectSide = 18;

    SidebarRow(Place place, std::function<bool()> isSelected, Action action, Drop onDrop,
               Action onEject = {}, QWidget* parent = nullptr);

    const Place& place() const { return m_place; }
    // Shows `place` instead (a volume's new free space).
    void setPlace(Place place);
    // The eject button while it is shown, else null.
    QWidget* ejectButton() const { return m_eject; }

protected:
    bool fillsWhileDropTarget() const override { return false; }
    void paintMark(QPainter& painter, const QRectF& slot) override;
    QString title() const override { return m_place.name; }
    bool elidesTitle() const override { return true; }
    qreal trailingWidth() const override;
    void paintTrailing(QPainter& painter, const QRectF& rect) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateEject();

    Place m_place;
    Action m_onEject;
    QWidget* m_eject = nullptr;
    SpringLoader* m_springLoader = nullptr;
};

// One Finder tag with its colour dot; help "Everything tagged NAME. Drop files here to tag them."
class TagRow : public SidebarRowBase {
    Q_OBJECT
public:
    TagRow(FinderTag tag, std::function<bool()> isSelected, Action action, Drop onDrop, QWidget* parent = nullptr);
    const FinderTag& tag() const { return m_tag; }

protected:
    void paintMark(QPainter& painter, const QRectF& slot) override;
    QString title() const override { return m_tag.name; }

private:
    FinderTag m_tag;
};

// A listing without a folder of its own (This Mac, Trash, Recents, a saved
// search); without `onDrop` it refuses drops.
class ListingRow : public SidebarRowBase {
    Q_OBJECT
public:
    ListingRow(QString title, QString symbol, std::function<bool()> isSelected, Action action, Drop onDrop = {},
               QWidget* parent = nullptr);

protected:
    void paintMark(QPainter& painter, const QRectF& slot) override;
    QString title() const override { return m_title; }

private:
    QString m_title;
    QString m_symbol;
};
