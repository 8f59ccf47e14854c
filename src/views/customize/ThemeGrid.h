#pragma once

#include "services/themes/ResolvedTheme.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

class ThemeCard;

// The theme cards of the Appearance page: three columns of cards, each row
// as high as its tallest card (a long name wraps), the whole grid as high as
// all its rows. A themes folder can hold thousands of themes, so cards are
// widgets only for the rows in and near the part of the grid in view (the
// page scrolls in the settings sheet): they are made as that part moves,
// reused for other rows, and bound to their entries again when the entries
// change. A click on a card chooses its entry's theme.
class ThemeGrid : public QWidget {
    Q_OBJECT
public:
    static constexpr int columns = 3;
    static constexpr int columnSpacing = 12;
    static constexpr int rowSpacing = 14;
    static constexpr int inset = 14;

    struct Entry {
        QString name;
        ResolvedTheme theme;
        bool isDark = false;
        bool isSelected = false;
    };

    explicit ThemeGrid(std::function<void(const QString& name)> choose, QWidget* parent = nullptr);

    const QList<Entry>& entries() const { return m_entries; }
    // New entries: the grid's height follows them, and the cards in view show them.
    void setEntries(QList<Entry> entries);

    // The cards built now, in the entries' order.
    QList<ThemeCard*> cards() const;
    // The card of entry `index`, or null while it is not built.
    ThemeCard* card(int index) const;
    // Where entry `index` lies, for the grid's current width.
    QRect cellRect(int index) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Row tops (and, last, the end of the last row) for a grid `width` wide.
    const std::vector<int>& rowTops(int width) const;
    int cellWidth(int width) const;
    // Makes, binds and places the cards of the rows near the part in view.
    void placeCards();
    void bind(ThemeCard* card, int index);
    void watchAncestors();

    std::function<void(const QString&)> m_choose;
    QList<Entry> m_entries;
    QHash<int, ThemeCard*> m_built; // entry → its card
    QList<ThemeCard*> m_spare;      // cards showing no entry, kept for reuse
    QList<QPointer<QWidget>> m_watched;
    mutable int m_layoutWidth = -1;
    mutable std::vector<int> m_rowTops;
};
