#include "app/modules/EngineModules.h"
#include "platform/media/AvModule.h"
#include "platform/media/CutoutModule.h"
#include "platform/media/ExifModule.h"
#include "platform/media/HeifModule.h"
#include "platform/media/OcrModule.h"
#include "platform/media/PdfModule.h"
#include "platform/media/QpdfModule.h"
#include "support/Sha256Module.h"
#include "support/concurrency/Async.h"
#include "views/content/media/MediaViewModule.h"
#include "views/content/pdf/PdfViewModule.h"
#include "views/notes/WebModule.h"

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QSurfaceFormat>

QT_BEGIN_NAMESPACE
// Qt's global share context (exported by Qt GUI; Qt WebEngine declares it the same way).
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
Q_GUI_EXPORT QOpenGLContext* qt_gl_global_share_context();
QT_END_NAMESPACE

// The program's side of the engine modules: each function of an engine's
// header is defined here once more, and calls the same function of the
// module, opened on first use. The module is linked with -Bsymbolic-functions,
// so inside it those names mean its own functions. Without a module the
// answer is what the function gives for a file it cannot read.

namespace {

const PdfModule* pdfModule()
{
    return EngineModules::get<PdfModule>("pdf");
}

const AvModule* avModule()
{
    return EngineModules::get<AvModule>("av");
}

const ExifModule* exifModule()
{
    return EngineModules::get<ExifModule>("exif");
}

// Qt WebEngine draws through OpenGL contexts shared with Qt's global share
// context, which Qt makes while it builds the application object when
// Qt::AA_ShareOpenGLContexts is set before it. The program makes no OpenGL
// context before the first note view, so the same context made here, just
// before the engine opens, is shared by every context the engine makes;
// start-up does not pay for the OpenGL driver. Main thread.
void shareOpenGLContexts()
{
    if (qt_gl_global_share_context())
        return;
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // Kept for the life of the process: deleting it after the window system
    // integration is gone would fail.
    auto* context = new QOpenGLContext;
    context->setFormat(QSurfaceFormat::defaultFormat());
    context->create();
    qt_gl_set_global_share_context(context);
}

} // namespace

namespace PdfFile {

std::optional<int> pageCount(QIODevice& device)
{
    const PdfModule* module = pdfModule();
    return module ? module->pageCount(device) : std::nullopt;
}

std::optional<QSizeF> firstPageSize(const QString& path)
{
    const PdfModule* module = pdfModule();
    return module ? module->firstPageSize(path) : std::nullopt;
}

QImage renderFirstPage(const QString& path, QSize size)
{
    const PdfModule* module = pdfModule();
    return module ? module->renderFirstPage(path, size) : QImage();
}

bool renderPages(const QString& path, int limit, double scale, const std::function<bool(QImage)>& visit)
{
    const PdfModule* module = pdfModule();
    return module && module->renderPages(path, limit, scale, visit);
}

} // namespace PdfFile

namespace PdfJoin {

std::optional<Problem> check(const QString& path)
{
    const QpdfModule* module = EngineModules::get<QpdfModule>("qpdf");
    return module ? module->check(path) : std::optional(Problem::unreadable);
}

std::expected<void, Failure> join(const QList<Input>& inputs, const QString& output)
{
    const QpdfModule* module = EngineModules::get<QpdfModule>("qpdf");
    if (!module)
        return std::unexpected(Failure{std::nullopt, Problem::unreadable});
    return module->join(inputs, output);
}

} // namespace PdfJoin

namespace Sha256Engine {

namespace {

// Asked once: `add` runs for every block hashed, on many threads at once.
const Sha256Module* sha256Module()
{
    static const Sha256Module* const module = EngineModules::get<Sha256Module>("sha256");
    return module;
}

} // namespace

// Without the module no computation starts, and `Sha256` uses Qt's hash; the
// other functions are only called with a context the module made.
Context* start()
{
    const Sha256Module* module = sha256Module();
    return module ? module->start() : nullptr;
}

Context* copy(const Context* context)
{
    return sha256Module()->copy(context);
}

void add(Context* context, const char* data, size_t size)
{
    sha256Module()->add(context, data, size);
}

QByteArray finish(Context* context)
{
    return sha256Module()->finish(context);
}

void end(Context* context)
{
    if (context)
        sha256Module()->end(context);
}

} // namespace Sha256Engine

namespace TextRecognizer {

std::expected<QStringList, QString> lines(const QImage& image, int dotsPerInch, const CancelFlag& cancel)
{
    const OcrModule* module = EngineModules::get<OcrModule>("ocr");
    if (!module)
        return std::unexpected(QStringLiteral("The text recognition engine isn’t installed."));
    return module->lines(image, dotsPerInch, cancel);
}

} // namespace TextRecognizer

