#pragma once

#include "model/commands/AppCommand.h"
#include "platform/settings/Setting.h"
#include "services/help/Guide.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class WindowState;

// What the guide browser and its article page show, worked out from the
// guide's articles, the browser's query and choice and the window's request;
// nothing here is stored but the version of the guide the user has seen.
// Main thread.
namespace GuideBrowsing {

// One section of the browser's list: a category and its articles.
struct Group {
    QString category;
    QList<GuideArticle> articles;

    bool operator==(const Group&) const = default;
};

// The article the page shows: the chosen id (else the window's requested
// one) when it names an article, else the first match of `query`.
std::optional<GuideArticle> current(const std::optional<QString>& selected, const std::optional<QString>& requested,
                                    const QString& query, const QList<GuideArticle>& articles);

// The matches of `query` grouped by category, in order of first occurrence.
QList<Group> groups(const QString& query, const QList<GuideArticle>& articles);

// Whether `article` was added after `seenBefore` (versions compared with runs
// of digits by value: 1.10 after 1.9).
bool isNew(const GuideArticle& article, const QString& seenBefore);
// The new articles of `articles`, in their order.
QList<GuideArticle> newArticles(const QList<GuideArticle>& articles, const QString& seenBefore);

// The version of the guide the user had seen when this process first asked:
// the user default "guideSeenVersion", else the running version. Kept for
// the process.
const QString& seenBefore();
// Stores the running version as the one seen (the browser leaving the screen).
void recordSeen();
inline const QString seenVersionKey = QStringLiteral("guideSeenVersion");
// The declaration of "guideSeenVersion" (none when absent).
Setting<std::optional<QString>>& seenVersion();
QList<SettingBase*> settings();

// The command an article teaches: the first of the catalog's commands whose
// id is the article's `command`; none without one.
std::optional<AppCommand> command(const GuideArticle& article);

// "Try it": closes the settings sheet, clears the requested article, and on a
// later turn of the event loop runs `command` on the window when it can act;
// when it cannot, hands focus back to the file list and says in a toast what
// to do first.
void tryIt(WindowState& window, const AppCommand& command);

// The keycaps of a shortcut text ("Ctrl+Alt+B" gives Ctrl, Alt and B): each
// leading modifier name followed by "+" is a cap of its own; the rest, from
// the first thing that is not one, is the last cap.
QStringList keyChips(const QString& keys);

} // namespace GuideBrowsing
