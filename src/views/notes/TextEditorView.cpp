#include "views/notes/TextEditorView.h"

#include "model/notes/MentionState.h"
#include "model/window/Dialogs.h"
#include "platform/files/FileRewriter.h"
#include "services/fileops/KeptCopies.h"
#include "services/notes/ListEditing.h"
#include "services/notes/Mentions.h"
#include "services/preview/PreviewKind.h"
#include "services/preview/PreviewReading.h"
#include "services/themes/Theme.h"
#include "services/toasts/Toasts.h"
#include "support/Paths.h"
#include "support/UndoManager.h"
#include "support/concurrency/Async.h"
#include "support/concurrency/TaskOwner.h"
#include "support/concurrency/ThreadPools.h"
#include "views/controls/fields/TextFindBar.h"
#include "views/controls/style/ControlStyle.h"
#include "views/notes/EditorTextView.h"
#include "views/notes/MarkdownStyler.h"

#include <QCoroFuture>
#include <QFileInfo>
#include <QHash>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrentRun>

namespace {

const QByteArray byteOrderMark = QByteArrayLiteral("\xEF\xBB\xBF");

// One line of a text and the line end after it (none for the last line).
struct Line {
    QStringView text;
    QStringView end;
};

// A text's lines as the editor's document splits it into blocks: at CR LF,
// LF, a lone CR and the paragraph and frame separators. `usual` is the
// commonest of CR LF, LF and CR (LF when it has none).
QList<Line> splitLines(QStringView text, QStringView& usual)
{
    static const QString crlf = QStringLiteral("\r\n"), lf = QStringLiteral("\n"), cr = QStringLiteral("\r");
    QList<Line> lines;
    qsizetype counts[3] = {0, 0, 0};
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c != u'\r' && c != u'\n' && c != 0x2029 && c != 0xFDD0 && c != 0xFDD1)
            continue;
        const qsizetype length = c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n' ? 2 : 1;
        lines.append({text.sliced(start, i - start), text.sliced(i, length)});
        if (length == 2)
            ++counts[0];
        else if (c == u'\n')
            ++counts[1];
        else if (c == u'\r')
            ++counts[2];
        i += length - 1;
        start = i + 1;
    }
    lines.append({text.sliced(start), {}});
    usual = counts[0] > counts[1] && counts[0] >= counts[2] ? QStringView(crlf)
            : counts[2] > counts[1] ? QStringView(cr)
                                    : QStringView(lf);
    return lines;
}

// The document's lines (`edited`, split at paragraph separators) with the
// line ends that `saved` has. Lines before and after the edited stretch keep
// their own; inside it the lines line up with the file's from the stretch's
// end, as a line split by Return keeps its end on its second part and lines
// joined keep the end of the last; a line the file did not have takes the
// file's usual end.
QString withLineEnds(QStringView edited, QStringView saved)
{
    QStringView usual;
    const QList<Line> original = splitLines(saved, usual);
    const QList<QStringView> lines = edited.split(QChar::ParagraphSeparator);
    const qsizetype shorter = std::min(lines.size(), original.size());
    qsizetype prefix = 0;
    while (prefix < shorter && lines[prefix] == original[prefix].text)
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < shorter - prefix && lines[lines.size() - 1 - suffix] == original[original.size() - 1 - suffix].text)
        ++suffix;
    QString text;
    text.reserve(edited.size() + lines.size());
    for (qsizetype j = 0; j < lines.size(); ++j) {
        text += lines[j];
        if (j == lines.size() - 1)
            break;
        const qsizetype i = j < prefix ? j : original.size() - lines.size() + j;
        const QStringView end = j < prefix || i >= prefix ? original[i].end : QStringView();
        text += end.isEmpty() ? usual : end;
    }
    return text;
}

} // namespace

