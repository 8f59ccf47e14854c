#pragma once

#include "support/concurrency/CoalescedCall.h"
#include "support/concurrency/ThreadPools.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <chrono>
#include <memory>

class Delay;

// Which folders the user opens, how often and how recently: visit counts that
// age once they add up to more than 2000, ranked by count × a weight for the
// time since the last visit. Kept in frecency.json in the data folder. Main
// thread only; the file is written off it, on a copy of the table.
class Frecency : public QObject {
    Q_OBJECT

public:
    struct Ranked {
        QString url;
        double score = 0;
        bool operator==(const Ranked&) const = default;
    };

    // The quiet period after the last visit before the file is written.
    static constexpr std::chrono::milliseconds saveDelay{2000};

    // The process-wide table in $XDG_DATA_HOME/Tollin/frecency.json, created on
    // first use (main thread); a pending save is flushed when the application quits.
    static Frecency& shared();

    // A table kept in `fileURL`, loaded now. Times come from Clock::now().
    explicit Frecency(QString fileURL, QObject* parent = nullptr);
    ~Frecency() override;

    QString fileURL() const { return m_fileURL; }

    // Records one visit of the folder at `url`. Any path is accepted; the disk is not consulted.
    void visit(const QString& url);

    // The remembered folders found to exist, highest score first, scored now.
    // Never waits on a disk: each call tests on the pool whether the folders
    // exist (a record whose test is still running is not tested again), and
    // the list holds the answers that have come; `rankingChanged` tells when
    // answers change it, once a turn of the event loop, and a call made while
    // it is told reads those answers without testing again. A folder not
    // answered for yet is left out.
    QList<Ranked> ranked();

    // Whether an existence test has not answered yet.
    bool isTesting() const;

    // Writes a pending save at once (used at quit). Does nothing when none is pending.
    void flush();

signals:
    // A save has written the file (or tried to); emitted on the main thread.
    void saved();
    // Existence tests' answers changed what `ranked()` returns.
    void rankingChanged();

private:
    struct Entry {
        double count = 0;
        double lastVisit = 0; // seconds since 1 January 2001, 00:00:00 UTC
        QByteArray encodedPath;
    };
    using Table = QHash<QString, Entry>;
    struct Layout;

    void load();
    void testExistence();
    void announce();
    void scheduleSave();
    void startSave();
    static double now();
    static void write(const Table& entries, const QString& fileURL);

    Table m_entries;
    QString m_fileURL;
    std::unique_ptr<Delay> m_save; // the pending save
    ThreadPools::TaskGroup m_writes{ThreadPools::Pool::frecencyWriter}; // one thread: saves land in order
    mutable std::unique_ptr<Layout> m_layout; // derived from m_entries; reset when it changes
    QHash<QString, bool> m_exists; // each record's last answer of the existence test
    QSet<QString> m_testing;       // the records whose test has not answered
    CoalescedCall m_announce{this, [this] { announce(); }}; // tells of the answers that came this turn
    bool m_announcing = false;     // while `rankingChanged` is emitted
};
