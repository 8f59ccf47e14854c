// Selection, cursor, type-ahead and opening: operations on the shown items,
// which are looked up by url through `positions`.
#include "model/pane/PaneState.h"

#include "platform/FileLauncher.h"
#include "services/properties/FileProperties.h"
#include "support/Clock.h"

#include <algorithm>
#include <vector>

std::optional<FileItem> PaneState::item(const std::optional<QString>& url) const
{
    if (!url)
        return std::nullopt;
    const std::optional<int> position = m_positions.row(*url);
    if (!position || *position >= m_items.size())
        return std::nullopt;
    return m_items.at(*position);
}

QList<FileItem> PaneState::selectedItems() const
{
    std::vector<int> rows;
    rows.reserve(size_t(m_selection.size()));
    for (const QString& url : m_selection) {
        const std::optional<int> position = m_positions.row(url);
        if (position && *position < m_items.size())
            rows.push_back(*position);
    }
    std::sort(rows.begin(), rows.end());
    QList<FileItem> result;
    result.reserve(qsizetype(rows.size()));
    for (int row : rows)
        result.append(m_items.at(row));
    return result;
}

std::optional<QString> PaneState::firstSelected() const
{
    std::optional<int> first;
    for (const QString& url : m_selection) {
        const std::optional<int> position = m_positions.row(url);
        if (position && *position < m_items.size() && (!first || *position < *first))
            first = *position;
    }
    if (!first)
        return std::nullopt;
    return m_items.at(*first).url;
}

void PaneState::click(const QString& url, Qt::KeyboardModifiers modifiers)
{
    if (modifiers.testFlag(Qt::ControlModifier)) {
        QSet<QString> selection = m_selection;
        if (!selection.remove(url))
            selection.insert(url);
        setSelection(selection);
        setCursor(url);
        setAnchor(url);
        return;
    }
    if (modifiers.testFlag(Qt::ShiftModifier) && m_anchor) {
        extendSelection(*m_anchor, url);
        return;
    }
    setSelection({url});
    setCursor(url);
    setAnchor(url);
}

void PaneState::extendSelection(const QString& from, const QString& to)
{
    const std::optional<int> a = m_positions.row(from);
    const std::optional<int> b = m_positions.row(to);
    if (!a || !b)
        return;
    const int low = std::min(*a, *b);
    const int high = std::min(std::max(*a, *b), int(m_items.size()) - 1);
    QSet<QString> selection;
    selection.reserve(high - low + 1);
    for (int row = low; row <= high; ++row)
        selection.insert(m_items.at(row).url);
    setSelection(selection);
    setCursor(to);
}

void PaneState::moveCursor(int by, bool extend)
{
    if (m_items.isEmpty())
        return;
    const qsizetype last = m_items.size() - 1;
    qsizetype target = by > 0 ? 0 : last;
    if (m_cursor) {
        if (const std::optional<int> position = m_positions.row(*m_cursor))
            target = std::clamp(qsizetype(*position) + qsizetype(by), qsizetype(0), last);
    }
    const QString url = m_items.at(target).url;
    if (extend && m_anchor) {
        extendSelection(*m_anchor, url);
        return;
    }
    setSelection({url});
    setCursor(url);
    setAnchor(url);
}

bool PaneState::isTiled() const
{
    if (m_viewMode == ViewMode::grid)
        return true;
    return m_viewMode == ViewMode::table && !m_listing
        && FileProperties::shared().columns(m_url).layout == QStringLiteral("gallery");
}

void PaneState::selectAll()
{
    QSet<QString> selection;
    selection.reserve(m_items.size());
    for (const FileItem& item : std::as_const(m_items))
        selection.insert(item.url);
    setSelection(selection);
}

void PaneState::invertSelection()
{
    QSet<QString> selection;
    for (const FileItem& item : std::as_const(m_items))
        if (!m_selection.contains(item.url))
            selection.insert(item.url);
    setSelection(selection);
    setCursor(firstSelected());
    setAnchor(m_cursor);
}

void PaneState::enterCursorFolder()
{
    const std::optional<FileItem> folder = item(m_cursor);
    if (!folder || !folder->isFolder)
        return;
    // A link to the pane's own folder goes nowhere; the request must not
    // linger until some later reload.
    if (!m_listing && normalizedURL(folder->destination) == m_url)
        return;
    m_selectFirstOnLoad = true;
    navigate(folder->destination, {});
}

void PaneState::openSelection()
{
    std::optional<QString> folder;
    for (const FileItem& item : selectedItems()) {
        if (item.isFolder) {
            if (!folder)
                folder = item.destination;
            continue;
        }
        // A broken link is never handed to an application.
        if (item.brokenTarget) {
            explainBrokenLink(item, *item.brokenTarget);
            continue;
        }
        FileLauncher::shared().open(item.url);
    }
    if (folder)
        navigate(*folder, {});
}

void PaneState::typeAhead(const QString& text)
{
    const QDateTime now = Clock::now();
    if (m_typeAheadTime.msecsTo(now) <= typeAheadPause.count())
        m_typeAhead += text;
    else
        m_typeAhead = text;
    m_typeAheadTime = now;

    const QString prefix = m_typeAhead.toLower();
    for (const FileItem& item : std::as_const(m_items)) {
        if (item.name.toLower().startsWith(prefix)) {
            setSelection({item.url});
            setCursor(item.url);
            setAnchor(item.url);
            return;
        }
    }
}