TextEditorView::TextEditorView(Setup setup, QWidget* parent)
    : QWidget(parent)
    , m_setup(std::move(setup))
    , m_mention(m_setup.mention)
    , m_pendingSave(Delay::make())
    , m_pendingChange(Delay::make())
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_textView = new EditorTextView(this);
    layout->addWidget(m_textView);

    m_textView->setCursorWidth(2);

    const QPointer<TextEditorView> self(this);
    m_textView->onSave = [self] {
        if (self)
            self->saveNow();
    };
    m_textView->onEscape = [self] {
        if (self && self->m_setup.onEscape)
            self->m_setup.onEscape();
    };
    m_textView->interceptKey = [self](QKeyEvent* event) { return self && self->handleMentionKey(event); };
    m_textView->onToggleTask = [self] {
        if (self)
            self->toggleTaskAtCaret();
    };
    m_textView->onNewline = [self] { return self && self->insertNewline(); };
    m_textView->onFind = [self] {
        if (self)
            self->beginFind();
    };
    if (m_setup.isMarkdown)
        m_textView->noteURL = m_setup.fileURL;

    if (m_mention) {
        connect(m_mention, &MentionState::pickRequested, this, [this](const QString& url) {
            insertMention(url);
            if (m_textView->window())
                m_textView->setFocus(Qt::OtherFocusReason);
        });
    }

    if (m_setup.isMarkdown) {
        m_styler = new MarkdownStyler(m_textView->document());
        // A long note is styled where the user looks first: the view's
        // lines with a view's height above and below.
        m_styler->shownText = [view = QPointer<EditorTextView>(m_textView)]() -> std::pair<int, int> {
            if (!view)
                return {0, 0};
            const QRect area = view->viewport()->rect();
            return {view->cursorForPosition(QPoint(0, -area.height())).position(),
                    view->cursorForPosition(QPoint(area.width(), 2 * area.height())).position()};
        };
        // Lines styled above the view change height: the shown text stays put.
        m_styler->keepingShown = [view = QPointer<EditorTextView>(m_textView)](const std::function<void()>& slice) {
            if (!view || !view->isVisible() || view->verticalScrollBar()->value() == 0) {
                slice();
                return;
            }
            const QTextCursor top = view->cursorForPosition(QPoint(0, 0));
            const int before = view->cursorRect(top).top();
            slice();
            QScrollBar* bar = view->verticalScrollBar();
            bar->setValue(bar->value() + view->cursorRect(top).top() - before);
        };
        QScrollBar* scroller = m_textView->verticalScrollBar();
        connect(scroller, &QScrollBar::valueChanged, m_styler, &MarkdownStyler::noteShownChange);
        connect(scroller, &QScrollBar::rangeChanged, m_styler, &MarkdownStyler::noteShownChange);
    }
    // The text's colours follow the theme and the appearance: the palette
    // gives the text without a colour of its own, the styler the rest.
    const auto applyTheme = [this] {
        QPalette palette = m_textView->palette();
        palette.setColor(QPalette::Base, Theme::background);
        palette.setColor(QPalette::Text, Theme::text);
        palette.setColor(QPalette::Highlight, Theme::selection);
        palette.setColor(QPalette::HighlightedText, Theme::text);
        m_textView->setPalette(palette);
        if (m_styler)
            m_styler->restyle();
    };
    ControlStyle::followTheme(this, applyTheme);
    applyTheme();
    load(m_setup.diskText);
    // The base look of a line goes with it when Return splits it; its colour
    // is left to the palette, so typed text follows the theme too.
    QTextCharFormat typing = MarkdownStyler::baseAttributes(m_setup.isMarkdown);
    typing.clearForeground();
    m_textView->setCurrentCharFormat(typing);
    connect(m_textView, &QTextEdit::textChanged, this, &TextEditorView::textDidChange);
    connect(m_textView, &QTextEdit::cursorPositionChanged, this, &TextEditorView::updateMention);
    if (m_setup.line)
        placeCaret(*m_setup.line);
    m_textView->takesFocusOnArrival = m_setup.takeFocus;
}

TextEditorView::~TextEditorView()
{
    saveNow();
}

QString TextEditorView::text() const
{
    // The raw text: the plain one would turn no-break spaces into spaces and
    // every line end into LF.
    return withLineEnds(m_textView->document()->toRawText(), m_savedText);
}

