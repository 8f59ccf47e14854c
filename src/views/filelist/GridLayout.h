#pragma once

#include "model/Arrangement.h"
#include "records/FileItem.h"
#include "views/filelist/TiledView.h"

#include <QPoint>
#include <functional>
#include <memory>

class PaneState;

// The pane's items as tiles in equal columns, as many as the width allows,
// with a header above each date group when the pane groups by date. Only the
// tiles near the visible part are built. It publishes its column count into
// the pane's `gridColumns` (first shown and at every change), scrolls the
// cursor's tile into view (least movement) when the cursor moves, and gives
// each tile the file list's item behaviour through `Browser`.
class GridLayout : public TiledView {
    Q_OBJECT

public:
    // What the grid asks of the file list that hosts it.
    struct Browser {
        std::function<bool()> isFocused = {};
        std::function<void()> focus = {};
        // The inline rename field's outcome for an item.
        std::function<void(const FileItem&, std::optional<QString>)> rename = {};
        // Files dropped on an item.
        std::function<void(const FileItem&, const QStringList&)> drop = {};
        // The item's spring-loading action, or empty.
        std::function<std::function<void()>(const FileItem&)> spring = {};
        // A drag of the item (and the selection it belongs to) begins.
        std::function<void(const FileItem&)> startDrag = {};
        // The item's context menu at a global position.
        std::function<void(const FileItem&, const QPoint&)> showItemMenu = {};
        // The background's context menu at a global position.
        std::function<void(const QPoint&)> showBackgroundMenu = {};
        // Gives a built item view the host's item behaviour (click,
        // double-click, drag, menu) for its item; called when the view is
        // built and whenever its item changes. The layout's own handling
        // stands in while it is empty.
        std::function<void(QWidget* view, const FileItem& item)> bindItem = {};
        // Hands the scroll area's empty space (clicks, menu) to the host.
        std::function<void(QAbstractScrollArea* area)> chrome = {};
    };

    GridLayout(std::shared_ptr<PaneState> pane, Browser browser, QWidget* parent = nullptr);
    ~GridLayout() override;

    static constexpr qreal spacing = 8;
    static constexpr qreal padding = 14;
    // Room kept free below the last row (for the selection bar).
    static constexpr qreal bottomInset = 56;

    // max(1, ⌊(width − 2 × padding + spacing) ÷ (iconSize + 36 + spacing)⌋).
    static int columnCount(double width, double iconSize);
    // The date groups as sections (cut at the last item), else one untitled section.
    static QList<Section> sections(int itemCount, bool groupByDate, const Arrangement::Headings& headings);

    int columns() const { return metrics().columns; }

protected:
    int itemCount() const override;
    QString identity(int index) const override;
    QWidget* createCell(int index) override;
    void updateCell(QWidget* cell, int index) override;
    void paintHeader(QPainter& painter, const QRectF& rect, const Section& section) override;
    void showEvent(QShowEvent* event) override;

private:
    void relayout();
    void refreshSections();
    void revealCursor();
    qreal headerHeight() const;

    std::shared_ptr<PaneState> m_pane;
    Browser m_browser;
    double m_width = 0;
};
