/*
 * Finds git working trees and keeps them as a list with branch, last touch and change count.
 * refresh() runs find() on a pool; its delivery publishes the result and then starts `git status`
 * runs whose answers arrive later, one project at a time. The pool tasks work on captured copies,
 * while the list, its index and the queue change in the deliveries. m_byURL holds positions in
 * m_all, so the two must be replaced together.
 */
#include "services/git/Projects.h"

#include "platform/files/FileSystem.h"
#include "platform/files/FolderEntries.h"
#include "services/folders/Frecency.h"
#include "services/git/GitProcess.h"
#include "support/Dates.h"
#include "support/Paths.h"
#include "support/concurrency/Async.h"
#include "support/concurrency/ThreadPools.h"

#include <QDir>
#include <QPointer>
#include <QSet>
#include <QtConcurrentRun>
#include <algorithm>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// The real (not linked) folders directly inside `folder`, hidden ones left
// out, in listing order. A link, even to a folder, is never entered.
QStringList projectSubfolders(const QString& folder)
{
    QStringList result;
    FolderEntries entries(Paths::encoded(folder).constData(), O_NOFOLLOW);
    while (const FolderEntries::Entry* entry = entries.next()) {
        if (entry->type != DT_DIR || entry->name.front() == '.')
            continue;
        result.append(Paths::appending(folder, Paths::decoded(entry->name)));
    }
    // find() stops at candidateLimit, and sorting makes the same folders win each time, whatever
    // order the directory is read in.
    std::sort(result.begin(), result.end());
    return result;
}

bool holdsGitFolder(const QString& folder)
{
    struct stat status;
    const QByteArray git = Paths::encoded(Paths::appending(folder, QStringLiteral(".git")));
    // stat follows a link, so a `.git` that links to a folder counts, while a `.git` file, as in
    // linked worktrees and submodules, does not.
    return ::stat(git.constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

// The most of a HEAD file read: a branch's name and more.
constexpr qsizetype headReadLimit = 4096;

bool isRealFolder(const QString& path)
{
    struct stat status;
    return ::lstat(Paths::encoded(path).constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

} // namespace

Projects& Projects::shared()
{
    static Projects* instance = new Projects;
    return *instance;
}

const QStringList& Projects::codeFolders()
{
    // Never destroyed: the pools wait for their tasks only as the process's
    // statics go, and a search still running then reads it.
    static const QStringList& names = *new QStringList{
        QStringLiteral("Repos"), QStringLiteral("Developer"), QStringLiteral("Projects"), QStringLiteral("Code"),
        QStringLiteral("code"),  QStringLiteral("src"),       QStringLiteral("dev"),      QStringLiteral("GitHub"),
        QStringLiteral("Github"), QStringLiteral("git"),      QStringLiteral("work"),     QStringLiteral("Work"),
        QStringLiteral("Sites"), QStringLiteral("Source"),
    };
    return names;
}

Projects::Projects(QObject* parent) : QObject(parent) {}

std::optional<Projects::Project> Projects::project(const QString& url) const
{
    const auto found = m_byURL.constFind(url);
    if (found == m_byURL.cend() || *found >= m_all.size())
        return std::nullopt;
    return m_all.at(*found);
}

void Projects::refresh()
{
    QStringList visiting;
    for (const Frecency::Ranked& entry : Frecency::shared().ranked()) {
        if (visiting.size() >= visitedLimit)
            break;
        visiting.append(entry.url);
    }
    // Requests during a search collapse into one: an equal list is dropped, and a different one
    // (order counts too) only sets m_again, however often it is asked.
    if (m_scanning) {
        if (visiting != m_visiting)
            m_again = true;
        return;
    }
    m_visiting = visiting;
    m_scanning = true;
    const QString home = QDir::homePath();
    auto finding = QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::shared), [visiting, home] { return find(visiting, home); });
    Async::deliver(std::move(finding), this, [this](QList<Project> found) {
        // find() leaves the counts absent. Carrying the old ones over keeps numbers in the list
        // until the recount and lets publish() see an unchanged list as equal; it must happen
        // while m_all is still the old list.
        for (Project& project : found) {
            if (const std::optional<Project> known = this->project(project.url))
                project.changes = known->changes;
        }
        publish(std::move(found));
        // Cleared after publish(), so that a refresh() called from an allChanged slot compares
        // lists instead of starting a second search.
        m_scanning = false;
        // The flag is reset before the new search, or each search would start another. Counting is
        // skipped because this list is about to be replaced.
        if (std::exchange(m_again, false)) {
            refresh();
            return;
        }
        // Queued urls of the previous list are dropped, but running counts keep their slots: with
        // 3 still running, the loop below starts one, and the others take from the new queue as
        // they finish.
        m_toCount.clear();
        for (const Project& project : std::as_const(m_all))
            m_toCount.append(project.url);
        while (m_counting < parallelCounts && !m_toCount.isEmpty())
            countNext();
    });
}

void Projects::countNext()
{
    if (m_toCount.isEmpty())
        return;
    const QString root = m_toCount.takeFirst();
    ++m_counting;
    auto counting = QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::gitRuns), [root]() -> std::optional<int> {
        const Git::Result result = GitProcess::run(Git::executable(),
                                                   {QStringLiteral("status"), QStringLiteral("--porcelain=v1"), QStringLiteral("-z")}, root);
        // A failed run gives no count rather than 0, which would read as a tree without changes.
        if (result.status != 0)
            return std::nullopt;
        return countEntries(result.output);
    });
    Async::deliver(std::move(counting), this, [this, root](std::optional<int> changes) {
        // The slot is given back first, as countNext() takes one again; each finished count thus
        // starts the next until the queue is empty.
        --m_counting;
        setChanges(root, changes);
        countNext();
    });
}

