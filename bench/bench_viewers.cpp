// The file viewers beside the decoders they stand on, in one run:
// - BM_ImagePreviewFitted: a 24-megapixel JPEG shown by the image viewer,
//   from the viewer's making until the picture is fitted and drawn, beside
//   BM_QImageReaderScaled, a scaled decode of the same file alone to its size
//   fitted into the viewer's room;
// - BM_ImageZoomStep: one step of the zoom buttons' magnifications, in and
//   out over the whole range, set and repainted on the main thread (the
//   viewer's zoom animation draws one such frame per tick): wall time, and
//   the longest step in wall and in the main thread's processor time;
// - BM_FontPreview: a collection of 20 faces shown by the font viewer until
//   the window has drawn every face in sight (the viewer lays out and loads
//   only the faces in sight), and then scrolled through to its last face,
//   beside the file read once and the same faces opened from its bytes with
//   their names read by FreeType alone (the reference), the same with
//   FreeType rasterising the glyphs the viewer draws of each face, and the
//   faces opened one by one from the file's path: all in every iteration,
//   their medians and the median ratios as counters.
// The files are made in a temporary folder: the JPEG drawn here, the
// collection from the first 20 faces of the installed font folder with the
// most faces (URW base 35 or DejaVu on Debian). TOLLIN_BENCH_DIR is not used.
#include "BenchSupport.h"

#include "records/FileItem.h"
#include "views/content/viewers/FaceSheet.h"
#include "views/content/viewers/FontPreview.h"
#include "views/content/viewers/ImagePreview.h"
#include "views/content/viewers/ImageScrollView.h"
#include "views/content/viewers/ImageZoom.h"

#include <QApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QMap>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SFNT_NAMES_H

#include <algorithm>
#include <cstdio>
#include <functional>
#include <ctime>
#include <memory>

namespace {

constexpr int photoWidth = 6000;
constexpr int photoHeight = 4000; // 24 megapixels
constexpr int collectionFaces = 20;

QString viewerFolder()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/tollin-bench-XXXXXX"));
    return dir.path();
}

// A photo-like picture: soft gradients, shapes and fine texture, so the
// JPEG holds as much detail as a camera's would.
QString photoFile()
{
    static const QString path = [] {
        const QString file = viewerFolder() + QStringLiteral("/photo.jpg");
        std::fprintf(stderr, "drawing a %d × %d photo …\n", photoWidth, photoHeight);
        QImage image(photoWidth, photoHeight, QImage::Format_RGB32);
        for (int y = 0; y < photoHeight; ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < photoWidth; ++x) {
                const int noise = int((unsigned(x) * 2654435761u ^ unsigned(y) * 2246822519u) >> 27);
                line[x] = qRgb((x * 255 / photoWidth + noise) & 0xff, (y * 255 / photoHeight + noise) & 0xff,
                               ((x + y) / 40 + noise * 3) & 0xff);
            }
        }
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        for (int i = 0; i < 200; ++i) {
            painter.setBrush(QColor::fromHsv((i * 37) % 360, 160, 220, 140));
            painter.setPen(Qt::NoPen);
            painter.drawEllipse(QPointF((i * 7919) % photoWidth, (i * 104729) % photoHeight), 80 + i % 300, 60 + i % 200);
        }
        painter.end();
        image.save(file, "JPEG", 90);
        return file;
    }();
    return path;
}

