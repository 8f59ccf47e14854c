#include "services/compare/FolderDiff.h"

#include "support/Dates.h"
#include "support/Paths.h"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>

namespace FolderDiff {

namespace {

// Whether nothing stands at `path`. An item that cannot be checked counts as there.
bool isFreeForCopy(const QString& path)
{
    struct stat status;
    if (::lstat(Paths::encoded(path).constData(), &status) == 0)
        return false;
    return errno == ENOENT || errno == ENOTDIR;
}

// A folder on one side against a file on the other.
bool isTypeChange(const Entry& entry)
{
    return entry.status == Status::changed && !entry.isFolder && !entry.leftSize && !entry.rightSize;
}

struct PlanBuilder {
    SyncPlan plan;

    // Copies a one-sided item, unless its destination turns out to exist.
    void copyMissing(const QString& from, const QString& to)
    {
        if (isFreeForCopy(to))
            plan.copies.append({from, to});
    }

    void replace(const QString& from, const QString& to)
    {
        plan.copies.append({from, to});
        plan.replaced.append(to);
    }

    // Removes a one-sided item, unless the side it is missing from has it after all.
    void remove(const QString& path, const QString& namesake)
    {
        if (isFreeForCopy(namesake))
            plan.removed.append(path);
    }
};

} // namespace

QDateTime modifiedDate(const QString& path)
{
    struct stat status;
    if (::stat(Paths::encoded(path).constData(), &status) != 0)
        return Dates::distantPast();
    return Dates::fromUnix(qint64(status.st_mtim.tv_sec), qint64(status.st_mtim.tv_nsec));
}

SyncPlan plan(const Result& result, const QString& left, const QString& right, SyncMode mode,
              const ModifiedDate& modified)
{
    PlanBuilder builder;
    const bool toRight = mode.toRight;
    // A folder against a file is one item: the comparison lists the folder's
    // contents after it, but they are never planned on their own (their
    // destinations lie inside the file, or inside the folder a mirror replaces).
    QStringList typeChanges;
    for (const Entry& entry : result.entries) {
        if (std::any_of(typeChanges.cbegin(), typeChanges.cend(),
                        [&](const QString& prefix) { return entry.path.startsWith(prefix); }))
            continue;
        if (isTypeChange(entry))
            typeChanges.append(entry.path + u'/');
        const QString l = Paths::appending(left, entry.path);
        const QString r = Paths::appending(right, entry.path);
        switch (mode.kind) {
        case SyncMode::Kind::copyMissing:
            if (toRight && entry.status == Status::onlyLeft)
                builder.copyMissing(l, r);
            else if (!toRight && entry.status == Status::onlyRight)
                builder.copyMissing(r, l);
            break;
        case SyncMode::Kind::mirror:
            switch (entry.status) {
            case Status::onlyLeft:
                if (toRight)
                    builder.copyMissing(l, r);
                else
                    builder.remove(l, r);
                break;
            case Status::onlyRight:
                if (toRight)
                    builder.remove(r, l);
                else
                    builder.copyMissing(r, l);
                break;
            case Status::changed:
                if (toRight)
                    builder.replace(l, r);
                else
                    builder.replace(r, l);
                break;
            case Status::same:
                break;
            }
            break;
        case SyncMode::Kind::bothWays:
            switch (entry.status) {
            case Status::onlyLeft:
                builder.copyMissing(l, r);
                break;
            case Status::onlyRight:
                builder.copyMissing(r, l);
                break;
            case Status::changed: {
                // The newer file wins; a folder against a file, or equal dates, plan nothing.
                if (entry.isFolder || !entry.leftSize || !entry.rightSize)
                    break;
                const QDateTime leftDate = modified ? modified(l) : Dates::distantPast();
                const QDateTime rightDate = modified ? modified(r) : Dates::distantPast();
                if (leftDate == rightDate)
                    break;
                if (leftDate > rightDate)
                    builder.replace(l, r);
                else
                    builder.replace(r, l);
                break;
            }
            case Status::same:
                break;
            }
            break;
        }
    }
    return builder.plan;
}

} // namespace FolderDiff
