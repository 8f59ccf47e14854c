#pragma once

#include <QString>
#include <QStringList>

// The engines the program opens on first use. Each is a shared library of
// its own ("<name>.so": "web", "pdf", "pdfview", "mediaview", "av", "exif",
// "heif", "ocr", "cutout", "qpdf", "sha256") with one entry point,
// "tollin_engine_<name>", that gives the engine's table of functions
// (`WebModule`, `PdfModule`, `PdfViewModule`, `MediaViewModule`, `AvModule`,
// `ExifModule`, `HeifModule`, `OcrModule`, `CutoutModule`, `QpdfModule`,
// `Sha256Module`). The program links none
// of them: the forwarders of this folder stand for the engines' functions and
// open the module the first time one is called. Tests and benchmarks link
// the engines themselves, and not this folder.
namespace EngineModules {

// Where modules are looked for, in order: $TOLLIN_MODULE_DIR, the build
// folder's "modules" beside the program, an install's "../lib/tollin"
// (for the program in `programFolder`; the running program's by default).
QStringList folders(const QString& programFolder);
QStringList folders();

// The engine's table; nullptr when its module cannot be opened (the reason
// is logged once). Any thread: the first caller opens it, others wait.
const void* table(const char* name);

template <typename Table>
const Table* get(const char* name)
{
    return static_cast<const Table*>(table(name));
}

} // namespace EngineModules
