// The window never waits on a share that stops answering: the real window,
// driven through the steps a person takes, beside the stand-in share of
// tests/scripts/with_hanging_share.sh (CTest `hanging_share`, in a mount
// namespace of its own). Each step runs while the share hangs for three
// seconds; the share's log must show no call from the main thread, and a
// timer on the event loop must see no gap of a second or more. Then the share
// answers and the step's result shows. A slow share (every call 50 ms) lists
// and draws a folder of 200 items under the same two rules.
#include "app/MainWindow.h"
#include "app/OpenRouter.h"
#include "model/palette/PaletteState.h"
#include "model/pane/PaneState.h"
#include "model/window/TabState.h"
#include "model/window/WindowState.h"
#include "platform/desktop/LaunchArguments.h"
#include "records/Listing.h"
#include "records/Session.h"
#include "views/filelist/FileList.h"
#include "views/filelist/layouts/ListLayout.h"
#include "views/filelist/layouts/VirtualList.h"
#include "views/sidebar/SidebarRows.h"
#include "views/sidebar/SidebarView.h"
#include "views/terminal/TerminalPanel.h"
#include "views/window/OverlayStack.h"
#include "views/window/TabContent.h"

#include "EventLoop.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <iostream>
#include <mutex>
#include <optional>
#include <thread>

namespace {

using namespace std::chrono_literals;

// The steps in which the main thread is known still to call the share: they
// run and report, but do not fail the test. Take a step off once it passes.
// The slow share's step does not run while it is listed: with the main
// thread waiting on each call, it takes minutes.
const QStringList knownMainThreadSteps = {
};

// How long the share hangs in each step, and the longest the event loop may
// be kept from running meanwhile.
constexpr std::chrono::milliseconds hangLength = 3s;
constexpr qint64 longestGapMs = 1000;

// How long each call on the slow share takes. The folder's read looks its
// items up one after another, a few calls each, so 200 items take about half
// a minute at this delay (several minutes at the 200 ms of a slow network).
constexpr int slowShareDelayMs = 50;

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

