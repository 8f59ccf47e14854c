#include "views/content/panel/MentionedIn.h"

#include "model/window/Dialogs.h"
#include "model/window/WindowState.h"
#include "platform/files/FileRewriter.h"
#include "services/notes/NoteTasks.h"
#include "services/notes/Notes.h"
#include "services/themes/Theme.h"
#include "services/toasts/Toasts.h"
#include "support/NameOrder.h"
#include "support/Paths.h"
#include "support/UndoManager.h"
#include "support/concurrency/Async.h"
#include "support/concurrency/Delay.h"
#include "support/concurrency/ThreadPools.h"
#include "views/content/panel/NoteChip.h"
#include "views/controls/layout/Layouts.h"
#include "views/controls/style/ControlStyle.h"
#include "views/tasks/TaskRow.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QStringDecoder>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace {

constexpr int chipRowHeight = 38;
const QByteArray utf8ByteOrderMark = QByteArrayLiteral("\xEF\xBB\xBF");

QLabel* footerLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFont(ControlStyle::font(ControlStyle::themeFontSize() - 2, QFont::Medium));
    ControlStyle::tintText(label, Theme::textTertiary);
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    return label;
}

// The note's text as UTF-8 and whether it began with a byte-order mark; none when it cannot be read as UTF-8.
std::optional<std::pair<QString, bool>> readNote(const QString& note)
{
    const auto bytes = FileRewriter::read(note);
    if (!bytes)
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(*bytes);
    if (decoder.hasError())
        return std::nullopt;
    return std::pair{std::move(text), bytes->startsWith(utf8ByteOrderMark)};
}

std::expected<void, Error> writeNote(const QString& note, const QString& text, bool byteOrderMark)
{
    return FileRewriter::replaceContents(note, byteOrderMark ? utf8ByteOrderMark + text.toUtf8() : text.toUtf8());
}

} // namespace

MentionedIn::MentionedIn(WindowState& window, FileItem item, QWidget* parent)
    : QWidget(parent)
    , m_window(window)
    , m_item(std::move(item))
    , m_pause(Delay::make())
{
    m_stack = Layouts::column(this);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    rebuild();
    m_pause->start(std::chrono::milliseconds(queryPause), [this] { query(); });
}

MentionedIn::~MentionedIn()
{
    m_cancel.cancel();
}

void MentionedIn::query()
{
    [](QPointer<MentionedIn> self, QString url, CancelFlag cancel) -> QCoro::Task<void> {
        auto finding = Mentions::references(url, cancel);
        Mentions::References found = co_await finding;
        if (!self || cancel.isCancelled())
            co_return;
        self->setReferences(found);
        emit self->referencesLoaded();
    }(this, m_item.url, m_cancel);
}

void MentionedIn::setReferences(const Mentions::References& references)
{
    m_references = references;
    rebuild();
}

QList<NoteTask> MentionedIn::openTasks() const
{
    QList<NoteTask> open;
    for (const NoteTask& task : m_references.tasks)
        if (!task.isDone)
            open.append(task);
    return open;
}

QList<TaskRow*> MentionedIn::taskRows() const
{
    return m_body ? m_body->findChildren<TaskRow*>() : QList<TaskRow*>();
}

QList<NoteChip*> MentionedIn::mentionedChips() const
{
    if (!m_body)
        return {};
    QList<NoteChip*> chips;
    for (NoteChip* chip : m_body->findChildren<NoteChip*>())
        if (!chip->linkButton())
            chips.append(chip);
    return chips;
}

QList<NoteChip*> MentionedIn::unlinkedChips() const
{
    if (!m_body)
        return {};
    QList<NoteChip*> chips;
    for (NoteChip* chip : m_body->findChildren<NoteChip*>())
        if (chip->linkButton())
            chips.append(chip);
    return chips;
}

