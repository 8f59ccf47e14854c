#include "services/tools/BuildJunk.h"

#include "platform/settings/AppPaths.h"
#include "services/tools/ListedFolder.h"
#include "support/Paths.h"

#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace BuildJunk {
namespace {

// A rule with its names in the file system's encoding, for the walk.
struct EncodedRule {
    std::string name;
    std::vector<std::string> markers;
    bool hasMarkers = false;
    const Rule* rule = nullptr;
};

const std::vector<EncodedRule>& encodedRules()
{
    static const std::vector<EncodedRule> encoded = [] {
        std::vector<EncodedRule> result;
        for (const Rule& rule : rules()) {
            EncodedRule entry{Paths::encoded(rule.name).toStdString(), {}, rule.markers.has_value(), &rule};
            if (rule.markers)
                for (const QString& marker : *rule.markers)
                    entry.markers.push_back(Paths::encoded(marker).toStdString());
            result.push_back(std::move(entry));
        }
        return result;
    }();
    return encoded;
}

const EncodedRule* ruleNamed(const std::string& name)
{
    for (const EncodedRule& rule : encodedRules())
        if (rule.name == name)
            return &rule;
    return nullptr;
}

// Whether one of the rule's markers exists in the folder open at `parentFd`.
bool markersBeside(const EncodedRule& rule, int parentFd)
{
    if (!rule.hasMarkers)
        return true;
    struct stat status;
    for (const std::string& marker : rule.markers)
        if (::fstatat(parentFd, marker.c_str(), &status, 0) == 0)
            return true;
    return false;
}

QByteArray joinedJunkPath(const QByteArray& folder, const std::string& name)
{
    QByteArray path = folder;
    if (!path.endsWith('/'))
        path += '/';
    path.append(name.data(), qsizetype(name.size()));
    return path;
}

} // namespace

const QList<Rule>& rules()
{
    static const QList<Rule> table = [] {
        const QStringList packageJson{QStringLiteral("package.json")};
        const QStringList gradleBuild{QStringLiteral("build.gradle"), QStringLiteral("build.gradle.kts")};
        const QStringList gradleAny{QStringLiteral("build.gradle"), QStringLiteral("build.gradle.kts"),
                                    QStringLiteral("settings.gradle"), QStringLiteral("settings.gradle.kts")};
        return QList<Rule>{
            {QStringLiteral("node_modules"), QStringLiteral("npm"), std::nullopt},
            {QStringLiteral(".next"), QStringLiteral("Next.js"), packageJson},
            {QStringLiteral(".nuxt"), QStringLiteral("Nuxt"), packageJson},
            {QStringLiteral(".svelte-kit"), QStringLiteral("SvelteKit"), packageJson},
            {QStringLiteral(".turbo"), QStringLiteral("Turborepo"), packageJson},
            {QStringLiteral(".parcel-cache"), QStringLiteral("Parcel"), packageJson},
            {QStringLiteral("dist"), QStringLiteral("JavaScript build"), packageJson},
            {QStringLiteral("coverage"), QStringLiteral("Test coverage"), packageJson},
            {QStringLiteral(".build"), QStringLiteral("Swift Package"), QStringList{QStringLiteral("Package.swift")}},
            {QStringLiteral("DerivedData"), QStringLiteral("Xcode"), std::nullopt},
            {QStringLiteral("Pods"), QStringLiteral("CocoaPods"), QStringList{QStringLiteral("Podfile")}},
            {QStringLiteral("target"), QStringLiteral("Rust"), QStringList{QStringLiteral("Cargo.toml")}},
            {QStringLiteral("build"), QStringLiteral("Gradle"), gradleBuild},
            {QStringLiteral(".gradle"), QStringLiteral("Gradle"), gradleAny},
            {QStringLiteral("__pycache__"), QStringLiteral("Python"), std::nullopt},
            {QStringLiteral(".venv"), QStringLiteral("Python"), std::nullopt},
            {QStringLiteral(".pytest_cache"), QStringLiteral("Python"), std::nullopt},
            {QStringLiteral(".mypy_cache"), QStringLiteral("Python"), std::nullopt},
        };
    }();
    return table;
}

bool matches(const std::optional<QStringList>& markers, const QString& folder)
{
    if (!markers)
        return true;
    const QString parent = Paths::parent(Paths::normalized(folder));
    struct stat status;
    for (const QString& marker : *markers)
        if (::stat(Paths::encoded(Paths::appending(parent, marker)).constData(), &status) == 0)
            return true;
    return false;
}

QList<Found> find(const QString& folder, int depth)
{
    QList<Found> found;
    FolderEntries::Buffer buffer;
    // The open folders from the start down, with their paths; the entries of
    // the folder at index i are at level i + 1.
    std::vector<std::unique_ptr<ListedFolder>> stack;
    std::vector<QByteArray> paths;
    paths.push_back(Paths::encoded(Paths::normalized(folder)));
    stack.push_back(std::make_unique<ListedFolder>(paths.back(), buffer));
    if (!stack.back()->isOpen())
        return found;

    while (!stack.empty()) {
        ListedFolder& listed = *stack.back();
        if (listed.next == listed.entries.size()) {
            stack.pop_back();
            paths.pop_back();
            continue;
        }
        const ListedFolder::Entry& entry = listed.entries[listed.next++];
        if (entry.type != DT_DIR)
            continue; // files, and symbolic links to folders
        const int level = int(stack.size());

        QByteArray path = joinedJunkPath(paths.back(), entry.name);
        if (const EncodedRule* rule = ruleNamed(entry.name); rule && markersBeside(*rule, listed.fd())) {
            found.append(Found{Paths::decoded(path.constData(), path.size()), rule->rule->kind});
            continue;
        }
        if (entry.name == ".git" || entry.name == "Library" || level >= depth)
            continue;
        auto child = std::make_unique<ListedFolder>(path, buffer, O_NOFOLLOW);
        if (!child->isOpen())
            continue;
        stack.push_back(std::move(child));
        paths.push_back(std::move(path));
    }
    return found;
}

QString xcodeDerivedData()
{
    return Paths::appending(AppPaths::home(), QStringLiteral("Library/Developer/Xcode/DerivedData"));
}

} // namespace BuildJunk
