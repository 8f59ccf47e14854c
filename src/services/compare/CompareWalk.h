#pragma once

#include "support/concurrency/CancelFlag.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The walk of one side of a folder comparison: the folders and regular files
// below a root, as a tree of names (raw bytes) with sizes and modification
// times. Internal to FolderDiff.
namespace CompareWalk {

struct Folder;

struct Item {
    std::string name;
    bool isFolder = false;
    qint64 size = 0;
    qint64 modifiedNs = 0;           // nanoseconds since 1970
    std::unique_ptr<Folder> folder;  // a folder's contents (empty when it could not be read)
};

struct Folder {
    std::vector<Item> items; // in the order the folder lists them
};

struct Tree {
    std::string root; // the root's canonical path (links resolved); empty when it could not be opened
    Folder top;
    bool isPartial = false; // stopped at the limit, or cancelled
};

// Walks `root`, a folder's own items before its subfolders' contents (the
// subfolders of the first levels on several threads), taking at most `limit`
// items; `isPartial` is set when one more existed. Unreadable subfolders keep
// no contents.
Tree walk(const QString& root, int limit, const CancelFlag& cancel);

// The files (non-folder items) at any depth inside `folder`.
qint64 countFiles(const Folder& folder);

// Runs body(0) … body(count - 1) on the calling thread and the free threads
// of the comparison pool ("FolderDiff workers", shared by all comparisons),
// returning when every iteration has ended. The caller always takes part, so
// nested loops never wait for a free thread.
void inParallel(size_t count, const std::function<void(size_t)>& body);

} // namespace CompareWalk
