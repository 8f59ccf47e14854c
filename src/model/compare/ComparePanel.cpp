/*
 * Drives the compare panel: it follows the pair held by the window, finds out what kind of pair it
 * is, and loads the comparison that suits it. A change of pair reaches follow(), which calls
 * load(); load() reads the kind on a pool and passes it to compare(), whose result lands in the
 * field for that kind and is announced with changed(). One generation counter and one cancel flag
 * cover both steps, so a newer pair supersedes an older one at either. Syncing is a separate path:
 * a plan is made on a pool, the user is asked, and after the sync the same pair is loaded again.
 */
#include "model/compare/ComparePanel.h"

#include "model/window/Dialogs.h"
#include "model/window/WindowState.h"
#include "records/FileCategory.h"
#include "services/compare/FileCompare.h"
#include "services/fileops/FileOperations.h"
#include "services/toasts/Toasts.h"
#include "support/Formatters.h"
#include "support/NameText.h"
#include "support/Paths.h"
#include "support/UndoManager.h"
#include "support/concurrency/ThreadPools.h"

#include <QFileInfo>

namespace {

const QString comparingText = QStringLiteral("Comparing…");
const QString syncSymbol = QStringLiteral("arrow.triangle.2.circlepath");

// Files of no known category count as text, so two of them get a line diff; comparing bytes is
// left for pairs such as a picture and a source file.
bool isTextLike(FileCategory category)
{
    return category == FileCategory::code || category == FileCategory::data || category == FileCategory::text
           || category == FileCategory::other;
}

// Asks, then runs the plan with the window's undo manager and has the panel
// compare again. Holds the panel weakly: it may close meanwhile.
QCoro::Task<> compareSyncAfterAsking(QPointer<ComparePanel> panel, QPointer<WindowState> window,
                                     FolderDiff::SyncPlan plan, QString title)
{
    // The order matters: the answer is checked against 1, the place of Sync in this list.
    const QList<DialogButton> buttons{
        {QStringLiteral("Cancel"), ButtonKind::secondary, true},
        {QStringLiteral("Sync"), ButtonKind::primary, false},
    };
    QCoro::Task<Dialogs::Answer> asking = Dialogs::ask(title, ComparePanel::syncMessage(plan), syncSymbol,
                                                       Tint::ofToken(ColorToken::accent), std::nullopt, buttons);
    const Dialogs::Answer answer = co_await asking;
    // The panel may have gone while the question was open, so the pointer is tested after each
    // wait. The keyboard goes back to the panel whatever the answer was.
    if (panel)
        emit panel->focusRequested();
    if (answer.button != 1)
        co_return;
    // Closing the panel after answering does not stop the sync; only the new comparison at the end
    // depends on the panel.
    QCoro::Task<int> syncing = FileOperations::shared().sync(plan, window ? window->undoManager.data() : nullptr);
    co_await syncing;
    if (panel)
        panel->compareAgain();
}

} // namespace

ComparePanel::ImageMode ComparePanel::next(ImageMode mode)
{
    switch (mode) {
    case ImageMode::sideBySide: return ImageMode::slider;
    case ImageMode::slider: return ImageMode::difference;
    case ImageMode::difference: return ImageMode::sideBySide;
    }
    // Reached only for a value outside the enum; the switch covers the three modes.
    return ImageMode::sideBySide;
}

ComparePanel::ComparePanel(WindowState& window, QObject* parent) : QObject(parent), m_window(&window)
{
    connect(&window, &WindowState::panelChanged, this, &ComparePanel::follow);
    // The notices are not tied to one window, so an undo elsewhere also refreshes a folder
    // comparison. Other kinds, and a pair whose kind is not read yet, are left alone.
    const auto again = [this] {
        if (kind() == Kind::folders)
            compareAgain();
    };
    connect(&UndoManager::notices(), &UndoManager::Notices::didUndo, this, again);
    connect(&UndoManager::notices(), &UndoManager::Notices::didRedo, this, again);
    // The pair is normally set before the panel exists, so no change signal would start the first
    // comparison.
    load();
}

ComparePanel::~ComparePanel()
{
    // Asks a comparison still running on a pool to stop, as nobody is left to show its result.
    m_cancel.cancel();
}

QString ComparePanel::left() const
{
    const std::optional<QList<QString>> pair = m_window ? m_window->comparing() : std::nullopt;
    // value() gives an empty string for a list that is too short, which load() takes as nothing to
    // compare.
    return pair ? pair->value(0) : QString();
}

