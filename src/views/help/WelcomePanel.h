#pragma once

#include "views/help/HelpSheet.h"

#include <QList>
#include <QString>
#include <utility>

class PanelButton;
struct PanelRequest;
class TollinSwitch;

// The welcome sheet over one window: a dimmed backdrop (clicks on it do
// nothing) and a card 540 points wide that introduces the program, lists
// eight keys worth knowing and offers to make Tollin the desktop's default
// file manager. "Get Started", Return or Escape dismiss it: that records
// "welcomeSeen" and gives the keyboard back to the file list. Opened by itself
// once per process in the first window while "welcomeSeen" is not true
// (`isDue`), and at any time by the command "Welcome to Tollin".
class WelcomePanel : public HelpSheet {
    Q_OBJECT
public:
    static constexpr int cardWidth = 540;
    static constexpr int inset = 22;
    static constexpr int focusDelayMs = 100;
    static constexpr qreal setupSymbolSize = 14;
    // The key of the declared setting `HelpPanels::welcomeSeen`.
    inline static const QString seenKey = QStringLiteral("welcomeSeen");

    WelcomePanel(WindowState& window, WindowFocus& focus, QWidget* parent = nullptr);
    // Its row's view in the panel catalog (the factory the program installs).
    static QWidget* create(WindowState& window, WindowFocus& focus, const PanelRequest& request, QWidget* parent);

    // The keys as shown, with what they do.
    static QList<std::pair<QString, QString>> keys();

    // Whether the sheet still opens by itself in this process: worked out
    // once, from "welcomeSeen", on the first read.
    static bool isDue();
    static void setDue(bool due);

    TollinSwitch* fileViewerSwitch() const { return m_fileViewer; }
    PanelButton* getStartedButton() const { return m_getStarted; }
    bool isFileViewer() const { return m_isFileViewer; }

    // Records "welcomeSeen", closes the sheet and gives the keyboard back to the file list.
    void close() override;

private:
    QWidget* section(const QString& title, QWidget* content);
    QWidget* setupRow(const QString& symbol, const QString& title, const QString& detail, QWidget* accessory);
    void setFileViewer(bool on);

    TollinSwitch* m_fileViewer;
    PanelButton* m_getStarted;
    bool m_isFileViewer;
};
