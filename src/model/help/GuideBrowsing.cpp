/*
 * Decides what the guide shows: the current article, the search results by category, the articles
 * that count as new, and the command an article lets the user try. The "new" marks compare an
 * article's version with the one stored by an earlier run. That stored version is read once
 * through `seenBefore` and then kept, so `seenBefore` has to be called before `recordSeen`
 * overwrites the setting.
 */
#include "model/help/GuideBrowsing.h"

#include "model/commands/CommandCatalog.h"
#include "model/window/WindowState.h"
#include "services/toasts/Toasts.h"

#include <QPointer>
#include <QTimer>

namespace GuideBrowsing {
namespace {

// Returns an iterator into the caller's list, valid only as long as that list is unchanged, or its
// end when no id matches.
auto findArticle(const QList<GuideArticle>& articles, const QString& id)
{
    return std::ranges::find_if(articles, [&](const GuideArticle& article) { return article.id == id; });
}

// Compares version texts character by character, runs of digits by their
// value (1.10 after 1.9), without regard to locale.
int compareVersions(QStringView a, QStringView b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            const qsizetype startA = i;
            const qsizetype startB = j;
            while (i < a.size() && a[i].isDigit())
                ++i;
            while (j < b.size() && b[j].isDigit())
                ++j;
            QStringView runA = a.sliced(startA, i - startA);
            QStringView runB = b.sliced(startB, j - startB);
            // Leading zeros go, but one digit is always kept, so "02" equals "2" and "00" is still
            // "0".
            while (runA.size() > 1 && runA.front() == u'0')
                runA = runA.sliced(1);
            while (runB.size() > 1 && runB.front() == u'0')
                runB = runB.sliced(1);
            // Without leading zeros the longer run is the larger number, and runs of equal length
            // compare digit by digit. Nothing is converted to an integer, so a long run cannot
            // overflow.
            if (runA.size() != runB.size())
                return runA.size() < runB.size() ? -1 : 1;
            if (const int order = runA.compare(runB); order != 0)
                return order < 0 ? -1 : 1;
            // Both indexes already stand after their runs, so the single step below must be
            // skipped.
            continue;
        }
        if (a[i] != b[j])
            return a[i] < b[j] ? -1 : 1;
        ++i;
        ++j;
    }
    // One text is the start of the other, and the longer one is later: "1.2.1" comes after "1.2".
    if (i < a.size())
        return 1;
    return j < b.size() ? -1 : 0;
}

} // namespace

std::optional<GuideArticle> current(const std::optional<QString>& selected, const std::optional<QString>& requested,
                                    const QString& query, const QList<GuideArticle>& articles)
{
    // A selection hides the request completely. If the selected id is unknown, the requested one
    // is not tried, and the first search match is used.
    const std::optional<QString> id = selected ? selected : requested;
    if (id) {
        const auto found = findArticle(articles, *id);
        if (found != articles.cend())
            return *found;
    }
    const QList<GuideArticle> matches = Guide::search(query, articles);
    return matches.isEmpty() ? std::nullopt : std::optional(matches.first());
}

// Categories appear in the order of their first match, and articles keep the search's order within
// them.
QList<Group> groups(const QString& query, const QList<GuideArticle>& articles)
{
    QList<Group> grouped;
    for (const GuideArticle& article : Guide::search(query, articles)) {
        auto group = std::ranges::find_if(grouped, [&](const Group& g) { return g.category == article.category; });
        if (group == grouped.end()) {
            grouped.append({article.category, {}});
            // Appending can move the list's storage, so the iterator is taken again.
            group = grouped.end() - 1;
        }
        group->articles.append(article);
    }
    return grouped;
}

bool isNew(const GuideArticle& article, const QString& seenBefore)
{
    // Strictly later: an article added in the version already seen is not new, nor is one without
    // a version.
    return article.added && compareVersions(*article.added, seenBefore) > 0;
}

QList<GuideArticle> newArticles(const QList<GuideArticle>& articles, const QString& seenBefore)
{
    QList<GuideArticle> fresh;
    for (const GuideArticle& article : articles) {
        if (isNew(article, seenBefore))
            fresh.append(article);
    }
    return fresh;
}

const QString& seenBefore()
{
    // With nothing stored, the running version stands in, so a first start does not mark
    // everything up to that version as new. Being static, the value outlasts a later `recordSeen`.
    static const QString seen = seenVersion().value().value_or(Guide::appVersion());
    return seen;
}

void recordSeen()
{
    seenVersion().set(Guide::appVersion());
}

Setting<std::optional<QString>>& seenVersion()
{
    static Setting<std::optional<QString>> seen(seenVersionKey, std::nullopt,
                                                SettingCodecs::optional(SettingCodecs::plain<QString>()));
    return seen;
}

QList<SettingBase*> settings()
{
    return {&seenVersion()};
}

// None for an article without a command, and also when its id is not in the catalog.
std::optional<AppCommand> command(const GuideArticle& article)
{
    if (!article.command)
        return std::nullopt;
    for (const AppCommand& candidate : CommandCatalog::all()) {
        if (candidate.id == *article.command)
            return candidate;
    }
    return std::nullopt;
}

// Closes what lies over the window first and runs the command afterwards, against the state that
// leaves.
void tryIt(WindowState& window, const AppCommand& command)
{
    if (window.customizing())
        window.setCustomizing(std::nullopt);
    if (window.learnArticle())
        window.setLearnArticle(std::nullopt);
    // A zero timer runs on a later turn of the event loop. The command is captured by value
    // because the caller's reference may be gone by then.
    QTimer::singleShot(0, &window, [target = QPointer<WindowState>(&window), command] {
        if (!target)
            return;
        if (command.isAvailable(*target)) {
            command.run(*target);
            return;
        }
        // Raising the count makes each request differ from the last, so repeated ones can be told
        // apart.
        target->setListFocusRequest(target->listFocusRequest() + 1);
        const QString palette = KeyboardShortcut(U'k', EventModifier::command).displayString();
        Toasts::shared().show(QStringLiteral("Select what it works on first, then ") + palette + QStringLiteral(" ▸ ") +
                                  command.title,
                              QStringLiteral("hand.point.up.left"));
    });
}

// Splits modifiers off the front until the key is left: "Ctrl+Shift+K" gives "Ctrl", "Shift" and
// "K". Empty text gives no chips.
QStringList keyChips(const QString& keys)
{
    static const QStringList modifiers = {QStringLiteral("Ctrl+"), QStringLiteral("Alt+"), QStringLiteral("Shift+"),
                                          QStringLiteral("Meta+")};
    QStringList chips;
    QStringView rest(keys);
    while (!rest.isEmpty()) {
        const auto modifier = std::ranges::find_if(modifiers, [&](const QString& m) { return rest.startsWith(m); });
        // A "+" right after a modifier is the key itself ("Ctrl++").
        if (modifier == modifiers.cend() || rest.size() == modifier->size()) {
            chips.append(rest.toString());
            break;
        }
        chips.append(modifier->chopped(1));
        rest = rest.sliced(modifier->size());
    }
    return chips;
}

} // namespace GuideBrowsing
