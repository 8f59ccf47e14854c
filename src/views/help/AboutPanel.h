#pragma once

#include "services/help/About.h"
#include "views/help/HelpSheet.h"

class PanelButton;
struct PanelRequest;
class QTextBrowser;
class QTextDocument;

// The About panel over one window: the program's icon, name and version, and
// below them the credits (`About::credits`, built afresh each time the panel
// opens) in a scrolling text; "Done", Return, Escape or a click on the
// dimmed layer close it and give the keyboard back to the file list.
class AboutPanel : public HelpSheet {
    Q_OBJECT
public:
    static constexpr int cardWidth = 480;
    static constexpr int creditsHeight = 300;
    static constexpr qreal creditsFontSize = 11;
    static constexpr qreal licenceFontSize = 9;

    AboutPanel(WindowState& window, WindowFocus& focus, QWidget* parent = nullptr);
    // Its row's view in the panel catalog (the factory the program installs).
    static QWidget* create(WindowState& window, WindowFocus& focus, const PanelRequest& request, QWidget* parent);

    QTextBrowser* creditsView() const { return m_credits; }
    PanelButton* doneButton() const { return m_done; }
    // "Version 0.1.0 (1)".
    static QString versionText();
    // Writes the credits' runs into `document` in their styles.
    static void fill(QTextDocument& document, const QList<About::Run>& runs);

    void close() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QTextBrowser* m_credits;
    PanelButton* m_done;
};
