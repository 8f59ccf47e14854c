// The base of the tests that drive the real window beside a share that stops
// answering (tests/scripts/with_hanging_share.sh, CTest `hanging_share` and
// `hanging_share.<suite>`, each in a mount namespace of its own): the share
// the script mounts, its log of calls with the calling thread of each, a hang
// timed by a thread of its own, a watchdog on the event loop, and the step
// that joins them.
#pragma once

#include "app/MainWindow.h"
#include "app/OpenRouter.h"
#include "model/pane/PaneState.h"
#include "model/window/TabState.h"
#include "model/window/WindowState.h"
#include "platform/desktop/LaunchArguments.h"
#include "records/Session.h"
#include "views/filelist/FileList.h"
#include "views/filelist/layouts/ListLayout.h"
#include "views/filelist/layouts/VirtualList.h"
#include "views/sidebar/SidebarRows.h"
#include "views/sidebar/SidebarView.h"
#include "views/window/TabContent.h"

#include "EventLoop.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <iostream>
#include <mutex>
#include <optional>
#include <thread>

namespace HangingShareKit {

using namespace std::chrono_literals;

// How long the share hangs in each step, and the longest the event loop may
// be kept from running meanwhile.
constexpr std::chrono::milliseconds hangLength = 3s;
constexpr qint64 longestGapMs = 1000;

// Every wait of the tests ends well inside CTest's limit, so a step that
// fails reports its reason: the hang of a step (its length and the stack
// reads) is over within this, and one stack read stops after the other.
constexpr int hangOverWithinMs = 60'000;
constexpr int stackReaderLimitMs = 20'000;

// How soon the window shows while the share hangs.
#if defined(__SANITIZE_ADDRESS__)
constexpr qint64 windowShownWithinMs = 5000;
#else
constexpr qint64 windowShownWithinMs = 1000;
#endif

// What the stand-in share tells the test through the environment.
struct Share {
    QString mount;
    QString backing;
    QString hangFlag;
    QString delayFile;
    QString log;
    QString python;
    QString stackTool;
    QString stallFile; // calls on the paths it lists, and below them, wait while it lists them
    QString eioFile;   // calls on the paths it lists fail with EIO while it exists

    static std::optional<Share> fromEnvironment()
    {
        Share share{qEnvironmentVariable("TOLLIN_SHARE_MOUNT"), qEnvironmentVariable("TOLLIN_SHARE_BACKING"),
                    qEnvironmentVariable("TOLLIN_SHARE_HANG_FLAG"), qEnvironmentVariable("TOLLIN_SHARE_DELAY_FILE"),
                    qEnvironmentVariable("TOLLIN_SHARE_LOG"), qEnvironmentVariable("TOLLIN_SHARE_PYTHON"),
                    qEnvironmentVariable("TOLLIN_SHARE_STACK_TOOL"), qEnvironmentVariable("TOLLIN_SHARE_STALL_FILE"),
                    qEnvironmentVariable("TOLLIN_SHARE_EIO_FILE")};
        if (share.mount.isEmpty() || share.backing.isEmpty() || share.hangFlag.isEmpty() || share.log.isEmpty())
            return std::nullopt;
        return share;
    }
    QString path(const QString& relative) const { return mount + u'/' + relative; }
};

// One call on the share, as its log records it.
struct ShareCall {
    qint64 thread = 0;
    QString operation;
    QString path;
};

// The calls the share's log gained since the last read (whole lines only).
class ShareLog {
public:
    explicit ShareLog(QString path) : m_path(std::move(path)) { m_offset = QFileInfo(m_path).size(); }

