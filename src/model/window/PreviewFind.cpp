/*
 * Keeps the state of one window's find bar and runs its searches on an attached page. A search
 * awaits the page's own find, then its text, and works out the count and current match from both;
 * after either wait it goes on only if this object still exists and the query is unchanged. Find,
 * Copy and Select All are routed by which object holds the keyboard focus.
 */
#include "model/window/PreviewFind.h"

#include <QGuiApplication>

PreviewFind::PreviewFind(QObject* parent)
    : QObject(parent)
{
}

void PreviewFind::setIsShown(bool shown)
{
    if (shown == m_isShown)
        return;
    m_isShown = shown;
    emit isShownChanged();
}

void PreviewFind::setQuery(const QString& query)
{
    if (query == m_query)
        return;
    m_query = query;
    emit queryChanged();
}

void PreviewFind::setCount(std::optional<qint64> count)
{
    if (count == m_count)
        return;
    m_count = count;
    emit countChanged();
}

void PreviewFind::setCurrent(qint64 current)
{
    if (current == m_current)
        return;
    m_current = current;
    emit currentChanged();
}

void PreviewFind::attach(QObject* owner, FindablePage* page)
{
    // The raw page pointer is reached through page(), which tests the weak owner, so the page must
    // not go before its owner does.
    m_owner = owner;
    m_page = page;
}

QObject* PreviewFind::focusIn(const QObject* window)
{
    if (!window || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return nullptr;
    return QGuiApplication::focusObject();
}

FindablePage* PreviewFind::focusedPage(const QObject* window, const QObject* responder) const
{
    // The page's focus object may be an item of the web engine's own scene,
    // which is asked nothing but whether it is the focus.
    FindablePage* attached = page();
    return attached && attached->holdsFocus(responder, window) ? attached : nullptr;
}

bool PreviewFind::begin(const QObject* window)
{
    QObject* responder = focusIn(window);
    if (!responder)
        return false;
    // The page first.
    if (focusedPage(window, responder)) {
        setIsShown(true);
        // Counted up even when the bar already shows: setIsShown is silent then, and a repeated
        // Find still has to bring the focus to the bar.
        ++m_focusRequest;
        emit focusRequestChanged();
        return true;
    }
    if (!responder->isWidgetType())
        return false;
    // The focus object is the application's, so its parents are climbed to see whether it belongs
    // to this window.
    bool inWindow = false;
    for (const QObject* object = responder; object && !inWindow; object = object->parent())
        inWindow = object == window;
    auto* own = inWindow ? dynamic_cast<OwnFindBar*>(responder) : nullptr;
    if (!own)
        return false;
    own->showFindInterface();
    return true;
}

bool PreviewFind::takeEdit(const QObject* window, FindablePage::Edit edit, const QObject* responder)
{
    if (!responder)
        responder = focusIn(window);
    FindablePage* focused = responder ? focusedPage(window, responder) : nullptr;
    if (!focused)
        return false;
    focused->edit(edit);
    return true;
}

void PreviewFind::close()
{
    setIsShown(false);
    setCount(std::nullopt);
    setCurrent(0);
    if (FindablePage* attached = page()) {
        attached->clearSelection(); // not waited for
        attached->focusPage();
    }
}

QCoro::Task<void> PreviewFind::find(bool backwards)
{
    const QPointer<PreviewFind> self(this);
    FindablePage* attached = page();
    if (!attached)
        co_return;
    if (m_query.isEmpty()) {
        setCount(std::nullopt);
        setCurrent(0);
        auto clearing = attached->clearSelection();
        co_await clearing;
        co_return;
    }
    const QString sought = m_query;
    auto finding = attached->findInPage(sought, backwards);
    const bool found = co_await finding;
    if (!self || m_query != sought)
        co_return;
    std::optional<QString> text;
    // The page is asked for again, as its owner may have gone during the wait. Without text the
    // count and the current match become 0.
    if (FindablePage* again = page()) {
        auto reading = again->visibleText();
        text = co_await reading;
    }
    if (!self || m_query != sought)
        co_return;
    const qint64 n = occurrences(text.value_or(QString()), sought);
    setCount(n);
    // Wraps at both ends: with n = 3, forwards goes from 3 to 1, and backwards from 1 (or from 0,
    // none) to 3.
    if (found && n >= 1)
        setCurrent(backwards ? (m_current >= 2 ? m_current - 1 : n) : (m_current < n ? m_current + 1 : 1));
    else
        setCurrent(0);
}

QCoro::Task<void> PreviewFind::restart()
{
    const QPointer<PreviewFind> self(this);
    // From 0 and with no selection, the find below numbers its first match 1.
    setCurrent(0);
    if (FindablePage* attached = page()) {
        auto clearing = attached->clearSelection();
        co_await clearing;
    }
    if (!self)
        co_return;
    auto finding = find(false);
    co_await finding;
}

qint64 PreviewFind::occurrences(const QString& text, const QString& sought)
{
    // An empty string matches without moving the search on, so the loop below would not end.
    if (sought.isEmpty())
        return 0;
    qint64 n = 0;
    for (qsizetype at = text.indexOf(sought, 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(sought, at + sought.size(), Qt::CaseInsensitive))
        ++n;
    return n;
}
