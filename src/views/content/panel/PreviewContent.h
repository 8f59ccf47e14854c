#pragma once

#include "records/DocumentMode.h"
#include "records/FileItem.h"
#include "services/preview/PreviewKind.h"
#include "services/preview/PreviewReading.h"
#include "support/concurrency/Async.h"
#include "views/content/panel/PreviewFindBar.h"
#include "views/content/panel/RemoteBlockedBar.h"
#include "views/notes/MarkdownDisplay.h"
#include "views/notes/NoteEditor.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <optional>

class CSVPreview;
class QLabel;
class QVBoxLayout;
class WindowState;

// The previewer of the previewed item; another url shows in it as in one
// made anew (showItem), the last item's grid or note page kept hidden for
// the next grid or note to show in. Text and
// Markdown files are read off the main thread (at most 2,000,000 bytes),
// told binary or text and UTF-8 or not, and followed on disk once a second:
// their attributes are read off the main thread too, and the file is read
// again when its date or size changed. A grid of a larger file shows the
// first lines' rows while the whole text is still read. Rendered note, grid, laid-out JSON or
// highlighted text; a caption under text that is cut, not UTF-8 or
// unreadable. Binary files of the category other show as a hex dump; every
// kind that no previewer of ours takes yet shows a card with the item's
// icon, name, kind and size.
class PreviewContent final : public QWidget {
    Q_OBJECT
public:
    static constexpr int pollInterval = 1000; // ms
    // A read that has not finished after so long shows a spinner.
    static constexpr int spinnerDelay = 100; // ms
    // A grid's first rows are shown from so many first bytes of a larger file
    // before its whole text is read.
    static constexpr qint64 gridHeadBytes = 64 * 1024;
    // A new note view shows when its first page has loaded, or after so long.
    static constexpr int pageShowLimit = 2000; // ms

    PreviewContent(WindowState& window, FileItem item, DocumentMode mode, QWidget* parent = nullptr);
    ~PreviewContent() override;

    const FileItem& item() const { return m_item; }
    WindowState& window() const { return m_window; }
    // The same url again, perhaps with new facts (a later date): handed on to the viewer.
    void setItem(const FileItem& item);
    // Shows another item as a previewer made anew for it would: the last
    // item's reads and polls end and its view leaves (a grid or a note page
    // stays, emptied and hidden, for the next grid or note to show in; any
    // other view is deleted once the window has drawn the new item).
    void showItem(FileItem item, DocumentMode mode);
    PreviewKind kind() const { return m_kind; }
    // The kind the viewer found in the file's content when it names the file
    // better than the item's kind (FileViewers::contentKind); empty otherwise.
    QString contentKind() const;
    // The last read; none before the first read finished.
    const std::optional<PreviewReading::Text>& read() const { return m_read; }
    // The view shown now (a card, a text, a grid, a page, a hex dump, a spinner
    // while a read takes long); none before the first.
    QWidget* documentView() const { return m_document; }
    // Whether a view other than the spinner has shown (a grid once it has rows).
    bool hasShownView() const { return m_hasShownView; }
    // The caption under the text; empty when none.
    QString captionText() const;
    // The caption for a read ("Showing the first 2 MB · read-only", …), empty when none.
    static QString caption(const PreviewReading::Text& read);

    // Stops reading and following the file: the content is on its way out.
    void stop();

    // Changes the poll interval (tests).
    void setPollInterval(int milliseconds);

    // Shows the item only, as Quick Look does: the document stays in preview
    // whatever the window's mode, a note's tasks cannot be ticked, and the
    // window's preview find is left to the preview panel. Set it before the
    // first read lands (at once after making the content).
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isReadOnly() const { return m_readOnly; }

    // The note page's actions.
    // Shows the file selected in the active pane (its folder opened there
    // when needed); only a beep when nothing is there. Whether it is there
    // is asked on the pool: returns at once.
    static void open(WindowState& window, const QString& path);
    // Ticks or unticks the task on `line` (from 1) of the note, only while
    // the file's line still holds the task shown; the file is read again
    // otherwise. Beside the editor, once the editor's saves have ended. The
    // file is read and written on the pool: returns at once.
    void toggleTask(qint64 line);
    // Shows the note the wikilink names, or creates it and opens it for
    // editing; returns at once.
    void followWikilink(const QString& name);

