#include "services/tools/BuildJunk.h"

#include "platform/AppPaths.h"
#include "services/tools/ToolFolderEntries.h"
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

struct JunkFrame {
    int fd = -1;
    QByteArray path;
    int level = 0; // of the folder's entries: 1 for the starting folder's own
    std::vector<ToolFolderEntries::Entry> entries;
    size_t next = 0;
};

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
    const QString start = Paths::normalized(folder);
    const int rootFd = ::open(Paths::encoded(start).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (rootFd < 0)
        return found;

    ToolFolderEntries reader;
    std::vector<JunkFrame> stack;
    stack.push_back({rootFd, Paths::encoded(start), 1, {}, 0});
    reader.read(rootFd, stack.back().entries);

    while (!stack.empty()) {
        JunkFrame& frame = stack.back();
        if (frame.next == frame.entries.size()) {
            ::close(frame.fd);
            stack.pop_back();
            continue;
        }
        const ToolFolderEntries::Entry& entry = frame.entries[frame.next++];
        if (entry.type != DT_DIR)
            continue; // files, and symbolic links to folders

        if (const EncodedRule* rule = ruleNamed(entry.name); rule && markersBeside(*rule, frame.fd)) {
            const QByteArray path = joinedJunkPath(frame.path, entry.name);
            found.append(Found{Paths::decoded(path.constData(), path.size()), rule->rule->kind});
            continue;
        }
        if (entry.name == ".git" || entry.name == "Library" || frame.level >= depth)
            continue;
        const int fd = ::openat(frame.fd, entry.name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        JunkFrame child{fd, joinedJunkPath(frame.path, entry.name), frame.level + 1, {}, 0};
        reader.read(fd, child.entries);
        stack.push_back(std::move(child));
    }
    return found;
}

QString xcodeDerivedData()
{
    return Paths::appending(AppPaths::home(), QStringLiteral("Library/Developer/Xcode/DerivedData"));
}

} // namespace BuildJunk
