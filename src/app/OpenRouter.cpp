#include "app/OpenRouter.h"

#include "model/pane/PaneState.h"
#include "model/pane/TypedPathCheck.h"
#include "model/window/TabState.h"
#include "model/window/WindowState.h"
#include "model/window/Windows.h"
#include "platform/settings/AppPaths.h"
#include "support/Paths.h"
#include "support/concurrency/Async.h"
#include "support/concurrency/Delay.h"

#include <QWidget>

#include <algorithm>
#include <memory>

namespace {

QList<OpenRouter::Request>& pendingEntries()
{
    static QList<OpenRouter::Request> entries;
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
using Found = TypedPathCheck::Kind;

// One request's entries on their way into one window. Every entry's path is
// tested on "File system waits" at once; the entries are delivered in their
// order, each as soon as its answer is in. An entry whose answer has not come
// within `PaneState::typedPathGrace` (a file system that does not answer) is
// delivered as if it named a folder, so that its pane shows its loading
// state; its answer, once in, puts right what that assumed: a file is shown
// selected in its folder, and a path that names nothing is taken back, as if
// it had been skipped. An entry with an item that wins when something is
// there waits for the item's answer as long as for its own, then goes as its
// own path; the item's later answer shows the item instead. Lives as the
// window's child until every answer is in.
class RoutedDelivery : public QObject {
public:
    RoutedDelivery(const QList<OpenRouter::Request>& requests, WindowState& window, bool reusingFirstTab)
        : QObject(&window)
        , m_window(window)
        , m_reuse(reusingFirstTab && window.tabs().size() == 1)
        , m_grace(Delay::make())
    {
        ++deliveriesUnderWay;
        deliveriesInOrder().append(this);
        for (const OpenRouter::Request& request : requests) {
            const QString item = request.unlessItemAt.isEmpty() ? QString() : Paths::normalized(request.unlessItemAt);
            m_entries.append(Entry{.target = Paths::normalized(request.path), .revealFolders = request.revealFolders, .item = item});
        }
        for (qsizetype index = 0; index < m_entries.size(); ++index) {
            Entry& entry = m_entries[index];
            if (entry.target.startsWith(u'/'))
                test(entry.target, [this, index](Found found) { answered(index, found); });
            else
                entry.found = Found::missing;
            if (entry.item.startsWith(u'/'))
                test(entry.item, [this, index](Found found) { answeredItem(index, found); });
            else
                entry.item.clear();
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
        // The item that wins when something is there, while its answer is awaited.
        QString item{};
        std::optional<Found> found{};
        bool delivered = false;
        // What a delivery made before the answer did, for an answer that says otherwise.
        bool assumed = false;
        bool itemWon = false;
        std::weak_ptr<PaneState> pane{};
        std::weak_ptr<TabState> newTab{};
        std::optional<QString> left{}; // the folder the reused pane showed before
        QString shown{};               // the folder the delivery showed
    };

    void test(const QString& path, std::function<void(Found)> answer)
    {
        Async::deliver(QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::fileSystemWaits),
                                         [path] { return TypedPathCheck::look(path).kind; }),
                       this, std::move(answer));
    }

    void answered(qsizetype index, Found found)
    {
        Entry& entry = m_entries[index];
        if (!entry.itemWon) {
            entry.found = found;
            if (entry.delivered)
                putRight(entry);
        }
        advance();
    }

    void answeredItem(qsizetype index, Found found)
    {
        Entry& entry = m_entries[index];
        const QString item = std::exchange(entry.item, {});
        if (found != Found::missing) {
            entry.itemWon = true;
            if (entry.delivered)
                showItemInstead(entry, item, found);
            else
                entry = Entry{.target = item, .found = found, .itemWon = true};
        }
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
        while (m_next < m_entries.size()) {
            const Entry& entry = m_entries[m_next];
            if (!m_graceOver && (!entry.found || !entry.item.isEmpty()))
                break;
            deliver(m_entries[m_next]);
            ++m_next;
        }
        if (wasDelivering && m_next == m_entries.size())
            advanceLaterRequests();
        const bool answeredAll = std::all_of(m_entries.cbegin(), m_entries.cend(), [](const Entry& entry) {
            return entry.found.has_value() && entry.item.isEmpty();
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
        if (found == Found::missing)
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
        entry.shown = folder;
        if (folder != entry.target)
            pane->reveal({entry.target}, false);
        m_reuse = false;
    }

    // Whether the pane an entry went to shows what the delivery put there, in
    // a tab it made or a pane it reused, with nothing the person did since.
    std::shared_ptr<PaneState> untouchedPane(const Entry& entry) const
    {
        std::shared_ptr<PaneState> pane = entry.pane.lock();
        const bool own = entry.left || entry.newTab.lock();
        if (!pane || !own || pane->listing() || entry.shown.isEmpty() || pane->url() != entry.shown)
            return nullptr;
        return pane;
    }

    // An answer that came after its entry was delivered as a folder.
    void putRight(Entry& entry)
    {
        if (!entry.assumed || *entry.found == Found::folder || (entry.revealFolders && *entry.found == Found::file))
            return;
        const std::shared_ptr<PaneState> pane = entry.pane.lock();
        // What the person did meanwhile stands.
        if (!pane || pane->listing() || pane->url() != entry.target)
            return;
        if (*entry.found == Found::file) {
            entry.shown = Paths::parent(entry.target);
            pane->replaceFolder(entry.shown, {entry.target});
            return;
        }
        entry.shown.clear();
        const std::shared_ptr<TabState> tab = entry.newTab.lock();
        if (tab && m_window.tabs().contains(tab) && tab->panes().size() == 1 && m_window.tabs().size() > 1)
            m_window.closeTab(tab->id());
        else if (entry.left)
            pane->replaceFolder(*entry.left);
    }

    // The item that wins was found after its entry went as its own path: the
    // pane the delivery put there shows the item, or the item goes on its own.
    void showItemInstead(Entry& entry, const QString& item, Found found)
    {
        const std::shared_ptr<PaneState> pane = untouchedPane(entry);
        entry.target = item;
        entry.revealFolders = false;
        entry.found = found;
        entry.assumed = false;
        if (!pane) {
            deliver(entry);
            return;
        }
        entry.shown = found == Found::folder ? item : Paths::parent(item);
        pane->replaceFolder(entry.shown, found == Found::folder ? QSet<QString>{} : QSet<QString>{item});
    }

    WindowState& m_window;
    QList<Entry> m_entries;
    qsizetype m_next = 0;
    bool m_reuse = false;
    bool m_graceOver = false;
    bool m_finished = false;
    std::unique_ptr<Delay> m_grace;
};

void deliver(const QList<OpenRouter::Request>& requests, WindowState& window, bool reusingFirstTab)
{
    new RoutedDelivery(requests, window, reusingFirstTab);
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
    QList<Request> requests;
    for (const QString& path : paths)
        requests.append({.path = path, .revealFolders = revealFolders});
    open(requests);
}

void open(const QList<Request>& requests)
{
    if (requests.isEmpty())
        return;
    if (WindowState* front = Windows::front()) {
        deliver(requests, *front, false);
        return;
    }
    pendingEntries().append(requests);
    if (const std::function<void()>& openNew = Windows::openNew())
        openNew();
}

void openLink(const QString& link)
{
    if (const std::optional<Request> request = linkRequest(link))
        open({*request});
}

std::optional<Request> linkRequest(const QString& link)
{
    // Only the exact lower-case scheme is ours.
    static const QString scheme = QStringLiteral("tollin:");
    if (!link.startsWith(scheme))
        return std::nullopt;
    const QUrl url(link, QUrl::StrictMode);
    if (!url.isValid() || !url.hasQuery())
        return std::nullopt;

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
        return std::nullopt;
    return Request{.path = Paths::normalized(AppPaths::expandingTilde(*path)), .revealFolders = reveal};
}

void deliverPending(WindowState& window)
{
    if (pendingEntries().isEmpty())
        return;
    const QList<Request> requests = std::exchange(pendingEntries(), {});
    deliver(requests, window, true);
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
