#pragma once

#include "views/controls/buttons/HoverButton.h"
#include <QList>
#include <QString>

class PopoverAnchor;

// The look and the popover of the program's pop-up button, apart from the
// type of its choices (`TollinMenu<T>` supplies them): a field-like button
// showing the current choice's symbol and title and a chevron; a click opens
// a popover listing every choice as a `PopupRow`, the current one checked.
// Picking a row stores the choice, then closes the popover.
class TollinMenuButton : public HoverButton {
    Q_OBJECT
public:
    static constexpr int buttonHeight = 28;
    static constexpr int padding = 8;
    static constexpr int spacing = 6;
    static constexpr int minimumSpace = 2;
    static constexpr qreal radius = 6;
    static constexpr qreal symbolSize = 10;
    static constexpr qreal chevronSize = 8;
    static constexpr qreal restingOpacity = 0.6;
    // The popover's list.
    static constexpr int listPadding = 5;
    static constexpr int listSpacing = 1;
    static constexpr int listMinimumWidth = 160;

    explicit TollinMenuButton(QWidget* parent = nullptr);

    bool isOpen() const;
    PopoverAnchor* popover() const { return m_popover; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    struct Row {
        QString title;
        QString symbol;
        bool isChecked = false;
    };

    // What the button shows for the current selection.
    virtual QString currentTitle() const = 0;
    virtual QString currentSymbol() const = 0;
    virtual bool hasSymbols() const = 0;
    // One row per option, in order.
    virtual QList<Row> rows() const = 0;
    // Stores the option at `index` as the selection.
    virtual void choose(qsizetype index) = 0;

    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* makeList();

    PopoverAnchor* m_popover;
};
