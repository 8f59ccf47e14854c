#include "app/modules/EngineModules.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLibrary>
#include <QLoggingCategory>
#include <mutex>

namespace {

Q_LOGGING_CATEGORY(engineModules, "tollin.modules")

struct OpenedModules {
    std::mutex mutex;
    QHash<QByteArray, const void*> tables; // nullptr: tried and failed
};

OpenedModules& openedModules()
{
    static OpenedModules opened;
    return opened;
}

QString programFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -2);
}

const void* openModule(const QByteArray& name)
{
    QStringList tried;
    for (const QString& folder : EngineModules::folders()) {
        const QString path = folder + QLatin1Char('/') + QString::fromLatin1(name) + QStringLiteral(".so");
        if (!QFileInfo::exists(path)) {
            tried.append(path);
            continue;
        }
        QLibrary library(path);
        // Every symbol is bound now, so a module that does not fit the program fails here, not later.
        library.setLoadHints(QLibrary::ResolveAllSymbolsHint | QLibrary::PreventUnloadHint);
        using Entry = const void* (*)();
        const auto entry = reinterpret_cast<Entry>(library.resolve(QByteArray("tollin_engine_" + name).constData()));
        if (!entry) {
            qCWarning(engineModules, "cannot open the %s engine: %s", name.constData(), qPrintable(library.errorString()));
            return nullptr;
        }
        return entry();
    }
    qCWarning(engineModules, "cannot open the %s engine: none of %s exists", name.constData(),
              qPrintable(tried.join(QStringLiteral(", "))));
    return nullptr;
}

} // namespace

namespace EngineModules {

QStringList folders()
{
    return folders(programFolder());
}

QStringList folders(const QString& program)
{
    QStringList folders;
    const QString chosen = qEnvironmentVariable("TOLLIN_MODULE_DIR");
    if (!chosen.isEmpty())
        folders.append(chosen);
    folders.append(program + QStringLiteral("/modules"));
    folders.append(QDir::cleanPath(program + QStringLiteral("/../lib/tollin")));
    return folders;
}

const void* table(const char* name)
{
    OpenedModules& opened = openedModules();
    const std::lock_guard lock(opened.mutex);
    const QByteArray key(name);
    const auto found = opened.tables.constFind(key);
    if (found != opened.tables.cend())
        return *found;
    const void* table = openModule(key);
    opened.tables.insert(key, table);
    return table;
}

} // namespace EngineModules
