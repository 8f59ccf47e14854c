#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

class MentionPopup;
class MentionState;
class TextEditorView;
class UndoManager;
namespace Mentions {
struct Candidate;
}

// The editor the preview shows for a text document: the text editor and,
// while a picker is open, its popup under the caret. It owns the editor's
// picker state (notes only), whose nearby files (near the pane's folder, the
// folders the window visited and the frequent ones) are loaded once per
// editor. Main thread.
class NoteEditor final : public QWidget {
    Q_OBJECT
public:
    struct Setup {
        QString fileURL{};
        QString diskText{};
        bool isMarkdown = false;
        QString here{};
        QStringList visited{};
        QStringList recent{};
        std::function<void(const QString&)> onTextChange{};
        std::function<void()> onEscape{};
        bool takeFocus = false;
        std::optional<int> line{};
        QPointer<UndoManager> undoManager{};
    };

    explicit NoteEditor(Setup setup, QWidget* parent = nullptr);
    ~NoteEditor() override;

    TextEditorView* editor() const { return m_editor; }
    MentionState* mention() const { return m_mention; }
    MentionPopup* popup() const { return m_popup; }

    // The file's text as last read from disk.
    void setDiskText(const QString& text);
    // A clicked candidate: the editor of this picker inserts its link.
    void pick(const Mentions::Candidate& candidate);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placePopup();

    MentionState* m_mention = nullptr;
    TextEditorView* m_editor = nullptr;
    MentionPopup* m_popup = nullptr;
};
