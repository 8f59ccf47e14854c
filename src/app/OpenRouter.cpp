#include "app/OpenRouter.h"

#include "model/pane/PaneState.h"
#include "model/window/TabState.h"
#include "model/window/WindowState.h"
#include "model/window/Windows.h"
#include "platform/settings/AppPaths.h"
#include "support/Paths.h"
#include "support/concurrency/Async.h"
#include "support/concurrency/Delay.h"

#include <QWidget>

#include <sys/stat.h>

#include <algorithm>
#include <memory>

namespace {

struct OpenEntry {
    QString path;
    bool revealFolders = false;
};

QList<OpenEntry>& pendingEntries()
{
    static QList<OpenEntry> entries;
    return entries;
}

// The deliveries whose answers are still awaited.
int deliveriesUnderWay = 0;

class RoutedDelivery;
// The deliveries under way, in the order they were asked for: a window takes
// a request's entries only once the requests before it have delivered theirs,
// so the order of requests holds whichever file system answers first.
QList<RoutedDelivery*>& deliveriesInOrder()
{
    static QList<RoutedDelivery*> deliveries;
    return deliveries;
}

// What a routed path names: nothing, a folder (links followed) or another item.
enum class Found { nothing, folder, item };

// Asks the path's file system, which may wait as long as it does not answer: on the pool.
Found routedItem(const QString& path)
{
    struct stat status {};
    if (::stat(Paths::encoded(path).constData(), &status) != 0)
        return Found::nothing;
    return S_ISDIR(status.st_mode) ? Found::folder : Found::item;
}

// One request's entries on their way into one window. Every entry's path is
// tested on "File system waits" at once; the entries are delivered in their
// order, each as soon as its answer is in. An entry whose answer has not come
// within `PaneState::typedPathGrace` (a file system that does not answer) is
// delivered as if it named a folder, so that its pane shows its loading
// state; its answer, once in, puts right what that assumed: a file is shown
// selected in its folder, and a path that names nothing is taken back, as if
// it had been skipped. Lives as the window's child until every answer is in.
class RoutedDelivery : public QObject {
public:
    RoutedDelivery(const QList<OpenEntry>& entries, WindowState& window, bool reusingFirstTab)
        : QObject(&window)
        , m_window(window)
        , m_reuse(reusingFirstTab && window.tabs().size() == 1)
        , m_grace(Delay::make())
    {
        ++deliveriesUnderWay;
        deliveriesInOrder().append(this);
        for (const OpenEntry& entry : entries)
            m_entries.append(Entry{.target = Paths::normalized(entry.path), .revealFolders = entry.revealFolders});
        for (qsizetype index = 0; index < m_entries.size(); ++index) {
            const QString target = m_entries[index].target;
            if (!target.startsWith(u'/')) {
                m_entries[index].found = Found::nothing;
                continue;
            }
            Async::deliver(QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::fileSystemWaits),
                                             [target] { return routedItem(target); }),
                           this, [this, index](Found found) { answered(index, found); });
        }
        m_grace->start(PaneState::typedPathGrace, [this] {
            m_graceOver = true;
            advance();
        });
        advance();
    }

    ~RoutedDelivery() override { finish(); }
    RoutedDelivery(const RoutedDelivery&) = delete;
    RoutedDelivery& operator=(const RoutedDelivery&) = delete;

