#pragma once

#include "services/fileops/FileJob.h"

#include <QHashFunctions>
#include <QList>
#include <QObject>
#include <QString>
#include <memory>

// The one service through which the program changes the user's files. So far
// it holds the value types that other services plan with and the list of
// running jobs that the progress card shows; the operations themselves come
// with the file operations. Main thread only.
class FileOperations : public QObject {
    Q_OBJECT
public:
    // One planned move or copy: the item at `from` is to end up at `to` (the
    // full path, folder and name).
    struct Move {
        QString from;
        QString to;

        bool operator==(const Move&) const = default;
    };

    using Job = std::shared_ptr<FileJob>;

    // The single service, created on first use and kept until the process ends.
    static FileOperations& shared();

    // The running jobs, in the order they started.
    const QList<Job>& jobs() const { return m_jobs; }
    // A long operation appends its job when its background work starts, and
    // removes that very job (by identity) on every way out.
    void appendJob(const Job& job);
    void removeJob(const Job& job);

signals:
    void jobsChanged();

private:
    FileOperations() = default;

    QList<Job> m_jobs;
};

inline size_t qHash(const FileOperations::Move& move, size_t seed = 0)
{
    return qHashMulti(seed, move.from, move.to);
}
