#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <memory>
#include <type_traits>
#include <utility>

// The owner of the coroutine tasks a model starts and does not wait for.
//
// File work (a copy, a paste, an archive, an image job) always runs to its
// end; what follows it (selecting what came out in a pane) runs only while
// its owner lives, so a window that closes drops its follow-ups and nothing
// else. The program waits for running file work before it quits
// (`waitForRunningWork`). A task that ends on its own (a read, a question
// waiting for its answer) is kept until it ends, and is not waited for.
// Main thread only.
class TaskOwner : public QObject {
public:
    explicit TaskOwner(QObject* parent = nullptr);
    ~TaskOwner() override;

    // Runs `work` to its end, then `then` with its result (nothing for a
    // `Task<>`), only while this owner lives.
    template <typename T, typename Then>
    void follow(QCoro::Task<T> work, Then then)
    {
        letRun(followed(std::move(work), QPointer<TaskOwner>(this), std::move(then), m_running));
    }
    // Runs `work` to its end; nothing follows it.
    void run(QCoro::Task<> work);
    // Keeps `task` until it ends; the program does not wait for it at quit.
    void keep(QCoro::Task<> task);

    // This owner's tasks that have not ended.
    int running() const { return *m_running; }
    // The file work of every owner that has not ended.
    static int runningWork();
    // Runs the event loop until no file work of any owner is running.
    static void waitForRunningWork();

private:
    // Counts one running task of an owner and, for file work, of the program.
    class Counted {
    public:
        Counted(std::shared_ptr<int> owner, bool work);
        ~Counted();
        Counted(const Counted&) = delete;
        Counted& operator=(const Counted&) = delete;

    private:
        std::shared_ptr<int> m_owner;
        bool m_work;
    };

    template <typename T, typename Then>
    static QCoro::Task<> followed(QCoro::Task<T> work, QPointer<TaskOwner> owner, Then then,
                                  std::shared_ptr<int> running)
    {
        const Counted counted(std::move(running), true);
        if constexpr (std::is_void_v<T>) {
            co_await work;
            if (owner)
                then();
        } else {
            T result = co_await work;
            if (owner)
                then(std::move(result));
        }
    }
    // Lets go of a started task's handle: its frame ends itself when it is done.
    static void letRun(QCoro::Task<> task);
    static QCoro::Task<> awaited(QCoro::Task<> task, std::shared_ptr<int> running, bool work);

    std::shared_ptr<int> m_running = std::make_shared<int>(0);
};
