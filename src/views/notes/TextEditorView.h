#pragma once

#include "support/concurrency/Delay.h"

#include <QPointer>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class EditorTextView;
class MarkdownStyler;
class MentionState;
class QKeyEvent;
class TextFindBar;
class UndoManager;

// The editor in which the preview edits a Markdown note or another text file
// in place. It loads the text it is given, saves it back through the atomic
// rewriter 0.6 s after the last edit (at once on Ctrl+S and when it goes
// away), tells its owner the text 0.25 s after the last edit, and takes in
// the file's text as the owner reads it again, telling its own writes (the
// last 20) from outside changes: unsaved edits win over an outside change.
// Before each save it reads what the file holds: when that is no longer what
// the editor last read or wrote, another program changed it, and its version
// goes to the Trash before the editor's text replaces it, with a toast whose
// Undo puts it back. In a note it styles the text as it
// changes, continues lists on Return, ticks tasks on Ctrl+Return and drives
// the "@" and "[[" pickers. The window's Find command opens a find bar over
// its text. It follows the theme and the appearance as they change. It reads
// nothing from disk itself. Main thread.
class TextEditorView final : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds autosaveDelay{600};
    static constexpr std::chrono::milliseconds changeDelay{250};
    static constexpr int rememberedTexts = 20;
    static constexpr int longestQuery = 60;
    // The undo step and toast of a save that replaced another program's version.
    static inline const QString outsideChangeActionName = QStringLiteral("Save Over Outside Change");

    struct Setup {
        QString fileURL{};
        QString diskText{};
        bool isMarkdown = false;
        MentionState* mention = nullptr;
        std::function<void(const QString&)> onTextChange{};
        std::function<void()> onEscape{};
        bool takeFocus = false;
        std::optional<int> line{}; // from 1
        // The window's, for the Undo of a save over another program's version.
        QPointer<UndoManager> undoManager{};
    };

    explicit TextEditorView(Setup setup, QWidget* parent = nullptr);
    ~TextEditorView() override; // saves pending edits

    EditorTextView* textView() const { return m_textView; }
    // The find bar above the text; none until find was first asked for.
    TextFindBar* findBar() const { return m_findBar; }
    // Opens the find bar with the keyboard focus in its field.
    void beginFind();
    const QString& fileURL() const { return m_setup.fileURL; }
    QString text() const;
    const QString& savedText() const { return m_savedText; }
    bool hasUnsavedEdits() const;

    // The file's text as the owner read it now.
    void diskChanged(const QString& text);
    // Writes the text when it differs from what the file is known to hold,
    // keeping another program's version of the file in the Trash first.
    void saveNow();

    // The list and task keys.
    bool insertNewline();
    void toggleTaskAtCaret();

    // The pickers.
    void updateMention();
    bool handleMentionKey(QKeyEvent* event);
    void insertMention(const QString& url);
    // The bottom-left corner of the caret's line, in this view's coordinates.
    QPointF caretPoint() const;

private:
    void load(const QString& text);
    void remember(const QString& text);
    // Shows the file's new text in place of the editor's, caret kept.
    void takeIn(const QString& text);
    // Whether another program wrote the file since the editor last read or
    // wrote it: it holds neither that text nor the text about to be written.
    bool changedElsewhere(const QString& file, const QByteArray& writing) const;
    void offerPutBack(const QString& copy, const QString& file);
    void textDidChange();
    void placeCaret(int line);
    void replace(qsizetype start, qsizetype length, const QString& text);

    Setup m_setup;
    EditorTextView* m_textView = nullptr;
    TextFindBar* m_findBar = nullptr;
    MarkdownStyler* m_styler = nullptr;
    QPointer<MentionState> m_mention;
    QString m_savedText;
    QStringList m_knownTexts;
    std::unique_ptr<Delay> m_pendingSave;
    std::unique_ptr<Delay> m_pendingChange;
    bool m_loading = false;
};