void Projects::setChanges(const QString& url, std::optional<int> changes)
{
    const auto found = m_byURL.constFind(url);
    // The project may have left the list while git ran; an equal count emits nothing.
    if (found == m_byURL.cend() || *found >= m_all.size() || m_all[*found].changes == changes)
        return;
    m_all[*found].changes = changes;
    emit allChanged();
}

void Projects::publish(QList<Project> found)
{
    // Sorting before removing duplicates makes the kept entry the most recently touched one of its
    // url.
    std::stable_sort(found.begin(), found.end(), [](const Project& a, const Project& b) { return a.touched > b.touched; });
    // One entry per url, the first kept.
    QSet<QString> seen;
    found.removeIf([&seen](const Project& project) {
        if (seen.contains(project.url))
            return true;
        seen.insert(project.url);
        return false;
    });
    if (found == m_all)
        return;
    m_all = std::move(found);
    m_byURL.clear();
    for (qsizetype index = 0; index < m_all.size(); ++index)
        m_byURL.insert(m_all[index].url, index);
    emit allChanged();
}

QList<Projects::Project> Projects::find(const QStringList& visiting, const QString& home)
{
    QStringList candidates;
    QSet<QString> seen;
    const auto add = [&](const QString& folder) {
        if (candidates.size() < candidateLimit && !seen.contains(folder)) {
            seen.insert(folder);
            candidates.append(folder);
        }
    };
    // Code folders come first, so when they fill candidateLimit the visited folders are left out.
    for (const QString& name : codeFolders()) {
        const QString codeFolder = Paths::appending(home, name);
        if (!isRealFolder(codeFolder))
            continue;
        for (const QString& sub : projectSubfolders(codeFolder)) {
            if (candidates.size() >= candidateLimit)
                break;
            add(sub);
            // A repository is not searched for others inside it. Without `.git`, one more level is
            // added: `src/tools/app` becomes a candidate, `src/tools/app/lib` does not.
            if (holdsGitFolder(sub))
                continue;
            for (const QString& inner : projectSubfolders(sub))
                add(inner);
        }
    }
    for (const QString& url : visiting.mid(0, visitedLimit))
        add(Paths::normalized(url));

    QList<Project> projects;
    for (const QString& candidate : std::as_const(candidates)) {
        if (!holdsGitFolder(candidate))
            continue;
        const QString git = Paths::appending(candidate, QStringLiteral(".git"));
        projects.append({.url = candidate, .branch = branch(git), .changes = std::nullopt, .touched = touched(git)});
    }
    return projects;
}

QString Projects::branch(const QString& gitFolder)
{
    // Opened without waiting: a HEAD that is a pipe would wait for a writer forever.
    const std::optional<QByteArray> head =
        FileSystem::readRegularHead(Paths::appending(gitFolder, QStringLiteral("HEAD")), headReadLimit);
    const QString text = QString::fromUtf8(head.value_or(QByteArray())).trimmed();
    // `ref: refs/heads/feature/x` gives `feature/x`; a detached HEAD holds a commit hash instead,
    // cut to 7 characters below.
    const QString prefix = QStringLiteral("ref: refs/heads/");
    if (text.startsWith(prefix))
        return text.mid(prefix.size());
    return text.left(7);
}

QDateTime Projects::touched(const QString& gitFolder)
{
    QDateTime latest = Dates::distantPast();
    for (const QString& name : {QStringLiteral("index"), QStringLiteral("HEAD"), QStringLiteral("FETCH_HEAD")}) {
        struct stat status;
        // A missing file is passed over: a repository never fetched has no FETCH_HEAD, and the
        // other two decide.
        if (::stat(Paths::encoded(Paths::appending(gitFolder, name)).constData(), &status) != 0)
            continue;
        const QDateTime modified = Dates::fromUnix(status.st_mtim.tv_sec, status.st_mtim.tv_nsec);
        if (modified > latest)
            latest = modified;
    }
    return latest;
}

int Projects::countEntries(const QString& output)
{
    int count = 0;
    for (const QStringView piece : QStringView(output).split(QChar(0), Qt::SkipEmptyParts)) {
        if (piece.size() > 3 && piece.at(2) == u' ')
            ++count;
    }
    return count;
}
