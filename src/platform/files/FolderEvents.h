#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QSocketNotifier;

// One inotify instance for the whole process, on the main thread. Each
// subscription watches one folder for entries created, deleted or moved, and
// for the folder itself being deleted or moved; a subscription that asks for
// content changes also hears of entries changed in their attributes or closed
// after writing. Subscriptions to the same folder share one kernel watch,
// which carries the union of what they asked for; each subscriber hears only
// its own kinds. Events that arrive together reach each subscriber as one call.
class FolderEvents : public QObject {
    Q_OBJECT
public:
    using Token = quint64;

    static FolderEvents& shared();

    enum class Changes { entries, entriesAndContent };

    // Starts watching; returns 0 when the folder cannot be watched. Adding the
    // kernel watch looks the folder up, which waits as long as its file system
    // does: for a user's folder, add the watch off the main thread (below).
    Token subscribe(const QString& folder, std::function<void()> onChange, Changes changes = Changes::entries);
    void unsubscribe(Token token);

    // The same in two steps. `addWatch` adds the kernel watch on any thread
    // and returns it (-1 when the folder cannot be watched); every watch it
    // returns is then taken up by `subscribe(watch, …)` or given back with
    // `release`, on the main thread. Events the folder had between the two
    // reach the new subscriber once, on the next turn of the event loop.
    int addWatch(const QString& folder, Changes changes = Changes::entries);
    Token subscribe(int watch, std::function<void()> onChange, Changes changes = Changes::entries);
    void release(int watch);

    // Holds back the events of a folder for a batch of changes the program
    // makes there itself: thousands of renames would queue an event each (and
    // can overflow the queue, which reloads every watched folder). The folder
    // is named by the watch `addWatch` returned for it (so nothing here looks
    // it up on the disk), and that watch is taken up by the pause. Nothing
    // when nothing watches the folder. Main thread.
    struct Pause {
        quint32 mask = 0;
        QList<Token> tokens;
        // What the folder's watch is added again with.
        Changes changes() const;
    };
    std::optional<Pause> pause(int watch);
    // Ends a pause with the watch `addWatch` returned for the folder again
    // after the changes (-1 when it is gone): the folder is watched again and
    // each of its subscribers hears once, on the next turn of the event loop.
    // Main thread.
    void resume(const Pause& pause, int watch);

    // Number of kernel watches held (for tests).
    int watchCount() const { return int(m_tokensByWatch.size()); }

private:
    FolderEvents();
    ~FolderEvents() override;
    void readEvents();
    void removeIfIdle(int watch);
    void endAdd();

    int m_fd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    Token m_nextToken = 1;
    struct Subscription {
        int watch;
        quint32 mask; // the inotify events this subscriber hears
        std::function<void()> onChange;
    };
    QHash<Token, Subscription> m_subscriptions;
    QHash<int, QSet<Token>> m_tokensByWatch;
    // Watches added off the main thread that no subscription has taken up yet:
    // while any is on its way, a watch that loses its last subscriber waits
    // in `m_idleWatches`, as the kernel may just have handed it out again.
    std::atomic<int> m_addsUnclaimed{0};
    QSet<int> m_idleWatches;
    QSet<int> m_unclaimedEvents; // watches without subscribers that had events
    QSet<int> m_unclaimedGone;   // and those the kernel dropped meanwhile
};
