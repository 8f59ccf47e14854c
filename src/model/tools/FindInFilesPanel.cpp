#include "model/tools/FindInFilesPanel.h"

#include "model/notes/NoteActions.h"
#include "model/tools/ToolPanels.h"
#include "model/window/WindowState.h"
#include "services/apps/ExternalApps.h"
#include "services/git/Git.h"
#include "support/concurrency/Delay.h"

#include <QLocale>
#include <QRegularExpression>

namespace {

QString trimmedBlanks(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && (text[start] == u' ' || text[start] == u'\t'))
        ++start;
    while (end > start && (text[end - 1] == u' ' || text[end - 1] == u'\t'))
        --end;
    return text.mid(start, end - start);
}

} // namespace

FindInFilesPanel::FindInFilesPanel(WindowState& window, QString folder, QObject* parent)
    : QObject(parent), m_window(&window), m_folder(std::move(folder)), m_delay(Delay::make())
{
    if (!Git::executable())
        return;
    m_isRepository = Git::shared().root(m_folder).has_value();
    if (Git::shared().knowsRoot(m_folder))
        return;
    // The folder's root is being looked up: a search begun before it is in
    // starts again once it says a repository holds the folder.
    connect(&Git::shared(), &Git::rootsChanged, this, [this](const QString& folder) {
        if (folder != m_folder || m_isRepository || !Git::shared().root(m_folder))
            return;
        m_isRepository = true;
        emit isRepositoryChanged();
        if (!trimmedBlanks(m_query).isEmpty())
            restart();
    });
}

FindInFilesPanel::~FindInFilesPanel()
{
    m_running.cancel();
}

void FindInFilesPanel::setQuery(const QString& query)
{
    if (m_query == query)
        return;
    m_query = query;
    emit queryChanged();
    restart();
}

void FindInFilesPanel::setOptions(const ContentSearch::Options& options)
{
    if (m_options == options)
        return;
    m_options = options;
    emit queryChanged();
    restart();
}

void FindInFilesPanel::setHighlighted(int index)
{
    if (m_highlighted == index)
        return;
    m_highlighted = index;
    emit highlightedChanged();
}

void FindInFilesPanel::setSearching(bool searching)
{
    if (m_isSearching == searching)
        return;
    m_isSearching = searching;
    emit searchingChanged();
}

// A new search key: the run before is cancelled (its tool ends) and the
// search starts again after the pause.
void FindInFilesPanel::restart()
{
    m_running.cancel();
    m_delay->cancel();
    if (trimmedBlanks(m_query).isEmpty()) {
        m_results.clear();
        emit resultsChanged();
        setSearching(false);
        return;
    }
    m_delay->start(debounce, [this] { search(); });
}

void FindInFilesPanel::search()
{
    setSearching(true);
    setHighlighted(0);
    ++m_searches;
    m_running = CancelFlag();
    const QString started = m_query;
    // The run's reports reach the panel only while it lives and the run is
    // its newest (a run started again for the same query drops the old one's).
    QPointer<FindInFilesPanel> panel(this);
    ContentSearch::Update update = [panel, started, running = m_running](const QList<ContentSearch::FileMatches>& found,
                                                                           bool isDone) {
        if (!panel || running.isCancelled() || panel->m_query != started)
            return;
        panel->m_results = found;
        emit panel->resultsChanged();
        if (isDone)
            panel->setSearching(false);
    };
    m_runs.keep(ContentSearch::run(m_query, m_folder, m_options, m_isRepository, std::move(update), m_running));
}

QList<std::pair<int, int>> FindInFilesPanel::flat() const
{
    QList<std::pair<int, int>> all;
    for (int file = 0; file < m_results.size(); ++file) {
        for (int match = 0; match < m_results[file].matches.size(); ++match)
            all.append({file, match});
    }
    return all;
}

int FindInFilesPanel::fileStart(int file) const
{
    int start = 0;
    for (int before = 0; before < file && before < m_results.size(); ++before)
        start += int(m_results[before].matches.size());
    return start;
}

QString FindInFilesPanel::emptyState() const
{
    if (!m_results.isEmpty())
        return {};
    if (m_query.isEmpty())
        return QStringLiteral("Type to search the text in every file below this folder");
    return m_isSearching ? QStringLiteral("Searching…") : QStringLiteral("No matches");
}

QString FindInFilesPanel::summary() const
{
    qsizetype matches = 0;
    for (const ContentSearch::FileMatches& file : m_results)
        matches += file.matches.size();
    if (matches == 0)
        return m_isRepository ? QStringLiteral("git grep · skips ignored files") : QString();
    const QLocale locale;
    QString text = matches == 1 ? QStringLiteral("1 match")
                                : locale.toString(matches) + (matches >= ContentSearch::matchLimit ? QStringLiteral("+") : QString())
                                      + QStringLiteral(" matches");
    text += QStringLiteral(" in ");
    text += m_results.size() == 1 ? QStringLiteral("1 file") : locale.toString(m_results.size()) + QStringLiteral(" files");
    return text;
}

void FindInFilesPanel::move(int step)
{
    const int count = int(flat().size());
    if (count == 0)
        return;
    const int target = m_highlighted + step;
    setHighlighted(target <= 0 ? 0 : std::min(target, count - 1));
}

void FindInFilesPanel::open(bool inEditor)
{
    const QList<std::pair<int, int>> all = flat();
    if (m_highlighted < 0 || m_highlighted >= all.size() || !m_window)
        return;
    const auto [file, match] = all[m_highlighted];
    const QString url = m_results[file].url;
    const int line = int(m_results[file].matches[match].line);
    WindowState& window = *m_window;
    close();
    if (inEditor)
        ExternalApps::open(url, line);
    else
        NoteActions::editAt(window, url, line);
}

void FindInFilesPanel::close()
{
    m_running.cancel();
    if (!m_window)
        return;
    m_window->setFindingInFiles(std::nullopt);
    ToolPanels::returnFocus(*m_window);
}

QList<std::pair<int, int>> FindInFilesPanel::marks(const QString& text, const QString& query,
                                                   const ContentSearch::Options& options)
{
    QList<std::pair<int, int>> ranges;
    if (query.isEmpty())
        return ranges;
    const bool ignoreCase = !options.matchCase && query == query.toLower();
    const QRegularExpression pattern(options.regex ? query : QRegularExpression::escape(query),
                                     ignoreCase ? QRegularExpression::CaseInsensitiveOption : QRegularExpression::NoPatternOption);
    if (!pattern.isValid())
        return ranges;
    QRegularExpressionMatchIterator found = pattern.globalMatch(text);
    while (found.hasNext() && ranges.size() < markLimit) {
        const QRegularExpressionMatch match = found.next();
        if (match.capturedLength() > 0)
            ranges.append({int(match.capturedStart()), int(match.capturedLength())});
    }
    return ranges;
}

QString FindInFilesPanel::editorLabel()
{
    const std::optional<ExternalApps::App> editor = ExternalApps::chosen(ExternalApps::Role::editor);
    return QStringLiteral("open in ") + (editor ? editor->name : QStringLiteral("editor"));
}