void MentionedIn::rebuild()
{
    const bool wasShown = m_body != nullptr;
    if (m_body) {
        m_stack->removeWidget(m_body);
        m_body->hide();
        m_body->deleteLater();
        m_body = nullptr;
        m_count = nullptr;
    }
    if (m_references.notes.isEmpty() && m_references.unlinked.isEmpty()) {
        setFixedHeight(0);
        if (wasShown)
            updateGeometry(); // an empty footer stays as it was: the panel is not laid out again
        return;
    }
    setMinimumHeight(0);
    setMaximumHeight(QWIDGETSIZE_MAX);
    m_body = new QWidget(this);
    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 1, 0, 0); // the rule, painted
    column->setSpacing(0);
    const QList<NoteTask> open = openTasks();
    if (!open.isEmpty()) {
        auto* tasks = new QWidget(m_body);
        auto* list = new QVBoxLayout(tasks);
        list->setContentsMargins(4, 0, 4, 0);
        list->setSpacing(0);
        m_count = footerLabel(open.size() == 1 ? QStringLiteral("1 open task")
                                               : QStringLiteral("%1 open tasks").arg(open.size()),
                              tasks);
        m_count->setContentsMargins(8, 8, 8, 2);
        list->addWidget(m_count);
        for (const NoteTask& task : open.mid(0, shownTasks)) {
            list->addWidget(new TaskRow(task, true, [this, task] { toggle(task); },
                                        [this, task] { m_window.openTask(task); }, tasks));
        }
        column->addWidget(tasks);
    }
    const bool both = !m_references.notes.isEmpty() && !m_references.unlinked.isEmpty();
    if (!m_references.notes.isEmpty())
        column->addWidget(chipRow(QStringLiteral("Mentioned in"), m_references.notes, false, 0));
    if (!m_references.unlinked.isEmpty())
        column->addWidget(chipRow(QStringLiteral("Not linked"), m_references.unlinked, true, both ? -8 : 0));
    m_stack->addWidget(m_body);
    m_body->show();
    setFixedHeight(m_body->sizeHint().height());
    updateGeometry();
}

QWidget* MentionedIn::chipRow(const QString& title, const QStringList& notes, bool links, int topPadding)
{
    auto* row = new QWidget(m_body);
    row->setFixedHeight(chipRowHeight + topPadding);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(12, topPadding, 12, 0);
    line->setSpacing(8);
    QLabel* label = footerLabel(title, row);
    if (links)
        label->setToolTip(QStringLiteral("Notes nearby that say this note's name without linking to it"));
    line->addWidget(label);
    auto* strip = new QScrollArea(row);
    strip->setFrameShape(QFrame::NoFrame);
    strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setWidgetResizable(true);
    strip->viewport()->setAutoFillBackground(false);
    strip->setStyleSheet(QString());
    auto* chips = new QWidget(strip);
    chips->setAutoFillBackground(false);
    auto* chipLine = Layouts::row(chips, 6);
    for (const QString& note : notes) {
        NoteChip::Action linkAction;
        if (links)
            linkAction = [this, note] { link(note); };
        chipLine->addWidget(new NoteChip(note, linkAction, [this, note] { m_window.reveal(note); }, chips));
    }
    chipLine->addStretch(1);
    strip->setWidget(chips);
    line->addWidget(strip, 1);
    return row;
}

void MentionedIn::toggle(const NoteTask& task)
{
    // Only while the line still holds the listed task: a line that moved is
    // never rewritten. The note is read and written on the pool.
    Async::deliver(QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::fileSystemWaits),
                                     [task] { return NoteParser::toggleTask(task.note, task.line, QDate::currentDate(), task.text); }),
                   this, [this, id = task.id()](const std::expected<std::optional<QString>, Error>& ticked) {
                       if (!ticked || !*ticked)
                           return;
                       Mentions::References changed = m_references;
                       for (NoteTask& entry : changed.tasks)
                           if (entry.id() == id)
                               entry.isDone = !entry.isDone;
                       setReferences(changed);
                   });
}

