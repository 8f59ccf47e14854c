#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>

// The git-ignored paths of one repository.
struct IgnoredPaths {
    QString root;        // the repository root's path
    QSet<QString> paths; // absolute paths of ignored files and folders, no trailing "/"

    // Whether `path`, or one of its folders that is still longer than the
    // root, is ignored: an ignored folder hides everything below it. The root
    // itself is never tested.
    bool contains(const QString& path) const;
    bool isEmpty() const { return paths.isEmpty(); }

    bool operator==(const IgnoredPaths&) const = default;
};

// One repository's state as git reported it: the branch and its distance to
// the upstream, the operation in progress, the changed entries and the
// ignored paths. A plain value, safe to hand between threads.
struct RepoStatus {
    // The kind of change of an entry; each has a one-character text value.
    enum class Change { modified, added, deleted, renamed, untracked, conflicted };

    // "M", "A", "D", "R", "U" or "!".
    static QString text(Change change);

    // One changed or untracked entry. Identified by its path.
    struct File {
        QString path; // relative to the root, as git printed it; an untracked folder keeps its "/"
        Change change = Change::modified;
        bool isStaged = false;    // the index holds a change of it
        bool hasUnstaged = false; // the working tree holds a change not in the index
        bool operator==(const File&) const = default;
    };

    QString root;   // the folder that holds ".git"
    QString branch; // empty when git printed none
    int ahead = 0;
    int behind = 0;
    std::optional<QString> operation; // "Rebasing", "Merging" or "Cherry-picking"
    QList<File> files;                // sorted by path in the browser's name order
    QHash<QString, Change> changedPaths; // by absolute path, no trailing "/"
    QSet<QString> foldersWithChanges;    // every folder from the root down holding a changed path
    IgnoredPaths ignored;

    bool operator==(const RepoStatus&) const = default;
};
