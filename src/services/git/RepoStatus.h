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
    // root, is ignored: an ignored folder hides everything below it.
    bool contains(const QString& path) const;
    bool isEmpty() const { return paths.isEmpty(); }

    bool operator==(const IgnoredPaths&) const = default;
};

// One repository's state as git reported it.
struct RepoStatus {
    enum class Change { modified, added, deleted, renamed, untracked, conflicted };

    struct File {
        QString path; // relative to the root, as git printed it
        Change change = Change::modified;
        bool isStaged = false;
        bool hasUnstaged = false;
        bool operator==(const File&) const = default;
    };

    QString root;
    QString branch;
    int ahead = 0;
    int behind = 0;
    std::optional<QString> operation;
    QList<File> files;
    QHash<QString, Change> changedPaths;
    QSet<QString> foldersWithChanges;
    IgnoredPaths ignored;

    bool operator==(const RepoStatus&) const = default;
};