QString ComparePanel::right() const
{
    const std::optional<QList<QString>> pair = m_window ? m_window->comparing() : std::nullopt;
    return pair ? pair->value(1) : QString();
}

void ComparePanel::setImageMode(ImageMode mode)
{
    if (m_imageMode == mode)
        return;
    m_imageMode = mode;
    emit changed();
}

std::optional<ComparePanel::Kind> ComparePanel::kind() const
{
    // The order of the pair is part of the key: a|b and b|a are looked up separately. load()
    // writes its entries with the same form, so the two must change together.
    const auto found = m_kinds.constFind(left() + u'|' + right());
    return found == m_kinds.cend() ? std::nullopt : std::optional<Kind>(*found);
}

// Touches the file system and may wait on a slow mount, which is why load() calls it on a pool.
// Folders are tested first, then special files, and only then the categories: a pipe named like a
// picture must not reach a reader.
ComparePanel::Kind ComparePanel::kind(const QString& left, const QString& right)
{
    if (QFileInfo(left).isDir() && QFileInfo(right).isDir())
        return Kind::folders;
    // A FIFO, socket or device is never read: only its kind is told.
    const auto special = [](const QFileInfo& info) { return info.exists() && !info.isFile() && !info.isDir(); };
    if (special(QFileInfo(left)) || special(QFileInfo(right)))
        return Kind::other;
    const FileCategory first(left, false, false);
    const FileCategory second(right, false, false);
    if (first == FileCategory::image && second == FileCategory::image)
        return Kind::images;
    if (isTextLike(first) && isTextLike(second))
        return Kind::text;
    return Kind::other;
}

QString ComparePanel::title() const
{
    return Paths::fileName(left()) + QStringLiteral("  ↔  ") + Paths::fileName(right());
}

// Counts by the first character of each line. A diff of "--- a", "+++ b", "-old", "+new", "+more"
// gives 2 added and 1 removed.
std::pair<int, int> ComparePanel::lineCounts(const QString& diff)
{
    int added = 0;
    int removed = 0;
    for (QStringView line : QStringView(diff).split(u'\n', Qt::SkipEmptyParts)) {
        if (line.startsWith(u'+') && !line.startsWith(u"+++"))
            ++added;
        else if (line.startsWith(u'-') && !line.startsWith(u"---"))
            ++removed;
    }
    return {added, removed};
}

QString ComparePanel::verdict() const
{
    const std::optional<Kind> known = kind();
    // Until the kind is read there is no telling which field applies, so the fields are not
    // consulted.
    return known ? verdict(*known, m_diff, m_sameBytes, m_folders) : comparingText;
}

QString ComparePanel::verdict(Kind kind, const std::optional<QString>& diff, const std::optional<bool>& sameBytes,
                              const std::optional<FolderDiff::Result>& folders)
{
    switch (kind) {
    case Kind::images:
        return {};
    case Kind::text: {
        // A missing diff means it is still loading, while an empty one is a finished comparison
        // that found no change; the two must not be merged.
        if (!diff)
            return comparingText;
        if (diff->isEmpty())
            return QStringLiteral("Identical");
        const auto [added, removed] = lineCounts(*diff);
        return QString::number(added) + QStringLiteral(" added, ") + QString::number(removed) + QStringLiteral(" removed");
    }
    case Kind::other:
        if (!sameBytes)
            return comparingText;
        return *sameBytes ? QStringLiteral("Identical contents") : QStringLiteral("Different contents");
    case Kind::folders: {
        if (!folders)
            return comparingText;
        // The entries include the items that are equal on both sides: 120 entries with 117 the
        // same make 3 differences.
        const qsizetype differences = folders->entries.size() - folders->count(FolderDiff::Status::same);
        if (differences == 0)
            return QStringLiteral("Identical");
        return QString::number(differences) + (differences == 1 ? QStringLiteral(" difference") : QStringLiteral(" differences"))
               + (folders->isPartial ? QStringLiteral(" (first 50,000 files)") : QString());
    }
    }
    return {};
}

