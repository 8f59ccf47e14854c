// The git service: repository roots, published statuses, staging, busy
// labels and the hide-ignored switch.
#include "services/git/Git.h"

#include "platform/files/FileSystem.h"
#include "support/Paths.h"

#include <QPointer>


// Answers from caches at once and reports news through signals, while the slow work runs in the
// background. A folder's lookup goes through findRootInBackground and adoptRoot into m_roots;
// refresh then works on the root found there and starts performRefresh, which hands a good result
// to publish. The caches have no lock, so the instance methods must stay on the main thread.
Git::Stored& Git::stored()
{
    static Stored* const declared = new Stored{
        .hideIgnored{QStringLiteral("hideIgnored"), false},
    }; // kept for the life of the process
    return *declared;
}

QList<SettingBase*> Git::settings()
{
    return {&stored().hideIgnored};
}

Git& Git::shared()
{
    // The first call builds the object and ties it to the calling thread, so that call belongs on
    // the main thread.
    static Git* git = new Git;
    return *git;
}

Git::Git()
    : m_hidesIgnored(stored().hideIgnored.value())
{
    stored().hideIgnored.onChanged(this, UserDefaults::shared(), [this](bool hides) { adoptHidesIgnored(hides); });
}

std::optional<QString> Git::root(const QString& folder)
{
    const auto known = m_roots.constFind(folder);
    // The cached value is itself optional: a remembered miss returns none here without a new
    // lookup. Use knowsRoot to tell a miss from a pending answer.
    if (known != m_roots.constEnd())
        return *known;
    findRootInBackground(folder);
    return std::nullopt;
}

bool Git::knowsRoot(const QString& folder) const
{
    return m_roots.contains(folder);
}

void Git::whenRootsKnown(const QStringList& folders, QObject* context, std::function<void()> done)
{
    RootWaiter waiter{.pending = {}, .context = context, .done = std::move(done)};
    for (const QString& folder : folders) {
        if (!m_roots.contains(folder))
            waiter.pending.insert(folder);
    }
    // With nothing pending, including an empty folder list, `done` runs before this call returns.
    if (waiter.pending.isEmpty()) {
        waiter.done();
        return;
    }
    // The waiter is moved into the list next, so the loop needs its own copy of the set.
    const QSet<QString> pending = waiter.pending;
    m_rootWaiters.append(std::move(waiter));
    for (const QString& folder : pending)
        findRootInBackground(folder);
}

std::optional<QString> Git::findRoot(const QString& folder)
{
    QString current = folder;
    // For "/a/b" this tests "/a/b/.git", then "/a/.git", and stops at "/". A relative or empty
    // path gives none at once.
    while (current.startsWith(u'/') && current != QLatin1String("/")) {
        if (FileSystem::exists(current + QStringLiteral("/.git")))
            return current;
        current = Paths::parent(current);
    }
    return std::nullopt;
}

void Git::findRootInBackground(const QString& folder)
{
    if (m_roots.contains(folder) || m_findingRoots.contains(folder))
        return;
    // Marked before the lookup starts, so repeated asks for the folder start no second one;
    // adoptRoot clears the mark.
    m_findingRoots.insert(folder);
    // A share that stops answering holds its lookup, never the thread that asked.
    Async::deliver(QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::fileSystemWaits),
                                     [folder] { return findRoot(folder); }),
                   this, [this, folder](const std::optional<QString>& found) { adoptRoot(folder, found); });
}

void Git::adoptRoot(const QString& folder, const std::optional<QString>& found)
{
    m_findingRoots.remove(folder);
    // Stored before the signal and the waiting refresh, since both may ask for this root again.
    m_roots.insert(folder, found);
    emit rootsChanged(folder);

    const auto refresh = m_refreshesAwaitingRoot.constFind(folder);
    if (refresh != m_refreshesAwaitingRoot.constEnd()) {
        // Copied and erased first, because refresh works on the same hash.
        const CancelFlag cancel = *refresh;
        m_refreshesAwaitingRoot.erase(refresh);
        this->refresh(folder, cancel);
    }

    // Callbacks run only after the loop: one that calls whenRootsKnown could append to
    // m_rootWaiters and invalidate the iterator.
    QList<std::function<void()>> served;
    for (auto waiter = m_rootWaiters.begin(); waiter != m_rootWaiters.end();) {
        waiter->pending.remove(folder);
        if (!waiter->pending.isEmpty()) {
            ++waiter;
            continue;
        }
        if (waiter->context)
            served.append(std::move(waiter->done));
        waiter = m_rootWaiters.erase(waiter);
    }
    for (const std::function<void()>& done : served)
        done();
}

std::optional<RepoStatus> Git::status(const QString& folder)
{
    // This may start a root lookup, so the first ask about a new folder gives none.
    const std::optional<QString> repository = root(folder);
    if (!repository)
        return std::nullopt;
    const auto stored = m_repos.constFind(*repository);
    if (stored == m_repos.constEnd())
        return std::nullopt;
    return *stored;
}

