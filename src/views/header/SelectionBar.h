#pragma once

#include "records/FileItem.h"

#include <QAbstractButton>
#include <QColor>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class PaneState;
class WindowState;

// The look of one element of the selection bar: the symbol, then the title
// when there is one, in the tint (else the text colour on hover, the
// secondary colour otherwise), in a frame at least 28 points square with the
// hover colour behind it while hovered.
struct BarLabel {
    static constexpr int side = 28;
    static constexpr int padding = 8;
    static constexpr int spacing = 5;
    static constexpr qreal symbolSize = 11;
    static constexpr qreal radius = 7;

    std::optional<QString> title;
    QString symbol;
    std::optional<QColor> tint;
    bool isHovering = false;

    QSize size() const;
    void paint(QPainter& painter, const QRectF& rect) const;
};

// A chrome-less button drawn as a `BarLabel`; the help text is its tooltip and
// accessible name; a click runs `action`.
class BarButton : public QAbstractButton {
    Q_OBJECT
public:
    BarButton(std::optional<QString> title, QString symbol, QString help, std::optional<QColor> tint,
              std::function<void()> action, QWidget* parent = nullptr);

    const std::optional<QString>& title() const { return m_label.title; }
    const QString& help() const { return m_help; }
    bool isHovering() const { return m_label.isHovering; }
    // Elements that never take the hover look (the More button).
    void setHoverLook(bool hoverLook) { m_hoverLook = hoverLook; }

    QSize sizeHint() const override { return m_label.size(); }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    BarLabel m_label;
    QString m_help;
    std::function<void()> m_action;
    bool m_hoverLook = true;
};

// The floating strip of actions over a pane's items while some are selected:
// the selection's name or count, Open, Rename, Trash, More and Deselect;
// labelled when that fits the offered width, icon-only otherwise. The host
// (the pane's file list) shows it while the selection is not empty and no
// inline rename runs, and calls `placeIn` with its own size; `activate` makes
// the pane active and gives its list the keyboard. There is no Share button:
// the Linux desktop has no share menu.
class SelectionBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int spacing = 2;
    static constexpr int inset = 4;
    static constexpr qreal radius = 12;
    static constexpr int bottomSpace = 14;
    static constexpr int sideSpace = 12;
    static constexpr int labeledCountWidth = 160;
    static constexpr int iconCountWidth = 90;

    SelectionBar(WindowState& window, std::shared_ptr<PaneState> pane, std::function<void()> activate,
                 QWidget* parent = nullptr);
    ~SelectionBar() override;

    // The count label's text: the one item's name, else "N selected".
    static QString countText(const QList<FileItem>& items);
    static QString renameTitle(const QList<FileItem>& items);
    static QString renameHelp(const QList<FileItem>& items);

    // The layout shown: labelled when its natural width fits `offered`.
    bool isLabeled() const
    {
        ensureBuilt();
        return m_labeled;
    }
    void setOfferedWidth(int offered);
    // Picks the layout for a host of `host` size and moves the bar to the
    // host's bottom centre, 14 above its edge (the shadow's margin outside).
    void placeIn(const QSize& host);
    // The card's natural size in either layout.
    QSize cardSize(bool labeled) const;
    // The card inside the shadow's margin.
    QRect cardRect() const;

    QList<BarButton*> buttons() const;
    BarButton* button(const QString& help) const;
    QString shownCount() const;

    // Builds the cards first when they are out of date.
    void setVisible(bool visible) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // A bar that is not shown builds its cards when it is shown or measured,
    // not at every change of the selection while its host keeps it hidden.
    void refresh();
    void ensureBuilt() const;
    void rebuild();
    QWidget* makeCard(bool labeled);

    WindowState& m_window;
    std::shared_ptr<PaneState> m_pane;
    std::function<void()> m_activate;
    bool m_labeled = true;
    int m_offered = 0;
    QWidget* m_card = nullptr;
    bool m_stale = true;
    QSize m_labeledSize;
    QSize m_iconSize;
    struct Shadow;
    std::unique_ptr<Shadow> m_shadow;
};
