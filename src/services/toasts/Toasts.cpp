#include "services/toasts/Toasts.h"

#include "support/UndoManager.h"
#include "support/concurrency/Delay.h"

#include <QPointer>
#include <QTimer>

Toasts& Toasts::shared()
{
    static Toasts* toasts = new Toasts;
    return *toasts;
}

Toasts::~Toasts() = default;

void Toasts::show(const QString& message, const QString& symbol, UndoManager* undoManager,
                  const std::optional<QString>& actionName)
{
    Toast toast{QUuid::createUuid(), message, symbol, {}};
    if (undoManager && actionName) {
        // The step announced is the one on top now; a later step, even of the
        // same name, is never undone from this toast.
        toast.undo = [manager = QPointer<UndoManager>(undoManager), name = *actionName,
                      step = undoManager->undoStepID()] {
            if (!manager || !manager->canUndo() || manager->undoActionName() != name)
                return;
            if (step == 0 || manager->undoStepID() != step)
                return;
            // Once the steps on their way have landed, and only while this one is still on top.
            manager->undoStep(step);
        };
    }
    const bool hasUndo = bool(toast.undo);
    const QUuid id = toast.id;
    m_items.append(std::move(toast));
    if (m_items.size() > maximumCount)
        m_items.removeFirst();
    emit itemsChanged();

    auto timer = Delay::make();
    Delay* delay = timer.get();
    m_timers[id] = std::move(timer);
    delay->start(hasUndo ? lifetimeWithUndo : lifetime, [this, id] {
        dismiss(id);
        // The delay is running this call: let it go on the next turn.
        QTimer::singleShot(0, this, [this, id] { m_timers.erase(id); });
    });
}

void Toasts::dismiss(const QUuid& id)
{
    if (m_items.removeIf([&id](const Toast& toast) { return toast.id == id; }) > 0)
        emit itemsChanged();
}

QString Toasts::describe(const QList<QString>& urls)
{
    if (urls.size() == 1) {
        const QString& url = urls.first();
        QString name = url.mid(url.lastIndexOf(u'/') + 1);
        if (name.isEmpty())
            name = url; // the root folder
        return QStringLiteral("“") + name + QStringLiteral("”");
    }
    return QString::number(urls.size()) + QStringLiteral(" items");
}
