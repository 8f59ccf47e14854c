#pragma once

#include <QPromise>
#include <QThreadPool>
#include <QtConcurrentRun>

#include <array>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>

// The program's thread pools, in one table: each pool's name, how many
// threads it runs at most and the priority of its threads. Work that runs in
// the background asks this list for its pool; nothing else makes a pool.
namespace ThreadPools {

enum class Pool {
    shared,             // short tasks of every kind
    folderReaders,      // the entries of a large folder, built in batches
    arrangementSorters, // sorting and merging long lists of items
    paletteRankers,     // the palette's ranking of large folders
    spaceScanWalkers,   // the first levels of a tree-size scan
    folderSizes,        // the folder sizes of the lists
    compareWorkers,     // folder comparisons: walks, listings and reads
    duplicateReaders,   // reading and digesting files to find duplicates
    gitRuns,            // git processes, each waited for on its own thread
    thumbnailMakers,    // thumbnails of images, PDFs and videos
    mediaReaders,       // the media details of images, videos and PDFs
    frecencyWriter,     // saves of the frecency table, one after the other
    metadataQuery,      // the walks of metadata queries
    desktopServices,    // waits for session services the desktop starts on request
    fileSystemWaits,    // calls on a user's paths that a share that stops answering holds up
    mediaPlayers,       // each shown audio or video file's player, driven from an event loop of its own
    shareReaders,       // the entries of a folder on a network or FUSE volume, looked up many at once
};

enum class Priority {
    normal,     // as the thread that first started work on the pool
    low,        // QThread::LowPriority (which Linux's normal scheduling policy ignores)
    background, // low, and every thread lowered further by the background lowering (below)
};

// One row of the table: a fixed number of threads, or `perCore` for one
// thread per core (QThread::idealThreadCount()), at least `atLeast`.
struct Declaration {
    Pool pool;
    const char* name;
    int threads;
    int atLeast;
    Priority priority;
};

inline constexpr int perCore = 0;

// In the order of Pool.
inline constexpr std::array declarations{
    Declaration{Pool::shared, "Shared", perCore, 1, Priority::normal},
    Declaration{Pool::folderReaders, "Folder readers", perCore, 2, Priority::normal},
    Declaration{Pool::arrangementSorters, "Arrangement sorters", perCore, 2, Priority::normal},
    Declaration{Pool::paletteRankers, "Palette rankers", perCore, 2, Priority::normal},
    // At least three: the space breakdown and Clean Up measure three folders at a time.
    Declaration{Pool::spaceScanWalkers, "SpaceScan walkers", perCore, 3, Priority::background},
    // Two measurements a volume (FolderSizes::maxRunning), eight volumes at
    // once: a share that stops answering holds only its own two threads.
    Declaration{Pool::folderSizes, "FolderSizes", 16, 16, Priority::background},
    Declaration{Pool::compareWorkers, "FolderDiff workers", perCore, 2, Priority::normal},
    Declaration{Pool::duplicateReaders, "Duplicates readers", perCore, 2, Priority::normal},
    Declaration{Pool::gitRuns, "Git runs", 32, 32, Priority::normal},
    Declaration{Pool::thumbnailMakers, "Thumbnail makers", perCore, 1, Priority::normal},
    Declaration{Pool::mediaReaders, "MediaInfo", 4, 4, Priority::normal},
    Declaration{Pool::frecencyWriter, "Frecency writer", 1, 1, Priority::low},
    Declaration{Pool::metadataQuery, "MetadataQuery", perCore, 4, Priority::normal},
    Declaration{Pool::desktopServices, "Desktop services", 1, 1, Priority::normal},
    // Many threads, as a share that stops answering holds each call on it
    // until it answers again: its waits must not use up the threads of the
    // other pools.
    Declaration{Pool::fileSystemWaits, "File system waits", 32, 32, Priority::normal},
    // A player opens, reads and closes its file on its own thread: a share
    // that stops answering holds that thread, never the window's. The
    // preview and Quick Look show one each; the rest are players still
    // closing a file on a share that does not answer.
    Declaration{Pool::mediaPlayers, "Media players", 4, 4, Priority::normal},
    // A share answers each lookup after a round trip: a folder there is read
    // with as many lookups in flight as this pool has threads (and the
    // reading thread), and a share that stops answering holds these threads,
    // never those of the local folders' readers.
    Declaration{Pool::shareReaders, "Share readers", 32, 32, Priority::normal},
};

constexpr const Declaration& declaration(Pool pool)
{
    return declarations[size_t(pool)];
}

// The most threads a declared pool runs on this machine.
int threadCount(const Declaration& declaration);

// The pool, made with all the others on first use and kept for the process.
// None is Qt's global pool: Qt keeps that for its own work (the window's
// drawing is split over it), which a file read that blocks must never hold
// up; every task of ours names its pool. Any thread.
QThreadPool& pool(Pool pool);

// Qt's global pool splits the drawing of large areas (a window's first paint
// fills it several times) and the scaling and converting of large images over
// its threads. It is kept to max(2, cores / 4) threads, as later Qt versions
// keep the pool they made for this work: otherwise the first paint makes a
// thread for each core, each with its own stack and heap, for fills of well
// under a millisecond. Call once, at start.
void sizeToolkitPool();

// Lowers the calling thread for good (the platform's nice value); installed
// once at start by the program (and by the test and benchmark mains).
using Lowering = void (*)();
// Installs `lowering` and returns the one it replaces (none at first).
Lowering setBackgroundLowering(Lowering lowering);

// Gives the calling thread, one of `pool`'s, the priority its pool declares:
// the thread of a background pool is lowered. Every task on such a pool
// calls it first (TaskGroup and ParallelLoop do); nothing happens for a
// pool of normal or low priority or one outside the table.
void enter(const QThreadPool& pool);
void enter(Pool pool);

// The tasks one owner runs on a pool it shares with other owners: the owner
// waits for its own tasks (and only for those) before it goes, and may drop
// those that have not begun.
class TaskGroup {
public:
    explicit TaskGroup(Pool pool) : m_pool(pool), m_state(std::make_shared<State>()) {}
    // Waits for every task of the group.
    ~TaskGroup() { waitForDone(); }
    TaskGroup(const TaskGroup&) = delete;
    TaskGroup& operator=(const TaskGroup&) = delete;

