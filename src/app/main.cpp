#include "app/TollinApp.h"
#include "platform/ThreadPriority.h"

#include <QApplication>

int main(int argc, char** argv)
{
    // Takes Qt's own options (-platform, -style, …) out of the arguments.
    QApplication application(argc, argv);
    ThreadPriority::lowerBackgroundPools();
    return TollinApp::run(argc, argv);
}
