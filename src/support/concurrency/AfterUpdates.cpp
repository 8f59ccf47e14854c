/*
 * Posts each piece of work as a private event to a one-shot receiver of its own, which runs it
 * unless its context is gone.
 */
#include "support/concurrency/AfterUpdates.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>

namespace {

const QEvent::Type workType = QEvent::Type(QEvent::registerEventType());

// The work's receiver, of its own: the work may delete the context.
class Receiver final : public QObject {
public:
    Receiver(QObject* context, std::function<void()> work)
        : m_context(context), m_work(std::move(work)) {}

    bool event(QEvent* event) override
    {
        if (event->type() != workType)
            return QObject::event(event);
        const std::function<void()> work = std::move(m_work);
        // Asked for before the work and whether or not it runs, so a receiver whose context has
        // been destroyed is freed too.
        deleteLater();
        if (m_context && work)
            work();
        return true;
    }

private:
    QPointer<QObject> m_context;
    std::function<void()> m_work;
};

} // namespace

void AfterUpdates::run(QObject* context, std::function<void()> work)
{
    auto* receiver = new Receiver(context, std::move(work));
    // Qt::LowEventPriority is -1, so this posts at -2; Qt delivers higher priorities first.
    QCoreApplication::postEvent(receiver, new QEvent(workType), Qt::LowEventPriority - 1);
}