    // Whether a note's text refers to pictures on the web (inline images,
    // "src" and "href" attributes, picture reference definitions).
    static bool refersToWebImages(const QString& text);

    // The editor while the text is edited (edit or split mode); null otherwise.
    NoteEditor* editor() const { return m_editor; }
    // The rendered page beside the editor in split mode; null otherwise.
    MarkdownDisplay* splitPage() const { return m_splitPage; }
    // The editor's last reported text; none until it reported one.
    const std::optional<QString>& liveText() const { return m_liveText; }
    // Whether the last read may be edited: complete UTF-8 text.
    bool isEditable() const;

    // Whether the file shows as a grid (a text file named .csv, .tsv or .tab).
    bool isGrid() const;

    // The overlays of a note page, while shown.
    PreviewFindBar* findBar() const { return m_findBar; }
    RemoteBlockedBar* remoteBar() const { return m_remoteBar; }

signals:
    // A read was assigned and the view chosen for it.
    void contentShown();
    // `contentKind` has become known.
    void contentKindFound();
    // The first view other than the spinner shows (a grid its first rows); once.
    void viewShown();

private:
    struct Loaded {
        PreviewReading::Text read;
        PreviewReading::Stamp stamp;
        std::optional<QString> readableJSON; // for ".json" files with a long line that are valid JSON
    };
    static Loaded load(const QString& path, bool wantsJSON);
    // The whole lines among the first `limit` bytes of a file, decoded
    // leniently; none when they are binary or hold no line break.
    static std::optional<QString> readLines(const QString& path, qint64 limit);

    // Begins showing m_item: its read, its viewer or the desktop previewer.
    void begin();
    void startRead();
    void readWhole(const QString& path, bool wantsJSON, const Async::Generation::Token& token);
    void tick(qint64 line);
    void poll();
    void assign(const Loaded& loaded);
    void showDocument();
    // The caption under the text; none when `line` is empty.
    void setCaption(const QString& line);
    // The desktop-previewer stand-in for a file without a viewer of its own (or a binary text file).
    void showQuickLook();
    void setDocument(QWidget* view);
    void noteViewShown();
    // The editor (and in split mode the page beside it) on the read text.
    void showEditor(const QString& text);
    NoteEditor* makeEditor(const QString& text);
    MarkdownDisplay* makePage();
    // Keeps a new note view hidden until its first page has loaded.
    void showWhenLoaded(MarkdownDisplay* page);
    void modeChanged();
    QString extension() const;
    // The grid made while the file was read, the spare one or a new one, for showing.
    CSVPreview* gridForShowing();
    // Makes the grid's view while the file is read, unless a spare came.
    void prepareGrid();
    void updateOverlays();
    void placeOverlays();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Keeps `view` hidden in `kept`, in place of the one kept before (which goes).
    template <typename View>
    void keepView(QPointer<View>& kept, View* view);

    WindowState& m_window;
    FileItem m_item;
    DocumentMode m_mode;
    PreviewKind m_kind;
    std::optional<PreviewReading::Text> m_read;
    std::optional<QString> m_readableJSON;
    PreviewReading::Stamp m_stamp;
    Async::Generation m_reads;
    Async::Generation m_ticks; // the tick of the item shown
    bool m_polling = false;
    QTimer m_poll;
    QTimer m_spinner; // shows the spinner when a read takes long
    QVBoxLayout* m_layout = nullptr;
    QPointer<QWidget> m_document;
    QLabel* m_caption = nullptr; // made with the first caption
    QPointer<PreviewFindBar> m_findBar;
    QPointer<RemoteBlockedBar> m_remoteBar;
    QPointer<NoteEditor> m_editor;
    QPointer<MarkdownDisplay> m_splitPage;
    QPointer<MarkdownDisplay> m_sparePage; // the last note's page, hidden until a note shows in it
    bool m_readOnly = false;
    QPointer<CSVPreview> m_grid; // the last grid or one made while a grid's file is read, hidden until shown
    // The last items' views, hidden, deleted once the window has drawn the new item's.
    QList<QPointer<QWidget>> m_retired;
    std::optional<QString> m_liveText;
    bool m_hasShownView = false;
};

// A symbol above a short centred text: the empty state of the panel.
QWidget* placeholder(const QString& text, const QString& symbol, QWidget* parent = nullptr);

