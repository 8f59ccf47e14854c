#include "model/window/ItemOpener.h"

#include "model/pane/PaneState.h"
#include "model/window/Dialogs.h"
#include "model/window/WindowState.h"
#include "model/window/Windows.h"
#include "platform/desktop/FileLauncher.h"
#include "platform/settings/AppPaths.h"
#include "services/fileops/FileOperations.h"
#include "support/NameText.h"
#include "support/Paths.h"
#include "support/UndoManager.h"

#include <QCoroTask>
#include <QPointer>

#include <optional>

namespace {

// The undo manager of the key window; none when no window is key.
UndoManager* keyWindowUndoManager()
{
    WindowState* front = Windows::front();
    QObject* key = Windows::keyWindow();
    if (!front || !key || front->nsWindow.data() != key)
        return nullptr;
    return front->undoManager.data();
}

QCoro::Task<> explainBrokenLinkTask(QPointer<PaneState> pane, QString link, QString name, QString missing)
{
    const QList<DialogButton> buttons{
        {QStringLiteral("Cancel"), ButtonKind::secondary, true},
        {QStringLiteral("Move Link to Trash"), ButtonKind::primary, false},
    };
    QCoro::Task<Dialogs::Answer> asking = Dialogs::ask(
        QStringLiteral("“") + NameText::singleLine(name) + QStringLiteral("” is a broken link"),
        QStringLiteral("It points to ") + NameText::singleLine(Paths::abbreviatingWithTilde(missing, AppPaths::home()))
            + QStringLiteral(", which isn't there any more."),
        QStringLiteral("link.badge.plus"), Tint::ofToken(ColorToken::accent), std::nullopt, buttons);
    const Dialogs::Answer answer = co_await asking;
    if (answer.button != 1)
        co_return;
    QCoro::Task<QList<QString>> trashing =
        FileOperations::shared().trash({link}, QStringLiteral("Move to Trash"), keyWindowUndoManager(), true);
    co_await trashing;
    if (pane)
        pane->load(pane->selection(), false);
}

} // namespace

ItemOpener::ItemOpener(QObject* parent)
    : QObject(parent)
{
}

void ItemOpener::serve(PaneState& pane)
{
    if (m_served.contains(&pane))
        return;
    m_served.insert(&pane);
    connect(&pane, &PaneState::itemsActivated, this, [this, served = &pane](const QList<FileItem>& items) {
        open(*served, items);
    });
    connect(&pane, &QObject::destroyed, this, [this, served = &pane] { m_served.remove(served); });
}

void ItemOpener::open(PaneState& pane, const QList<FileItem>& items)
{
    std::optional<QString> folder;
    for (const FileItem& item : items) {
        if (item.isFolder) {
            if (!folder)
                folder = item.destination;
            continue;
        }
        // A broken link is never handed to an application.
        if (item.brokenTarget) {
            explainBrokenLink(pane, item, *item.brokenTarget);
            continue;
        }
        FileLauncher::shared().open(item.url);
    }
    if (folder)
        pane.navigate(*folder, {});
}

void ItemOpener::explainBrokenLink(PaneState& pane, const FileItem& item, const QString& missing)
{
    m_questions.keep(explainBrokenLinkTask(QPointer<PaneState>(&pane), item.url, item.name, missing));
}
