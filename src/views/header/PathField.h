#pragma once

#include "model/pane/TypedPathCheck.h"
#include "support/concurrency/Async.h"

#include <QLineEdit>
#include <chrono>
#include <memory>
#include <optional>

class PaneState;
class WindowState;

// The typed path of a pane: starts with the pane's folder written with "~"
// for the home folder, all selected. Tab completes the last component to the
// first matching subfolder, Return opens what the text names (a file comes
// up selected in its folder), Escape gives the place back to the
// breadcrumbs. What cannot be honoured only beeps; the text stays.
// The folder listings and the test of what the text names run on the pool
// (`TypedPathCheck`): when that test has not answered within
// `PaneState::typedPathGrace` (a file system that stops answering), Return
// opens the text as a folder at once, and the pane shows its loading state
// until the folder's read answers, or its error.
class PathField : public QLineEdit {
    Q_OBJECT
public:
    static constexpr int minimumHeight = 26;
    static constexpr int padding = 8;

    PathField(WindowState& window, std::shared_ptr<PaneState> pane, QWidget* parent = nullptr);
    ~PathField() override;

    // What Return does with a text.
    struct Target {
        enum class Kind { missing, folder, fileHere, fileElsewhere };
        Kind kind = Kind::missing;
        QString url;    // the standardised target
        QString folder; // the folder to show (for a file elsewhere: its parent)
        bool operator==(const Target&) const = default;
    };

    // The absolute path a typed text stands for: trimmed of spaces and tabs,
    // "~" expanded to `home`, a relative text taken inside `paneURL`.
    static QString absolute(const QString& text, const QString& paneURL, const QString& home);
    // The text Tab gives: the first subfolder (in name order) whose name
    // begins, ignoring case, with the last typed component, abbreviated and
    // ending with "/"; none when nothing matches.
    static std::optional<QString> completion(const QString& text, const QString& paneURL, const QString& home);
    // What Return does with what a typed path names, in a pane on `paneURL`.
    static Target target(const TypedPathCheck::Answer& found, const QString& paneURL);
    // The same for a text, asking its file system: any thread but the main one.
    static Target target(const QString& text, const QString& paneURL, const QString& home);

    void complete();
    void go();
    void finish();

    // Whether a Return waits for the test of its path.
    bool isChecking() const;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void applyTheme();
    void open(const Target& target);

    WindowState& m_window;
    std::shared_ptr<PaneState> m_pane;
    bool m_finished = false;
    TypedPathCheck m_check;          // the test of a Return's path
    Async::Generation m_completions; // the listing of a Tab's folder
};
