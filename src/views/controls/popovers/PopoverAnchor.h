#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <functional>
#include <optional>

class PopupPanel;
class QWidget;

// The program's own popover, anchored to one view: while it is presented, the
// content (built by the caller) is shown in a card in a `PopupPanel` directly
// under the anchor, or over it when `above` is set or there is no room below,
// kept inside the screen's available area. Escape and a mouse-down anywhere
// outside the panel (and outside popovers opened from inside it) close it,
// and so does clearing the presented flag. The panel follows its content's
// size. A child of the anchor; made by `tollinPopover`. Main thread.
class PopoverAnchor : public QObject {
    Q_OBJECT
public:
    using Content = std::function<QWidget*()>;

    // The transparent margin around the card, and the gap between card and anchor.
    static constexpr int margin = 18;
    static constexpr int gap = 4;

    PopoverAnchor(QWidget* anchor, bool above, Content content);
    ~PopoverAnchor() override;

    QWidget* anchor() const { return m_anchor; }

    // The open flag: setting it shows or closes the popover. It stays true for
    // an anchor that is not on screen yet; the popover opens when it is shown.
    bool isPresented() const { return m_isPresented; }
    void setPresented(bool presented);

    bool above() const { return m_above; }
    // Takes effect at the next placement.
    void setAbove(bool above) { m_above = above; }

    // Replaces the content builder; an open popover rebuilds its content now.
    void setContent(Content content);
    // Rebuilds the content of an open popover.
    void refresh();

    // The open panel, if any.
    PopupPanel* panel() const;

    // Moves and sizes the open panel by its content.
    void place();

    // The panel's top-left corner for a panel of `fitting` size (card plus
    // margins) beside `anchor`, aligned to the anchor's left edge unless the
    // card would then pass the right edge of `windowFrame`; kept inside
    // `visible` when there is one. Global coordinates, y growing downwards.
    static QPoint placement(QSize fitting, const QRect& anchor, const QRect& windowFrame,
                            const std::optional<QRect>& visible, bool above);

signals:
    void presentedChanged(bool presented);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void update();
    void show();
    void dismiss();
    void close();

    QPointer<QWidget> m_anchor;
    bool m_above = false;
    Content m_content;
    bool m_isPresented = false;
    QPointer<PopupPanel> m_panel;
    bool m_dismissing = false;
};

// Gives `anchor` a popover with `content`, closed at first; open it with
// `setPresented(true)`.
PopoverAnchor* tollinPopover(QWidget* anchor, bool above, PopoverAnchor::Content content);
