#include "platform/desktop/FileLauncher.h"

#include "support/Paths.h"

#include <QProcess>
#include <QStandardPaths>

namespace {

FileLauncher*& installed()
{
    static FileLauncher* launcher = nullptr;
    return launcher;
}

// xdg-open's exit statuses.
constexpr int xdgOpenFileMissing = 2;
constexpr int xdgOpenToolMissing = 3; // also: no application for the type
constexpr int xdgOpenActionFailed = 4;

} // namespace

FileLauncher& FileLauncher::shared()
{
    static XdgOpenLauncher* desktop = new XdgOpenLauncher;
    return installed() ? *installed() : *desktop;
}

void FileLauncher::setShared(FileLauncher* launcher)
{
    installed() = launcher;
}

XdgOpenLauncher::XdgOpenLauncher(QString program)
    : m_program(std::move(program))
{
}

QString XdgOpenLauncher::messageForExitCode(int code, const QString& path)
{
    const QString name = Paths::fileName(path);
    switch (code) {
    case xdgOpenFileMissing:
        return QStringLiteral("“%1” couldn’t be opened because it doesn’t exist.").arg(name);
    case xdgOpenToolMissing:
    case xdgOpenActionFailed:
        return QStringLiteral("“%1” couldn’t be opened because no application is set to open it.").arg(name);
    default:
        return QStringLiteral("“%1” couldn’t be opened (xdg-open ended with status %2).").arg(name).arg(code);
    }
}

void XdgOpenLauncher::open(const QString& path)
{
    const QString program = m_program.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("xdg-open")) : m_program;
    if (program.isEmpty()) {
        emit openFailed(path, QStringLiteral("“%1” couldn’t be opened because xdg-open isn’t installed.").arg(Paths::fileName(path)));
        return;
    }
    // A percent-encoded file URL of the path's bytes: QProcess would re-encode
    // a path argument lossily.
    const QString url = QStringLiteral("file://") + QString::fromLatin1(Paths::encoded(path).toPercentEncoding("/"));
    auto* process = new QProcess(this);
    process->setProgram(program);
    process->setArguments({url});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    connect(process, &QProcess::errorOccurred, this, [this, process, path](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        emit openFailed(path, QStringLiteral("“%1” couldn’t be opened because xdg-open couldn’t be started.").arg(Paths::fileName(path)));
        process->deleteLater();
    });
    connect(process, &QProcess::finished, this, [this, process, path](int code, QProcess::ExitStatus status) {
        if (status != QProcess::NormalExit || code != 0)
            emit openFailed(path, messageForExitCode(status == QProcess::NormalExit ? code : -1, path));
        process->deleteLater();
    });
    process->start();
}
