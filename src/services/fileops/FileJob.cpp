/*
 * Fixes a job's identity, start time and own progress at construction.
 */
#include "services/fileops/FileJob.h"

#include "support/Clock.h"

FileJob::FileJob(QString title)
    : id(QUuid::createUuid()), title(std::move(title)), started(Clock::now()), progress(std::make_shared<CopyProgress>())
{
}
