/*
 * Writes file lists to the desktop's clipboard and tells a cut from a copy by comparing change
 * counts. `cut` stores the count its own write produced; `take` and `applicationBecameActive` drop
 * the cut once the current count differs.
 */
#include "services/fileops/Clipboard.h"

#include "platform/desktop/Pasteboard.h"
#include "support/Paths.h"

#include <QGuiApplication>

Clipboard& Clipboard::shared()
{
    // Never deleted, so it stays usable during static destruction at exit.
    static Clipboard* clipboard = new Clipboard;
    return *clipboard;
}

Clipboard::Clipboard()
{
    // Without a GUI application at this moment nothing is connected; `take` still notices a
    // foreign write by itself.
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(application, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                applicationBecameActive();
        });
    }
}

void Clipboard::setCutURLs(const QSet<QString>& urls)
{
    if (urls == m_cutURLs)
        return;
    m_cutURLs = urls;
    emit cutURLsChanged();
}

void Clipboard::copy(const QList<QString>& urls)
{
    if (urls.isEmpty())
        return;
    Pasteboard::general().writeFileURLs(urls);
    setCutURLs({});
}

void Clipboard::cut(const QList<QString>& urls)
{
    if (urls.isEmpty())
        return;
    Pasteboard& pasteboard = Pasteboard::general();
    pasteboard.writeFileURLs(urls);
    QSet<QString> normalized;
    for (const QString& url : urls)
        normalized.insert(Paths::normalized(url));
    setCutURLs(normalized);
    // Read after the write: an earlier count would make this cut look overwritten at once.
    m_cutChangeCount = pasteboard.changeCount();
}

Clipboard::Taken Clipboard::take()
{
    Pasteboard& pasteboard = Pasteboard::general();
    if (!m_cutURLs.isEmpty() && pasteboard.changeCount() != m_cutChangeCount)
        setCutURLs({});
    // `isCut` is read before the next line clears the set.
    Taken taken{pasteboard.readFileURLs(), !m_cutURLs.isEmpty()};
    setCutURLs({});
    return taken;
}

bool Clipboard::hasFiles() const
{
    return Pasteboard::general().canReadFileURLs();
}

void Clipboard::applicationBecameActive()
{
    if (!m_cutURLs.isEmpty() && Pasteboard::general().changeCount() != m_cutChangeCount)
        setCutURLs({});
}
