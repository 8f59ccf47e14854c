#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

// What the Quick Look panel shows: the items to preview, in order, and what
// the Up and Down keys in it do (the caller's step of a list's cursor). One
// for the process; main thread. The panel itself is a view: it installs the
// presenter through which this model shows, hides and reloads it; without
// a presenter the panel counts as hidden and nothing is shown.
class WindowState;

class QuickLook final : public QObject {
    Q_OBJECT
public:
    using Move = std::function<void(int step)>;

    struct Presenter {
        std::function<bool()> isVisible;
        std::function<void()> show;     // in front, taking the keys
        std::function<void()> hide;
        std::function<void()> reload;   // shows `urls` anew
    };

    static QuickLook& shared();
    void setPresenter(Presenter presenter);

    // Hides the panel when it is visible; otherwise shows it for `urls`
    // (nothing for none), keeping `move` for the arrow keys.
    void toggle(const QList<QString>& urls, Move move);
    // Keeps a visible panel in step with a changed selection; never opens it.
    void follow(const QList<QString>& urls);

    const QList<QString>& urls() const { return m_urls; }
    // The window whose command showed the panel last: the viewers of the
    // items it shows belong to it (none once it has closed).
    WindowState* window() const;
    void setWindow(WindowState* window);
    // The item at `index`; none outside the list.
    std::optional<QString> previewItem(qsizetype index) const;
    // Up (-1) and Down (+1) call the move (when there is one) and count as
    // handled; every other key is left to the panel.
    bool handleKey(int key);

    bool isVisible() const;
    // How often the panel was asked to reload (tests).
    int reloads() const { return m_reloads; }

private:
    QuickLook() = default;
    void reload();

    QList<QString> m_urls;
    Move m_move;
    QPointer<QObject> m_window;
    Presenter m_presenter;
    int m_reloads = 0;
};

// The window's Quick Look: shows the panel on the selection, or hides it
// when it is visible; Up and Down in the panel move the active pane's cursor
// (a row of tiles at a time in a grid).
void toggleQuickLook(WindowState& window);
