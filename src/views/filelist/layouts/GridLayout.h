#pragma once

#include "model/pane/Arrangement.h"
#include "records/FileItem.h"
#include "views/filelist/LayoutBrowser.h"
#include "views/filelist/layouts/TiledView.h"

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
    using Browser = LayoutBrowser;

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
    bool hasVariableRows() const override { return true; }
    qreal itemHeight(int index) const override;

private:
    void relayout();
    void refreshSections();
    void revealCursor();
    void revealRenaming();
    qreal headerHeight() const;

    std::shared_ptr<PaneState> m_pane;
    Browser m_browser;
    double m_width = 0;
    // Each item's estimated tile height, for the current items and icon size.
    QList<qreal> m_heights;
};
