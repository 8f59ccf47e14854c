#pragma once

#include "services/git/GitProcess.h"

#include <QByteArray>
#include <QtGlobal>

#include <chrono>
#include <optional>

// Sets an environment variable (or, with none, removes it) for the life of
// the object.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, std::optional<QByteArray> value) : m_name(name), m_saved(qgetenv(name))
    {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    ~ScopedEnvironment() { m_saved.isNull() ? qunsetenv(m_name) : qputenv(m_name, m_saved); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* m_name;
    QByteArray m_saved;
};

// Gives reading runs of git another time limit for the life of the object.
class ScopedTimeLimit {
public:
    explicit ScopedTimeLimit(std::chrono::milliseconds limit) : m_saved(GitProcess::readingTimeLimitInForce())
    {
        GitProcess::setReadingTimeLimit(limit);
    }
    ~ScopedTimeLimit() { GitProcess::setReadingTimeLimit(m_saved); }
    ScopedTimeLimit(const ScopedTimeLimit&) = delete;
    ScopedTimeLimit& operator=(const ScopedTimeLimit&) = delete;

private:
    std::chrono::milliseconds m_saved;
};
