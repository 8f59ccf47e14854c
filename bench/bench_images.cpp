// Converting 200 JPEGs of 12 megapixels to PNG at 50 %, one after another:
// `ImageConverter::convert` beside ImageMagick's `convert -resize 50%` run on
// the same files one after another. The reference is skipped where `convert`
// is not installed. TOLLIN_BENCH_DIR may name a folder of JPEGs instead.
// Processor time: the process's own for the converter, and `convert`'s
// (children_cpu_ms) for the reference.
//
// Reading the text of a scanned PDF of 20 letter-size pages:
// `ImageTools::recognizeText` (pages drawn by Qt PDF at two pixels per point
// and read by Tesseract) beside the `tesseract` command line reading the
// same pages, drawn beforehand, as one list of PNGs. Both report the
// processor time they used ("cpu_s"). Drawing text needs the offscreen GUI
// application (QT_QPA_PLATFORM=offscreen).
#include "platform/media/PdfFile.h"
#include "services/images/ImageConverter.h"
#include "services/images/ImageTools.h"

#include "BenchSupport.h"

#include <QDir>
#include <QFont>
#include <QPageSize>
#include <QPdfWriter>
#include <QRandomGenerator>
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

constexpr int scanPages = 20;

// A page of a scanned letter: 1224 × 1584 pixels (144 dpi) of printed lines
// of words.
QImage scannedPage(int number)
{
    static const QStringList words = QStringLiteral(
        "the of and to in is that for it as was with be by on not he this are or his from at which but have an they "
        "you were her all she there would their we him been has when who will more no if out so said what up its about "
        "into than them can only other new some time could these two may then do first any my now such like our over "
        "man me even most made after also did many before must through back years where much your way well down should "
        "because each just those people how too little state good very make world still own see men work long get here "
        "between both life being under never day same another know while last might us great old year off come since "
        "against go came right used take three invoice account payment number total amount received statement")
                                        .split(u' ');
    QImage page(1224, 1584, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPixelSize(22);
    painter.setFont(font);
    painter.setPen(QColor(20, 20, 20));
    QRandomGenerator random(quint32(number) * 7919u + 1u);
    painter.drawText(120, 130, QStringLiteral("Page %1").arg(number));
    for (int line = 0; line < 44; ++line) {
        QString text;
        while (painter.fontMetrics().horizontalAdvance(text) < 960)
            text += words[random.bounded(int(words.size()))] + u' ';
        painter.drawText(120, 190 + line * 30, text.trimmed());
    }
    painter.end();
    return page;
}

QString scannedPDF()
{
    const QString folder = BenchSupport::benchFolder(QStringLiteral("scan"), [](const QString& folder) {
        QPdfWriter writer(folder + QStringLiteral("/scan.pdf"));
        writer.setPageSize(QPageSize(QSizeF(612, 792), QPageSize::Point, QString(), QPageSize::ExactMatch));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        for (int number = 1; number <= scanPages; ++number) {
            if (number > 1)
                writer.newPage();
            painter.drawImage(QRectF(0, 0, writer.width(), writer.height()), scannedPage(number));
        }
    });
    const QStringList pdfs = QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
    return pdfs.isEmpty() ? QString() : folder + u'/' + pdfs.first();
}

double childCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void BM_TextRecognition(benchmark::State& state)
{
    const QString scan = scannedPDF();
    qsizetype characters = 0;
    const double cpuBefore = BenchSupport::processCpuSeconds();
    for (auto _ : state) {
        const ImageTools::Recognized text = ImageTools::recognizeText({scan});
        if (!text || !*text || (*text)->isEmpty()) {
            state.SkipWithError("no text was read");
            return;
        }
        characters = (*text)->size();
    }
    state.counters["cpu_s"] = (BenchSupport::processCpuSeconds() - cpuBefore) / double(state.iterations());
    state.counters["characters"] = double(characters);
}
BENCHMARK(BM_TextRecognition)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_Tesseract(benchmark::State& state)
{
    const QString tesseract = QStandardPaths::findExecutable(QStringLiteral("tesseract"));
    if (tesseract.isEmpty()) {
        state.SkipWithError("tesseract is not installed");
        return;
    }
    // The same pages as the program reads, drawn once, outside the measurement.
    QTemporaryDir work;
    QStringList pages;
    PdfFile::renderPages(scannedPDF(), ImageTools::recognitionPageLimit, ImageTools::recognitionPageScale,
                         [&](const QImage& page) {
                             const QString path = work.filePath(QStringLiteral("page-%1.png").arg(pages.size() + 1));
                             page.save(path);
                             pages << path;
                             return true;
                         });
    const QString list = work.filePath(QStringLiteral("pages.txt"));
    {
        QFile file(list);
        if (!file.open(QIODevice::WriteOnly))
            return;
        file.write(pages.join(u'\n').toUtf8() + '\n');
    }
    qint64 bytes = 0;
    const double cpuBefore = childCpuSeconds();
    for (auto _ : state) {
        bytes = BenchSupport::runCapturing({tesseract, list, QStringLiteral("stdout"), QStringLiteral("--dpi"), QStringLiteral("144")});
        if (bytes <= 0) {
            state.SkipWithError("tesseract failed");
            return;
        }
    }
    state.counters["cpu_s"] = (childCpuSeconds() - cpuBefore) / double(state.iterations());
    state.counters["characters"] = double(bytes);
}
BENCHMARK(BM_Tesseract)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