    QList<ShareCall> next()
    {
        QFile file(m_path);
        if (!file.open(QIODevice::ReadOnly) || !file.seek(m_offset))
            return {};
        const QByteArray data = file.readAll();
        const qsizetype end = data.lastIndexOf('\n') + 1;
        m_offset += end;
        QList<ShareCall> calls;
        for (const QByteArray& line : data.left(end).split('\n')) {
            const QList<QByteArray> fields = line.split('\t');
            if (fields.size() >= 4)
                calls.append({fields[0].toLongLong(), QString::fromUtf8(fields[2]), QString::fromUtf8(fields[3])});
        }
        return calls;
    }

private:
    QString m_path;
    qint64 m_offset = 0;
};

inline QList<ShareCall> onMainThread(const QList<ShareCall>& calls)
{
    QList<ShareCall> found;
    for (const ShareCall& call : calls) {
        if (call.thread == ::getpid())
            found.append(call);
    }
    return found;
}

// Makes the share hang from now for `length`, timed by a thread of its own so
// that the hang ends even while the main thread waits on the share. Up to
// `stacks` calls of the main thread meanwhile have their stack read while
// they wait (a thread waiting on the share cannot be stopped, so no debugger
// can attach); the share answers each after its read and hangs again for the
// next, and the reads do not count against the hang's length.
class Hang {
public:
    Hang(const Share& share, std::chrono::milliseconds length, int stacks)
        : m_share(share), m_log(share.log)
    {
        EXPECT_TRUE(raise()) << "cannot make the hang flag " << share.hangFlag.toStdString();
        m_thread = std::thread([this, length, stacks] { run(length, stacks); });
    }
    ~Hang()
    {
        m_thread.join();
        QFile::remove(m_share.hangFlag);
    }
    Hang(const Hang&) = delete;
    Hang& operator=(const Hang&) = delete;

    bool isOver() const { return m_over; }
    // The main thread's stacks as it waited on the share (each once), once the hang is over.
    const QStringList& stacks() const { return m_stacks; }

private:
    bool raise() const
    {
        QFile flag(m_share.hangFlag);
        return flag.open(QIODevice::WriteOnly);
    }

    void run(std::chrono::milliseconds length, int stacks)
    {
        using Clock = std::chrono::steady_clock;
        auto deadline = Clock::now() + length;
        int reads = 0;
        std::unique_lock lock(m_mutex);
        while (Clock::now() < deadline) {
            m_idle.wait_until(lock, std::min(deadline, Clock::now() + 20ms));
            if (reads >= 2 * stacks || onMainThread(m_log.next()).isEmpty())
                continue;
            const auto started = Clock::now();
            const QString stack = blockedStack();
            ++reads;
            if (stack.contains(QLatin1String("on a FUSE file system")) && !m_stacks.contains(stack))
                m_stacks.append(stack);
            if (m_stacks.size() < stacks) {
                QFile::remove(m_share.hangFlag);
                m_idle.wait_for(lock, 20ms);
                raise();
                m_log.next(); // calls that went through meanwhile, not waiting for a read
            }
            deadline += Clock::now() - started;
        }
        QFile::remove(m_share.hangFlag);
        m_over = true;
    }

    // The main thread's stack, up to the test's step.
    QString blockedStack() const
    {
        if (m_share.python.isEmpty() || m_share.stackTool.isEmpty())
            return QStringLiteral("(no stack reader given)\n");
        QProcess reader;
        reader.setProcessChannelMode(QProcess::MergedChannels);
        // The reader names the frames within its limit and prints the rest
        // unnamed; should it still be running past it, what it printed stands.
        reader.start(m_share.python, {m_share.stackTool, QStringLiteral("--limit"),
                                      QString::number(stackReaderLimitMs / 1000 - 2), QString::number(::getpid())});
        const bool finished = reader.waitForFinished(stackReaderLimitMs);
        if (!finished) {
            reader.kill();
            reader.waitForFinished(1000);
        }
        QString stack;
        for (const QString& line : QString::fromUtf8(reader.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
            stack += QStringLiteral("    ") + line + u'\n';
            if (line.contains(QLatin1String("HangingShareFixture::step(")))
                break;
        }
        if (!finished)
            stack += QStringLiteral("    (the stack reader stopped after %1 s)\n").arg(stackReaderLimitMs / 1000);
        return stack;
    }

    const Share& m_share;
    ShareLog m_log;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_idle;
    std::atomic<bool> m_over{false};
    QStringList m_stacks;
};

// A timer on the main event loop: the longest time between two of its
// turns while it measures.
class Watchdog {
public:
    Watchdog()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.elapsed();
            m_largest = std::max(m_largest, now - m_last);
            m_last = now;
        });
        m_clock.start();
        m_timer.start();
    }
    void restart()
    {
        m_last = m_clock.elapsed();
        m_largest = 0;
    }
    // Includes the time since the last turn, for a wait that has not ended in one yet.
    qint64 largestGap() const { return std::max(m_largest, m_clock.elapsed() - m_last); }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_largest = 0;
};

