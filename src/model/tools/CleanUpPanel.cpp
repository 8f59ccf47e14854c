#include "model/tools/CleanUpPanel.h"

#include "model/tools/ToolPanels.h"
#include "model/window/WindowState.h"
#include "services/space/SpaceScan.h"
#include "support/ByteCountFormatter.h"
#include "support/concurrency/Async.h"

#include <QFileInfo>
#include <algorithm>

CleanUpPanel::CleanUpPanel(WindowState& window, QString folder, QObject* parent)
    : QObject(parent), m_window(&window), m_folder(std::move(folder))
{
}

CleanUpPanel::~CleanUpPanel()
{
    m_stop.cancel();
}

QList<QString> CleanUpPanel::chosen() const
{
    QList<QString> urls;
    for (const Row& row : m_rows) {
        if (row.isChosen)
            urls.append(row.found.url);
    }
    return urls;
}

qint64 CleanUpPanel::chosenBytes() const
{
    qint64 total = 0;
    for (const Row& row : m_rows) {
        if (row.isChosen && row.bytes)
            total += *row.bytes;
    }
    return total;
}

void CleanUpPanel::scan(Measure measure)
{
    if (m_started)
        return;
    m_started = true;
    m_measure = measure ? std::move(measure) : Measure([stop = m_stop](const QString& url) {
        return SpaceScan::measure(url, [stop] { return !stop.isCancelled(); });
    });
    const QString folder = m_folder;
    Async::deliver(QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::shared),
                                     [folder] {
                                         // Xcode's derived data is tested there too: the home folder may be a share.
                                         QList<BuildJunk::Found> all = BuildJunk::find(folder, searchDepth);
                                         const QString derivedData = BuildJunk::xcodeDerivedData();
                                         const bool listed = std::any_of(all.cbegin(), all.cend(), [&](const BuildJunk::Found& entry) {
                                             return entry.url == derivedData;
                                         });
                                         if (!listed && QFileInfo::exists(derivedData))
                                             all.append({derivedData, QStringLiteral("Xcode")});
                                         return all;
                                     }),
                   this, [this](const QList<BuildJunk::Found>& all) {
                       m_rows.clear();
                       for (const BuildJunk::Found& entry : all) {
                           m_rows.append({entry, std::nullopt, true});
                           m_toMeasure.append(entry.url);
                       }
                       m_pending = int(m_toMeasure.size());
                       m_isScanning = false;
                       emit rowsChanged();
                       emit scanningChanged();
                       for (int started = 0; started < parallelMeasures; ++started)
                           measureNext();
                   });
}

void CleanUpPanel::measureNext()
{
    if (m_toMeasure.isEmpty())
        return;
    const QString url = m_toMeasure.takeFirst();
    ++m_running;
    // The measurement is not tied to the panel: it runs to its end while the
    // panel is shown, stops once it is gone (the program quitting, say), and
    // its answer then goes nowhere.
    Async::deliver(QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::spaceScanWalkers),
                                     [measure = m_measure, url] { return measure(url); }),
                   this, [this, url](qint64 bytes) { measured(url, bytes); });
}

void CleanUpPanel::measured(const QString& url, qint64 bytes)
{
    --m_running;
    --m_pending;
    const auto row = std::find_if(m_rows.begin(), m_rows.end(), [&url](const Row& r) { return r.found.url == url; });
    if (row != m_rows.end())
        row->bytes = bytes;
    if (m_pending == 0) {
        std::stable_sort(m_rows.begin(), m_rows.end(),
                         [](const Row& a, const Row& b) { return a.bytes.value_or(0) > b.bytes.value_or(0); });
        m_rows.removeIf([](const Row& r) { return r.bytes == 0; });
    }
    emit rowsChanged();
    measureNext();
}

void CleanUpPanel::setChosen(const QString& url, bool chosen)
{
    for (Row& row : m_rows) {
        if (row.found.url == url && row.isChosen != chosen) {
            row.isChosen = chosen;
            emit rowsChanged();
        }
    }
}

void CleanUpPanel::close()
{
    if (!m_window)
        return;
    m_window->setCleaningUp(std::nullopt);
    ToolPanels::returnFocus(*m_window);
}

void CleanUpPanel::trashChosen()
{
    const QList<QString> urls = chosen();
    if (urls.isEmpty() || !m_window)
        return;
    WindowState& window = *m_window;
    close();
    ToolPanels::trashAndReload(window, urls, QStringLiteral("Clean Up"));
}

QString CleanUpPanel::relative(const QString& url) const
{
    return ToolPanels::relative(m_folder, url);
}

QString CleanUpPanel::buttonTitle() const
{
    return QStringLiteral("Move ") + ByteCountFormatter::file(chosenBytes()) + QStringLiteral(" to Trash");
}

QString CleanUpPanel::note() const
{
    return m_isScanning ? QStringLiteral("Still looking…")
                        : QStringLiteral("Projects rebuild these when needed. Undo (Ctrl+Z) puts them back.");
}

QString CleanUpPanel::emptyText() const
{
    if (!m_rows.isEmpty())
        return {};
    return m_isScanning ? QStringLiteral("Looking for node_modules, build output and caches…")
                        : QStringLiteral("Nothing to clean up here");
}
