#pragma once

#include "model/window/DialogRequest.h"
#include "views/panels/PanelCard.h"

#include <QStringList>
#include <QWidget>
#include <memory>

struct PanelRequest;
class TollinButton;
class TollinField;
class WindowFocus;
class WindowState;

// The view of one in-window dialog: a dimmed layer over the whole window
// content with a 400-wide card in its centre (symbol, title, message, the
// optional field and the buttons, right-aligned). The last button answers
// Return, the first cancel button Escape and a click on the dimmed layer;
// the answer is given once. Made by the window's `OverlayStack`, one per request.
class DialogView : public PanelCard {
    Q_OBJECT
public:
    static constexpr int cardWidth = 400;
    static constexpr int padding = 18;
    static constexpr int spacing = 14;
    static constexpr qreal cardRadius = 12;
    static constexpr qreal dimOpacity = 0.22;

    DialogView(std::shared_ptr<DialogRequest> request, QWidget* parent = nullptr);
    // Its row's view in the panel catalog (the factory the program installs).
    static QWidget* create(WindowState& window, WindowFocus& focus, const PanelRequest& request, QWidget* parent);

    const std::shared_ptr<DialogRequest>& request() const { return m_request; }
    // The field's text, else empty.
    QString text() const;

    TollinField* field() const { return m_field; }
    const QList<TollinButton*>& buttons() const { return m_buttons; }

    // Answers with button `index` and the current text (once).
    void choose(int index);
    // Chooses the first cancel button; nothing when there is none.
    void cancel();

    // The lines the title and message are drawn in at `width`: broken between
    // words, and inside a word only where it alone is wider than the line.
    static QStringList wrappedLines(const QString& text, const QFont& font, int width);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::shared_ptr<DialogRequest> m_request;
    TollinField* m_field = nullptr;
    QList<TollinButton*> m_buttons;
};
