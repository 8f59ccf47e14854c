#pragma once

#include "model/window/PaneDropGeometry.h"
#include "records/PaneEdge.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

class PaneState;
class QVariantAnimation;
class TabState;
class WindowState;

class PaneDropZones;

// The tinted half of a pane that a drop on the targeted strip would open,
// labelled "Open Here". Takes no pointer events. Made by `PaneDropZones`.
class PaneDropPreview : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal cornerRadius = 8;
    static constexpr qreal fillOpacity = 0.12;
    static constexpr qreal borderOpacity = 0.6;
    static constexpr qreal borderWidth = 1.5;

    PaneDropPreview(PaneDropZones* zones, QWidget* host);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PaneDropZones* m_zones;
};

// The drop strips over one pane: while files are dragged over the program's
// windows (`FileDragWatcher`), a strip along each edge where the tab can be
// split, marked by a capsule; the pointer over a strip shows the preview of
// the new pane, and files dropped there open in a new pane on that side
// (`WindowState::openDropped`). Only the strips take drops: the middle of the
// pane is left to the pane. Laid over `host` (the pane's cell) at its full
// size, above its content; fades in and out in 0.12 s.
class PaneDropZones : public QWidget {
    Q_OBJECT
public:
    static constexpr int fadeMs = 120;
    static constexpr qreal indicatorOpacity = 0.55;

    PaneDropZones(WindowState& window, std::shared_ptr<TabState> tab, std::shared_ptr<PaneState> pane, QWidget* host);

    // The edge whose strip a drag is over; none otherwise.
    const std::optional<PaneEdge>& targeted() const { return m_targeted; }
    // The strips of the pane now (also while hidden).
    QList<PaneDropGeometry::Strip> strips() const;
    // Whether the strips are shown (a file drag is under way).
    bool isShowing() const { return m_showing; }
    qreal fade() const { return m_fade; }
    PaneDropPreview* preview() const { return m_preview; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow();
    void relayout();
    void setTargeted(const std::optional<PaneEdge>& edge);
    bool takesDrag(QDropEvent* event);

    WindowState& m_window;
    std::shared_ptr<TabState> m_tab;
    std::weak_ptr<PaneState> m_pane;
    QPointer<QWidget> m_host;
    PaneDropPreview* m_preview;
    QVariantAnimation* m_fadeAnimation;
    std::optional<PaneEdge> m_targeted;
    bool m_showing = false;
    qreal m_fade = 0;
};
