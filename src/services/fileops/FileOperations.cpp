#include "services/fileops/FileOperations.h"

FileOperations& FileOperations::shared()
{
    static FileOperations* service = new FileOperations;
    return *service;
}

void FileOperations::appendJob(const Job& job)
{
    if (!job || m_jobs.contains(job))
        return;
    m_jobs.append(job);
    emit jobsChanged();
}

void FileOperations::removeJob(const Job& job)
{
    if (m_jobs.removeOne(job))
        emit jobsChanged();
}
