#pragma once

#include "services/toasts/Toasts.h"
#include "views/controls/style/CardShadow.h"

#include <QAbstractButton>
#include <QPointer>
#include <QUuid>
#include <QWidget>

class QVariantAnimation;

// One toast: its symbol, its message on one line (cut in the middle), Undo
// when the toast offers it, and a close mark with the tooltip "Dismiss"; a
// 36-high card at most 420 wide. The widget leaves room around the card for
// its shadow. Made by `ToastStack`.
class ToastView : public QWidget {
    Q_OBJECT
public:
    static constexpr int cardHeight = 36;
    static constexpr int maximumWidth = 420;
    static constexpr int padding = 12;
    static constexpr int spacing = 10;
    static constexpr qreal radius = 10;

    explicit ToastView(Toasts::Toast toast, QWidget* parent = nullptr);

    const Toasts::Toast& toast() const { return m_toast; }
    QAbstractButton* undoButton() const { return m_undo; }
    QAbstractButton* closeButton() const { return m_close; }

    // The card inside the shadow's margins, in this widget's coordinates.
    QRect cardRect() const;
    // The space left around the card: left/right/top, and bottom.
    int margin() const;
    int bottomMargin() const;
    // The message as drawn (cut in the middle when it does not fit).
    QString shownMessage() const;

    QSize sizeHint() const override;

    // 0 to 1 while the toast comes in or goes; the stack lays it out by it.
    qreal presence = 0;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int cardWidth() const;
    int messageRoom(int cardWidth) const;
    void placeButtons();

    Toasts::Toast m_toast;
    QAbstractButton* m_undo = nullptr;
    QAbstractButton* m_close;
    CardShadow m_shadow;
};

// The toasts of `Toasts::shared()`, oldest at the top, 6 apart, each as wide
// as its content up to 420. A new toast slides up from the bottom edge and
// fades in (0.18 s, ease-out); a closed one slides down and fades out
// (0.15 s, ease-in). The window's root view places it: the lowest card's
// lower leading corner goes where `setBottomLeading` says. Hidden while there
// are no toasts.
class ToastStack : public QWidget {
    Q_OBJECT
public:
    static constexpr int spacing = 6;
    static constexpr int enterMilliseconds = 180;
    static constexpr int leaveMilliseconds = 150;

    explicit ToastStack(QWidget* parent = nullptr);

    // Where the lowest card's lower leading corner goes, in the parent's coordinates.
    void setBottomLeading(QPoint point);
    // The toast views shown, top to bottom (leaving ones included until they are gone).
    QList<ToastView*> views() const;
    ToastView* view(const QUuid& id) const;

private:
    void follow();
    void animate(ToastView* view, qreal to, int milliseconds);
    void layoutToasts();

    QPoint m_bottomLeading;
    QList<QPointer<ToastView>> m_views;
};
