#pragma once

#include "services/help/Guide.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>
#include <optional>

class ArticleView;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class TollinField;
class WindowState;

// One article's row in the guide browser's list: its title, and the "New"
// badge in the "New in" section; highlighted while its article is the one shown.
class LearnRow : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int rowHeight = 26;
    static constexpr int inset = 8;
    static constexpr qreal radius = 6;
    static constexpr qreal badgeSize = 9.5;

    LearnRow(GuideArticle article, bool isNew, QWidget* parent = nullptr);

    const GuideArticle& article() const { return m_article; }
    bool isNew() const { return m_isNew; }
    // The row's place for scrolling: the article's id, or "new-" and the id in the "New in" section.
    QString identity() const;
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    GuideArticle m_article;
    bool m_isNew;
    bool m_highlighted = false;
};

// The guide browser, the page of the settings sheet's Learn tab: on the left
// a column 260 points wide with the search field, the articles grouped by
// category (headed by "New in <version>" while the query is empty and some
// articles are new since the user last looked) and the count of articles; a
// line; on the right the page of the current article, or a message when
// there is none. Made afresh, with an empty query and nothing chosen, each
// time the tab shows; it opens on the window's requested article, and records
// the version of the guide seen when it goes.
class LearnView : public QWidget {
    Q_OBJECT
public:
    static constexpr int listWidth = 260;
    static constexpr int footerHeight = 28;

    // `articles` stands in for the guide's (tests).
    explicit LearnView(WindowState& window, QWidget* parent = nullptr);
    LearnView(WindowState& window, QList<GuideArticle> articles, QWidget* parent = nullptr);
    ~LearnView() override;

    const QString& query() const { return m_query; }
    void setQuery(const QString& query);
    const std::optional<QString>& selected() const { return m_selected; }
    // Chooses the article `id` (a row click, a link on the page) and scrolls its row to the centre.
    void select(const QString& id);

    std::optional<GuideArticle> current() const;
    TollinField* searchField() const { return m_field; }
    QScrollArea* list() const { return m_scroll; }
    // The rows shown, top to bottom, and the section headers' texts.
    QList<LearnRow*> rows() const;
    QStringList headers() const;
    QLabel* footer() const { return m_footer; }
    ArticleView* page() const { return m_page; }
    QLabel* message() const { return m_message; }

private:
    void showList();
    void showPage();
    void scrollTo(const QString& identity, bool animated);

    QPointer<WindowState> m_window;
    QList<GuideArticle> m_articles;
    QString m_query;
    std::optional<QString> m_selected;
    TollinField* m_field;
    QScrollArea* m_scroll;
    QWidget* m_rows;
    QVBoxLayout* m_rowsColumn;
    QLabel* m_footer;
    QWidget* m_pageArea;
    QVBoxLayout* m_pageColumn;
    ArticleView* m_page = nullptr;
    QLabel* m_message;
};
