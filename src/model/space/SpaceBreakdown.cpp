#include "model/space/SpaceBreakdown.h"

#include "model/pane/PaneState.h"
#include "model/window/WindowState.h"
#include "services/folders/SubfolderList.h"
#include "services/space/SpaceScan.h"
#include "support/Formatters.h"
#include "support/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <algorithm>
#include <cmath>

namespace {

// 1 January 2001 00:00:00 UTC, the epoch of the stored time.
const QDateTime& breakdownEpoch()
{
    static const QDateTime epoch(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    return epoch;
}

// The developer tools' folders in the home folder, measured when they exist.
const QStringList& developerFolders()
{
    static const QStringList names{
        QStringLiteral(".cargo"), QStringLiteral(".rustup"), QStringLiteral(".npm"),
        QStringLiteral(".gradle"), QStringLiteral(".m2"), QStringLiteral(".android"),
    };
    return names;
}

std::optional<qint64> breakdownInteger(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (!std::isfinite(number) || std::trunc(number) != number || std::fabs(number) > 9.0e15)
        return std::nullopt;
    return qint64(number);
}

SettingCodec<std::optional<SpaceBreakdown::Saved>> breakdownCodec()
{
    return {[](const QJsonValue& value) -> std::optional<std::optional<SpaceBreakdown::Saved>> {
                const std::optional<QByteArray> bytes = UserDefaults::dataFrom(value);
                if (!bytes)
                    return std::nullopt;
                std::optional<SpaceBreakdown::Saved> saved = SpaceBreakdown::Saved::decoded(*bytes);
                if (!saved)
                    return std::nullopt;
                return saved;
            },
            [](const std::optional<SpaceBreakdown::Saved>& saved) {
                return saved ? UserDefaults::dataValue(saved->encoded()) : QJsonValue();
            }};
}

} // namespace

QByteArray SpaceBreakdown::Saved::encoded() const
{
    QJsonArray list;
    for (const Row& row : rows) {
        QJsonObject object{{QStringLiteral("url"), QString::fromUtf8(QUrl::fromLocalFile(row.url).toEncoded())}};
        if (row.bytes)
            object.insert(QStringLiteral("bytes"), double(*row.bytes));
        list.append(object);
    }
    const double seconds = double(breakdownEpoch().msecsTo(at)) / 1000.0;
    return QJsonDocument(QJsonObject{{QStringLiteral("at"), seconds}, {QStringLiteral("rows"), list}})
        .toJson(QJsonDocument::Compact);
}

std::optional<SpaceBreakdown::Saved> SpaceBreakdown::Saved::decoded(const QByteArray& bytes)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue at = object.value(QStringLiteral("at"));
    const QJsonValue rows = object.value(QStringLiteral("rows"));
    if (!at.isDouble() || !std::isfinite(at.toDouble()) || !rows.isArray())
        return std::nullopt;
    Saved saved;
    saved.at = breakdownEpoch().addMSecs(qint64(std::llround(at.toDouble() * 1000.0)));
    for (const QJsonValue& entry : rows.toArray()) {
        if (!entry.isObject())
            return std::nullopt;
        const QJsonObject row = entry.toObject();
        const QJsonValue url = row.value(QStringLiteral("url"));
        if (!url.isString())
            return std::nullopt;
        const QUrl parsed(url.toString(), QUrl::StrictMode);
        if (!parsed.isValid() || !parsed.isLocalFile())
            return std::nullopt;
        Row decodedRow{Paths::normalized(parsed.toLocalFile()), std::nullopt};
        const QJsonValue size = row.value(QStringLiteral("bytes"));
        if (!size.isUndefined() && !size.isNull()) {
            decodedRow.bytes = breakdownInteger(size);
            if (!decodedRow.bytes)
                return std::nullopt;
        }
        saved.rows.append(decodedRow);
    }
    return saved;
}

SpaceBreakdown::SpaceBreakdown(WindowState& window, PaneState& pane, Drive startup, QObject* parent)
    : QObject(parent), m_window(&window), m_pane(&pane), m_startup(std::move(startup))
{
}

SpaceBreakdown::~SpaceBreakdown()
{
    m_stop.cancel();
}

Setting<std::optional<SpaceBreakdown::Saved>>& SpaceBreakdown::stored()
{
    static auto* setting = new Setting<std::optional<Saved>>(QStringLiteral("spaceBreakdown"), std::nullopt, breakdownCodec());
    return *setting;
}

QList<SettingBase*> SpaceBreakdown::settings()
{
    return {&stored()};
}

bool SpaceBreakdown::isMeasuring() const
{
    return m_listing || std::any_of(m_rows.cbegin(), m_rows.cend(), [](const Row& row) { return !row.bytes; });
}

qint64 SpaceBreakdown::measured() const
{
    qint64 sum = 0;
    for (const Row& row : m_rows)
        sum += row.bytes.value_or(0);
    return sum;
}

qint64 SpaceBreakdown::largest() const
{
    qint64 most = 1;
    for (const Row& row : m_rows)
        most = std::max(most, row.bytes.value_or(0));
    return most;
}

