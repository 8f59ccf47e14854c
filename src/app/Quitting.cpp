#include "app/Quitting.h"

#include "services/fileops/FileOperations.h"
#include "services/folders/FolderSizes.h"
#include "services/git/GitProcess.h"
#include "support/concurrency/TaskOwner.h"

#include <QApplication>
#include <QWidget>

#include <cstdio>

#include <unistd.h>

namespace Quitting {

void finish()
{
    // Off the screen first, the display told at once: nothing below may keep
    // a window in sight while it waits.
    for (QWidget* widget : QApplication::topLevelWidgets())
        widget->hide();
    QGuiApplication::sync();
    // Every job is cancelled as its Cancel does, and so is one that a
    // transfer still planning starts meanwhile.
    FileOperations& operations = FileOperations::shared();
    const auto cancelJobs = [&operations] {
        for (const FileOperations::Job& job : operations.jobs())
            job->progress->cancel();
    };
    cancelJobs();
    const QMetaObject::Connection cancelling = QObject::connect(&operations, &FileOperations::jobsChanged, cancelJobs);
    FolderSizes::shared().stop();
    // The program's own reads of repositories stop (one waiting on a pipe
    // would outlive the program); a git the user started (a commit, a pull)
    // ends on its own, so that it leaves no lock behind.
    GitProcess::stopReadingRuns();
    // The windows that closed go now, and with them their panels, whose scans stop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A cancelled job ends once its current call returns; a started write runs to its end.
    TaskOwner::waitForRunningWork();
    QObject::disconnect(cancelling);
}

void endProcess(int status)
{
    std::fflush(nullptr);
    ::_exit(status);
}

} // namespace Quitting