void ComparePanel::close()
{
    if (!m_window)
        return;
    const QList<QString> shown{left(), right()};
    const std::optional<QList<QString>> folders = m_window->comparingFolders();
    // The remembered folders differ from the shown pair only while a file pair opened from them is
    // up. The folders are then put back as the pair, and forgotten, so that the next close shuts
    // the panel.
    if (folders && *folders != shown) {
        m_window->setComparing(folders);
        m_window->setComparingFolders(std::nullopt);
        return;
    }
    m_window->setComparingFolders(std::nullopt);
    m_window->setComparing(std::nullopt);
    // The request is a counter: raising it makes each request a new value, even when the last one
    // was also for the list.
    m_window->setListFocusRequest(m_window->listFocusRequest() + 1);
}

bool ComparePanel::handleKey(int key, Qt::KeyboardModifiers modifiers)
{
    // Shift and the keypad flag are ignored, so Shift+S works like S, while Ctrl+S is left to
    // others.
    const Qt::KeyboardModifiers held = modifiers & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    if (key == Qt::Key_Escape && held == Qt::NoModifier) {
        close();
        return true;
    }
    if (key == Qt::Key_S && held == Qt::NoModifier && kind() == Kind::images) {
        setImageMode(next(m_imageMode));
        return true;
    }
    return false;
}

void ComparePanel::follow()
{
    // When the panel is being closed the window has no pair any more; the last state is kept and
    // nothing is loaded.
    if (!m_window || !m_window->comparing() || m_window->comparing()->size() != 2)
        return;
    // Sent before loading so that the new names, and a kind known from earlier, show at once
    // instead of after the pool answers.
    emit changed();
    load();
}

void ComparePanel::compareAgain()
{
    // The revision is part of the load key, so raising it gets the same pair past the check in
    // load(): "/a|/b|0" becomes "/a|/b|1".
    ++m_revision;
    load();
}

void ComparePanel::load()
{
    const QString first = left();
    const QString second = right();
    if (first.isEmpty() || second.isEmpty())
        return;
    const QString key = first + u'|' + second + u'|' + QString::number(m_revision);
    // The window's change signal can arrive with the pair unchanged; without this check each one
    // would restart the comparison.
    if (key == m_loadKey)
        return;
    m_loadKey = key;
    m_cancel.cancel();
    // A cancelled flag cannot serve the next load, so a new one is made. The copy taken here goes
    // with this load through both its steps.
    m_cancel = CancelFlag();
    const CancelFlag cancel = m_cancel;
    // What the pair is comes first, from the pool; then the comparison of its kind.
    Async::run(ThreadPools::Pool::fileSystemWaits, this, m_loads.next(), [first, second] { return kind(first, second); },
               [this, first, second, cancel](Kind found) {
                   m_kinds.insert(first + u'|' + second, found);
                   emit changed();
                   compare(found, first, second, cancel);
               });
}

void ComparePanel::compare(Kind kind, const QString& first, const QString& second, const CancelFlag& cancel)
{
    // Taken for pictures too, although they start no work here. A later load() takes a newer
    // token, and a result that still carries this one is dropped.
    const Async::Generation::Token token = m_loads.next();
    switch (kind) {
    case Kind::images:
        break;
    case Kind::text:
        Async::run(ThreadPools::Pool::shared, this, token, [first, second, cancel] { return FileCompare::diffNow(first, second, cancel); },
                   [this](const QString& diff) {
                       m_diff = diff;
                       emit changed();
                   });
        break;
    case Kind::other:
        Async::run(ThreadPools::Pool::shared, this, token,
                   [first, second, cancel] { return FileCompare::sameBytesNow(first, second, cancel); },
                   [this](bool same) {
                       m_sameBytes = same;
                       emit changed();
                   });
        break;
    case Kind::folders:
        // The limit is captured by value, so setFolderLimit() affects the next comparison and not
        // one already running.
        Async::run(ThreadPools::Pool::shared, this, token,
                   [first, second, cancel, limit = m_folderLimit] { return FolderDiff::compareNow(first, second, limit, cancel); },
                   [this](const FolderDiff::Result& result) {
                       m_folders = result;
                       emit changed();
                   });
        break;
    }
}

bool ComparePanel::canSync() const
{
    // A folder pair with no differences has as many entries as equal ones, and there is nothing to
    // sync.
    return m_folders && !m_folders->isPartial
           && m_folders->entries.size() != m_folders->count(FolderDiff::Status::same);
}

