#include "support/concurrency/AfterUpdates.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Records the events it is sent, by name.
class Recorder final : public QObject {
public:
    explicit Recorder(QStringList& log) : m_log(log) {}
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::UpdateRequest)
            m_log.append(QStringLiteral("drawn"));
        else if (event->type() == QEvent::User)
            m_log.append(QStringLiteral("posted"));
        return QObject::event(event);
    }

private:
    QStringList& m_log;
};

} // namespace

TEST(AfterUpdatesTest, RunsAfterTheWindowsPendingDrawingAndNotWithoutItsContext)
{
    QStringList log;
    Recorder window(log);
    // Work asked for before the window asks to be drawn still waits for the drawing.
    AfterUpdates::run(&window, [&] { log.append(QStringLiteral("work")); });
    QCoreApplication::postEvent(&window, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
    QCoreApplication::postEvent(&window, new QEvent(QEvent::User));
    auto context = std::make_unique<QObject>();
    AfterUpdates::run(context.get(), [&] { log.append(QStringLiteral("dropped")); });
    context.reset();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(log, (QStringList{QStringLiteral("posted"), QStringLiteral("drawn"), QStringLiteral("work")}));
}