namespace SubjectCutout {

std::expected<QImage, Failure> cutOut(const QImage& picture)
{
    const CutoutModule* module = EngineModules::get<CutoutModule>("cutout");
    if (!module)
        return std::unexpected(Failure::failed);
    return module->cutOut(picture);
}

} // namespace SubjectCutout

namespace ThumbnailGenerator {

QImage pdf(const QString& path, int pixelSide)
{
    const PdfModule* module = pdfModule();
    return module ? module->thumbnail(path, pixelSide) : QImage();
}

QImage video(const QString& path, int pixelSide, const CancelFlag& cancel)
{
    const AvModule* module = avModule();
    return module ? module->thumbnail(path, pixelSide, cancel) : QImage();
}

} // namespace ThumbnailGenerator

namespace MediaAsset {

Loaded load(const QString& path, const CancelFlag& cancel, std::chrono::milliseconds timeLimit)
{
    const AvModule* module = avModule();
    return module ? module->load(path, cancel, timeLimit) : Loaded{};
}

} // namespace MediaAsset

namespace ImageSource {

std::optional<QVariantMap> properties(const QString& path)
{
    const ExifModule* module = exifModule();
    return module ? module->properties(path) : std::nullopt;
}

std::optional<QString> iccProfileName(const QByteArray& profile)
{
    const ExifModule* module = exifModule();
    return module ? module->iccProfileName(profile) : std::nullopt;
}

bool copyMetadata(const QString& from, const QString& to, bool keepResolution)
{
    const ExifModule* module = exifModule();
    return module && module->copyMetadata(from, to, keepResolution);
}

std::optional<CarriedMetadata> carriedMetadata(const QString& from, bool keepResolution)
{
    const ExifModule* module = exifModule();
    return module ? module->carriedMetadata(from, keepResolution) : std::nullopt;
}

bool removeMetadata(const QString& path, bool everything)
{
    const ExifModule* module = exifModule();
    return module && module->removeMetadata(path, everything);
}

} // namespace ImageSource

namespace HeifFile {

std::optional<QSize> size(const QByteArray& bytes)
{
    const HeifModule* module = EngineModules::get<HeifModule>("heif");
    return module ? module->size(bytes) : std::nullopt;
}

QImage decode(const QByteArray& bytes)
{
    const HeifModule* module = EngineModules::get<HeifModule>("heif");
    return module ? module->decode(bytes) : QImage();
}

QByteArray exif(const QByteArray& bytes)
{
    const HeifModule* module = EngineModules::get<HeifModule>("heif");
    return module ? module->exif(bytes) : QByteArray();
}

QByteArray encode(const QImage& image, Encoding encoding, int quality, const QByteArray& exif, const QByteArray& xmp)
{
    const HeifModule* module = EngineModules::get<HeifModule>("heif");
    return module ? module->encode(image, encoding, quality, exif, xmp) : QByteArray();
}

} // namespace HeifFile

PdfPagesView* PdfPagesView::open(const QByteArray& bytes, QWidget* parent)
{
    const PdfViewModule* module = EngineModules::get<PdfViewModule>("pdfview");
    return module ? module->openPages(bytes, parent) : nullptr;
}

MediaPlayerView* MediaPlayerView::open(const QString& path, QWidget* parent)
{
    const MediaViewModule* module = EngineModules::get<MediaViewModule>("mediaview");
    return module ? module->openPlayer(path, parent) : nullptr;
}

namespace {

enum class WebEngineStart { none, opening, started };

WebEngineStart& webEngineStart()
{
    static WebEngineStart start = WebEngineStart::none;
    return start;
}

} // namespace

void MarkdownDisplay::startEngine()
{
    if (webEngineStart() != WebEngineStart::none)
        return;
    webEngineStart() = WebEngineStart::opening;
    // Opening the module binds the engine's libraries: a worker's job.
    Async::deliver(QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::shared),
                                     [] { return EngineModules::get<WebModule>("web"); }),
                   QCoreApplication::instance(), [](const WebModule* module) {
                       if (webEngineStart() == WebEngineStart::started)
                           return; // a note view came first and started it
                       webEngineStart() = WebEngineStart::started;
                       if (!module)
                           return;
                       shareOpenGLContexts();
                       module->startEngine();
                   });
}

bool MarkdownDisplay::isEngineStarted()
{
    return webEngineStart() == WebEngineStart::started;
}

MarkdownDisplay* MarkdownDisplay::create(OpenFile onOpenFile, QWidget* parent)
{
    webEngineStart() = WebEngineStart::started;
    shareOpenGLContexts();
    const WebModule* module = EngineModules::get<WebModule>("web");
    return module ? module->createMarkdownDisplay(std::move(onOpenFile), parent) : nullptr;
}
