#pragma once

#include <QString>
#include <QtGlobal>
#include <QWidget>
#include <functional>

// A rendered note in a view of its own, as the program's other views hold
// it: `MarkdownView`, a web view of the "web" engine module, which the
// program opens the first time a note is shown (src/app/modules). Main thread.
class PreviewFind;

class MarkdownDisplay : public QWidget {
    Q_OBJECT
public:
    using OpenFile = std::function<void(const QString& path)>;
    using Wikilink = std::function<void(const QString& name)>;
    using ToggleTask = std::function<void(qint64 line)>;

    // A new note view; nullptr when the web engine cannot be opened.
    static MarkdownDisplay* create(OpenFile onOpenFile, QWidget* parent);
    // Starts the web engine ahead of the first note view, so that view does
    // not wait for it: the engine's module opens off the main thread, and the
    // engine then starts on the main thread. Returns at once; only the first
    // call does anything.
    static void startEngine();
    // Whether the engine has started (or could not be opened).
    static bool isEngineStarted();

    // Shows `markdown`, the text of the note at `filePath`; web loads are
    // allowed only with `allowsRemote`.
    virtual void render(const QString& markdown, const QString& filePath, bool allowsRemote) = 0;

    // Forgets the note shown, so the view can show another one: the page is
    // emptied and the next render loads a page anew. Reusing a view saves
    // making a web view (tens of milliseconds on the main thread) per note.
    virtual void clear() = 0;

    // A clicked file link's path, a clicked wikilink's name (percent-encoding
    // undone), and a clicked task box's line (from 1).
    virtual void setOnOpenFile(OpenFile action) = 0;
    virtual void setOnWikilink(Wikilink action) = 0;
    virtual void setOnToggleTask(ToggleTask action) = 0;
    // Called each time a page has finished loading, or failed to.
    virtual void setOnLoaded(std::function<void()> action) = 0;
    // Hands the page to the window's find, which searches it from then on.
    virtual void attachFind(PreviewFind& find) = 0;

protected:
    using QWidget::QWidget;
};
