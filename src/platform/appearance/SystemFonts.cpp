#include "platform/appearance/SystemFonts.h"

#include "platform/processes/ThreadPriority.h"
#include "support/concurrency/ThreadPools.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <clocale>
#include <fontconfig/fontconfig.h>

namespace SystemFonts {

namespace {

QFuture<void>& reading()
{
    static QFuture<void> future;
    return future;
}

QThreadPool& pool()
{
    return ThreadPools::pool(ThreadPools::Pool::shared);
}

} // namespace

void startReading()
{
    // fontconfig reads the numbers in its files by the locale's decimal point.
    std::setlocale(LC_ALL, "");
    // It reads for a few milliseconds while the main thread starts the
    // toolkit: on its own processor, not in the main thread's turns.
    reading() = QtConcurrent::run(&pool(), [processor = ThreadPriority::currentProcessor()] {
        ThreadPriority::leaveProcessor(processor);
        (void)FcInit();
    });
}

void startListing()
{
    // The toolkit's font database is shared by all threads (behind its own
    // lock); only the faces each thread opens later are its own.
    reading() = reading().then(&pool(), [] {
        (void)QFontDatabase::families();
        // The interface font's fallback families (fontconfig's sort of every
        // installed font by its likeness to it) are kept by the toolkit for all
        // threads: asked for here, the first window's text finds them.
        (void)QFontInfo(QGuiApplication::font()).family();
    });
}

void waitUntilRead()
{
    reading().waitForFinished();
}

} // namespace SystemFonts
