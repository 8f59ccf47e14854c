#pragma once

#include "services/themes/ResolvedTheme.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class ThemeCard;

// The theme cards of the Appearance page: three columns of cards, each row
// as high as its tallest card (a long name wraps), the whole grid as high as
// all its rows. A themes folder can hold thousands of themes, so cards are
// widgets only for the rows in and near the part of the grid in view (the
// page scrolls in the settings sheet): they are made as that part moves,
// reused for other rows, and bound to their entries again when the entries
// change. Each is laid out from its entry's name alone; a card built for an
// entry asks for its preview then. A click on a card chooses its entry's theme.
class ThemeGrid : public QWidget {
    Q_OBJECT
public:
    static constexpr int columns = 3;
    static constexpr int columnSpacing = 12;
    static constexpr int rowSpacing = 14;
    static constexpr int inset = 14;

    struct Entry {
        QString name;
        bool isSelected = false;
    };
    // What a card shows of its entry's theme: the theme resolved, and whether
    // it previews its dark palette.
    struct Preview {
        ResolvedTheme theme;
        bool isDark = false;
    };
    // The preview of the theme of a name; none: its cell stays empty.
    using Previewer = std::function<std::optional<Preview>(const QString& name)>;

    ThemeGrid(Previewer preview, std::function<void(const QString& name)> choose, QWidget* parent = nullptr);

    const QList<Entry>& entries() const { return m_entries; }
    // New entries: the grid's height follows them, and the cards in view show
    // them, previewed anew.
    void setEntries(QList<Entry> entries);
    // The preview of entry `index`, asked for once per entries.
    const std::optional<Preview>& preview(int index) const;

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

signals:
    // New entries were set.
    void entriesChanged();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Row tops (and, last, the end of the last row) for a grid `width` wide.
    // A layout asks at several widths in turn: each is kept until the
    // entries change.
    const std::vector<int>& rowTops(int width) const;
    // Entry `index`'s name on one line (ThemeCard::nameAdvance), measured once.
    qreal nameAdvance(qsizetype index) const;
    int cellWidth(int width) const;
    // Makes, binds and places the cards of the rows near the part in view.
    void placeCards();
    void bind(ThemeCard* card, int index);
    void watchAncestors();

    Previewer m_preview;
    std::function<void(const QString&)> m_choose;
    QList<Entry> m_entries;
    mutable QHash<int, std::optional<Preview>> m_previews; // entry → its preview, once asked for
    QHash<int, ThemeCard*> m_built; // entry → its card
    QList<ThemeCard*> m_spare;      // cards showing no entry, kept for reuse
    QList<QPointer<QWidget>> m_watched;
    mutable std::map<int, std::vector<int>> m_rowTops; // by grid width
    mutable std::vector<qreal> m_nameAdvances;         // by entry; NaN: not measured yet
};
