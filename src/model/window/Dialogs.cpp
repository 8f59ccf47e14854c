#include "model/window/Dialogs.h"

#include "model/window/WindowState.h"
#include "model/window/Windows.h"
#include "support/concurrency/TaskOwner.h"

#include <QCoroFuture>
#include <QFuture>
#include <QPromise>
#include <QTimer>
#include <memory>

namespace {

// The requests waiting for one window's dialog slot, oldest first. A child of
// the window's model, found by name: when the slot empties it installs the
// next request on the following turn of the event loop. It dies with the
// window and drops what still waits, so those askers get the declined answer.
class DialogWaitingLine : public QObject {
public:
    static DialogWaitingLine& of(WindowState& window)
    {
        const QString name = QStringLiteral("tollin-dialog-waiting-line");
        if (auto* line = window.findChild<QObject*>(name, Qt::FindDirectChildrenOnly))
            return *static_cast<DialogWaitingLine*>(line);
        return *new DialogWaitingLine(window, name);
    }

    void enqueue(std::shared_ptr<DialogRequest> request)
    {
        m_waiting.append(std::move(request));
        installNext();
    }

private:
    DialogWaitingLine(WindowState& window, const QString& name)
        : QObject(&window), m_window(window)
    {
        setObjectName(name);
        connect(&window, &WindowState::dialogChanged, this, [this] {
            if (!m_window.dialog() && !m_waiting.isEmpty())
                QTimer::singleShot(0, this, [this] { installNext(); });
        });
    }

    // Looking and installing happen in one go: two askers never both get the slot.
    void installNext()
    {
        if (m_window.dialog() || m_waiting.isEmpty())
            return;
        m_window.setDialog(m_waiting.takeFirst());
    }

    WindowState& m_window;
    QList<std::shared_ptr<DialogRequest>> m_waiting;
};

// The answer to a queued request: `done` finishes when it is given, or ends
// cancelled when the request is dropped unanswered (its window closed).
struct PendingDialogAnswer {
    QFuture<void> done;
    std::shared_ptr<std::optional<Dialogs::Answer>> answer;
};

// Builds the request and queues it for `window`. Only the request holds the
// promise, so dropping the request unanswered ends the wait.
PendingDialogAnswer queueDialog(WindowState& window, DialogRequest request)
{
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    PendingDialogAnswer pending{promise->future(), std::make_shared<std::optional<Dialogs::Answer>>()};
    auto shared = std::make_shared<DialogRequest>(std::move(request));
    shared->resolve = [target = QPointer<WindowState>(&window), promise, slot = pending.answer,
                       id = shared->id](int index, const QString& text) {
        if (target) {
            if (target->dialog() && target->dialog()->id == id)
                target->setDialog(nullptr);
            target->setListFocusRequest(target->listFocusRequest() + 1);
        }
        *slot = Dialogs::Answer{index, text};
        promise->finish();
    };
    DialogWaitingLine::of(window).enqueue(std::move(shared));
    return pending;
}

// The owner of the messages `tell` shows: a message is the program's, not its
// teller's, and waits in its window's turn until it is answered.
TaskOwner& toldMessages()
{
    static TaskOwner* const owner = new TaskOwner; // kept for the life of the process
    return *owner;
}

QCoro::Task<> showMessage(QString title, std::optional<QString> message, QString symbol)
{
    QCoro::Task<Dialogs::Answer> asking =
        Dialogs::ask(std::move(title), std::move(message), std::move(symbol), Dialogs::messageTint(), std::nullopt,
                     {DialogButton{QStringLiteral("OK"), ButtonKind::primary, true}});
    co_await asking; // the answer is not needed
}

} // namespace

namespace Dialogs {

QCoro::Task<Answer> ask(QString title, std::optional<QString> message, QString symbol, Tint tint,
                        std::optional<DialogRequest::Field> field, QList<DialogButton> buttons)
{
    const Answer declined{0, field ? field->text : QString()};
    WindowState* window = Windows::front();
    if (!window || buttons.isEmpty())
        co_return declined;

    DialogRequest request;
    request.symbol = std::move(symbol);
    request.tint = tint;
    request.title = std::move(title);
    request.message = std::move(message);
    request.field = std::move(field);
    request.buttons = std::move(buttons);
    const PendingDialogAnswer pending = queueDialog(*window, std::move(request));
    QFuture<void> done = pending.done;
    co_await done;
    co_return pending.answer->value_or(declined);
}

Tint messageTint()
{
    return Tint::rgb(0.86, 0.55, 0.2);
}

void tell(const QString& title, const std::optional<QString>& message, const QString& symbol)
{
    QTimer::singleShot(0, [title, message, symbol] { toldMessages().keep(showMessage(title, message, symbol)); });
}

} // namespace Dialogs
