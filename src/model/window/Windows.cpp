#include "model/window/Windows.h"

#include "model/window/Dialogs.h"
#include "model/window/WindowState.h"
#include "platform/desktop/FileLauncher.h"
#include "services/fileops/FileOperations.h"

namespace {

std::function<void()>& openNewAction()
{
    static std::function<void()> action;
    return action;
}

QPointer<QObject>& keyWindowPointer()
{
    static QPointer<QObject> window;
    return window;
}

QPointer<QObject>& mainWindowPointer()
{
    static QPointer<QObject> window;
    return window;
}

// The launcher whose failures reach the windows; a launcher installed later
// (tests) is connected when the next window registers.
void reportLaunchFailures()
{
    static QPointer<FileLauncher> connected;
    FileLauncher& launcher = FileLauncher::shared();
    if (connected.data() == &launcher)
        return;
    connected = &launcher;
    QObject::connect(&launcher, &FileLauncher::openFailed, &launcher, [](const QString&, const QString& message) {
        Dialogs::tell(message, std::nullopt, QStringLiteral("exclamationmark.triangle"));
    });
}

// A question of the file operations, asked through the in-window dialogs.
QCoro::Task<int> askForFileOperations(FileOperations::Question question)
{
    QList<DialogButton> buttons;
    for (const FileOperations::QuestionButton& button : std::as_const(question.buttons))
        buttons.append(DialogButton{button.title, button.kind, button.isCancel});
    QCoro::Task<Dialogs::Answer> asking = Dialogs::ask(question.title, question.message, question.symbol, question.tint,
                                                       std::nullopt, buttons);
    const Dialogs::Answer answer = co_await asking;
    co_return answer.button;
}

} // namespace

QList<Windows::Weak>& Windows::all()
{
    static QList<Weak> entries;
    return entries;
}

QList<WindowState*> Windows::live()
{
    QList<WindowState*> states;
    for (const Weak& entry : std::as_const(all())) {
        if (entry.state)
            states.append(entry.state.data());
    }
    return states;
}

void Windows::registerWindow(WindowState* state)
{
    unregisterWindow(state);
    if (state)
        all().append(Weak{state});
    // The file operations live below the window models: their failures reach
    // the front window through the in-window dialogs, installed here once.
    FileOperations& operations = FileOperations::shared();
    if (state && !operations.hasMessageDialog()) {
        operations.setMessageDialog(&Dialogs::tell);
        operations.setQuestionDialog(&askForFileOperations);
    }
    // Opening a file with its application fails outside any file operation
    // (no application for its type, xdg-open missing): say so in the window.
    if (state)
        reportLaunchFailures();
}

void Windows::unregisterWindow(WindowState* state)
{
    all().removeIf([state](const Weak& entry) { return !entry.state || entry.state.data() == state; });
}

WindowState* Windows::front()
{
    const QList<WindowState*> states = live();
    if (states.isEmpty())
        return nullptr;
    for (QObject* window : {keyWindow(), mainWindow()}) {
        if (!window)
            continue;
        for (WindowState* state : states) {
            if (state->nsWindow && state->nsWindow.data() == window)
                return state;
        }
    }
    return states.first();
}

QList<TabState::Pane> Windows::allPanes()
{
    QList<TabState::Pane> panes;
    for (WindowState* state : live()) {
        for (const WindowState::Tab& tab : state->tabs())
            panes.append(tab->panes());
    }
    return panes;
}

const std::function<void()>& Windows::openNew()
{
    return openNewAction();
}

void Windows::setOpenNew(std::function<void()> action)
{
    openNewAction() = std::move(action);
}

QObject* Windows::keyWindow()
{
    return keyWindowPointer().data();
}

void Windows::setKeyWindow(QObject* window)
{
    keyWindowPointer() = window;
}

QObject* Windows::mainWindow()
{
    return mainWindowPointer().data();
}

void Windows::setMainWindow(QObject* window)
{
    mainWindowPointer() = window;
}
