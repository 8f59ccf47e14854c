#pragma once

#include "platform/settings/Setting.h"
#include "services/space/Drive.h"
#include "support/concurrency/Async.h"
#include "support/concurrency/CancelFlag.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

class PaneState;
class WindowState;

// What uses the space of the root file system, as the drives page shows it:
// the size on disk of each visible folder of the home folder, the system's
// programs (/usr), the caches (~/.cache) and the developer tools' folders
// that exist. Measuring starts only when asked (at most three folders at a
// time, each size shown as it comes); a finished measurement is stored under
// "spaceBreakdown" and shown again, with its age, the next time. Main thread.
class SpaceBreakdown : public QObject {
    Q_OBJECT
public:
    static constexpr int parallelMeasures = 3;

    struct Row {
        QString url;
        std::optional<qint64> bytes; // none until measured
        bool operator==(const Row&) const = default;
    };
    struct Saved {
        QDateTime at;
        QList<Row> rows;
        bool operator==(const Saved&) const = default;
        // Compact JSON: {"at": seconds since 2001-01-01 UTC, "rows": [{"url": "file:///…", "bytes": n}]}.
        QByteArray encoded() const;
        // Nothing when the bytes are not such a value.
        static std::optional<Saved> decoded(const QByteArray& bytes);
    };

    // How one folder is measured (tests replace it): its bytes on disk, 0
    // when it cannot be read; stops early once `stop` is raised. Runs on a worker thread.
    using Measure = std::function<qint64(const QString& url, const CancelFlag& stop)>;

    SpaceBreakdown(WindowState& window, PaneState& pane, Drive startup, QObject* parent = nullptr);
    ~SpaceBreakdown() override;

    // The stored measurement.
    static Setting<std::optional<Saved>>& stored();
    static QList<SettingBase*> settings();

    const QList<Row>& rows() const { return m_rows; }
    const std::optional<QDateTime>& measuredAt() const { return m_measuredAt; }
    const Drive& startup() const { return m_startup; }
    int request() const { return m_request; }
    bool isMeasuring() const;
    // How many folders are being measured now.
    int running() const { return m_running; }
    qint64 measured() const;
    // The greatest size, at least 1: the bars' measure.
    qint64 largest() const;
    // The rows largest first, unmeasured ones last, ties in measuring order.
    QList<Row> displayed() const;
    // The rest of the drive's used space.
    qint64 everythingElse() const;
    // "Measuring…", "Measured 5 minutes ago", or nothing.
    QString status(const QDateTime& now) const;

    // Shows the stored measurement, when there is one.
    void load();
    // The user asked to measure: stops a running measurement and measures afresh.
    void requestMeasure(Measure measure = {});
    // Stops a running measurement: the rows go back to what they were and nothing is stored.
    void cancel();

    // The folders measured, in measuring order. Any thread.
    static QList<QString> folders();
    // The name a folder's line shows.
    static QString name(const QString& url);

    // The line's folder in the pane; the footer's shortcuts on the home folder.
    void open(const QString& url);
    void exploreHome();
    void findDuplicates();
    void cleanUp();

signals:
    void changed();

private:
    void startNext();
    void finished(const QString& url, qint64 bytes);

    QPointer<WindowState> m_window;
    QPointer<PaneState> m_pane;
    Drive m_startup;
    QList<Row> m_rows;
    QList<Row> m_previous;
    std::optional<QDateTime> m_measuredAt;
    int m_request = 0;
    // The folders to measure are being listed.
    bool m_listing = false;
    QList<QString> m_toMeasure;
    int m_next = 0;
    int m_running = 0;
    Measure m_measure;
    CancelFlag m_stop;
    Async::Generation m_generation;
    Async::Generation::Token m_token;
};
