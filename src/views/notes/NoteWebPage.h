#pragma once

#include <QWebEnginePage>
#include <functional>

// The page of a note view. Every navigation is put to `decide`, which answers
// whether the page may go there; a request for a new window (a link with a
// target, or one opened with Ctrl) is put to `decide` as well, as a link
// click with the new-window flag, and never opens anything itself.
class NoteWebPage final : public QWebEnginePage {
    Q_OBJECT
public:
    struct Navigation {
        QUrl url;
        NavigationType type = NavigationTypeOther;
        bool isMainFrame = true;
        bool asNewWindow = false;
    };
    using Decide = std::function<bool(const Navigation&)>;

    NoteWebPage(QWebEngineProfile* profile, QObject* parent);

    void setDecide(Decide decide) { m_decide = std::move(decide); }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;

private:
    Decide m_decide;
};
