#include "views/notes/NoteWebPage.h"

#include <QPointer>
#include <QTimer>
#include <QWebEngineSettings>

namespace {

// Stands in for a window the page asked for: hands its first navigation to
// the note page's decision and goes away without loading anything.
class NewWindowCatcher final : public QWebEnginePage {
public:
    NewWindowCatcher(QWebEngineProfile* profile, NoteWebPage* owner, NoteWebPage::Decide decide)
        : QWebEnginePage(profile, owner), m_decide(std::move(decide))
    {
        settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override
    {
        if (m_decide && !m_handled && isMainFrame) {
            m_handled = true;
            m_decide({url, NavigationTypeLinkClicked, true, true});
        }
        Q_UNUSED(type);
        QTimer::singleShot(0, this, &QObject::deleteLater);
        return false;
    }

private:
    NoteWebPage::Decide m_decide;
    bool m_handled = false;
};

} // namespace

NoteWebPage::NoteWebPage(QWebEngineProfile* profile, QObject* parent) : QWebEnginePage(profile, parent)
{
    QWebEngineSettings* s = settings();
    s->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    // The page's scheme counts as local; its web loads are decided by the
    // page's request blocker, not refused wholesale by the engine.
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    s->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    s->setAttribute(QWebEngineSettings::PrintElementBackgrounds, true);
    s->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    s->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
}

bool NoteWebPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    return m_decide ? m_decide({url, type, isMainFrame, false}) : false;
}

QWebEnginePage* NoteWebPage::createWindow(WebWindowType)
{
    return new NewWindowCatcher(profile(), this, m_decide);
}
