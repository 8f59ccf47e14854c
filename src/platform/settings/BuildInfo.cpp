#include "platform/settings/BuildInfo.h"

#include <QCoreApplication>
#include <QFileInfo>

// TOLLIN_VERSION, TOLLIN_BUILD_NUMBER, TOLLIN_OFFICIAL and TOLLIN_SOURCE_RESOURCES
// come from CMake for this file alone.
#ifndef TOLLIN_VERSION
#define TOLLIN_VERSION ""
#endif
#ifndef TOLLIN_BUILD_NUMBER
#define TOLLIN_BUILD_NUMBER ""
#endif
#ifndef TOLLIN_OFFICIAL
#define TOLLIN_OFFICIAL 0
#endif
#ifndef TOLLIN_SOURCE_RESOURCES
#define TOLLIN_SOURCE_RESOURCES ""
#endif

namespace BuildInfo {
namespace {

std::optional<QString> nonEmpty(const char* text)
{
    const QString value = QString::fromUtf8(text);
    return value.isEmpty() ? std::nullopt : std::optional(value);
}

} // namespace

std::optional<QString> shortVersion()
{
    return nonEmpty(TOLLIN_VERSION);
}

std::optional<QString> buildNumber()
{
    return nonEmpty(TOLLIN_BUILD_NUMBER);
}

bool isOfficialBuild()
{
    return TOLLIN_OFFICIAL != 0;
}

std::optional<QString> resourceFolder(const QString& name)
{
    QStringList candidates;
    if (QCoreApplication::instance())
        candidates.append(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/tollin/") + name);
    if (const std::optional<QString> source = nonEmpty(TOLLIN_SOURCE_RESOURCES))
        candidates.append(*source + u'/' + name);
    for (const QString& candidate : candidates) {
        const QFileInfo info(candidate);
        if (info.isDir())
            return info.canonicalFilePath();
    }
    return std::nullopt;
}

} // namespace BuildInfo
