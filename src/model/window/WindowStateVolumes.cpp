/*
 * Ejects a volume after sending every pane of this window that shows it to the home folder. The
 * outcome arrives in a callback as a toast or a dialog; after a failure the panes stay at home.
 */
#include "model/window/WindowState.h"

#include "model/window/Dialogs.h"
#include "model/pane/PaneState.h"
#include "platform/Volumes.h"
#include "services/Toasts.h"
#include "support/Paths.h"

#include <QDir>
#include <QFileInfo>

void WindowState::eject(const QString& url)
{
    const QString volume = Paths::normalized(url);
    // The closing slash keeps "/media/usb2" from matching "/media/usb"; the root already ends in
    // one.
    const QString inside = volume == QStringLiteral("/") ? volume : volume + QLatin1Char('/');
    for (const Tab& tab : std::as_const(m_tabs)) {
        for (const TabState::Pane& pane : tab->panes()) {
            const QString& folder = pane->url();
            if (folder == volume || folder.startsWith(inside))
                pane->navigate(QDir::homePath(), {});
        }
    }
    QString name = QFileInfo(volume).fileName();
    // The root has no file name, so its path is shown instead.
    if (name.isEmpty())
        name = volume;
    Volumes::shared().eject(volume, [name](const std::optional<QString>& failure) {
        if (!failure) {
            Toasts::shared().show(QStringLiteral("Ejected “") + name + QStringLiteral("”"), QStringLiteral("eject"));
            return;
        }
        QString message = failure->trimmed();
        // A full stop is added only where it lacks one: "target is busy" becomes "target is busy."
        // before the hint follows.
        if (!message.isEmpty() && !message.endsWith(QLatin1Char('.')))
            message += QLatin1Char('.');
        Dialogs::tell(QStringLiteral("“") + name + QStringLiteral("” couldn't be ejected"),
                      message + QStringLiteral(" An app may be using it."), QStringLiteral("eject"));
    });
}
