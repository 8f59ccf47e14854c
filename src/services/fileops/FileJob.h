#pragma once

#include "services/fileops/CopyProgress.h"

#include <QDateTime>
#include <QString>
#include <QUuid>
#include <memory>

// One long file operation as the progress card shows it: a fresh identity, the
// title the operation chose, when it was created and its progress. Shared by
// reference (`std::shared_ptr<FileJob>`); jobs are told apart by identity.
class FileJob {
public:
    explicit FileJob(QString title);
    FileJob(const FileJob&) = delete;
    FileJob& operator=(const FileJob&) = delete;

    const QUuid id;
    const QString title;
    // Creation time (Clock::now(), UTC).
    const QDateTime started;
    // Written by the operation's background work, read and cancelled by the card.
    const std::shared_ptr<CopyProgress> progress;
};
