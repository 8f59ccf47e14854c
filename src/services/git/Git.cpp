#include "services/git/Git.h"

#include "platform/UserDefaults.h"

namespace {
const QString hideIgnoredKey = QStringLiteral("hideIgnored");
}

Git& Git::shared()
{
    static Git* git = new Git;
    return *git;
}

Git::Git()
    : m_hidesIgnored(UserDefaults::shared().boolean(hideIgnoredKey).value_or(false))
{
}

std::optional<RepoStatus> Git::status(const QString& folder) const
{
    Q_UNUSED(folder);
    return std::nullopt;
}

void Git::refresh(const QString& folder)
{
    Q_UNUSED(folder);
}

void Git::setHidesIgnored(bool hides)
{
    if (hides == m_hidesIgnored)
        return;
    m_hidesIgnored = hides;
    UserDefaults::shared().set(hideIgnoredKey, hides);
    emit hidesIgnoredChanged();
}
