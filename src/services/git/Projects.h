#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

// The user's git repositories ("projects"), found without asking: among the
// folders the user visits and one and two levels below the usual code
// folders of the home folder. Each knows its branch, its number of changed
// entries and when it was last touched; the list is ordered most recently
// touched first and kept in memory only. Main thread; the search and the
// counts run off it.
class Projects : public QObject {
    Q_OBJECT
public:
    struct Project {
        QString url;                 // the working tree's root, normalised
        QString branch;              // the branch, the first 7 characters of a detached HEAD, or empty
        std::optional<int> changes;  // changed or untracked entries; absent until counted or when git failed
        QDateTime touched;           // latest change of .git/index, HEAD or FETCH_HEAD; distantPast() when none
        bool operator==(const Project&) const = default;
    };

    // At most this many visited folders are looked at, and this many
    // candidate folders in all; links are never followed while searching.
    static constexpr qsizetype visitedLimit = 200;
    static constexpr qsizetype candidateLimit = 5000;
    // Git counts running at a time.
    static constexpr int parallelCounts = 4;

    static Projects& shared();
    // The folder names searched under the home folder, in order.
    static const QStringList& codeFolders();

    explicit Projects(QObject* parent = nullptr);

    const QList<Project>& all() const { return m_all; }
    // The project whose url is exactly `url`, else none.
    std::optional<Project> project(const QString& url) const;
    // Starts a search unless one is still finding; returns at once. Asked
    // while one is finding, with other visited folders than it looks at (an
    // answer about which of them exist came meanwhile), it searches again
    // once that one has published.
    void refresh();
    // Whether a search is finding (before its list is published).
    bool isScanning() const { return m_scanning; }

    // Orders `found` by `touched` (latest first, stable) and stores it. The
    // last step of a search; public so that tests can set a known list.
    void publish(QList<Project> found);

    // The repositories among `visiting` and below the code folders of `home`,
    // with `changes` absent, in no defined order. Synchronous; any thread.
    static QList<Project> find(const QStringList& visiting, const QString& home);
    // The branch named by the HEAD file of the ".git" folder `gitFolder`;
    // empty when HEAD can't be read or is no regular file (it is opened
    // without waiting: a pipe named HEAD is not read).
    static QString branch(const QString& gitFolder);
    // The latest modification of index, HEAD and FETCH_HEAD in `gitFolder`.
    static QDateTime touched(const QString& gitFolder);
    // The entries of `git status --porcelain=v1 -z` output.
    static int countEntries(const QString& output);

signals:
    // `all` was published anew, or a count in it changed.
    void allChanged();

private:
    void countNext();
    void setChanges(const QString& url, std::optional<int> changes);

    QList<Project> m_all;
    QHash<QString, qsizetype> m_byURL;
    bool m_scanning = false;
    QStringList m_visiting; // the visited folders the search finding looks at
    bool m_again = false;   // another search is due when the one finding publishes
    QStringList m_toCount;
    int m_counting = 0;
};