// What one step showed.
struct StepReport {
    QString name;
    QList<ShareCall> mainThreadCalls;
    qsizetype allCalls = 0; // from every thread: a log that records nothing would pass every step
    qint64 largestGap = 0;
    bool resultShown = true;
    QStringList stacks;

    bool passed() const { return mainThreadCalls.isEmpty() && largestGap < longestGapMs && resultShown; }

    // The main thread's calls, each operation and path once with its count.
    QString calls() const
    {
        QMap<QString, int> counted;
        QStringList order;
        for (const ShareCall& call : mainThreadCalls) {
            const QString key = call.operation + u' ' + call.path;
            if (!counted.contains(key))
                order.append(key);
            ++counted[key];
        }
        QString text;
        for (const QString& key : order)
            text += QStringLiteral("    %1%2\n").arg(key, counted[key] > 1 ? QStringLiteral(" (×%1)").arg(counted[key]) : QString());
        return text;
    }
};

// The base of the suites: the share, its log, the watchdog and the window,
// and `step`, which runs one step of a person's while the share hangs.
class HangingShareFixture : public ::testing::Test {
protected:
    // The steps in which the main thread is known still to call the share:
    // they run and report, but do not fail the test. A suite lists them in its
    // constructor; take a step off once it passes.
    QStringList knownMainThreadSteps;

    void SetUp() override
    {
        std::optional<Share> found = Share::fromEnvironment();
        if (!found)
            GTEST_SKIP() << "needs the stand-in share: run through tests/scripts/with_hanging_share.sh (CTest hanging_share)";
        share = *found;
        log.emplace(share.log);
        LaunchArguments::setCurrent({});
        Session::resetForNewWindow();
        OpenRouter::clearPending();
        qputenv("SHELL", "/bin/sh");
    }
    void TearDown() override
    {
        QFile::remove(share.hangFlag);
        if (!share.delayFile.isEmpty())
            QFile::remove(share.delayFile);
        if (!share.stallFile.isEmpty())
            QFile::remove(share.stallFile);
        if (!share.eioFile.isEmpty())
            QFile::remove(share.eioFile);
        window.reset();
        LaunchArguments::setCurrent({});
    }

    // Makes `relative` (lines of folders ending in '/' and files) in the share's backing folder.
    void make(const QStringList& relative) const
    {
        for (const QString& entry : relative) {
            const QString path = share.backing + u'/' + entry;
            if (entry.endsWith(u'/')) {
                ASSERT_TRUE(QDir().mkpath(path));
                continue;
            }
            QDir().mkpath(QFileInfo(path).path());
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("some text\n");
        }
    }

