// The shared main of the benchmark programs: an application object, and the
// program's own files kept in a temporary folder, away from the user's home.
#include "app/registry/AppRegistry.h"
#include "platform/media/HeifImagePlugin.h"
#include "platform/processes/MemoryReuse.h"
#include "platform/processes/ThreadPriority.h"

#include <QCoreApplication>
#ifdef TOLLIN_BENCH_GUI
#include "app/registry/AppLayouts.h"

#include <QApplication>
#endif
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    MemoryReuse::keepFreedMemory(); // as the program does
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/tollin-bench-home-XXXXXX"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + QStringLiteral("/data")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/config")));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home.path() + QStringLiteral("/cache")));
#ifdef TOLLIN_BENCH_GUI
    // Views are drawn on the offscreen platform unless a display is chosen.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
#else
    QCoreApplication application(argc, argv);
#endif
    ThreadPriority::lowerBackgroundPools();
    HeifImagePlugin::registerFormats();
    AppRegistry::registerAll();
#ifdef TOLLIN_BENCH_GUI
    // The pane layouts that live outside the file list (the table, the drives page).
    AppLayouts::registerAll();
#endif
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
