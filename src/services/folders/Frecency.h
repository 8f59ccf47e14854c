#pragma once

#include "support/concurrency/ThreadPools.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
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

    // The remembered folders that exist now, highest score first.
    QList<Ranked> ranked() const;

    // Writes a pending save at once (used at quit). Does nothing when none is pending.
    void flush();

signals:
    // A save has written the file (or tried to); emitted on the main thread.
    void saved();

private:
    struct Entry {
        double count = 0;
        double lastVisit = 0; // seconds since 1 January 2001, 00:00:00 UTC
        QByteArray encodedPath;
    };
    using Table = QHash<QString, Entry>;
    struct Layout;

    void load();
    void scheduleSave();
    void startSave();
    static double now();
    static void write(const Table& entries, const QString& fileURL);

    Table m_entries;
    QString m_fileURL;
    std::unique_ptr<Delay> m_save; // the pending save
    ThreadPools::TaskGroup m_writes{ThreadPools::Pool::frecencyWriter}; // one thread: saves land in order
    mutable std::unique_ptr<Layout> m_layout; // derived from m_entries; reset when it changes
};