    static std::optional<Share> fromEnvironment()
    {
        Share share{qEnvironmentVariable("TOLLIN_SHARE_MOUNT"), qEnvironmentVariable("TOLLIN_SHARE_BACKING"),
                    qEnvironmentVariable("TOLLIN_SHARE_HANG_FLAG"), qEnvironmentVariable("TOLLIN_SHARE_DELAY_FILE"),
                    qEnvironmentVariable("TOLLIN_SHARE_LOG"), qEnvironmentVariable("TOLLIN_SHARE_PYTHON"),
                    qEnvironmentVariable("TOLLIN_SHARE_STACK_TOOL")};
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

QList<ShareCall> onMainThread(const QList<ShareCall>& calls)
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
        reader.start(m_share.python, {m_share.stackTool, QString::number(::getpid())});
        if (!reader.waitForFinished(180'000))
            return QStringLiteral("(the stack reader did not finish)\n");
        QString stack;
        for (const QString& line : QString::fromUtf8(reader.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
            stack += QStringLiteral("    ") + line + u'\n';
            if (line.contains(QLatin1String("HangingShare::step(")))
                break;
        }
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

class HangingShare : public ::testing::Test {
protected:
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
            EXPECT_TRUE(waitUntil([&] { return hang.isOver(); }, 600'000));
            drainEvents(50);
            report.largestGap = watchdog.largestGap();
            report.stacks = hang.stacks();
        }
        report.resultShown = waitUntil(result, resultTimeoutMs);
        drainEvents(100);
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

TEST_F(HangingShare, NoStepWaitsOnTheShareAndItsItemsShowOnceItAnswers)
{
    make({QStringLiteral("Folder/inner.txt"), QStringLiteral("notes.txt"), QStringLiteral("readme.md"),
          QStringLiteral(".Trash-0/files/old.txt"), QStringLiteral(".Trash-0/info/")});
    {
        QFile info(share.backing + QStringLiteral("/.Trash-0/info/old.txt.trashinfo"));
        ASSERT_TRUE(info.open(QIODevice::WriteOnly));
        info.write("[Trash Info]\nPath=/mnt/share/old.txt\nDeletionDate=2024-01-01T10:00:00\n");
    }
    const QString home = TestEnvironment::home();
    QDir(home).mkpath(QStringLiteral("Work"));
    {
        QFile source(home + QStringLiteral("/Work/source.txt"));
        ASSERT_TRUE(source.open(QIODevice::WriteOnly));
        source.write("copied\n");
    }
    const QString folder = share.path(QStringLiteral("Folder"));
    constexpr int shareItems = 3; // Folder, notes.txt, readme.md

    QElapsedTimer shown;
    step(QStringLiteral("start"), [&] {
        shown.start();
        openWindow();
        std::cout << "[ step     ] start: the window showed after " << shown.elapsed() << " ms" << std::endl;
        // Making the window is the start's own work, slower in a sanitizer
        // build on a loaded machine: it has its own limit, and the watchdog
        // judges what follows.
        EXPECT_LT(shown.elapsed(), windowShownWithinMs);
        watchdog.restart();
    }, [&] { return volumeRow(share.mount) != nullptr; });

    step(QStringLiteral("mount table change"), [&] {
        ASSERT_TRUE(QDir().mkpath(QStringLiteral("/mnt/other")));
        ASSERT_EQ(::mount("tollin-other", "/mnt/other", "tmpfs", 0, nullptr), 0) << std::strerror(errno);
    }, [&] { return volumeRow(QStringLiteral("/mnt/other")) != nullptr && volumeRow(share.mount) != nullptr; });

    const StepReport entered = step(QStringLiteral("enter from the sidebar"), [&] { clickVolume(share.mount); },
                                    [&] { return shows(share.mount, shareItems); });
    EXPECT_GT(entered.allCalls, 0) << "the share's log recorded no call while the pane read it";

    step(QStringLiteral("enter from the path field"), [&] {
        press(Qt::Key_L, Qt::ControlModifier);
        press(Qt::Key_A, Qt::ControlModifier);
        type(folder);
        press(Qt::Key_Return);
    }, [&] { return !state().palette().isOpen() && shows(folder, 1); });

    step(QStringLiteral("new tab"), [&] { press(Qt::Key_T, Qt::ControlModifier); },
         [&] { return state().tabs().size() == 2 && !pane()->isLoading(); });
    press(Qt::Key_W, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return state().tabs().size() == 1 && shows(folder, 1); }));

    step(QStringLiteral("palette"), [&] {
        press(Qt::Key_K, Qt::ControlModifier);
        type(QStringLiteral("notes"));
        drainEvents(300);
        press(Qt::Key_Escape);
    }, [&] { return !state().palette().isOpen(); });

    step(QStringLiteral("back"), [&] { press(Qt::Key_BracketLeft, Qt::ControlModifier); },
         [&] { return shows(share.mount, shareItems); });

    step(QStringLiteral("trash"), [&] { click(sidebarRow(QStringLiteral("Trash"))); },
         [&] { return pane()->listing() == Listing{Listing::Kind::trash()} && !pane()->isLoading(); });

    step(QStringLiteral("this computer"), [&] { click(sidebarRow(QStringLiteral("This Computer"))); },
         [&] { return pane()->listing() == Listing{Listing::Kind::thisMac()} && !pane()->isLoading(); });

    clickVolume(share.mount);
    ASSERT_TRUE(waitUntil([&] { return shows(share.mount, shareItems); }));
    const QString notes = share.path(QStringLiteral("notes.txt"));
    pane()->setSelection({notes});
    pane()->setCursor(notes);
    step(QStringLiteral("get info"), [&] { press(Qt::Key_I, Qt::ControlModifier); },
         [&] { return state().infoFor().has_value() && window->overlays()->infoPanel() != nullptr; });
    press(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !state().infoFor(); }));

    step(QStringLiteral("preview"), [&] { press(Qt::Key_P, Qt::ControlModifier | Qt::AltModifier); },
         [&] { return state().showPreview(); });
    press(Qt::Key_P, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_TRUE(waitUntil([&] { return !state().showPreview(); }));

    // Copy a file of the home folder, then paste it into the share while it hangs.
    pane()->navigate(home + QStringLiteral("/Work"));
    ASSERT_TRUE(waitUntil([&] { return shows(home + QStringLiteral("/Work"), 1); }));
    pane()->setSelection({home + QStringLiteral("/Work/source.txt")});
    press(Qt::Key_C, Qt::ControlModifier);
    clickVolume(share.mount);
    ASSERT_TRUE(waitUntil([&] { return shows(share.mount, shareItems); }));
    step(QStringLiteral("copy into the share"), [&] { press(Qt::Key_V, Qt::ControlModifier); },
         [&] { return QFile::exists(share.backing + QStringLiteral("/source.txt")) && shows(share.mount, shareItems + 1); });

    // The terminal open at home follows the pane into the share.
    pane()->navigate(home);
    ASSERT_TRUE(waitUntil([&] { return !pane()->isLoading() && pane()->url() == home; }));
    press(Qt::Key_J, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return window->terminalPanel() != nullptr; }));
    drainEvents(300);
    step(QStringLiteral("terminal follows into the share"), [&] { clickVolume(share.mount); },
         [&] { return shows(share.mount, shareItems + 1); });
}

TEST_F(HangingShare, ASlowShareListsAndDrawsAFolderOf200Items)
{
    if (knownMainThreadSteps.contains(QStringLiteral("slow share")))
        GTEST_SKIP() << "the main thread still calls the slow share (knownMainThreadSteps)";
    QStringList files;
    for (int i = 0; i < 200; ++i)
        files.append(QStringLiteral("Many/file-%1.txt").arg(i, 3, 10, QLatin1Char('0')));
    make(files);
    openWindow();
    ASSERT_TRUE(waitUntil([&] { return volumeRow(share.mount) != nullptr; }, 20'000));
    const QString many = share.path(QStringLiteral("Many"));

    {
        QFile delay(share.delayFile);
        ASSERT_TRUE(delay.open(QIODevice::WriteOnly));
        delay.write(QByteArray::number(slowShareDelayMs) + '\n');
    }
    log->next();
    watchdog.restart();
    QElapsedTimer listed;
    listed.start();
    press(Qt::Key_L, Qt::ControlModifier);
    press(Qt::Key_A, Qt::ControlModifier);
    type(many);
    press(Qt::Key_Return);
    StepReport report;
    report.name = QStringLiteral("slow share");
    report.resultShown = waitUntil([&] { return shows(many, 200) && listedRows() == 200; }, 240'000);
    const QImage drawn = window->grab().toImage();
    report.largestGap = watchdog.largestGap();
    QFile::remove(share.delayFile);
    std::cout << "[ step     ] slow share: 200 items listed after " << listed.elapsed() << " ms, "
              << listedRows() << " rows" << std::endl;
    EXPECT_FALSE(drawn.isNull());
    drainEvents(100);
    const QList<ShareCall> calls = log->next();
    report.allCalls = calls.size();
    report.mainThreadCalls = onMainThread(calls);
    judge(report);
}

} // namespace
