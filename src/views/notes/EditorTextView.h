#pragma once

#include "model/window/PreviewFind.h"

#include <QString>
#include <QTextEdit>
#include <functional>
#include <optional>

class QMimeData;

// The text view of the note editor: a plain-text QTextEdit that saves on
// Ctrl+S, toggles the caret's task on Ctrl+Return, leaves on Escape, opens
// its owner's find bar on the window's Find command, offers
// every key first to the mention picker, stores pictures pasted or dropped
// into a Markdown note beside it and links them, keeps its text in a
// centred column at most 760 wide, and can take the keyboard focus once when
// first shown. It takes its keys before the menu bar's shortcuts. It knows
// nothing of files or pickers: its owner fills the callbacks. Main thread.
class EditorTextView final : public QTextEdit, public OwnFindBar {
    Q_OBJECT
public:
    static constexpr int widestColumn = 760;
    static constexpr int smallestInset = 28;
    static constexpr int verticalInset = 24;

    explicit EditorTextView(QWidget* parent = nullptr);

    std::function<void()> onSave;
    std::function<void()> onEscape;
    std::function<bool(QKeyEvent*)> interceptKey;
    std::function<void()> onToggleTask;
    // Return without modifiers; true when the owner handled it (a list went on).
    std::function<bool()> onNewline;
    // The window's Find command while the view has the focus.
    std::function<void()> onFind;
    // The note being edited when it is Markdown; pictures are taken only then.
    std::optional<QString> noteURL;
    bool takesFocusOnArrival = false;

    // The side inset of the text column at a view width.
    static int sideInset(int width);
    int currentSideInset() const;

    // Stores the pictures of `data` beside the note and types their links
    // over `at` (else the selection); false when there is nothing to store
    // here, so the ordinary paste or drop runs.
    bool insertImages(const QMimeData& data, std::optional<QTextCursor> at = std::nullopt);

    void showFindInterface() override;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Whether the key is one of the view's own (save, tick, leave, list keys).
    bool isOwnKey(const QKeyEvent& key) const;
};