void ComparePanel::sync(FolderDiff::SyncMode mode)
{
    // A partial comparison misses items on one side: its plan could copy onto them.
    if (!m_folders || m_folders->isPartial)
        return;
    // The pair is fixed here and compared again when the plan arrives. The plan counter moves only
    // when another sync is asked for, so it would not notice that the window has gone on to
    // another pair.
    const QString first = left();
    const QString second = right();
    // Planning looks at the destinations (and the dates of changed files),
    // which waits as long as their file system: the plan is made on the pool,
    // and the question follows its answer, unless another pair is shown or
    // another sync asked for by then.
    Async::run(ThreadPools::Pool::fileSystemWaits, this, m_plans.next(),
               [result = *m_folders, first, second, mode] { return FolderDiff::plan(result, first, second, mode); },
               [this, first, second, mode](const FolderDiff::SyncPlan& plan) {
                   if (left() != first || right() != second)
                       return;
                   // Asking about an empty plan would show a message with no action in it, since
                   // syncMessage() lists only counts above zero.
                   if (plan.isEmpty()) {
                       Toasts::shared().show(QStringLiteral("Nothing to sync"), QStringLiteral("checkmark.circle"));
                       return;
                   }
                   // Dropping the task does not stop the coroutine: a QCoro task starts at once
                   // and runs on by itself. It takes the plan by value, because the reference
                   // given to this callback does not outlive it.
                   QCoro::Task<> task = compareSyncAfterAsking(QPointer<ComparePanel>(this), m_window, plan,
                                                               syncTitle(mode, first, second));
                   (void)task;
               });
}

void ComparePanel::openPair(const QString& path)
{
    if (!m_window)
        return;
    // Both sides are read before the window is changed, because left() and right() follow its
    // current pair. For the folders /a and /b, the path "src/x.txt" opens /a/src/x.txt and
    // /b/src/x.txt.
    const QString first = left();
    const QString second = right();
    // Remembering the folders is what lets close() come back to them.
    m_window->setComparingFolders(QList<QString>{first, second});
    m_window->setComparing(QList<QString>{Paths::appending(first, path), Paths::appending(second, path)});
}

QString ComparePanel::quoted(const QString& folder)
{
    // A file name may contain line breaks; it is put on one line so that it cannot break up the
    // question.
    return QStringLiteral("“") + NameText::singleLine(Paths::fileName(folder)) + QStringLiteral("”");
}

// For left "Photos" and right "Backup" with toRight set, a mirror asks to make “Backup” match
// “Photos”, so the folder named first is the one that changes. Syncing both ways ignores the
// direction.
QString ComparePanel::syncTitle(FolderDiff::SyncMode mode, const QString& left, const QString& right)
{
    using Kind = FolderDiff::SyncMode::Kind;
    switch (mode.kind) {
    case Kind::copyMissing:
        return QStringLiteral("Copy what's missing to ") + quoted(mode.toRight ? right : left) + u'?';
    case Kind::mirror:
        return mode.toRight ? QStringLiteral("Make ") + quoted(right) + QStringLiteral(" match ") + quoted(left) + u'?'
                            : QStringLiteral("Make ") + quoted(left) + QStringLiteral(" match ") + quoted(right) + u'?';
    case Kind::bothWays:
        return QStringLiteral("Sync ") + quoted(left) + QStringLiteral(" and ") + quoted(right) + QStringLiteral(" both ways?");
    }
    return {};
}

QString ComparePanel::syncMessage(const FolderDiff::SyncPlan& plan, const QLocale& locale)
{
    // The replaced items are also among the copies, so they are taken off to avoid counting them
    // twice. With 5 copies, 2 replaced and 1 removed, the message speaks of copying 3, replacing 2
    // and moving 1 to the Trash.
    const qsizetype copies = plan.copies.size() - plan.replaced.size();
    QStringList parts;
    if (copies > 0)
        parts.append(QStringLiteral("copy ") + Formatters::itemCount(copies, locale));
    if (!plan.replaced.isEmpty())
        parts.append(QStringLiteral("replace ") + Formatters::itemCount(plan.replaced.size(), locale));
    if (!plan.removed.isEmpty())
        parts.append(QStringLiteral("move ") + Formatters::itemCount(plan.removed.size(), locale) + QStringLiteral(" to the Trash"));
    QString message = parts.join(QStringLiteral(", "));
    // Whichever part comes first gets the capital, as any of them may be absent. The test guards
    // the access to the first character of an empty text.
    if (!message.isEmpty())
        message[0] = message[0].toUpper();
    return message + QStringLiteral(". Undo puts everything back.");
}
