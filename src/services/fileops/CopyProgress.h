#pragma once

#include "support/concurrency/CancelFlag.h"

#include <QString>
#include <QtGlobal>
#include <mutex>

// The progress of one long file operation, shared by reference between the
// thread doing the work and the main thread: the work writes the snapshot, the
// progress card copies it out and cancels the job, which the work tests.
// Every access to the snapshot takes the lock, and only copies values in or
// out; the cancel is the job's CancelFlag, which the snapshot reports as
// `isCancelled`.
class CopyProgress {
public:
    struct Snapshot {
        // Bytes the whole job will handle; 0 until measured (no known total yet).
        qint64 totalBytes = 0;
        // Bytes of the items already done, and of the file in progress.
        qint64 finishedBytes = 0;
        qint64 currentFileBytes = 0;
        qint64 currentFileSize = 0;
        // Names the item or file being handled.
        QString currentFile;
        // Raised by the user's Cancel (or a change that raises it); never lowered.
        bool isCancelled = false;
        // The error number of the first failure; 0 when none.
        qint32 failure = 0;

        // finishedBytes + currentFileBytes, at most totalBytes once that is known.
        qint64 doneBytes() const;

        bool operator==(const Snapshot&) const = default;
    };

    CopyProgress() = default;
    CopyProgress(const CopyProgress&) = delete;
    CopyProgress& operator=(const CopyProgress&) = delete;

    // A copy of the whole snapshot.
    Snapshot snapshot() const;

    // Runs `change` on the snapshot under the lock; it must only assign values.
    // Raising `isCancelled` cancels the job; lowering it does nothing.
    template <typename Change>
    void update(Change&& change)
    {
        std::lock_guard lock(m_mutex);
        m_state.isCancelled = m_cancel.isCancelled();
        change(m_state);
        if (m_state.isCancelled)
            m_cancel.cancel();
    }

    // The cancel request: raises `isCancelled`.
    void cancel();
    bool isCancelled() const;
    // The job's cancel flag, for work that watches it itself.
    const CancelFlag& cancelFlag() const { return m_cancel; }

private:
    mutable std::mutex m_mutex;
    Snapshot m_state; // `isCancelled` aside, which m_cancel holds
    CancelFlag m_cancel;
};
