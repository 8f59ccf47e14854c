#include "platform/desktop/LaunchArguments.h"

#include "platform/files/FileURI.h"
#include "support/Paths.h"

#include <QRegularExpression>

namespace {

LaunchArguments& currentLaunchArguments()
{
    static LaunchArguments arguments;
    return arguments;
}

QString absoluteLaunchPath(const QString& path, const QString& workingFolder)
{
    return Paths::normalized(path.startsWith(u'/') ? path : Paths::appending(workingFolder, path));
}

// A tilde stays for the window to expand; any other relative path is taken
// from the folder the program was started in.
QString openPath(const QString& path, const QString& workingFolder)
{
    return path.startsWith(u'~') || path.isEmpty() ? path : absoluteLaunchPath(path, workingFolder);
}

} // namespace

LaunchArguments LaunchArguments::parse(const QList<QByteArray>& arguments, const QString& workingFolder)
{
    static const QRegularExpression schemePrefix(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    LaunchArguments result;
    bool onlyPaths = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString argument = Paths::decoded(arguments[i]);
        if (!onlyPaths && argument == QLatin1String("--")) {
            onlyPaths = true;
            continue;
        }
        if (!onlyPaths && argument.startsWith(u'-') && argument.size() > 1) {
            if (argument == QLatin1String("-open") || argument == QLatin1String("--open")) {
                if (i + 1 < arguments.size())
                    result.open = openPath(Paths::decoded(arguments[++i]), workingFolder);
            } else if (argument.startsWith(QLatin1String("--open="))) {
                result.open = openPath(argument.mid(7), workingFolder);
            }
            continue;
        }
        const QString path = absoluteLaunchPath(argument, workingFolder);
        if (!onlyPaths && schemePrefix.match(argument).hasMatch())
            result.requests.append({.request = argument, .item = path});
        else
            result.requests.append({.request = FileURI::fromPath(path), .item = {}});
    }
    return result;
}

const LaunchArguments& LaunchArguments::current()
{
    return currentLaunchArguments();
}

void LaunchArguments::setCurrent(const LaunchArguments& arguments)
{
    currentLaunchArguments() = arguments;
}

LaunchArguments::Stored& LaunchArguments::stored()
{
    static Stored* const declared = new Stored{
        .open{QStringLiteral("open"), std::nullopt, SettingCodecs::optional(SettingCodecs::plain<QString>())},
    }; // kept for the life of the process
    return *declared;
}

QList<SettingBase*> LaunchArguments::settings()
{
    return {&stored().open};
}
