#include "platform/appearance/SystemFonts.h"

#include "support/concurrency/ThreadPools.h"

#include <QFontDatabase>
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
    reading() = QtConcurrent::run(&pool(), [] { (void)FcInit(); });
}

void startListing()
{
    // The toolkit's font database is shared by all threads (behind its own
    // lock); only the faces each thread opens later are its own.
    reading() = reading().then(&pool(), [] { (void)QFontDatabase::families(); });
}

void waitUntilRead()
{
    reading().waitForFinished();
}

} // namespace SystemFonts
