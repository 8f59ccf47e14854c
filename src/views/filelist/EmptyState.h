#pragma once

#include "records/Listing.h"
#include "views/filelist/FileListContext.h"

#include <QStringList>
#include <QWidget>
#include <optional>

class EmptyAction;
class QHBoxLayout;
class QLabel;
class SymbolView;
class PaneState;

// What a pane shows when it has nothing to show: why it cannot read its
// folder, or a message saying the folder, the filter, the Trash, Recents or
// a search is empty; under an empty folder's message a row of buttons that
// create something there or paste into it. Each button first calls the
// host's focus(), so the window action it runs works on this pane.
//
// The widget lays itself centred over its parent widget (the host's layout
// area, or the current Miller column) and follows the parent's size; it is
// hidden while there is nothing to say, and rebuilt whenever the pane's
// error, items, loading, filter or listing change, the clipboard changes or
// the program becomes active again. Main thread only.
class EmptyState : public QWidget {
    Q_OBJECT
public:
    // What the empty state says, decided from the pane alone.
    struct Content {
        enum class Look {
            nothing,     // the pane has items, or is loading
            unavailable, // the folder could not be read
            message,     // nothing to show
        };
        Look look = Look::nothing;
        QString symbol;
        QString title;
        QString description; // the read error, for `unavailable`
        QStringList actions; // the button titles, in order

        bool operator==(const Content&) const = default;
    };

    static Content content(const std::optional<QString>& error, bool hasItems, bool isLoading, const QString& filter,
                           const std::optional<Listing>& listing, bool hasFiles);
    // For the pane now, `hasFiles` telling whether the clipboard holds files.
    static Content content(const PaneState& pane, bool hasFiles);

    explicit EmptyState(FileListContext context, QWidget* parent);

    const Content& shown() const { return m_shown; }
    // The buttons of the row, in order (none unless an empty folder shows).
    const QList<EmptyAction*>& actions() const { return m_buttons; }

    // Decides again what to show (also reading the clipboard afresh).
    void refresh();

    // While suppressed the state stays hidden whatever the pane shows (the
    // host sets it in the columns view mode and for "This Mac").
    bool isSuppressed() const { return m_suppressed; }
    void setSuppressed(bool suppressed);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();
    void place();
    void applyTheme();
    void run(const QString& title);

    FileListContext m_context;
    Content m_shown;
    SymbolView* m_symbol = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_description = nullptr;
    QWidget* m_row = nullptr;
    QHBoxLayout* m_rowLayout = nullptr;
    QList<EmptyAction*> m_buttons;
    bool m_suppressed = false;
};
