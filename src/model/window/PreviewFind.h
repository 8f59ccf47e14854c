#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>

// The page a window's find searches: the rendered note's web view. Its view
// hands itself over when it makes its page.
class FindablePage {
public:
    // The edits a page takes for its own selection when it holds the focus.
    enum class Edit { copy, selectAll };

    virtual ~FindablePage() = default;
    // Finds the next (or previous) occurrence after the page's selection,
    // ignoring case and wrapping at the ends, and shows it; whether one was
    // found (false when the find failed or the page went away).
    virtual QCoro::Task<bool> findInPage(QString query, bool backwards) = 0;
    // The page's visible text; none when it cannot be read.
    virtual QCoro::Task<std::optional<QString>> visibleText() = 0;
    // Clears the page's selection and the find's highlight; failures are ignored.
    virtual QCoro::Task<void> clearSelection() = 0;
    // Whether the focus object `responder` is the page's view or lies inside it, in `window`.
    virtual bool holdsFocus(const QObject* responder, const QObject* window) const = 0;
    // Gives the page the keyboard focus when it is in a window.
    virtual void focusPage() = 0;
    // Copies the page's selected text, or selects the whole page.
    virtual void edit(Edit) {}
    // The live page as a document ("<!doctype html>", a line feed and the
    // document element's markup after its scripts ran); none when it cannot be read.
    virtual QCoro::Task<std::optional<QString>> documentMarkup() { co_return std::nullopt; }
    // Prints the page to a PDF file at `path`; whether a file was written.
    virtual QCoro::Task<bool> printToPDF(QString) { co_return false; }
};

// A text view with a find bar of its own (the read-only text preview's).
class OwnFindBar {
public:
    virtual ~OwnFindBar() = default;
    virtual void showFindInterface() = 0;
};

// Find in the rendered note of one window: whether the find bar shows, the
// text sought, how often it occurs in the page's visible text and which
// occurrence is current. The page highlights and scrolls to a match itself;
// the count is made here from the page's text, never from a script holding
// the query. Every observed field notifies only on a change. Main thread.
class PreviewFind : public QObject {
    Q_OBJECT
public:
    explicit PreviewFind(QObject* parent = nullptr);

    bool isShown() const { return m_isShown; }
    void setIsShown(bool shown);
    const QString& query() const { return m_query; }
    void setQuery(const QString& query);
    // Occurrences in the page; none until a count was made since the last close or empty query.
    std::optional<qint64> count() const { return m_count; }
    // The current occurrence, from 1; 0 for none.
    qint64 current() const { return m_current; }
    // Every increase asks the find bar to take the keyboard focus.
    qint64 focusRequest() const { return m_focusRequest; }

    // The page searched; none once its owner is gone.
    FindablePage* page() const { return m_owner ? m_page : nullptr; }
    // Attaches the page of `owner` (weakly: it lapses when `owner` goes).
    void attach(QObject* owner, FindablePage* page);

    // Takes the Find command for the window (its top-level object): opens a
    // text view's own find bar, or this find bar while the keyboard focus is
    // in the page. False when neither: the command filters the pane instead.
    bool begin(const QObject* window);
    // Gives Copy or Select All to the page while the keyboard focus is in it,
    // in `window`: the page acts on its own selection. False when the focus
    // is elsewhere (the Edit menu's command then acts on the files).
    // `responder` is the window's own focus when the caller knows it better
    // than the application does (an open menu holds the application's focus).
    bool takeEdit(const QObject* window, FindablePage::Edit edit, const QObject* responder = nullptr);
    // Hides the bar, forgets the count and the current match, clears the
    // page's selection and gives it the keyboard focus back.
    void close();
    // Moves to the next (previous) occurrence and counts afresh; a run whose
    // query changed while it waited changes nothing.
    QCoro::Task<void> find(bool backwards);
    // Searches again from the top of the page.
    QCoro::Task<void> restart();

    // Occurrences of `sought` in `text`, ignoring case, never overlapping.
    static qint64 occurrences(const QString& text, const QString& sought);

signals:
    void isShownChanged();
    void queryChanged();
    void countChanged();
    void currentChanged();
    void focusRequestChanged();

private:
    // The application's focus object, with `window` given; none otherwise.
    static QObject* focusIn(const QObject* window);
    // The attached page while it holds the focus object `responder` in `window`.
    FindablePage* focusedPage(const QObject* window, const QObject* responder) const;
    void setCount(std::optional<qint64> count);
    void setCurrent(qint64 current);

    bool m_isShown = false;
    QString m_query;
    std::optional<qint64> m_count;
    qint64 m_current = 0;
    qint64 m_focusRequest = 0;
    QPointer<QObject> m_owner;
    FindablePage* m_page = nullptr;
};