    WindowState& state() const { return window->window(); }
    std::shared_ptr<PaneState> pane() const { return state().activeTab()->activePane(); }
    bool shows(const QString& url, int items) const
    {
        return !pane()->isLoading() && pane()->url() == url && !pane()->listing() && pane()->items().size() == items;
    }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) const
    {
        QWidget* target = QApplication::focusWidget();
        QTest::keyClick(target ? target : window.get(), key, modifiers);
    }
    void type(const QString& text) const
    {
        QWidget* target = QApplication::focusWidget();
        QTest::keyClicks(target ? target : window.get(), text);
    }
    SidebarRowBase* sidebarRow(const QString& name) const
    {
        for (SidebarRowBase* row : window->sidebar()->findChildren<SidebarRowBase*>()) {
            if (row->accessibleName() == name && row->isVisibleTo(window->sidebar()))
                return row;
        }
        return nullptr;
    }
    SidebarRow* volumeRow(const QString& url) const
    {
        for (SidebarRow* row : window->sidebar()->findChildren<SidebarRow*>()) {
            if (row->place().url == url && row->isVisibleTo(window->sidebar()))
                return row;
        }
        return nullptr;
    }
    // Clicks the sidebar's row of the volume at `path`, once the sidebar
    // shows it (it rebuilds its rows on a later turn after a change).
    void clickVolume(const QString& path) const
    {
        ASSERT_TRUE(waitUntil([&] { return volumeRow(path) != nullptr; })) << "no sidebar row for " << path.toStdString();
        click(volumeRow(path));
    }
    void click(QWidget* row) const
    {
        ASSERT_NE(row, nullptr);
        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(30, 14));
    }
    // The rows the active pane's list draws.
    int listedRows() const
    {
        auto* list = window->tabContent()->cell(state().activeTab()->activePaneID())->findChild<FileList*>();
        if (!list || !list->listLayout() || !list->listLayout()->list())
            return -1;
        return list->listLayout()->list()->count();
    }

    // Runs `act` while the share hangs, then waits until `result` shows once
    // the share answers; reports what the share's log and the watchdog saw.
    StepReport step(const QString& name, const std::function<void()>& act, const std::function<bool()>& result,
                    int resultTimeoutMs = 20'000)
    {
        StepReport report;
        report.name = name;
        log->next();
        {
            // A step that fails unexpectedly reads one stack; TOLLIN_SHARE_STACKS=N reads up to N in every step.
            const int stacks = qEnvironmentVariableIsSet("TOLLIN_SHARE_STACKS")
                ? qEnvironmentVariableIntValue("TOLLIN_SHARE_STACKS")
                : knownMainThreadSteps.contains(name) ? 0 : 1;
            Hang hang(share, hangLength, stacks);
            watchdog.restart();
            act();
            EXPECT_TRUE(waitUntil([&] { return hang.isOver(); }, hangOverWithinMs))
                << "step " << name.toStdString() << ": the hang did not end";
            drainEvents(50);
            report.largestGap = watchdog.largestGap();
            report.stacks = hang.stacks();
        }
        report.resultShown = waitUntil(result, resultTimeoutMs);
        drainEvents(100);
        return judged(report);
    }

    // Runs `act` with the share answering and waits for `result`: the share's
    // log must show no call from the main thread, and the event loop no gap.
    StepReport answering(const QString& name, const std::function<void()>& act, const std::function<bool()>& result,
                         int resultTimeoutMs = 20'000)
    {
        StepReport report;
        report.name = name;
        log->next();
        watchdog.restart();
        act();
        report.resultShown = waitUntil(result, resultTimeoutMs);
        drainEvents(100);
        report.largestGap = watchdog.largestGap();
        return judged(report);
    }

    // The step's report with the share's calls since it began, judged.
    StepReport judged(StepReport report)
    {
        const QList<ShareCall> calls = log->next();
        report.allCalls = calls.size();
        report.mainThreadCalls = onMainThread(calls);
        judge(report);
        return report;
    }

    void judge(const StepReport& report)
    {
        const bool known = knownMainThreadSteps.contains(report.name);
        std::cout << "[ step     ] " << report.name.toStdString() << ": largest gap " << report.largestGap << " ms, "
                  << report.mainThreadCalls.size() << " of " << report.allCalls << " calls on the share from the main thread"
                  << (report.resultShown ? "" : ", the result did not show") << (known ? " (known)" : "") << std::endl;
        if (report.passed()) {
            if (known)
                std::cout << "[ step     ] " << report.name.toStdString()
                          << " passes now: take it off knownMainThreadSteps" << std::endl;
            return;
        }
        QString text;
        if (!report.mainThreadCalls.isEmpty())
            text += QStringLiteral("  the main thread called the share:\n") + report.calls();
        if (report.largestGap >= longestGapMs)
            text += QStringLiteral("  the event loop stood still for %1 ms\n").arg(report.largestGap);
        if (!report.resultShown)
            text += QStringLiteral("  the step's result did not show once the share answered\n");
        for (const QString& stack : report.stacks)
            text += QStringLiteral("  the main thread waited on the share in:\n") + stack;
        if (known)
            std::cout << "  (known) " << text.toStdString() << std::flush;
        else
            ADD_FAILURE() << "step " << report.name.toStdString() << ":\n" << text.toStdString();
    }

    void openWindow()
    {
        window = std::make_unique<MainWindow>();
        window->resize(1400, 800);
        window->show();
        QApplication::setActiveWindow(window.get());
    }

    Share share;
    std::optional<ShareLog> log;
    Watchdog watchdog;
    std::unique_ptr<MainWindow> window;
};

} // namespace HangingShareKit