bool TextEditorView::hasUnsavedEdits() const
{
    return text() != m_savedText;
}

void TextEditorView::load(const QString& text)
{
    m_savedText = text;
    remember(text);
    m_loading = true;
    // Loaded in one go with the base line height, outside the undo history.
    QTextDocument* document = m_textView->document();
    document->setUndoRedoEnabled(false);
    document->clear();
    document->setDefaultFont(MarkdownStyler::baseAttributes(m_setup.isMarkdown).font());
    QTextCursor cursor(document);
    cursor.setBlockFormat(MarkdownStyler::baseLineAttributes(m_setup.isMarkdown));
    cursor.insertText(text);
    document->setUndoRedoEnabled(true);
    m_loading = false;
    // The editor opens at the top, its caret before the first line (the
    // view's caret went along with the insertion, to the text's end).
    m_textView->setTextCursor(QTextCursor(document));
    m_textView->verticalScrollBar()->setValue(0);
}

void TextEditorView::beginFind()
{
    if (!m_findBar) {
        m_findBar = new TextFindBar(m_textView, this);
        static_cast<QVBoxLayout*>(layout())->insertWidget(0, m_findBar);
    }
    m_findBar->begin();
}

void TextEditorView::remember(const QString& text)
{
    if (m_knownTexts.size() >= rememberedTexts)
        m_knownTexts.removeFirst();
    m_knownTexts.append(text);
}

void TextEditorView::placeCaret(int line)
{
    const QTextBlock block = m_textView->document()->findBlockByNumber(std::max(line, 1) - 1);
    const QTextBlock target = block.isValid() ? block : m_textView->document()->lastBlock();
    QTextCursor cursor(target);
    cursor.movePosition(QTextCursor::EndOfBlock);
    m_textView->setTextCursor(cursor);
    QTimer::singleShot(0, m_textView, [view = QPointer<EditorTextView>(m_textView)] {
        if (view)
            view->ensureCursorVisible();
    });
}

namespace {

// What a save found and did.
struct SaveOutcome {
    bool written = false;
    // The file the note is, its links followed.
    QString file;
    // Another program's version, kept in the Trash before the editor's text replaced it.
    std::optional<QString> keptCopy;
    // Why nothing was written.
    QString failure;
};

// Whether another program wrote the file since the editor last read or wrote
// it (`known`): it holds neither that text nor the text about to be written.
bool changedElsewhere(const QString& file, const QByteArray& known, const QByteArray& writing)
{
    // A file that is gone or can't be read has no other version to keep: the write says what is wrong.
    const QFileInfo info(file);
    if (!info.isFile())
        return false;
    const qint64 size = info.size();
    // A file of another size holds another text, however long it has grown: it is not read.
    if (size != known.size() && size != byteOrderMark.size() + known.size() && size != writing.size()
        && size != byteOrderMark.size() + writing.size())
        return true;
    const auto disk = FileRewriter::read(file);
    if (!disk)
        return false;
    // The mark is not part of the text the owner reads.
    const QByteArrayView text = disk->startsWith(byteOrderMark) ? QByteArrayView(*disk).sliced(byteOrderMark.size()) : *disk;
    return text != known && text != writing;
}

// One save, on the pool: the file's byte-order mark kept, another program's
// version kept in the Trash first.
SaveOutcome writeNote(const QString& fileURL, const QString& text, const QString& known)
{
    SaveOutcome outcome;
    const QByteArray bytes = text.toUtf8();
    // The editor writes where the note's links lead, and another program's
    // version of it is kept from there.
    const QString canonical = QFileInfo(fileURL).canonicalFilePath();
    outcome.file = canonical.isEmpty() ? fileURL : canonical;
    // The text leaves the file's byte-order mark out; the file keeps it.
    const bool marked = PreviewReading::readHead(outcome.file, byteOrderMark.size()).bytes == byteOrderMark;
    if (changedElsewhere(outcome.file, known.toUtf8(), bytes)) {
        outcome.keptCopy = KeptCopies::keep(outcome.file, Paths::fileName(outcome.file));
        if (!outcome.keptCopy) {
            outcome.failure = QStringLiteral("Another program changed the file, and its version couldn’t be kept in the Trash.");
            return outcome;
        }
    }
    const std::expected<void, Error> written =
        FileRewriter::replaceContents(fileURL, marked ? byteOrderMark + bytes : bytes);
    if (!written) {
        outcome.failure = written.error().message;
        return outcome;
    }
    outcome.written = true;
    return outcome;
}

// The other version put back over the editor's (which goes to the Trash in
// its turn), and the text it holds: none when it could not be put back or
// is no complete UTF-8.
std::optional<QString> putBackNote(const QString& copy, const QString& file)
{
    if (!KeptCopies::putBack(copy, file))
        return std::nullopt;
    const auto bytes = FileRewriter::read(file);
    if (!bytes)
        return std::nullopt;
    QStringDecoder strict(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString restored = strict.decode(*bytes);
    if (strict.hasError())
        return std::nullopt;
    return restored;
}

} // namespace

// The saves of every editor: one file's one after another in the order they
// were asked for, each written on "File system waits". An editor's save that
// waits to start takes the editor's newer text instead of queueing another.
// Each runs as file work the program waits for before it quits, and tells
// its editor, while it lives, how it ended; a failure says why in a dialog,
// and a kept version of another program's offers Undo in a toast, whether
// or not the editor is still there.
class NoteSaves final : public QObject {
public:
    struct Request {
        QString fileURL;
        QString text;
        // What the file holds unless another program changed it.
        QString known;
        QPointer<TextEditorView> editor;
        const void* asker = nullptr;
        QPointer<UndoManager> undo;
    };