    QThreadPool& pool() const { return ThreadPools::pool(m_pool); }

    // Runs `work` on the pool; the future gets its result. A dropped task
    // never runs, and its future ends without a result.
    template <typename Work>
    auto run(Work work) -> QFuture<std::invoke_result_t<Work&>>
    {
        using Result = std::invoke_result_t<Work&>;
        const quint64 ticket = m_state->begin();
        return QtConcurrent::run(&pool(), [state = m_state, ticket, id = m_pool, work = std::move(work)](QPromise<Result>& promise) mutable {
            const Ending ending(*state);
            if (state->isDropped(ticket))
                return;
            ThreadPools::enter(id);
            if constexpr (std::is_void_v<Result>)
                work();
            else
                promise.addResult(work());
        });
    }

    // Runs `work` on the pool, with no future.
    void start(std::function<void()> work);

    // Tasks started so far that have not begun never run.
    void dropWaiting();

    // Returns once every task started so far has ended (or was dropped).
    void waitForDone() const;

private:
    struct State {
        std::mutex mutex;
        std::condition_variable idle;
        int unfinished = 0;
        quint64 started = 0;
        quint64 droppedThrough = 0; // tickets up to this one are dropped

        quint64 begin();
        bool isDropped(quint64 ticket);
        void end();
    };
    // Ends a task when it goes out of scope.
    struct Ending {
        explicit Ending(State& state) : state(state) {}
        ~Ending() { state.end(); }
        State& state;
    };

    Pool m_pool;
    std::shared_ptr<State> m_state;
};

} // namespace ThreadPools
