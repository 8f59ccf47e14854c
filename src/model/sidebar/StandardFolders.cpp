#include "model/sidebar/StandardFolders.h"

#include "model/pane/TypedPathCheck.h"
#include "support/concurrency/Async.h"
#include "support/concurrency/ThreadPools.h"

#include <QtConcurrent>

namespace {

// Waits as long as the folder's file system does: on the pool.
StandardFolders::Presence lookAt(const QString& path)
{
    const TypedPathCheck::Kind kind = TypedPathCheck::look(path).kind;
    return {kind != TypedPathCheck::Kind::missing, kind == TypedPathCheck::Kind::folder};
}

} // namespace

StandardFolders& StandardFolders::shared()
{
    static StandardFolders* const instance = new StandardFolders; // kept for the life of the process
    return *instance;
}

std::optional<StandardFolders::Presence> StandardFolders::presence(const QString& path)
{
    if (!m_asking.contains(path)) {
        m_asking.insert(path);
        Async::deliver(QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::fileSystemWaits), [path] { return lookAt(path); }),
                       this, m_current, [this, path](Presence found) {
                           m_asking.remove(path);
                           const auto known = m_known.constFind(path);
                           if (known != m_known.cend() && *known == found)
                               return;
                           m_known.insert(path, found);
                           emit changed();
                       });
    }
    const auto known = m_known.constFind(path);
    return known == m_known.cend() ? std::nullopt : std::optional(*known);
}

void StandardFolders::forget()
{
    m_current = m_answers.next();
    m_known.clear();
    m_asking.clear();
}
