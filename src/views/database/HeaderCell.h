#pragma once

#include "views/controls/buttons/HoverButton.h"

#include <QPointer>
#include <functional>
#include <optional>

class PopoverAnchor;

// One header of the table: the column's symbol and title, an arrow on the
// column the pane is sorted by; a click opens the column's menu below it.
// Its trailing edge is the column separator with an invisible resize
// handle: dragging it proposes widths (the width at the press plus the
// distance dragged), once more with the end flag when the drag ends.
class HeaderCell : public HoverButton {
    Q_OBJECT
public:
    static constexpr int cellHeight = 34;
    static constexpr int inset = 10;
    static constexpr int spacing = 6;
    static constexpr qreal symbolSize = 11;
    static constexpr qreal arrowSize = 9;
    static constexpr int handleWidth = 8;

    using Popup = std::function<QWidget*(std::function<void()> close)>;
    using Resize = std::function<void(std::optional<double>, bool)>;

    HeaderCell(QString title, QString symbol, Popup popup, QWidget* parent = nullptr);

    void setState(double width, bool isSorted, bool ascending);
    void setSymbol(const QString& symbol);
    void setOnResize(Resize onResize) { m_onResize = std::move(onResize); }
    const QString& title() const { return m_title; }
    const QString& symbol() const { return m_symbol; }
    bool isSorted() const { return m_isSorted; }
    bool ascending() const { return m_ascending; }
    PopoverAnchor* popover() const { return m_popover; }
    // The menu shown now; null while closed.
    QWidget* popupView() const { return m_popupView; }
    QWidget* handle() const { return m_handle; }

    // The handle's drag, in global x positions.
    void beginResize();
    void dragResize(double distance, bool ended);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString m_title;
    QString m_symbol;
    Popup m_popup;
    Resize m_onResize;
    double m_width = 0;
    bool m_isSorted = false;
    bool m_ascending = true;
    std::optional<double> m_start;
    double m_pressX = 0;
    PopoverAnchor* m_popover = nullptr;
    QPointer<QWidget> m_popupView;
    QWidget* m_handle = nullptr;
};
