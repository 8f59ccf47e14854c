#pragma once

#include "records/FileItem.h"
#include "model/pane/PositionTable.h"

#include <QDateTime>
#include <QFlags>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <chrono>
#include <optional>

// The selection over an ordered list of items: the selected urls, the
// keyboard cursor, the anchor of ranges extended with Shift, the urls a coming
// load should select, and the type-to-select buffer. Everything is held as
// urls, so it survives re-sorting, filtering and reloading; the operations act
// only on the items shown now, which the owner keeps in a list and its
// position table (a pane gives its shown items; a board or a gallery can give
// its own).
//
// Setters and operations notify through the one signal `changed`, emitted
// once per call that changed something and naming the fields it changed;
// writing equal values notifies nobody. Main thread only.
class PaneSelection : public QObject {
    Q_OBJECT
public:
    enum class Field { selection = 0x1, cursor = 0x2, anchor = 0x4, pendingSelection = 0x8 };
    Q_DECLARE_FLAGS(Fields, Field)

    // A type-to-select keystroke after a longer pause starts a new buffer.
    static constexpr std::chrono::milliseconds typeAheadPause{1000};

    // A selection over `items` in display order and their `positions`; the
    // owner keeps both current (positions first) and alive as long as this.
    PaneSelection(const QList<FileItem>& items, const PositionTable& positions, QObject* parent = nullptr);

    // Fields
    const QSet<QString>& selection() const { return m_selection; }
    void setSelection(const QSet<QString>& selection);
    const std::optional<QString>& cursor() const { return m_cursor; }
    void setCursor(const std::optional<QString>& cursor);
    const std::optional<QString>& anchor() const { return m_anchor; }
    void setAnchor(const std::optional<QString>& anchor);
    // Urls to select once a load lists them.
    const QSet<QString>& pendingSelection() const { return m_pendingSelection; }
    void setPendingSelection(const QSet<QString>& urls);
    // The moment of the last type-to-select key; the distant past before the first.
    const QDateTime& typeAheadTime() const { return m_typeAheadTime; }

    // Lookups among the shown items
    // The shown item with this url; none for no url or an item not shown.
    std::optional<FileItem> item(const std::optional<QString>& url) const;
    // The selected items that are shown, in display order.
    QList<FileItem> selectedItems() const;
    // The url of the selected item shown highest up; none when no selected item is shown.
    std::optional<QString> firstSelected() const;

    // Operations on the shown items
    // A click on an item: Ctrl toggles it, Shift extends from the anchor.
    void click(const QString& url, Qt::KeyboardModifiers modifiers);
    // Selects the shown items from `from` to `to` (both included) and puts
    // the cursor on `to`; nothing when either is not shown.
    void extendSelection(const QString& from, const QString& to);
    // Moves the cursor by `by` positions, clamped to the ends; with `extend`
    // and an anchor, selects the range from the anchor.
    void moveCursor(int by, bool extend);
    // Selects every shown item; cursor and anchor stay.
    void selectAll();
    // Selects the shown items that were not selected; cursor and anchor go to the first of them.
    void invertSelection();
    // Type-to-select: selects the first item whose name begins with the typed buffer.
    void typeAhead(const QString& text);

signals:
    void changed(PaneSelection::Fields fields);

private:
    class Change;

    // Makes `url` the only selected item, with the cursor and the anchor on it.
    void selectOnly(const QString& url);
    template <typename T>
    void assign(T& field, const T& value, Field which);

    const QList<FileItem>& m_items;
    const PositionTable& m_positions;

    QSet<QString> m_selection;
    std::optional<QString> m_cursor;
    std::optional<QString> m_anchor;
    QSet<QString> m_pendingSelection;
    QString m_typeAhead;
    QDateTime m_typeAheadTime;

    // The fields changed by the call under way, notified when it ends.
    Fields m_changed;
    int m_changeDepth = 0;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(PaneSelection::Fields)
