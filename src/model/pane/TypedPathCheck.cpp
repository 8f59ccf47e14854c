#include "model/pane/TypedPathCheck.h"

#include "model/pane/PaneState.h"
#include "support/Paths.h"
#include "support/concurrency/ThreadPools.h"

#include <QtConcurrentRun>

#include <sys/stat.h>

TypedPathCheck::Answer TypedPathCheck::look(const QString& path)
{
    const QString url = Paths::normalized(path);
    struct stat status {};
    if (!path.startsWith(u'/') || ::stat(Paths::encoded(path).constData(), &status) != 0)
        return {Kind::missing, url};
    return {S_ISDIR(status.st_mode) ? Kind::folder : Kind::file, url};
}

TypedPathCheck::TypedPathCheck() = default;
TypedPathCheck::~TypedPathCheck() = default;

void TypedPathCheck::start(const QString& path, QObject* receiver, std::function<void(const Answer&)> answered,
                           std::function<void()> unanswered)
{
    cancel();
    Async::deliver(QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::fileSystemWaits), [path] { return look(path); }),
                   receiver, m_tests.next(), [this, answered = std::move(answered)](const Answer& answer) {
                       m_grace->cancel();
                       answered(answer);
                   });
    m_grace = Delay::make();
    m_grace->start(PaneState::typedPathGrace, [this, unanswered = std::move(unanswered)] {
        m_tests.supersede();
        unanswered();
    });
}

void TypedPathCheck::cancel()
{
    m_tests.supersede();
    if (m_grace)
        m_grace->cancel();
}

bool TypedPathCheck::isPending() const
{
    return m_grace && m_grace->isPending();
}
