#include "services/notes/NoteIndex.h"

#include "platform/files/FileSystem.h"
#include "platform/metadata/MetadataQuery.h"
#include "platform/mounts/MountTable.h"
#include "services/folders/Spotlight.h"
#include "support/Paths.h"
#include "support/concurrency/Async.h"
#include "support/concurrency/ParallelLoop.h"
#include "support/concurrency/ThreadPools.h"

#include <QCoroFuture>
#include <QFile>
#include <QFileInfo>
#include <QtConcurrentRun>

#include <QStringDecoder>

#include <atomic>
#include <mutex>
#include <sys/stat.h>

namespace {

// What a look found, and how many notes it read.
struct Looked {
    std::shared_ptr<const NoteIndex::Notes> notes;
    int reads = 0;
};

// A note's bytes as a search of notes' text reads them: none for a file that
// is not regular, larger than the search reads, or holding a zero byte.
std::optional<QByteArray> noteBytes(const QString& path)
{
    QFile file;
    if (!FileSystem::openRegular(file, path))
        return std::nullopt;
    QByteArray bytes = file.read(MetadataQuery::textContentLimit + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > MetadataQuery::textContentLimit || bytes.contains('\0'))
        return std::nullopt;
    return bytes;
}

// The notes below `folder` now, reusing what `before` read of the notes
// whose size and time stayed. On a share every look waits for a round trip:
// many are kept in flight there.
Looked lookAtNotes(const QString& folder, const std::shared_ptr<const NoteIndex::Notes>& before, const CancelFlag& cancel)
{
    const QStringList paths = Spotlight::noteFilesNow(folder, cancel);
    if (cancel.isCancelled())
        return {};
    QHash<QString, const NoteIndex::Note*> earlier;
    if (before) {
        for (const NoteIndex::Note& note : before->notes)
            earlier.insert(note.path, &note);
    }
    const std::optional<MountTable::Entry> mount = MountTable::holding(*MountTable::current(), Paths::normalized(folder));
    const bool remote = mount && MountTable::answersRemotely(mount->type);

    QList<NoteIndex::Note> found(paths.size());
    NoteIndex::Note* const places = found.data();
    std::vector<char> present(size_t(paths.size()), 0);
    std::atomic<int> reads = 0;
    ParallelLoop::perform(remote ? ThreadPools::Pool::shareReaders : ThreadPools::Pool::folderReaders, size_t(paths.size()),
                          [&](size_t index) {
                              if (cancel.isCancelled())
                                  return;
                              NoteIndex::Note& note = places[index];
                              note.path = paths[qsizetype(index)];
                              note.depth = int(note.path.count(u'/'));
                              struct stat status {};
                              if (::stat(Paths::encoded(note.path).constData(), &status) != 0)
                                  return; // gone since the walk
                              present[index] = 1;
                              note.size = qint64(status.st_size);
                              note.modifiedNanoseconds = qint64(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec;
                              const NoteIndex::Note* kept = earlier.value(note.path);
                              if (kept && kept->size == note.size && kept->modifiedNanoseconds == note.modifiedNanoseconds) {
                                  note.bytes = kept->bytes;
                                  note.resolved = kept->resolved;
                                  note.lazy = kept->lazy;
                                  return;
                              }
                              ++reads;
                              note.bytes = noteBytes(note.path);
                              note.lazy = std::make_shared<NoteIndex::Note::Lazy>();
                              const QString canonical = QFileInfo(note.path).canonicalFilePath();
                              note.resolved = canonical.isEmpty() ? Paths::normalized(note.path) : canonical;
                          },
                          {.atStart = true, .every = 1});
    if (cancel.isCancelled())
        return {};
    auto notes = std::make_shared<NoteIndex::Notes>();
    notes->folder = folder;
    notes->notes.reserve(found.size());
    for (qsizetype index = 0; index < found.size(); ++index) {
        if (present[size_t(index)])
            notes->notes.append(std::move(found[index]));
    }
    return {std::move(notes), reads.load()};
}

} // namespace

struct NoteIndex::Note::Lazy {
    std::once_flag once;
    Reading reading;
};

const NoteIndex::Reading& NoteIndex::Note::reading() const
{
    static const Reading none;
    if (!lazy)
        return none;
    std::call_once(lazy->once, [this] {
        if (!bytes)
            return;
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = decoder.decode(*bytes);
        if (decoder.hasError())
            return;
        lazy->reading.parsed.emplace(text, path);
        lazy->reading.text = std::move(text);
    });
    return lazy->reading;
}

struct NoteIndex::Look {
    QString folder;
    CancelFlag cancel;            // raised once nobody waits for the look
    int waiting = 0;              // the requests that wait for it and were not cancelled (main thread)
    QFuture<Looked> answer;
};

NoteIndex::NoteIndex(QObject* parent)
    : QObject(parent)
{
}

NoteIndex& NoteIndex::shared()
{
    static NoteIndex* index = new NoteIndex; // kept for the process: a look may outlive the program's statics
    return *index;
}

void NoteIndex::clear()
{
    for (const std::shared_ptr<Look>& look : std::as_const(m_looks))
        look->cancel.cancel();
    m_looks.clear();
    m_kept.clear();
    m_counts = {};
}

void NoteIndex::keep(const std::shared_ptr<const Notes>& notes)
{
    for (qsizetype i = 0; i < m_kept.size(); ++i) {
        if (m_kept[i]->folder == notes->folder) {
            m_kept.removeAt(i);
            break;
        }
    }
    m_kept.prepend(notes);
    while (m_kept.size() > keptFolders)
        m_kept.removeLast();
}

std::shared_ptr<NoteIndex::Look> NoteIndex::lookAt(const QString& folder)
{
    if (const std::shared_ptr<Look> running = m_looks.value(folder);
        running && !running->cancel.isCancelled() && !running->answer.isFinished())
        return running;
    // A look of another folder that nobody waits for any more is of no use now.
    for (auto it = m_looks.begin(); it != m_looks.end();) {
        if ((*it)->waiting == 0) {
            (*it)->cancel.cancel();
            it = m_looks.erase(it);
        } else {
            ++it;
        }
    }
    std::shared_ptr<const Notes> before;
    for (const std::shared_ptr<const Notes>& kept : std::as_const(m_kept)) {
        if (kept->folder == folder) {
            before = kept;
            break;
        }
    }
    auto look = std::make_shared<Look>();
    look->folder = folder;
    // The walk and the looks at the notes wait as long as their file system.
    look->answer = QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::fileSystemWaits),
                                     [folder, before, cancel = look->cancel] { return lookAtNotes(folder, before, cancel); });
    ++m_counts.walks;
    m_looks.insert(folder, look);
    Async::deliver(look->answer, this, [this, look](const Looked& looked) {
        if (m_looks.value(look->folder) == look)
            m_looks.remove(look->folder);
        m_counts.reads += looked.reads;
        if (looked.notes && !look->cancel.isCancelled())
            keep(looked.notes);
    });
    return look;
}

QCoro::Task<std::shared_ptr<const NoteIndex::Notes>> NoteIndex::notes(QString folder, CancelFlag cancel)
{
    if (cancel.isCancelled())
        co_return std::shared_ptr<const Notes>();
    const std::shared_ptr<Look> look = lookAt(Paths::normalized(folder));
    ++look->waiting;
    // A look every request of which was cancelled runs on for the next item
    // of the folder, until a look of another folder begins.
    std::weak_ptr<Look> weak = look;
    auto waits = std::make_shared<std::atomic<bool>>(true); // counted in `waiting`
    cancel.onCancel([weak, waits] {
        if (!waits->exchange(false))
            return;
        QMetaObject::invokeMethod(&NoteIndex::shared(), [weak] {
            if (const std::shared_ptr<Look> waited = weak.lock())
                --waited->waiting;
        });
    });
    QFuture<Looked> answer = look->answer;
    const Looked looked = co_await answer;
    if (waits->exchange(false))
        --look->waiting;
    if (cancel.isCancelled())
        co_return std::shared_ptr<const Notes>();
    co_return looked.notes;
}
