#include "platform/files/FolderEvents.h"

#include "support/Paths.h"

#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <sys/inotify.h>
#include <unistd.h>

namespace {
constexpr uint32_t entryMask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;
constexpr uint32_t contentMask = IN_ATTRIB | IN_CLOSE_WRITE;
}

FolderEvents& FolderEvents::shared()
{
    // Lives until exit; never destroyed after the application object.
    static FolderEvents* events = new FolderEvents;
    return *events;
}

FolderEvents::FolderEvents()
{
    m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd >= 0) {
        m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
        connect(m_notifier.get(), &QSocketNotifier::activated, this, &FolderEvents::readEvents);
    }
}

FolderEvents::~FolderEvents()
{
    m_notifier.reset();
    if (m_fd >= 0)
        ::close(m_fd);
}

FolderEvents::Token FolderEvents::subscribe(const QString& folder, std::function<void()> onChange, Changes changes)
{
    if (m_fd < 0)
        return 0;
    const uint32_t mask = entryMask | (changes == Changes::entriesAndContent ? contentMask : 0);
    // IN_MASK_ADD widens a watch shared with other subscribers, never narrows it.
    const int watch = ::inotify_add_watch(m_fd, Paths::encoded(folder).constData(), mask | IN_ONLYDIR | IN_MASK_ADD);
    if (watch < 0)
        return 0;
    const Token token = m_nextToken++;
    m_subscriptions.insert(token, Subscription{watch, mask, std::move(onChange)});
    m_tokensByWatch[watch].insert(token);
    return token;
}

int FolderEvents::addWatch(const QString& folder, Changes changes)
{
    if (m_fd < 0)
        return -1;
    // Counted before the kernel is asked, so that a watch it hands out again
    // is not removed by the main thread meanwhile.
    ++m_addsUnclaimed;
    const uint32_t mask = entryMask | (changes == Changes::entriesAndContent ? contentMask : 0);
    const int watch = ::inotify_add_watch(m_fd, Paths::encoded(folder).constData(), mask | IN_ONLYDIR | IN_MASK_ADD);
    return watch < 0 ? -1 : watch;
}

FolderEvents::Token FolderEvents::subscribe(int watch, std::function<void()> onChange, Changes changes)
{
    if (watch < 0 || m_fd < 0) {
        if (m_fd >= 0)
            endAdd();
        return 0;
    }
    const uint32_t mask = entryMask | (changes == Changes::entriesAndContent ? contentMask : 0);
    const Token token = m_nextToken++;
    const bool gone = m_unclaimedGone.remove(watch);
    const bool changed = m_unclaimedEvents.remove(watch) || gone;
    // A folder deleted meanwhile leaves its subscriber as a deleted folder does.
    m_subscriptions.insert(token, Subscription{gone ? -1 : watch, mask, std::move(onChange)});
    if (!gone) {
        m_tokensByWatch[watch].insert(token);
        m_idleWatches.remove(watch);
    }
    if (changed) {
        QTimer::singleShot(0, this, [this, token] {
            const auto subscription = m_subscriptions.constFind(token);
            if (subscription == m_subscriptions.constEnd())
                return;
            const auto call = subscription->onChange;
            call();
        });
    }
    endAdd();
    return token;
}

void FolderEvents::release(int watch)
{
    if (m_fd < 0)
        return;
    if (watch >= 0) {
        m_unclaimedEvents.remove(watch);
        m_unclaimedGone.remove(watch);
        if (!m_tokensByWatch.contains(watch))
            m_idleWatches.insert(watch);
    }
    endAdd();
}

void FolderEvents::endAdd()
{
    if (--m_addsUnclaimed > 0)
        return;
    for (int watch : std::as_const(m_idleWatches))
        removeIfIdle(watch);
    m_idleWatches.clear();
    m_unclaimedEvents.clear();
    m_unclaimedGone.clear();
}

void FolderEvents::removeIfIdle(int watch)
{
    if (!m_tokensByWatch.contains(watch))
        ::inotify_rm_watch(m_fd, watch);
}

void FolderEvents::unsubscribe(Token token)
{
    const auto found = m_subscriptions.constFind(token);
    if (found == m_subscriptions.constEnd())
        return;
    const int watch = found->watch;
    m_subscriptions.erase(found);
    if (watch < 0)
        return;
    auto tokens = m_tokensByWatch.find(watch);
    if (tokens == m_tokensByWatch.end())
        return;
    tokens->remove(token);
    if (tokens->isEmpty()) {
        m_tokensByWatch.erase(tokens);
        if (m_addsUnclaimed > 0)
            m_idleWatches.insert(watch);
        else
            ::inotify_rm_watch(m_fd, watch);
    }
}

