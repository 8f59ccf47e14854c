// Thumbnails of a folder of 1,000 JPEG photos at grid size (72-point icons on
// a display of scale 2: 144 pixels on a side), made through the thumbnail
// cache from empty, beside ImageMagick's `convert -thumbnail 144x144` run on
// every photo. Both sides use one worker per core: the cache its own pool,
// the reference as many single-threaded `convert` processes at a time. Figures to compare:
// real time per iteration (items_per_second). The reference is skipped when
// `convert` is not installed.
//
// The photos are made once in a temporary folder (2048 × 1536, a smooth
// gradient under fine noise, JPEG quality 90), or taken from the *.jpg files
// of TOLLIN_BENCH_DIR.
#include "BenchSupport.h"

#include "services/thumbnails/ThumbnailCache.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>
#include <atomic>
#include <benchmark/benchmark.h>

namespace {

constexpr int photoCount = 1000;
constexpr int photoWidth = 2048;
constexpr int photoHeight = 1536;
constexpr double gridSide = 72;
constexpr double gridScale = 2;

QImage photoImage(int index)
{
    QImage image(photoWidth, photoHeight, QImage::Format_RGB32);
    QRandomGenerator noise(quint32(index) * 7919u + 1u);
    const int hue = (index * 37) % 360;
    for (int y = 0; y < photoHeight; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < photoWidth; ++x) {
            const int grain = int(noise.generate() % 24) - 12;
            const QColor base = QColor::fromHsv((hue + x / 16) % 360, 120 + y % 100, 90 + (x + y) % 140);
            line[x] = qRgb(std::clamp(base.red() + grain, 0, 255), std::clamp(base.green() + grain, 0, 255),
                           std::clamp(base.blue() + grain, 0, 255));
        }
    }
    return image;
}

void makePhotos(const QString& folder)
{
    QList<int> indexes;
    for (int i = 0; i < photoCount; ++i)
        indexes.append(i);
    QtConcurrent::blockingMap(indexes, [&folder](int i) {
        photoImage(i).save(QStringLiteral("%1/photo-%2.jpg").arg(folder).arg(i, 4, 10, QLatin1Char('0')), "JPEG", 90);
    });
}

const QStringList& photos()
{
    static const QStringList files = [] {
        const QString folder = BenchSupport::benchFolder(QStringLiteral("photos"), makePhotos);
        QStringList paths;
        for (const QFileInfo& info : QDir(folder).entryInfoList({QStringLiteral("*.jpg"), QStringLiteral("*.JPG")},
                                                                QDir::Files, QDir::Name))
            paths.append(info.absoluteFilePath());
        return paths;
    }();
    return files;
}

void BM_ThumbnailCache(benchmark::State& state)
{
    const QStringList& files = photos();
    QList<QDateTime> modified;
    for (const QString& file : files)
        modified.append(QFileInfo(file).lastModified());
    qint64 made = 0;
    for (auto _ : state) {
        ThumbnailCache cache;
        QList<QFuture<std::optional<QImage>>> futures;
        futures.reserve(files.size());
        for (qsizetype i = 0; i < files.size(); ++i)
            futures.append(cache.thumbnail(files[i], modified[i], gridSide, gridScale));
        for (auto& future : futures) {
            future.waitForFinished();
            if (future.resultCount() && future.result())
                ++made;
        }
    }
    state.SetItemsProcessed(state.iterations() * files.size());
    state.counters["made"] = double(made) / double(state.iterations());
    state.counters["files"] = double(files.size());
}
BENCHMARK(BM_ThumbnailCache)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_ConvertThumbnail(benchmark::State& state)
{
    const QString convert = QStandardPaths::findExecutable(QStringLiteral("convert"));
    if (convert.isEmpty()) {
        state.SkipWithError("ImageMagick's convert is not installed");
        for (auto _ : state) {
        }
        return;
    }
    const QStringList& files = photos();
    const QString size = QStringLiteral("%1x%1").arg(int(gridSide * gridScale));
    // One thread per process: as many processes as cores already fill the machine.
    qputenv("MAGICK_THREAD_LIMIT", "1");
    qputenv("OMP_THREAD_LIMIT", "1");
    QThreadPool pool;
    pool.setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
    std::atomic<qint64> made = 0;
    QStringList work = files;
    for (auto _ : state) {
        QtConcurrent::blockingMap(&pool, work, [&](const QString& file) {
            if (BenchSupport::runQuietly({convert, file, QStringLiteral("-thumbnail"), size, QStringLiteral("bmp:-")}))
                ++made;
        });
    }
    state.SetItemsProcessed(state.iterations() * files.size());
    state.counters["made"] = double(made.load()) / double(state.iterations());
}
BENCHMARK(BM_ConvertThumbnail)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace
