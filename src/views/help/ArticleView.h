#pragma once

#include "model/commands/AppCommand.h"
#include "services/help/Guide.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class KeyChips;
class MarkdownDisplay;
class QAbstractButton;
class QLabel;
class WindowState;

// One guide article on the settings sheet's Learn page: its category
// (upper-cased, with "NEW" when the browser marks it new), title and summary,
// a row to try the command it teaches ("Try it", the command's keys as
// keycaps and the way to it through the palette), and below them the rendered
// Markdown body. A link to another article's file asks the browser for that
// article (`open`); a link to any other file opens it in its default
// application; wikilinks and task boxes do nothing. Made afresh for each article.
class ArticleView : public QWidget {
    Q_OBJECT
public:
    static constexpr int sideInset = 24;
    static constexpr int topInset = 20;
    static constexpr int bottomInset = 12;
    static constexpr int lineSpacing = 8;
    static constexpr qreal categorySize = 10;
    static constexpr qreal titleSize = 22;

    using Open = std::function<void(const QString& id)>;

    ArticleView(WindowState& window, GuideArticle article, bool isNew, Open open, QWidget* parent = nullptr);

    const GuideArticle& article() const { return m_article; }
    // The command the page offers, looked up when it was made.
    const std::optional<AppCommand>& command() const { return m_command; }

    QLabel* categoryLabel() const { return m_category; }
    QLabel* newBadge() const { return m_newBadge; }
    QLabel* titleLabel() const { return m_title; }
    QLabel* summaryLabel() const { return m_summary; }
    QWidget* tryItRow() const { return m_tryItRow; }
    QAbstractButton* tryItButton() const { return m_tryIt; }
    KeyChips* keyChips() const { return m_chips; }
    QLabel* hintLabel() const { return m_hint; }
    MarkdownDisplay* bodyView() const { return m_body; }

    // What a click on a link to the file `path` does.
    void openLink(const QString& path);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<WindowState> m_window;
    GuideArticle m_article;
    Open m_open;
    std::optional<AppCommand> m_command;
    QLabel* m_category;
    QLabel* m_newBadge = nullptr;
    QLabel* m_title;
    QLabel* m_summary = nullptr;
    QWidget* m_tryItRow = nullptr;
    QAbstractButton* m_tryIt = nullptr;
    KeyChips* m_chips = nullptr;
    QLabel* m_hint = nullptr;
    MarkdownDisplay* m_body = nullptr;
};