    static NoteSaves& shared()
    {
        static NoteSaves* const saves = new NoteSaves; // kept for the life of the process
        return *saves;
    }

    // Queues `request` behind the saves of its file; false when it only
    // took the place of its asker's save that was waiting to start.
    bool add(Request request)
    {
        File& file = m_files[Paths::normalized(request.fileURL)];
        for (Request& waiting : file.waiting) {
            if (waiting.asker == request.asker) {
                waiting.text = request.text;
                return false;
            }
        }
        const QString key = Paths::normalized(request.fileURL);
        file.waiting.append(std::move(request));
        ++m_underWay;
        startNext(key);
        return true;
    }

    int underWay() const { return m_underWay; }

private:
    struct File {
        bool running = false;
        QList<Request> waiting;
    };

    void startNext(const QString& key)
    {
        const auto found = m_files.find(key);
        if (found == m_files.end() || found->running)
            return;
        if (found->waiting.isEmpty()) {
            m_files.erase(found);
            return;
        }
        found->running = true;
        Request next = found->waiting.takeFirst();
        m_tasks.run(save(key, std::move(next)));
    }

    QCoro::Task<> save(QString key, Request request)
    {
        auto writing = QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::fileSystemWaits),
                                         [fileURL = request.fileURL, text = request.text, known = request.known] {
                                             return writeNote(fileURL, text, known);
                                         });
        co_await writing;
        const SaveOutcome outcome = writing.result();
        {
            File& file = m_files[key];
            file.running = false;
            // What waits next finds the file holding this text.
            if (outcome.written) {
                for (Request& waiting : file.waiting)
                    waiting.known = request.text;
            }
        }
        --m_underWay;
        if (!outcome.written)
            Dialogs::tell(QStringLiteral("Couldn't save “") + ControlStyle::singleLine(Paths::fileName(request.fileURL)) + QStringLiteral("”"),
                          outcome.failure, QStringLiteral("exclamationmark.triangle"));
        else if (outcome.keptCopy)
            offerPutBack(*outcome.keptCopy, outcome.file, request);
        // The editor may ask for the next save as it learns of this one's end.
        if (request.editor)
            request.editor->saveEnded(request.text, outcome.written);
        startNext(key);
    }

    void offerPutBack(const QString& copy, const QString& file, const Request& request)
    {
        UndoManager* undo = request.undo.data();
        if (undo) {
            // The other version comes back over the editor's, which goes to
            // the Trash in its turn; the editor shows it from then on.
            undo->registerUndo([this, copy, file, editor = request.editor] {
                Async::deliver(QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::fileSystemWaits),
                                                 [copy, file] { return putBackNote(copy, file); }),
                               this, [editor](const std::optional<QString>& restored) {
                                   if (restored && editor)
                                       editor->takeIn(*restored);
                               });
            });
            undo->setActionName(TextEditorView::outsideChangeActionName);
        }
        Toasts::shared().show(QStringLiteral("Other version of “") + Paths::fileName(request.fileURL)
                                  + QStringLiteral("” is in the Trash"),
                              QStringLiteral("trash"), undo, TextEditorView::outsideChangeActionName);
    }

    QHash<QString, File> m_files;
    int m_underWay = 0;
    TaskOwner m_tasks;
};