void Git::refresh(const QString& folder, CancelFlag cancel)
{
    if (!executable())
        return;
    if (!knowsRoot(folder)) {
        // One entry per folder: a later refresh replaces the waiting flag, and adoptRoot starts a
        // single refresh.
        m_refreshesAwaitingRoot.insert(folder, std::move(cancel));
        findRootInBackground(folder);
        return;
    }
    const std::optional<QString> repository = root(folder);
    if (!repository)
        return;
    // A running read of this root no longer publishes. One git run per root
    // at a time: a new read starts once the running one has ended, so reads
    // asked for faster than git answers never pile up.
    const Async::Generation::Token token = m_refreshes.next(*repository);
    if (m_reading.contains(*repository)) {
        // Further requests only set this flag again, so three refreshes during one read lead to
        // one more read, not three.
        m_reading.insert(*repository, true);
        return;
    }
    m_reading.insert(*repository, false);
    m_reads.keep(performRefresh(*repository, token, std::move(cancel)));
}

bool Git::isReading(const QString& root) const
{
    return m_reading.contains(root);
}

std::optional<QString> Git::statusFailure(const QString& root) const
{
    const auto found = m_failures.constFind(root);
    return found == m_failures.cend() ? std::nullopt : std::optional(*found);
}

QCoro::Task<> Git::performRefresh(QString root, Async::Generation::Token token, CancelFlag cancel)
{
    QCoro::Task<std::expected<RepoStatus, QString>> reading = readStatus(root, cancel);
    std::expected<RepoStatus, QString> status = co_await reading;
    // take both clears the running mark and returns whether another read is wanted. The mark must
    // be gone before refresh, which would otherwise only queue again.
    if (m_reading.take(root)) { // asked again meanwhile: read once more
        refresh(root);
        co_return;
    }
    // A cancelled read comes back as an empty error; this check keeps it from being recorded as a
    // failure.
    if (token.isCurrent() && !cancel.isCancelled()) {
        // A failed read keeps the last good status and says why it failed.
        const std::optional<QString> failure = status ? std::nullopt : std::optional(status.error());
        // Compared before m_failures is updated, and m_failures is updated before publish signals,
        // so listeners see status and failure in step.
        const bool failureChanged = failure != statusFailure(root);
        if (failure)
            m_failures.insert(root, *failure);
        else
            m_failures.remove(root);
        const bool published = status && publish(root, std::move(*status));
        // publish has already signalled if the status differed. A failed read followed by one with
        // the same status as before signals here, because only the failure went away.
        if (failureChanged && !published)
            emit reposChanged(root);
    }
    emit statusRead(root);
}

bool Git::publish(const QString& root, RepoStatus status)
{
    const auto stored = m_repos.constFind(root);
    if (stored != m_repos.constEnd() && *stored == status)
        return false;
    // Worked out before the insert, which overwrites the old status and invalidates `stored`. A
    // first status counts as a change only if it has ignored paths.
    const bool ignoredChanges = stored == m_repos.constEnd() ? !status.ignored.paths.isEmpty()
                                                             : stored->ignored.paths != status.ignored.paths;
    m_repos.insert(root, std::move(status));
    emit reposChanged(root);
    if (ignoredChanges)
        emit ignoredChanged(root);
    return true;
}

QCoro::Task<> Git::setStaged(bool stage, RepoStatus::File file, QString root)
{
    // The "--" keeps a path that begins with a dash from being read as an option.
    const QStringList arguments = stage ? QStringList{QStringLiteral("add"), QStringLiteral("--"), file.path}
                                        : QStringList{QStringLiteral("restore"), QStringLiteral("--staged"),
                                                      QStringLiteral("--"), file.path};
    // The coroutine can outlast the object while git runs, so the pointer is checked before
    // refresh.
    QPointer<Git> self(this);
    // Staging stores what the user's own git would store: through the
    // repository's filters.
    QCoro::Task<Result> running = runForUser(arguments, root);
    co_await running; // the refreshed status shows the outcome
    if (self)
        refresh(root);
}

void Git::setBusy(const QHash<QString, QString>& busy)
{
    // The given hash replaces the whole map, so callers pass the labels of every busy root, not
    // just the changed one.
    if (busy == m_busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

void Git::setHidesIgnored(bool hides)
{
    stored().hideIgnored.set(hides);
    adoptHidesIgnored(hides);
}

void Git::adoptHidesIgnored(bool hides)
{
    // Reached from setHidesIgnored and from the setting's change callback; whichever comes second
    // finds the value equal and stays silent.
    if (hides == m_hidesIgnored)
        return;
    m_hidesIgnored = hides;
    emit hidesIgnoredChanged();
}
