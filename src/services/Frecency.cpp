/*
 * Keeps a table of visited paths with a count and a last-visit time, and ranks them by both. The
 * constructor loads the table from JSON; `visit` updates it and restarts a delay timer, which then
 * passes a copy to a single-thread pool that rewrites the file. `flush` writes a pending change at
 * once, and for the shared instance runs when the application quits. `ranked` works from the table
 * in memory and checks the disk just to leave out paths it cannot find.
 */
#include "services/Frecency.h"

#include "platform/AppPaths.h"
#include "support/JsonFile.h"
#include "support/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QSaveFile>
#include <QtConcurrent>
#include <algorithm>

#include <unistd.h>

namespace {

constexpr double ageingThreshold = 2000.0;
constexpr double ageingFactor = 0.9;
constexpr double referenceDate = 978307200.0; // 1 January 2001 in seconds since 1970

const QString countKey = QStringLiteral("count");
const QString lastVisitKey = QStringLiteral("lastVisit");

// Takes an age in seconds, with steps at an hour, a day and a week. Four visits, the last eight
// days ago, score 4 × 0.25 = 1, while a single visit ten minutes ago scores 4. A negative age,
// after the clock was set back, counts as recent.
double weight(double age)
{
    if (age < 3600)
        return 4.0;
    if (age < 86400)
        return 2.0;
    if (age < 604800)
        return 0.5;
    return 0.25;
}

} // namespace

Frecency& Frecency::shared()
{
    // Never deleted, so its destructor does not run; the connection to `aboutToQuit` is what
    // writes a last pending change.
    static Frecency* const instance = [] {
        auto* frecency = new Frecency(AppPaths::dataFile(QStringLiteral("frecency.json")));
        if (auto* application = QCoreApplication::instance())
            QObject::connect(application, &QCoreApplication::aboutToQuit, frecency, &Frecency::flush);
        return frecency;
    }();
    return *instance;
}

Frecency::Frecency(QString fileURL, Clock clock, std::chrono::milliseconds delay, QObject* parent)
    : QObject(parent)
    , m_fileURL(std::move(fileURL))
    , m_clock(std::move(clock))
{
    m_saveTimer.setSingleShot(true);
    m_saveTimer.setInterval(delay);
    connect(&m_saveTimer, &QTimer::timeout, this, &Frecency::startSave);
    m_writer.setMaxThreadCount(1); // saves land in the order they were started
    m_writer.setThreadPriority(QThread::LowPriority);
    load();
}

Frecency::~Frecency()
{
    // Waits for writes already started. A change still waiting for the timer is written by
    // `flush`, not here.
    m_writer.waitForDone();
}

double Frecency::now() const
{
    const QDateTime time = m_clock ? m_clock() : QDateTime::currentDateTimeUtc();
    // Times are seconds since the start of 2001 (UTC), with milliseconds as the fraction; the file
    // holds them in this form as well.
    return double(time.toMSecsSinceEpoch()) / 1000.0 - referenceDate;
}

void Frecency::load()
{
    auto document = JsonFile::read(m_fileURL);
    if (!document) {
        // A missing file is the normal first start and leaves nothing to set aside.
        if (document.error().failure != JsonFile::ReadFailure::missing)
            JsonFile::setAside(m_fileURL);
        return;
    }
    // One malformed record makes the whole file unusable; it is kept aside.
    bool usable = document->isObject();
    // Records collect in a local table, so `m_entries` stays empty unless every one of them
    // passes.
    Table entries;
    if (usable) {
        const QJsonObject object = document->object();
        entries.reserve(object.size());
        for (auto it = object.begin(); it != object.end(); ++it) {
            const QJsonObject record = it.value().toObject();
            const QJsonValue count = record.value(countKey);
            const QJsonValue lastVisit = record.value(lastVisitKey);
            if (!it.value().isObject() || !count.isDouble() || !lastVisit.isDouble()) {
                usable = false;
                break;
            }
            // The encoded path is not stored in the file; it is worked out here and in `visit` so
            // that `ranked` need not encode each path again.
            entries.insert(it.key(), Entry{count.toDouble(), lastVisit.toDouble(), Paths::encoded(it.key())});
        }
    }
    if (!usable) {
        JsonFile::setAside(m_fileURL);
        return;
    }
    m_entries = std::move(entries);
}

void Frecency::visit(const QString& url)
{
    const QString key = Paths::normalized(url);
    const double time = now();
    auto it = m_entries.find(key);
    // A new entry starts at 0 because the increment below applies to new and known paths alike.
    if (it == m_entries.end())
        it = m_entries.insert(key, Entry{0, time, Paths::encoded(key)});
    it->count += 1.0;
    it->lastVisit = time;

    double sum = 0;
    for (const Entry& entry : std::as_const(m_entries))
        sum += entry.count;
    // Once the counts add up to more than 2000, each shrinks by a tenth and those below 1 go: a
    // count of 1 becomes 0.9 and is dropped, a count of 2 becomes 1.8 and stays. `it` must not be
    // used after this, as its entry may be erased.
    if (sum > ageingThreshold) {
        for (auto entry = m_entries.begin(); entry != m_entries.end();) {
            entry->count *= ageingFactor;
            if (entry->count < 1.0)
                entry = m_entries.erase(entry);
            else
                ++entry;
        }
    }
    scheduleSave();
}

QList<Frecency::Ranked> Frecency::ranked() const
{
    const double time = now();
    QList<Ranked> result;
    result.reserve(m_entries.size());
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it) {
        // The entry is skipped but stays in the table, so a path on an unmounted volume ranks
        // again once the volume is back.
        if (::access(it->encodedPath.constData(), F_OK) != 0)
            continue;
        result.append(Ranked{it.key(), it->count * weight(time - it->lastVisit)});
    }
    std::stable_sort(result.begin(), result.end(),
                     [](const Ranked& a, const Ranked& b) { return a.score > b.score; });
    return result;
}

void Frecency::scheduleSave()
{
    m_saveTimer.start(); // restarting cancels the pending save
}

void Frecency::startSave()
{
    // The pool works on its own copy of the table, so visits made during the write do not disturb
    // it. `saved` is emitted on this object's thread and says that the write has run, not that it
    // succeeded.
    QtConcurrent::run(&m_writer, &Frecency::write, m_entries, m_fileURL).then(this, [this] { emit saved(); });
}

void Frecency::flush()
{
    if (!m_saveTimer.isActive())
        return;
    m_saveTimer.stop();
    // An older write still running could otherwise finish after this one and put the earlier table
    // back.
    m_writer.waitForDone();
    write(m_entries, m_fileURL);
    emit saved();
}

void Frecency::write(const Table& entries, const QString& fileURL)
{
    QJsonObject object;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        object.insert(it.key(), QJsonObject{{countKey, it->count}, {lastVisitKey, it->lastVisit}});
    // The stored form escapes each slash; in compact JSON a slash only occurs inside strings.
    QByteArray data = QJsonDocument(object).toJson(QJsonDocument::Compact);
    data.replace("/", "\\/");

    // A failure is ignored: the table in memory stays, and the next visit tries again.
    QDir().mkpath(Paths::parent(fileURL));
    // `QSaveFile` writes to a temporary file and replaces the target on `commit`, so a failed
    // write leaves the previous table in place.
    QSaveFile file(fileURL);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(data);
    file.commit();
}