int TextEditorView::savesUnderWay()
{
    return NoteSaves::shared().underWay();
}

void TextEditorView::saveNow()
{
    m_pendingSave->cancel();
    const QString current = text();
    if (current == (m_saves > 0 ? m_savingText : m_savedText))
        return;
    m_savingText = current;
    // Its own write, read back, is no outside change.
    remember(current);
    if (NoteSaves::shared().add({m_setup.fileURL, current, m_savedText, this, this, m_setup.undoManager}))
        ++m_saves;
}

void TextEditorView::saveEnded(const QString& text, bool written)
{
    if (written)
        m_savedText = text;
    if (--m_saves > 0)
        return;
    const bool saved = written && text == m_savingText;
    for (const auto& [context, then] : std::exchange(m_afterSaves, {})) {
        if (context)
            then(saved);
    }
}

void TextEditorView::afterSaves(QObject* context, std::function<void(bool)> then)
{
    if (m_saves == 0) {
        then(!hasUnsavedEdits());
        return;
    }
    m_afterSaves.append({context, std::move(then)});
}

void TextEditorView::diskChanged(const QString& disk)
{
    if (disk == m_savedText || m_knownTexts.contains(disk) || hasUnsavedEdits())
        return;
    takeIn(disk);
}

void TextEditorView::takeIn(const QString& disk)
{
    remember(disk);
    const int location = m_textView->textCursor().position();
    m_savedText = disk;
    m_loading = true;
    // Replaced as one edit, so the reload can be undone like any other.
    QTextCursor all(m_textView->document());
    all.select(QTextCursor::Document);
    all.insertText(disk);
    m_loading = false;
    QTextCursor caret(m_textView->document());
    caret.setPosition(std::min<int>(location, int(disk.size())));
    m_textView->setTextCursor(caret);
    if (m_setup.onTextChange)
        m_setup.onTextChange(disk);
}

void TextEditorView::textDidChange()
{
    if (m_loading)
        return;
    updateMention();
    const QPointer<TextEditorView> self(this);
    m_pendingSave->start(autosaveDelay, [self] {
        if (self)
            self->saveNow();
    });
    m_pendingChange->start(changeDelay, [self] {
        if (self && self->m_setup.onTextChange)
            self->m_setup.onTextChange(self->text());
    });
}

void TextEditorView::replace(qsizetype start, qsizetype length, const QString& text)
{
    QTextCursor cursor = m_textView->textCursor();
    cursor.setPosition(int(start));
    cursor.setPosition(int(start + length), QTextCursor::KeepAnchor);
    cursor.insertText(text);
    m_textView->setTextCursor(cursor);
}

bool TextEditorView::insertNewline()
{
    if (!m_setup.isMarkdown || (m_mention && m_mention->isActive()))
        return false;
    const QTextCursor cursor = m_textView->textCursor();
    if (cursor.hasSelection())
        return false;
    const QTextBlock block = cursor.block();
    const std::optional<ListEditing::Continuation> next = ListEditing::continuation(block.text());
    if (!next)
        return false;
    if (next->endList) {
        replace(block.position() + next->endList->start, next->endList->length, next->endList->text);
        return true;
    }
    QTextCursor typing = m_textView->textCursor();
    typing.insertText(next->next);
    m_textView->setTextCursor(typing);
    m_textView->ensureCursorVisible();
    return true;
}