QList<SpaceBreakdown::Row> SpaceBreakdown::displayed() const
{
    QList<Row> sorted = m_rows;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Row& a, const Row& b) { return a.bytes.value_or(-1) > b.bytes.value_or(-1); });
    return sorted;
}

qint64 SpaceBreakdown::everythingElse() const
{
    const qint64 used = std::max<qint64>(0, m_startup.total - m_startup.free);
    return std::max<qint64>(0, used - measured());
}

QString SpaceBreakdown::status(const QDateTime& now) const
{
    if (isMeasuring())
        return QStringLiteral("Measuring…");
    if (m_measuredAt)
        return QStringLiteral("Measured ") + Formatters::relativeDate(*m_measuredAt, now);
    return {};
}

void SpaceBreakdown::load()
{
    const std::optional<Saved> saved = stored().value();
    if (!saved)
        return;
    m_rows = saved->rows;
    m_measuredAt = saved->at;
    emit changed();
}

QList<QString> SpaceBreakdown::folders()
{
    const QString home = Paths::normalized(QDir::homePath());
    QList<QString> list = SubfolderList::subfolders(home, false);
    list.append(QStringLiteral("/usr"));
    const QString caches = Paths::appending(home, QStringLiteral(".cache"));
    if (QFileInfo::exists(caches))
        list.append(caches);
    for (const QString& name : developerFolders()) {
        const QString folder = Paths::appending(home, name);
        if (QFileInfo::exists(folder))
            list.append(folder);
    }
    return list;
}

QString SpaceBreakdown::name(const QString& url)
{
    const QString home = Paths::normalized(QDir::homePath());
    const QString path = Paths::normalized(url);
    if (path == home + QStringLiteral("/Applications"))
        return QStringLiteral("Applications (in Home)");
    if (path == QStringLiteral("/usr"))
        return QStringLiteral("System programs (/usr)");
    if (path == home + QStringLiteral("/.cache"))
        return QStringLiteral("Caches (~/.cache)");
    for (const QString& name : developerFolders()) {
        if (path == home + u'/' + name)
            return QStringLiteral("Developer (~/") + name + u')';
    }
    const QString last = QFileInfo(path).fileName();
    return last.isEmpty() ? path : last;
}

void SpaceBreakdown::requestMeasure(Measure measure)
{
    ++m_request;
    cancel();
    m_measure = measure ? std::move(measure) : Measure([](const QString& url, const CancelFlag& stop) {
        return SpaceScan::measure(url, [stop] { return !stop.isCancelled(); });
    });
    m_previous = m_rows;
    m_toMeasure.clear();
    m_next = 0;
    m_running = 0;
    m_stop = CancelFlag();
    m_token = m_generation.next();
    m_listing = true;
    emit changed();
    // The home folder's subfolders are listed on the pool: it may lie on a share.
    Async::run(ThreadPools::Pool::fileSystemWaits, this, m_token, [] { return folders(); }, [this](const QList<QString>& found) {
        m_listing = false;
        m_toMeasure = found;
        m_rows.clear();
        for (const QString& url : std::as_const(m_toMeasure))
            m_rows.append({url, std::nullopt});
        emit changed();
        if (m_toMeasure.isEmpty()) {
            finished(QString(), 0);
            return;
        }
        for (int started = 0; started < parallelMeasures; ++started)
            startNext();
    });
}

void SpaceBreakdown::cancel()
{
    if (!isMeasuring() && m_running == 0)
        return;
    m_stop.cancel();
    m_generation.supersede();
    m_listing = false;
    m_running = 0;
    m_rows = m_previous;
    emit changed();
}

void SpaceBreakdown::startNext()
{
    if (m_next >= m_toMeasure.size() || m_stop.isCancelled())
        return;
    const QString url = m_toMeasure.at(m_next++);
    ++m_running;
    Async::deliver(QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::spaceScanWalkers),
                                     [measure = m_measure, url, stop = m_stop] { return measure(url, stop); }),
                   this, m_token, [this, url](qint64 bytes) { finished(url, bytes); });
}

void SpaceBreakdown::finished(const QString& url, qint64 bytes)
{
    if (!url.isEmpty()) {
        --m_running;
        const auto row = std::find_if(m_rows.begin(), m_rows.end(), [&url](const Row& r) { return r.url == url && !r.bytes; });
        if (row != m_rows.end())
            row->bytes = bytes;
        startNext();
    }
    if (m_running == 0 && m_next >= m_toMeasure.size()) {
        m_rows.removeIf([](const Row& r) { return r.bytes == 0; });
        m_measuredAt = QDateTime::currentDateTimeUtc();
        stored().set(Saved{QDateTime::currentDateTimeUtc(), m_rows});
    }
    emit changed();
}

void SpaceBreakdown::open(const QString& url)
{
    if (m_pane)
        m_pane->navigate(url, {});
}

void SpaceBreakdown::exploreHome()
{
    if (m_window)
        m_window->setShowingSpace(Paths::normalized(QDir::homePath()));
}

void SpaceBreakdown::findDuplicates()
{
    if (m_window)
        m_window->setFindingDuplicates(Paths::normalized(QDir::homePath()));
}

void SpaceBreakdown::cleanUp()
{
    if (m_window)
        m_window->setCleaningUp(Paths::normalized(QDir::homePath()));
}