namespace {

// What linking a note did: nothing (no plain mention, or the note can't be
// read as UTF-8), the text before and after, or why it could not be written.
struct Linking {
    std::optional<QString> before = std::nullopt;
    QString after = {};
    bool byteOrderMark = false;
    QString failure = {};
};

// Reads the note, finds its first plain mention of `item` and writes the link, on the pool.
Linking linkInNote(const QString& item, const QString& note)
{
    const auto read = readNote(note);
    if (!read)
        return {};
    const auto& [text, byteOrderMark] = *read;
    bool wikilinks = text.contains(QStringLiteral("[["));
    if (!wikilinks) {
        const std::optional<QString> vault = Notes::vault(note);
        wikilinks = vault && QFileInfo::exists(*vault + QStringLiteral("/.obsidian"));
    }
    const std::optional<QString> linked = Mentions::linkingFirstMention(item, text, note, wikilinks);
    if (!linked)
        return {};
    Linking linking{.before = text, .after = *linked, .byteOrderMark = byteOrderMark};
    if (const auto written = writeNote(note, *linked, byteOrderMark); !written)
        linking.failure = written.error().message;
    return linking;
}

// Puts the note's text back while it still holds the linked text, on the pool: why not, or nothing.
std::optional<QString> unlinkInNote(const QString& note, const QString& before, const QString& after, bool byteOrderMark)
{
    const auto now = readNote(note);
    if (!now || now->first != after)
        return QStringLiteral("The note has changed since it was linked.");
    if (const auto restored = writeNote(note, before, byteOrderMark); !restored)
        return restored.error().message;
    return std::nullopt;
}

} // namespace

void MentionedIn::link(const QString& note)
{
    const QString fileName = ControlStyle::singleLine(Paths::fileName(note));
    QPointer<UndoManager> undo = m_window.undoManager.data();
    // The step counts for Undo at once and lands when the note has been written.
    auto expected = std::make_shared<UndoManager::Expected>(undo ? undo->expectStep(QStringLiteral("Link Mention"))
                                                                 : UndoManager::Expected());
    QPointer<MentionedIn> self(this);
    Async::deliver(QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::fileSystemWaits),
                                     [item = m_item.url, note] { return linkInNote(item, note); }),
                   &m_window, [self, window = &m_window, undo, expected, note, fileName](const Linking& linking) {
                       if (!linking.before) {
                           expected->withdraw();
                           return;
                       }
                       if (!linking.failure.isEmpty()) {
                           expected->withdraw();
                           Dialogs::tell(QStringLiteral("Couldn't link ") + fileName, linking.failure,
                                         QStringLiteral("exclamationmark.triangle"));
                           return;
                       }
                       expected->land([undo, window, note, before = *linking.before, after = linking.after,
                                       byteOrderMark = linking.byteOrderMark, fileName] {
                           if (!undo)
                               return;
                           // The note goes back only while it still holds the linked text.
                           undo->registerUndo([note, before, after, byteOrderMark, fileName] {
                               Async::deliver(QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::fileSystemWaits),
                                                                [note, before, after, byteOrderMark] {
                                                                    return unlinkInNote(note, before, after, byteOrderMark);
                                                                }),
                                              QCoreApplication::instance(), [fileName](const std::optional<QString>& failure) {
                                                  if (failure)
                                                      Dialogs::tell(QStringLiteral("Couldn't undo the link in ") + fileName, *failure,
                                                                    QStringLiteral("exclamationmark.triangle"));
                                              });
                           }, window);
                           undo->setActionName(QStringLiteral("Link Mention"));
                       });
                       if (self) {
                           Mentions::References changed = self->m_references;
                           changed.unlinked.removeAll(note);
                           changed.notes.append(note);
                           std::stable_sort(changed.notes.begin(), changed.notes.end(), [](const QString& a, const QString& b) {
                               return NameOrder::lessThan(Paths::fileName(a), Paths::fileName(b));
                           });
                           self->setReferences(changed);
                       }
                       const qsizetype dot = fileName.lastIndexOf(u'.');
                       Toasts::shared().show(QStringLiteral("Linked from ") + (dot > 0 ? fileName.left(dot) : fileName),
                                             QStringLiteral("link"), undo.data(), QStringLiteral("Link Mention"));
                   });
}

void MentionedIn::paintEvent(QPaintEvent*)
{
    if (!m_body)
        return;
    QPainter painter(this);
    painter.fillRect(QRect(0, 0, width(), 1), QColor(Theme::border));
}
