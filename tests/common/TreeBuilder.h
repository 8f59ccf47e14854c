#pragma once

#include <QString>
#include <QTemporaryDir>

// Builds a folder tree from a compact description, one entry per line:
//
//   docs/                        a folder (parents are made as needed)
//   docs/a.txt                   an empty file
//   docs/b.txt = hello world     a file with this text
//   big.bin size=4096            a file of 4096 zero bytes
//   old.txt mtime=2024-01-02T03:04:05Z
//   locked/ mode=000             permissions (octal), applied after the whole tree
//   link -> docs/a.txt           a symbolic link with this target, as written
//   "with space/x.txt" = hi      a name holding spaces, in double quotes
//
// Blank lines and lines starting with "#" are ignored.
namespace TreeBuilder {

void build(const QString& root, const QString& description);

} // namespace TreeBuilder

// A temporary folder holding a built tree; restores permissions before removal.
class TempTree {
public:
    explicit TempTree(const QString& description = {});
    ~TempTree();

    QString root() const;
    QString path(const QString& relative) const;
    void add(const QString& description);

private:
    QTemporaryDir m_dir;
};
