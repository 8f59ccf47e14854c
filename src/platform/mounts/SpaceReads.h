#pragma once

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

// Reads of volumes' space (`Volumes::capacityReader`) on the pool of waits,
// never on the main thread: a network share that does not answer blocks the
// read. A volume whose read has not come back is not asked again. Each answer
// goes to `show` on the receiver's thread, and none once the receiver is gone.
class SpaceReads {
public:
    using Show = std::function<void(const QString& url, std::optional<qint64> available, std::optional<qint64> total)>;

    SpaceReads(QObject* receiver, Show show);

    // Reads the space of the volume mounted at `url` (nothing while a read of it runs).
    void read(const QString& url);

private:
    QPointer<QObject> m_receiver;
    Show m_show;
    QSet<QString> m_reading;
};
