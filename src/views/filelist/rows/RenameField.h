#pragma once

#include "support/MarkedName.h"
#include "views/controls/fields/NameField.h"

#include <utility>

// The one-line field that stands in for an item's name while the item is
// renamed in place. It starts with the item's name as `MarkedName` shows it
// (its line breaks, tabs and direction controls as the rule's marks), and
// reports the name the edits make of it, which keeps every character the
// user did not change. It takes the keyboard as
// soon as it is shown and selects the name without its extension (on the
// next turn of the event loop, and again each time it gets the keyboard
// back). It reports once how editing ended: Return, or the keyboard moving
// elsewhere in the window, gives the text as typed (possibly empty or
// unchanged); Escape gives nothing. Later events report nothing more; the
// host removes the field after the report (with deleteLater(): the report
// comes from inside the field's own event). A popup (such as the field's own
// context menu) or another window taking the keyboard does not end editing.
//
// Drawn as every name field. Main thread only.
class RenameField : public NameField {
    Q_OBJECT
public:
    // `name` is the item's full name when renaming began.
    RenameField(const QString& name, Done onDone, QWidget* parent = nullptr);

    const QString& name() const { return m_name; }

    // Selects `text()` but the final dot and extension of `name()` as the
    // field shows it: the whole text when the name has no extension or the
    // text is no longer than it.
    void selectBaseName();

    // The base-name range of `text` for an item named `name`, as a start and
    // a length in UTF-16 units. The extension is what follows the last dot,
    // none when the name has no dot or only a leading one; its length is
    // counted in characters as the user sees them.
    static std::pair<int, int> baseNameRange(const QString& name, const QString& text);

    // The extension of a file name by that rule ("" for none).
    static QString pathExtension(const QString& name);

    // Whether the field has made the selections of the base name its showing
    // asked for: keys typed into it from now on edit the name as shown selected.
    bool isReady() const { return m_isReady; }

signals:
    // The field became ready (once).
    void ready();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Selects the base name on the next turn of the event loop.
    void scheduleBaseNameSelection();

    // The name the reported text stands for.
    QString writtenName(const QString& text);

    QString m_name;
    MarkedName m_marked;
    QString m_shownName;
    bool m_askedForFocus = false;
    bool m_isReady = false;
    int m_selectionsDue = 0; // base-name selections asked for and not yet made
};