private:
    struct Entry {
        QString target;
        bool revealFolders = false;
        std::optional<Found> found{};
        bool delivered = false;
        // What a delivery made before the answer did, for an answer that says otherwise.
        bool assumed = false;
        std::weak_ptr<PaneState> pane{};
        std::weak_ptr<TabState> newTab{};
        std::optional<QString> left{}; // the folder the reused pane showed before
    };

    void answered(qsizetype index, Found found)
    {
        Entry& entry = m_entries[index];
        entry.found = found;
        if (entry.delivered)
            putRight(entry);
        advance();
    }

    // Whether a request into the same window, asked for before this one, has entries still to deliver.
    bool waitsForAnEarlierRequest() const
    {
        for (const RoutedDelivery* other : deliveriesInOrder()) {
            if (other == this)
                return false;
            if (&other->m_window == &m_window && other->m_next < other->m_entries.size())
                return true;
        }
        return false;
    }

    void advance()
    {
        if (waitsForAnEarlierRequest())
            return;
        const bool wasDelivering = m_next < m_entries.size();
        while (m_next < m_entries.size() && (m_entries[m_next].found || m_graceOver)) {
            deliver(m_entries[m_next]);
            ++m_next;
        }
        if (wasDelivering && m_next == m_entries.size())
            advanceLaterRequests();
        const bool answeredAll = std::all_of(m_entries.cbegin(), m_entries.cend(), [](const Entry& entry) {
            return entry.found.has_value();
        });
        if (m_next == m_entries.size() && answeredAll && !m_finished) {
            finish();
            deleteLater();
        }
    }

    void finish()
    {
        if (std::exchange(m_finished, true))
            return;
        m_grace->cancel();
        --deliveriesUnderWay;
        // Its entries are all delivered by now, or its window is going with every later one.
        deliveriesInOrder().removeOne(this);
    }

    // Lets the requests into the same window that came after this one deliver, in order.
    void advanceLaterRequests()
    {
        // A copy: an advance may end a delivery, which leaves the list.
        const QList<RoutedDelivery*> deliveries = deliveriesInOrder();
        const auto self = std::find(deliveries.cbegin(), deliveries.cend(), this);
        if (self == deliveries.cend())
            return;
        for (auto later = std::next(self); later != deliveries.cend(); ++later) {
            RoutedDelivery* delivery = *later;
            if (&delivery->m_window != &m_window || !deliveriesInOrder().contains(delivery))
                continue;
            if (delivery->m_next < delivery->m_entries.size())
                delivery->advance();
            // The next one waits for this one's entries.
            if (deliveriesInOrder().contains(delivery) && delivery->m_next < delivery->m_entries.size())
                break;
        }
    }

    void deliver(Entry& entry)
    {
        entry.delivered = true;
        entry.assumed = !entry.found;
        const Found found = entry.found.value_or(Found::folder);
        if (found == Found::nothing)
            return; // skipped; the reuse flag stays
        // Linux has no packages: a folder is entered unless it is to be revealed.
        const QString folder = found == Found::folder && !entry.revealFolders ? entry.target : Paths::parent(entry.target);

        if (m_reuse) {
            const std::shared_ptr<PaneState> pane = m_window.activeTab()->activePane();
            entry.left = pane->url();
            pane->navigate(folder, {});
        } else {
            const QList<WindowState::Tab>& tabs = m_window.tabs();
            const auto showing = std::find_if(tabs.cbegin(), tabs.cend(), [&](const WindowState::Tab& tab) {
                return tab->activePane()->url() == folder;
            });
            if (showing != tabs.cend()) {
                m_window.setSelectedTabID((*showing)->id());
            } else {
                m_window.newTab(folder);
                entry.newTab = m_window.activeTab();
            }
        }
        const std::shared_ptr<PaneState> pane = m_window.activeTab()->activePane();
        entry.pane = pane;
        if (folder != entry.target)
            pane->reveal({entry.target}, false);
        m_reuse = false;
    }

    // An answer that came after its entry was delivered as a folder.
    void putRight(Entry& entry)
    {
        if (!entry.assumed || *entry.found == Found::folder || (entry.revealFolders && *entry.found == Found::item))
            return;
        const std::shared_ptr<PaneState> pane = entry.pane.lock();
        // What the person did meanwhile stands.
        if (!pane || pane->listing() || pane->url() != entry.target)
            return;
        if (*entry.found == Found::item) {
            pane->replaceFolder(Paths::parent(entry.target), {entry.target});
            return;
        }
        const std::shared_ptr<TabState> tab = entry.newTab.lock();
        if (tab && m_window.tabs().contains(tab) && tab->panes().size() == 1 && m_window.tabs().size() > 1)
            m_window.closeTab(tab->id());
        else if (entry.left)
            pane->replaceFolder(*entry.left);
    }

    WindowState& m_window;
    QList<Entry> m_entries;
    qsizetype m_next = 0;
    bool m_reuse = false;
    bool m_graceOver = false;
    bool m_finished = false;
    std::unique_ptr<Delay> m_grace;
};

void deliver(const QList<OpenEntry>& entries, WindowState& window, bool reusingFirstTab)
{
    new RoutedDelivery(entries, window, reusingFirstTab);
    OpenRouter::bringForward(window);
}

} // namespace

namespace OpenRouter {

void bringForward(WindowState& window)
{
    auto* widget = qobject_cast<QWidget*>(window.nsWindow.data());
    if (!widget)
        return;
    if (widget->isMinimized())
        widget->showNormal();
    widget->raise();
    widget->activateWindow();
}

void open(const QList<QString>& paths, bool revealFolders)
{
    if (paths.isEmpty())
        return;
    QList<OpenEntry> entries;
    for (const QString& path : paths)
        entries.append({path, revealFolders});
    if (WindowState* front = Windows::front()) {
        deliver(entries, *front, false);
        return;
    }
    pendingEntries().append(entries);
    if (const std::function<void()>& openNew = Windows::openNew())
        openNew();
}

void openLink(const QString& link)
{
    // Only the exact lower-case scheme is ours.
    static const QString scheme = QStringLiteral("tollin:");
    if (!link.startsWith(scheme))
        return;
    const QUrl url(link, QUrl::StrictMode);
    if (!url.isValid() || !url.hasQuery())
        return;

    // The query's items as written: "name" or "name=value", percent-decoded
    // to bytes ("+" is no space), so a path need not be valid UTF-8.
    std::optional<QString> path;
    bool reveal = false;
    const QByteArray query = url.query(QUrl::FullyEncoded).toLatin1();
    for (const QByteArray& item : query.split('&')) {
        const qsizetype equals = item.indexOf('=');
        const QByteArray name = QByteArray::fromPercentEncoding(equals < 0 ? item : item.left(equals));
        const std::optional<QByteArray> value
            = equals < 0 ? std::nullopt : std::optional(QByteArray::fromPercentEncoding(item.mid(equals + 1)));
        if (name == "path" && !path) {
            // The first "path" item decides, even without a value.
            path = value ? Paths::decoded(*value) : QString();
        } else if (name == "reveal" && value == QByteArray("1")) {
            reveal = true;
        }
    }
    // An empty path names nothing (it would be the running program's folder).
    if (!path || path->isEmpty())
        return;
    open({Paths::normalized(AppPaths::expandingTilde(*path))}, reveal);
}

void deliverPending(WindowState& window)
{
    if (pendingEntries().isEmpty())
        return;
    const QList<OpenEntry> entries = std::exchange(pendingEntries(), {});
    deliver(entries, window, true);
}

qsizetype pendingCount()
{
    return pendingEntries().size();
}

void clearPending()
{
    pendingEntries().clear();
}

bool isDelivering()
{
    return deliveriesUnderWay > 0;
}

} // namespace OpenRouter
