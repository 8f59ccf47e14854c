// Converting 200 JPEGs of 12 megapixels to PNG at 50 %, one after another:
// `ImageConverter::convert` beside ImageMagick's `convert -resize 50%` run on
// the same files one after another. The reference is skipped where `convert`
// is not installed. TOLLIN_BENCH_DIR may name a folder of JPEGs instead.
// Processor time: the process's own for the converter, and `convert`'s
// (children_cpu_ms) for the reference.
#include "services/images/ImageConverter.h"

#include "BenchSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

constexpr int pictureCount = 200;

QString photoFolder()
{
    return BenchSupport::benchFolder(QStringLiteral("images"), [](const QString& folder) {
        // 4000 × 3000: a gradient with detail, so the JPEG is photo-like in size.
        QImage picture(4000, 3000, QImage::Format_RGB32);
        QPainter painter(&picture);
        QLinearGradient gradient(0, 0, 4000, 3000);
        gradient.setColorAt(0, Qt::darkBlue);
        gradient.setColorAt(1, Qt::yellow);
        painter.fillRect(picture.rect(), gradient);
        for (int i = 0; i < 4000; ++i)
            painter.fillRect((i * 7919) % 4000, (i * 104729) % 3000, 9, 9, QColor::fromRgb(uint(i * 2654435761u)));
        painter.end();
        const QString first = folder + QStringLiteral("/photo-0.jpg");
        picture.save(first, "jpeg", 90);
        for (int i = 1; i < pictureCount; ++i)
            QFile::copy(first, folder + QStringLiteral("/photo-%1.jpg").arg(i));
    });
}

QStringList photos()
{
    const QString folder = photoFolder();
    QStringList files;
    for (const QString& name : QDir(folder).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name))
        files << folder + u'/' + name;
    return files;
}

void BM_ImageConverter(benchmark::State& state)
{
    const QStringList files = photos();
    QTemporaryDir work;
    // The sources are linked into a folder of their own so the results land there.
    QStringList sources;
    for (const QString& file : files) {
        const QString link = work.filePath(QFileInfo(file).fileName());
        QFile::link(file, link);
        sources << link;
    }
    for (auto _ : state) {
        for (const QString& source : sources) {
            const auto converted = ImageConverter::convert(source, ImageConverter::Format::png, ImageConverter::Resize::scale(0.5));
            if (!converted) {
                state.SkipWithError("a conversion failed");
                return;
            }
            state.PauseTiming();
            QFile::remove(*converted);
            state.ResumeTiming();
        }
    }
    state.counters["pictures"] = double(sources.size());
}
BENCHMARK(BM_ImageConverter)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Iterations(1);

void BM_Convert(benchmark::State& state)
{
    const QString convert = QStandardPaths::findExecutable(QStringLiteral("convert"));
    if (convert.isEmpty()) {
        state.SkipWithError("ImageMagick's convert is not installed");
        return;
    }
    const QStringList files = photos();
    QTemporaryDir work;
    rusage before {};
    getrusage(RUSAGE_CHILDREN, &before);
    for (auto _ : state) {
        for (const QString& file : files) {
            const QString output = work.filePath(QStringLiteral("out.png"));
            if (!BenchSupport::runQuietly({convert, file, QStringLiteral("-resize"), QStringLiteral("50%"), output})) {
                state.SkipWithError("convert failed");
                return;
            }
            state.PauseTiming();
            QFile::remove(output);
            state.ResumeTiming();
        }
    }
    rusage after {};
    getrusage(RUSAGE_CHILDREN, &after);
    const auto milliseconds = [](const timeval& time) { return double(time.tv_sec) * 1000 + double(time.tv_usec) / 1000; };
    state.counters["children_cpu_ms"] = milliseconds(after.ru_utime) + milliseconds(after.ru_stime)
                                        - milliseconds(before.ru_utime) - milliseconds(before.ru_stime);
    state.counters["pictures"] = double(files.size());
}
BENCHMARK(BM_Convert)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace
