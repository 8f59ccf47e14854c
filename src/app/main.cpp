#include "app/Quitting.h"
#include "app/TollinApp.h"
#include "platform/appearance/SystemFonts.h"
#include "platform/desktop/InstanceBus.h"
#include "platform/media/HeifImagePlugin.h"
#include "platform/processes/MemoryReuse.h"
#include "platform/processes/ThreadPriority.h"
#include "support/concurrency/ThreadPools.h"

#include <QApplication>

int main(int argc, char** argv)
{
    MemoryReuse::keepFreedMemory(); // before any thread starts
    // The fonts are read beside the display's connection and the first steps.
    SystemFonts::startReading();
    // Qt::AA_ShareOpenGLContexts is not set here: it would make the OpenGL
    // context that the web engine shares at start-up (the driver, about a
    // second and 60 MB under a software renderer). The web engine's module
    // makes it when it opens (src/app/modules).
    // Takes Qt's own options (-platform, -style, …) out of the arguments.
    int status = 0;
    {
        QApplication application(argc, argv);
        InstanceBus::connectAhead();
        SystemFonts::startListing();
        ThreadPriority::lowerBackgroundPools();
        ThreadPools::sizeToolkitPool();
        HeifImagePlugin::registerFormats();
        status = TollinApp::run(argc, argv);
    }
    // The display and the session bus are let go with the application; pool
    // threads a share holds are not waited for.
    Quitting::endProcess(status);
}