void TextEditorView::toggleTaskAtCaret()
{
    if (!m_setup.isMarkdown)
        return;
    const QTextBlock block = m_textView->document()->findBlock(m_textView->textCursor().selectionStart());
    const ListEditing::Edit edit = ListEditing::toggleTask(block.text());
    const QTextCursor before = m_textView->textCursor();
    QTextCursor cursor(m_textView->document());
    cursor.setPosition(int(block.position() + edit.start));
    cursor.setPosition(int(block.position() + edit.start + edit.length), QTextCursor::KeepAnchor);
    cursor.insertText(edit.text);
    // The caret stays where it was in the line's text.
    QTextCursor caret = before;
    m_textView->setTextCursor(caret);
}

QPointF TextEditorView::caretPoint() const
{
    const QRect caret = m_textView->cursorRect();
    const QPoint corner = m_textView->viewport()->mapTo(this, caret.bottomLeft() + QPoint(0, 1));
    return corner;
}

void TextEditorView::updateMention()
{
    if (!m_mention || m_loading)
        return;
    const QTextCursor cursor = m_textView->textCursor();
    if (cursor.hasSelection()) {
        m_mention->deactivate();
        return;
    }
    const qsizetype lineStart = cursor.block().position();
    const QString before = cursor.block().text().left(cursor.position() - lineStart);
    const auto fits = [](const QString& query) { return query.size() <= longestQuery && !query.startsWith(u' '); };
    if (m_setup.isMarkdown) {
        const qsizetype open = before.lastIndexOf(QStringLiteral("[["));
        if (open >= 0) {
            const QString query = before.mid(open + 2);
            if (!query.contains(u']') && !query.contains(u'|') && fits(query)) {
                m_mention->update(lineStart + open, query, caretPoint(), MentionState::Mode::wiki, m_setup.fileURL);
                return;
            }
        }
    }
    const qsizetype at = before.lastIndexOf(u'@');
    if (at >= 0 && (at == 0 || before[at - 1].isSpace() || before[at - 1] == u'(')) {
        const QString query = before.mid(at + 1);
        if (fits(query)) {
            m_mention->update(lineStart + at, query, caretPoint(), MentionState::Mode::file, std::nullopt);
            return;
        }
    }
    m_mention->deactivate();
}

bool TextEditorView::handleMentionKey(QKeyEvent* event)
{
    if (!m_mention || !m_mention->isActive())
        return false;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
        if (const std::optional<Mentions::Candidate> selected = m_mention->selected()) {
            insertMention(selected->url);
            return true;
        }
        return false;
    case Qt::Key_Escape:
        m_mention->dismiss();
        return true;
    case Qt::Key_Down:
        m_mention->move(1);
        return true;
    case Qt::Key_Up:
        m_mention->move(-1);
        return true;
    default:
        return false;
    }
}

void TextEditorView::insertMention(const QString& url)
{
    if (!m_mention)
        return;
    const qsizetype caret = m_textView->textCursor().position();
    const qsizetype start = m_mention->atLocation();
    if (start > caret)
        return; // a trigger after the caret: nothing sound to replace
    qsizetype end = caret;
    QString link;
    if (m_mention->mode() == MentionState::Mode::wiki) {
        const QFileInfo file(url);
        const QString name = PreviewKind::markdownExtensions().contains(file.suffix().toLower()) ? file.completeBaseName()
                                                                                                  : file.fileName();
        link = QStringLiteral("[[") + name + QStringLiteral("]]");
        if (m_textView->document()->toRawText().mid(caret, 2) == u"]]")
            end += 2;
    } else {
        link = Mentions::markdown(url, m_setup.fileURL);
    }
    replace(start, end - start, link);
    m_mention->deactivate();
}
