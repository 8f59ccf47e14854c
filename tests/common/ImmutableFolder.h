#pragma once

#include <QString>

// A folder held immutable while this lives, or until unlocked: nothing in it
// is added, removed or renamed, even by root. `isLocked()` is false where the
// file system or the process cannot set the attribute.
class ImmutableFolder {
public:
    explicit ImmutableFolder(QString path);
    ~ImmutableFolder();
    ImmutableFolder(const ImmutableFolder&) = delete;
    ImmutableFolder& operator=(const ImmutableFolder&) = delete;

    bool isLocked() const { return m_locked; }
    void unlock();

private:
    QString m_path;
    bool m_locked = false;
};