// Waits in the event loop until `done` holds (at most half a minute),
// sleeping between events rather than spinning, so the waiting thread takes
// no processor time from the work it waits for.
template <typename Done>
bool settle(Done done)
{
    QElapsedTimer clock;
    clock.start();
    QTimer wake;
    wake.start(5);
    while (!done()) {
        if (clock.elapsed() > 30'000)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
    }
    return true;
}

// The viewers' place: the size of a preview panel of a large window.
QWidget& viewerHost()
{
    // Kept to the end of the process: widgets may not outlive the application object.
    static QWidget* host = [] {
        auto* widget = new QWidget;
        widget->resize(1000, 700);
        widget->show();
        return widget;
    }();
    return *host;
}

std::unique_ptr<ImagePreview> showPhoto()
{
    auto preview = std::make_unique<ImagePreview>(FileItem(photoFile()), &viewerHost());
    preview->setGeometry(viewerHost().rect());
    preview->show();
    return preview;
}

void BM_ImagePreviewFitted(benchmark::State& state)
{
    const QString path = photoFile();
    for (auto _ : state) {
        std::unique_ptr<ImagePreview> preview = showPhoto();
        if (!settle([&] { return preview->zoom().isLoaded(); })) {
            state.SkipWithError("the photo was not shown");
            return;
        }
        (void)preview->scrollView()->viewport()->grab();
        state.PauseTiming();
        preview.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

void BM_QImageReaderScaled(benchmark::State& state)
{
    const QString path = photoFile();
    // The viewer's room in device pixels when it starts its first decode.
    const QSize room = [] {
        const std::unique_ptr<ImagePreview> preview = showPhoto();
        const ImageScrollView* view = preview->scrollView();
        return view->maximumViewportSize() * view->devicePixelRatioF();
    }();
    for (auto _ : state) {
        QImageReader reader(path);
        reader.setAutoTransform(true);
        const QSize stored = reader.size();
        reader.setScaledSize(stored.scaled(room, Qt::KeepAspectRatio)
                                 .scaled(ImageScrollView::firstStageMaxPixels, ImageScrollView::firstStageMaxPixels,
                                         Qt::KeepAspectRatio));
        const QImage image = reader.read();
        benchmark::DoNotOptimize(image.constBits());
    }
}

double threadSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

void BM_ImageZoomStep(benchmark::State& state)
{
    std::unique_ptr<ImagePreview> preview = showPhoto();
    ImageScrollView* view = preview->scrollView();
    view->setZoomDuration(0);
    if (!settle([&] { return preview->zoom().isLoaded(); })) {
        state.SkipWithError("the photo was not shown");
        return;
    }
    // The full-size decode that zooming past the first decode asks for is in before the steps are timed.
    view->zoom(1.0);
    if (!settle([&] { return view->decodedWidth() >= photoWidth; })) {
        state.SkipWithError("the full-size decode did not come");
        return;
    }
    bool inwards = true;
    double longest = 0;
    double longestCpu = 0;
    for (auto _ : state) {
        std::optional<double> next = inwards ? ImageZoom::stepIn(view->magnification())
                                             : ImageZoom::stepOut(view->magnification());
        if (!next) {
            inwards = !inwards;
            next = inwards ? ImageZoom::stepIn(view->magnification()) : ImageZoom::stepOut(view->magnification());
        }
        const double startedCpu = threadSeconds();
        QElapsedTimer clock;
        clock.start();
        view->zoom(*next);
        view->viewport()->repaint();
        const double seconds = double(clock.nsecsElapsed()) * 1e-9;
        longest = std::max(longest, seconds);
        longestCpu = std::max(longestCpu, threadSeconds() - startedCpu);
        state.SetIterationTime(seconds);
        state.PauseTiming();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["longest_ms"] = longest * 1000;
    state.counters["longest_cpu_ms"] = longestCpu * 1000;
}

// The family with the most face files among the installed fonts: the font
// folder holding the most of them.
QStringList familyFaceFiles()
{
    QMap<QString, QStringList> byFolder;
    QDirIterator files(QStringLiteral("/usr/share/fonts"), {QStringLiteral("*.ttf"), QStringLiteral("*.otf")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QFileInfo file(files.next());
        byFolder[file.absolutePath()].append(file.absoluteFilePath());
    }
    QStringList best;
    for (const QStringList& faces : std::as_const(byFolder))
        if (faces.size() > best.size())
            best = faces;
    best.sort();
    return best.mid(0, collectionFaces);
}

void putBigEndian32(QByteArray& bytes, qsizetype at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char((value >> (24 - 8 * i)) & 0xff);
}

quint32 bigEndian32(const QByteArray& bytes, qsizetype at)
{
    quint32 value = 0;
    for (int i = 0; i < 4; ++i)
        value = (value << 8) | quint8(bytes[at + i]);
    return value;
}

// The faces in one font collection: each font's file follows the header
// whole, its table records moved by where it now starts.
QString collectionFile()
{
    static const QString path = [] {
        const QStringList faces = familyFaceFiles();
        if (faces.size() < collectionFaces)
            return QString();
        const QString file = viewerFolder() + QStringLiteral("/family.ttc");
        QByteArray collection("ttcf\x00\x01\x00\x00", 8);
        collection.append(4, '\0');
        putBigEndian32(collection, 8, quint32(faces.size()));
        collection.append(4 * faces.size(), '\0');
        for (qsizetype i = 0; i < faces.size(); ++i) {
            QFile face(faces[i]);
            if (!face.open(QIODevice::ReadOnly))
                return QString();
            QByteArray font = face.readAll();
            while (collection.size() % 4 != 0)
                collection.append('\0');
            const quint32 start = quint32(collection.size());
            putBigEndian32(collection, 12 + 4 * i, start);
            const int tables = (quint8(font[4]) << 8) | quint8(font[5]);
            for (int t = 0; t < tables; ++t) {
                const qsizetype record = 12 + 16 * t + 8;
                putBigEndian32(font, record, bigEndian32(font, record) + start);
            }
            collection += font;
        }
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(collection) != collection.size())
            return QString();
        std::fprintf(stderr, "a collection of %d faces from %s\n", int(faces.size()),
                     qPrintable(QFileInfo(faces.first()).absolutePath()));
        return file;
    }();
    return path;
}

// Rasterises `text` in `face` at `pixels`.
void drawWithFreeType(FT_Face face, const QString& text, int pixels)
{
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixels));
    for (const char32_t code : text.toUcs4())
        FT_Load_Char(face, code, FT_LOAD_RENDER);
}

// The font file read whole, once, as the viewer reads it.
QByteArray readFontFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes(file.size(), Qt::Uninitialized);
    bytes.resize(std::max<qint64>(file.read(bytes.data(), bytes.size()), 0));
    return bytes;
}

// Reads every name of `face`.
void readNames(FT_Face face)
{
    FT_SfntName name {};
    const FT_UInt names = FT_Get_Sfnt_Name_Count(face);
    for (FT_UInt n = 0; n < names; ++n)
        FT_Get_Sfnt_Name(face, n, &name);
    benchmark::DoNotOptimize(name.string);
}

// The font file read once and the faces of the collection opened from its
// bytes with their names read by FreeType alone; with `draw`, also the
// glyphs the viewer draws of them rasterised.
void openFacesWithFreeType(const QString& path, bool draw)
{
    const QByteArray file = readFontFile(path);
    const QString sample = FontPreview::defaultSample();
    FT_Library library = nullptr;
    FT_Init_FreeType(&library);
    for (int index = 0; index < collectionFaces; ++index) {
        FT_Face face = nullptr;
        if (FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(file.constData()), FT_Long(file.size()), index,
                               &face)
            != 0)
            continue;
        readNames(face);
        if (draw) {
            // The first face at every sample size with its character lines, every face in its compact row.
            if (index == 0) {
                for (const int size : FontPreview::sampleSizes)
                    drawWithFreeType(face, sample, size);
                drawWithFreeType(face, QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"),
                                 22);
            }
            drawWithFreeType(face, sample, 22);
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
}

// The faces opened by FreeType from the file's path, face by face: FreeType
// maps the file and unmaps it again for every face.
void openFacesFromPath(const QByteArray& file)
{
    FT_Library library = nullptr;
    FT_Init_FreeType(&library);
    for (int index = 0; index < collectionFaces; ++index) {
        FT_Face face = nullptr;
        if (FT_New_Face(library, file.constData(), index, &face) != 0)
            continue;
        readNames(face);
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
}

// Counts the paints of a watched widget and notes when the first ended:
// the watch hands the paint event to the widget itself, inside the window's
// update, and looks at the clock once the widget has drawn.
class PaintWatch final : public QObject {
public:
    explicit PaintWatch(const QElapsedTimer& clock)
        : m_clock(clock)
    {
    }
    int paints = 0;
    double firstEnded = 0;   // seconds on the clock
    std::function<void()> onFirst;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || m_inside)
            return false;
        m_inside = true;
        QCoreApplication::sendEvent(watched, event);
        m_inside = false;
        if (paints++ == 0) {
            firstEnded = double(m_clock.nsecsElapsed()) * 1e-9;
            if (onFirst)
                onFirst();
        }
        return true;
    }

private:
    const QElapsedTimer& m_clock;
    bool m_inside = false;
};

struct Spent {
    double wall = 0;
    double cpu = 0;
};

template <typename Work>
Spent spent(Work work)
{
    const double cpu = BenchSupport::processCpuSeconds();
    QElapsedTimer clock;
    clock.start();
    work();
    return {double(clock.nsecsElapsed()) * 1e-9, BenchSupport::processCpuSeconds() - cpu};
}

// One showing of the font viewer, each time from its making (wall seconds;
// processor seconds of the whole process).
struct Showing {
    bool ok = false;
    double read = 0;     // the faces read and handed to the window
    Spent screen;        // the face sheet's first paint ended: every face in sight drawn in its own font
    Spent family;        // every face drawn, scrolled through page by page
};

// Shows the font viewer until the window's own update has painted the face
// sheet, every face in sight drawn (the header, the first face in full and
// the compact rows below it that fit); with
// `wholeFamily`, then scrolls down a page at a time, each page drawn whole,
// to the last face.
Showing showFontPreview(const QString& path, bool wholeFamily = false)
{
    Showing showing;
    const double cpu = BenchSupport::processCpuSeconds();
    QElapsedTimer clock;
    clock.start();
    auto seconds = [&] { return double(clock.nsecsElapsed()) * 1e-9; };
    auto preview = std::make_unique<FontPreview>(path, &viewerHost());
    PaintWatch watch(clock);
    bool unread = false;
    QObject::connect(preview.get(), &FontPreview::facesShown, preview.get(), [&] {
        showing.read = seconds();
        if (FaceSheet* sheet = preview->sheet())
            sheet->installEventFilter(&watch);
        else
            unread = true;
    });
    preview->setGeometry(viewerHost().rect());
    preview->show();
    double screenCpu = 0;
    watch.onFirst = [&] { screenCpu = BenchSupport::processCpuSeconds() - cpu; };
    if (!settle([&] { return unread || watch.paints > 0; }) || unread)
        return showing;
    showing.screen = {watch.firstEnded, screenCpu};
    if (wholeFamily) {
        auto* scroll = qobject_cast<QScrollArea*>(preview->shownView());
        if (!scroll)
            return showing;
        QScrollBar* bar = scroll->verticalScrollBar();
        while (bar->value() < bar->maximum()) {
            watch.paints = 0;
            bar->setValue(bar->value() + bar->pageStep());
            if (!settle([&] { return watch.paints > 0; }))
                return showing;
        }
        showing.family = {seconds(), BenchSupport::processCpuSeconds() - cpu};
    }
    showing.ok = true;
    return showing;
}

double median(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const qsizetype middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The font viewer showing a collection of 20 faces beside FreeType loading
// the same faces alone (the reference: the file read once, each face opened
// from its bytes with its names read), loading and drawing them, and
// opening them face by face from the file's path; each iteration measures
// the four in turn, in a changing order, from the same file with the same
// warm file cache. The time column is the viewer's wall time until its
// first screen is drawn; the counters are medians over the iterations, in
// milliseconds, of wall and the whole process's processor time:
// viewer_read: until its faces were read; viewer: until its face sheet's
// first paint ended (every face in sight drawn); viewer_family: every face
// drawn, scrolled through page by page; and the medians of the
// per-iteration ratios of the viewer's first screen to the references.
void BM_FontPreview(benchmark::State& state)
{
    const QString path = collectionFile();
    if (path.isEmpty()) {
        state.SkipWithError("no installed family has 20 faces");
        return;
    }
    const QByteArray file = QFile::encodeName(path);
    // One showing of each, untimed, so that all start from the same warm caches.
    if (!showFontPreview(path, true).ok) {
        state.SkipWithError("the faces were not shown");
        return;
    }
    openFacesWithFreeType(path, true);
    openFacesFromPath(file);
    QCoreApplication::processEvents();

    QMap<QString, QList<double>> figures;
    int turn = 0;
    for (auto _ : state) {
        Showing shown;
        Spent opened, rasterised, fromPath;
        // A different one of the four goes first each time.
        for (int step = 0; step < 4; ++step) {
            switch ((turn + step) % 4) {
            case 0:
                shown = showFontPreview(path, true);
                break;
            case 1:
                opened = spent([&] { openFacesWithFreeType(path, false); });
                break;
            case 2:
                rasterised = spent([&] { openFacesWithFreeType(path, true); });
                break;
            default:
                fromPath = spent([&] { openFacesFromPath(file); });
                break;
            }
            // The viewer of this turn goes away between the measures.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
        ++turn;
        if (!shown.ok) {
            state.SkipWithError("the faces were not shown");
            return;
        }
        state.SetIterationTime(shown.screen.wall);
        const auto add = [&](const QString& name, double value) { figures[name].append(value); };
        add(QStringLiteral("viewer_read_ms"), shown.read * 1000);
        add(QStringLiteral("viewer_ms"), shown.screen.wall * 1000);
        add(QStringLiteral("viewer_cpu_ms"), shown.screen.cpu * 1000);
        add(QStringLiteral("viewer_family_ms"), shown.family.wall * 1000);
        add(QStringLiteral("viewer_family_cpu_ms"), shown.family.cpu * 1000);
        add(QStringLiteral("freetype_ms"), opened.wall * 1000);
        add(QStringLiteral("freetype_cpu_ms"), opened.cpu * 1000);
        add(QStringLiteral("ft_drawn_ms"), rasterised.wall * 1000);
        add(QStringLiteral("ft_drawn_cpu_ms"), rasterised.cpu * 1000);
        add(QStringLiteral("ft_path_ms"), fromPath.wall * 1000);
        add(QStringLiteral("ft_path_cpu_ms"), fromPath.cpu * 1000);
        add(QStringLiteral("ratio"), shown.screen.wall / std::max(opened.wall, 1e-9));
        add(QStringLiteral("cpu_ratio"), shown.screen.cpu / std::max(opened.cpu, 1e-9));
        add(QStringLiteral("drawn_ratio"), shown.screen.wall / std::max(rasterised.wall, 1e-9));
        add(QStringLiteral("drawn_cpu_ratio"), shown.screen.cpu / std::max(rasterised.cpu, 1e-9));
    }
    state.counters["faces"] = double(collectionFaces);
    for (auto figure = figures.cbegin(); figure != figures.cend(); ++figure)
        state.counters[figure.key().toStdString()] = median(figure.value());
}

} // namespace

BENCHMARK(BM_ImagePreviewFitted)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->MinTime(3.0);
BENCHMARK(BM_QImageReaderScaled)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->MinTime(3.0);
BENCHMARK(BM_ImageZoomStep)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);
BENCHMARK(BM_FontPreview)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(60);
