#pragma once

#include "support/concurrency/Async.h"

#include <QPlainTextEdit>
#include <QString>
#include <optional>

class TextFindBar;

// The read-only view of a text or code file: the program's highlighter in
// the active theme's palette, 12-point monospaced text, wrapped lines, and a
// small find bar of its own (Ctrl+F while the text has focus). Lines longer
// than 2,000 units are shown in pieces that wrap like the rest, and short
// lines share blocks of the text view (copying gives the text as it is). It highlights
// again only when the text, the file, the appearance or the theme's name
// changed; the scroll position survives each highlighting. The highlighting
// and the cutting into blocks run off the main thread (an older request's
// answer is dropped); the view then takes the first screen of blocks at once
// and the rest in short turns of the event loop, so a large text never holds
// the window up. A long text's head is highlighted first, so its first
// screen shows coloured before the whole text is highlighted.
class TextPreview final : public QWidget {
    Q_OBJECT
public:
    // What the text view shows; a new value means highlighting again.
    struct Shown {
        QString text;
        std::optional<QString> url;
        bool dark = false;
        QString theme;
        bool operator==(const Shown&) const = default;
    };

    TextPreview(const QString& text, std::optional<QString> url, QWidget* parent = nullptr);
    ~TextPreview() override;

    // Shows `text` of `url`; nothing happens when nothing that changes the result changed.
    void setText(const QString& text, std::optional<QString> url);
    // Highlights again when the appearance or the theme's name changed.
    void refresh();

    QPlainTextEdit* textView() const { return m_view; }
    // The find bar; none until find was first asked for.
    TextFindBar* findBar() const { return m_findBar; }
    const std::optional<Shown>& shown() const { return m_shown; }
    // How often a highlighting reached the view, its first screen coloured (for tests).
    int highlightCount() const { return m_highlights; }
    // Whether the colours of the whole text are in (a long text's first
    // screen is coloured before the rest).
    bool isHighlighted() const { return m_isHighlighted; }
    // Whether the view holds the whole text (the rest comes in turns of the event loop).
    bool isFilled() const;

    // Opens the find bar with the keyboard focus in its field.
    void beginFind();

    struct Prepared;

signals:
    // A highlighting reached the view: its first screen is in, coloured.
    void textShown();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Highlights the first `length` units of the text (all of it or a head)
    // off the main thread; a head's answer is followed by the whole text's
    // (`continues`), under the same request.
    void highlight(const Async::Generation::Token& token, bool layIn, qsizetype length, bool continues);
    void apply(const Prepared& prepared);

    QString m_text;
    std::optional<QString> m_url;
    std::optional<Shown> m_shown;
    int m_highlights = 0;
    bool m_isHighlighted = false;
    QPlainTextEdit* m_view = nullptr;
    std::optional<QString> m_inView; // the text the view holds
    Async::Generation m_highlighting;
    TextFindBar* m_findBar = nullptr;
};