FolderEvents::Changes FolderEvents::Pause::changes() const
{
    return (mask & contentMask) != 0 ? Changes::entriesAndContent : Changes::entries;
}

std::optional<FolderEvents::Pause> FolderEvents::pause(int watch)
{
    if (m_fd < 0 || watch < 0) {
        if (m_fd >= 0)
            endAdd();
        return std::nullopt;
    }
    m_unclaimedEvents.remove(watch);
    m_unclaimedGone.remove(watch);
    const auto tokens = m_tokensByWatch.find(watch);
    if (tokens == m_tokensByWatch.end()) {
        m_idleWatches.insert(watch);
        endAdd();
        return std::nullopt;
    }
    Pause paused;
    for (Token token : std::as_const(*tokens)) {
        auto subscription = m_subscriptions.find(token);
        if (subscription == m_subscriptions.end())
            continue;
        paused.mask |= subscription->mask;
        subscription->watch = -1;
        paused.tokens.append(token);
    }
    m_tokensByWatch.erase(tokens);
    // Events already queued for the old watch reach no one.
    ::inotify_rm_watch(m_fd, watch);
    endAdd();
    return paused;
}

void FolderEvents::resume(const Pause& pause, int watch)
{
    if (m_fd < 0)
        return;
    if (watch >= 0) {
        m_unclaimedEvents.remove(watch);
        m_unclaimedGone.remove(watch);
        m_idleWatches.remove(watch);
    }
    for (Token token : pause.tokens) {
        auto subscription = m_subscriptions.find(token);
        if (subscription == m_subscriptions.end())
            continue;
        // A folder gone meanwhile leaves its subscribers as a deleted folder does.
        subscription->watch = watch;
        if (watch >= 0)
            m_tokensByWatch[watch].insert(token);
    }
    if (watch >= 0 && !m_tokensByWatch.contains(watch))
        m_idleWatches.insert(watch);
    endAdd();
    const QList<Token> tokens = pause.tokens;
    QTimer::singleShot(0, this, [this, tokens] {
        for (Token token : tokens) {
            const auto subscription = m_subscriptions.constFind(token);
            if (subscription == m_subscriptions.constEnd())
                continue;
            const auto onChange = subscription->onChange;
            onChange();
        }
    });
}

void FolderEvents::readEvents()
{
    alignas(inotify_event) char buffer[16384];
    QList<int> changed;
    QHash<int, uint32_t> changedMasks;
    QSet<int> gone;
    bool overflow = false;
    for (;;) {
        const ssize_t length = ::read(m_fd, buffer, sizeof buffer);
        if (length <= 0)
            break;
        for (ssize_t offset = 0; offset < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
            offset += ssize_t(sizeof(inotify_event) + event->len);
            if (event->mask & IN_Q_OVERFLOW) {
                overflow = true;
                continue;
            }
            if (event->mask & IN_IGNORED) {
                gone.insert(event->wd);
                continue;
            }
            // A watch on its way to a subscriber keeps what it heard.
            if (!m_tokensByWatch.contains(event->wd) && m_addsUnclaimed > 0) {
                m_unclaimedEvents.insert(event->wd);
                continue;
            }
            if (!changedMasks.contains(event->wd))
                changed.append(event->wd);
            changedMasks[event->wd] |= event->mask;
        }
    }

    QList<Token> toCall;
    if (overflow) {
        toCall = m_subscriptions.keys();
    } else {
        for (int watch : std::as_const(changed)) {
            const uint32_t events = changedMasks.value(watch);
            for (Token token : m_tokensByWatch.value(watch))
                if (m_subscriptions.value(token).mask & events)
                    toCall.append(token);
        }
    }

    // The kernel dropped these watches (folder deleted or unmounted): their
    // subscribers keep their token but hear nothing more until they subscribe again.
    for (int watch : std::as_const(gone)) {
        if (!m_tokensByWatch.contains(watch) && m_addsUnclaimed > 0)
            m_unclaimedGone.insert(watch);
        m_idleWatches.remove(watch);
        for (Token token : m_tokensByWatch.value(watch)) {
            auto subscription = m_subscriptions.find(token);
            if (subscription != m_subscriptions.end())
                subscription->watch = -1;
        }
        m_tokensByWatch.remove(watch);
    }

    // A callback may subscribe or unsubscribe; look each token up afresh.
    for (Token token : std::as_const(toCall)) {
        const auto subscription = m_subscriptions.constFind(token);
        if (subscription == m_subscriptions.constEnd())
            continue;
        const auto onChange = subscription->onChange;
        onChange();
    }
}
