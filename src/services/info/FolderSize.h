#pragma once

#include "support/concurrency/CancelFlag.h"

#include <QObject>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>

// Measures the space a selection takes on disk (sizes of allocated blocks),
// the insides of folders included, for the Get Info panel.
namespace FolderSize {

struct Result {
    qint64 bytes = 0;
    // Every entry inside the selected folders, plus 1 for each selected item that is no folder.
    qint64 items = 0;
    bool isFinished = false;

    bool operator==(const Result&) const = default;
};

// Partial results are sent while enumerating, at most this often.
inline constexpr std::chrono::milliseconds partialInterval{250};

// The results of one measuring: partial results (`isFinished` false) and
// one final result, on the main thread. Destroying the stream stops the
// measuring; nothing more arrives.
class Stream : public QObject {
    Q_OBJECT
public:
    explicit Stream(CancelFlag cancel) : m_cancel(std::move(cancel)) {}
    ~Stream() override { m_cancel.cancel(); }

signals:
    void received(const FolderSize::Result& result);

private:
    CancelFlag m_cancel;
};

// Starts measuring `urls` on the thread pool at low priority.
std::unique_ptr<Stream> measure(const QStringList& urls,
                                std::chrono::milliseconds interval = partialInterval);

// The measuring itself on the calling thread: each result goes to `send`;
// stops without a final result once `cancel` is raised.
void measureNow(const QStringList& urls, const CancelFlag& cancel, const std::function<void(const Result&)>& send,
                std::chrono::milliseconds interval = partialInterval);

} // namespace FolderSize

Q_DECLARE_METATYPE(FolderSize::Result)
