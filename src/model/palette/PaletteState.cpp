#include "model/palette/PaletteState.h"

#include "model/commands/CommandCatalog.h"
#include "model/palette/PaletteRanking.h"
#include "model/pane/PaneState.h"
#include "platform/settings/AppPaths.h"
#include "model/sidebar/SidebarStore.h"
#include "model/window/TabState.h"
#include "model/window/WindowState.h"
#include "services/apps/ExternalApps.h"
#include "services/fileops/FileOperations.h"
#include "services/git/Projects.h"
#include "support/NameText.h"
#include "support/Paths.h"
#include "support/UndoManager.h"
#include "support/concurrency/TaskOwner.h"
#include "support/concurrency/ThreadPools.h"

#include <QCoroTask>
#include <QDir>
#include <QKeySequence>
#include <QSet>
#include <QStandardPaths>
#include <QtConcurrentRun>

namespace {

QStringList withoutDuplicates(const QStringList& urls)
{
    QStringList result;
    QSet<QString> seen;
    for (const QString& url : urls) {
        if (!seen.contains(url)) {
            seen.insert(url);
            result.append(url);
        }
    }
    return result;
}

QStringList projectURLs()
{
    QStringList urls;
    for (const Projects::Project& project : Projects::shared().all())
        urls.append(project.url);
    return urls;
}

QString paletteHome()
{
    return Paths::normalized(QDir::homePath());
}

// Moves or copies the destination's items into `folder`, then reloads the
// window's active pane as it was at the call.
void landItems(WindowState& window, const PaletteState::Destination& destination, const QString& folder)
{
    window.tasks().follow(
        FileOperations::shared().transfer(destination.urls, folder, destination.mode, window.undoManager.data()),
        [pane = window.activeTab()->activePane()](const QList<FileOperations::Move>&) {
            pane->load(pane->selection(), false);
        });
}

} // namespace

PaletteState::PaletteState(QObject* parent) : QObject(parent)
{
    // Which remembered folders exist is answered off the main thread: an
    // answer that comes while the palette is open ranks its folders again
    // (the recent folders of an empty query too), and the projects are
    // looked for among them again (a repository reached only by visiting it).
    connect(&Frecency::shared(), &Frecency::rankingChanged, this, [this] {
        if (!m_isOpen)
            return;
        m_frecent = Frecency::shared().ranked();
        Projects::shared().refresh();
        if (mode() == Mode::search)
            refresh(m_highlighted);
    });
}

WindowState* PaletteState::window() const
{
    return m_window.data();
}

PaletteState::~PaletteState() = default;

void PaletteState::setIsOpen(bool open)
{
    if (m_isOpen == open)
        return;
    m_isOpen = open;
    emit isOpenChanged();
}

void PaletteState::setQuery(const QString& query)
{
    const bool changed = m_query != query;
    m_query = query;
    if (changed)
        emit queryChanged();
    refresh();
}

void PaletteState::setSections(QList<PaletteSection> sections)
{
    m_sections = std::move(sections);
    emit sectionsChanged();
}

void PaletteState::setHighlighted(int index)
{
    if (m_highlighted == index)
        return;
    m_highlighted = index;
    emit highlightedChanged();
}

void PaletteState::setDestination(const std::optional<Destination>& destination)
{
    m_destination = destination;
    emit destinationChanged();
}

void PaletteState::setIsProjects(bool projects)
{
    if (m_isProjects == projects)
        return;
    m_isProjects = projects;
    emit isProjectsChanged();
}

void PaletteState::setIsRanking(bool ranking)
{
    if (m_isRanking == ranking)
        return;
    m_isRanking = ranking;
    emit isRankingChanged();
}

bool PaletteState::isPathQuery() const
{
    return m_query.startsWith(u'/') || m_query.startsWith(u'~');
}

PaletteState::Mode PaletteState::mode() const
{
    if (m_isProjects)
        return Mode::projects;
    return isPathQuery() ? Mode::path : Mode::search;
}

QString PaletteState::placeholder() const
{
    if (m_isProjects)
        return QStringLiteral("Open a project…");
    if (m_destination) {
        const QString verb = m_destination->mode == TransferMode::move ? QStringLiteral("Move") : QStringLiteral("Copy");
        if (m_destination->urls.size() == 1)
            return verb + QStringLiteral(" “") + NameText::singleLine(Paths::fileName(m_destination->urls.front())) + QStringLiteral("” to…");
        return verb + u' ' + QString::number(m_destination->urls.size()) + QStringLiteral(" items to…");
    }
    return QStringLiteral("Search folders, files and commands…");
}

QList<PaletteItem> PaletteState::flatItems() const
{
    QList<PaletteItem> items;
    for (const PaletteSection& section : m_sections)
        items.append(section.items);
    return items;
}

// Opening and closing

void PaletteState::open(WindowState& window, bool path)
{
    m_window = &window;
    const QString home = paletteHome();
    const QString active = window.activeTab()->activePane()->url();

    m_frecent = Frecency::shared().ranked();
    QStringList seeds{home, active};
    for (qsizetype index = 0; index < m_frecent.size() && index < scanSeeds; ++index) {
        if (!isPrivacyProtected(m_frecent[index].url))
            seeds.append(m_frecent[index].url);
    }
    seeds = withoutDuplicates(seeds);

    m_nearbyFolders = SidebarStore::shared().urls();
    Projects::shared().refresh();
    m_commands = std::make_shared<const QList<AppCommand>>(CommandCatalog::all());

    const QString query = path ? abbreviate(active) + u'/' : QString();
    if (m_query != query) {
        m_query = query;
        emit queryChanged();
    }
    m_pendingMoves = 0;
    m_completeWhenRanked = false;
    m_runWhenRanked = false;
    setIsOpen(true);
    refresh();

    auto scanning = QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::fileSystemWaits), [seeds] { return withoutDuplicates(PaletteRanking::childFolders(seeds, false)); });
    Async::deliver(std::move(scanning), this, m_scans.next(), [this](const QStringList& found) {
        if (!m_isOpen)
            return;
        m_nearbyFolders = withoutDuplicates(found + SidebarStore::shared().urls());
        if (!m_query.isEmpty() && !isPathQuery())
            refresh();
    });
}

void PaletteState::close()
{
    setIsOpen(false);
    setDestination(std::nullopt);
    setIsProjects(false);
    m_rankings.supersede();
    setIsRanking(false);
    m_pendingMoves = 0;
    m_completeWhenRanked = false;
    m_runWhenRanked = false;
    m_typedCheck.cancel();
    if (WindowState* window = m_window.data())
        window->setListFocusRequest(window->listFocusRequest() + 1);
}

// Rows

void PaletteState::refresh(std::optional<int> keepHighlight)
{
    if (!keepHighlight)
        setHighlighted(0);
    m_pendingMoves = 0;
    WindowState* window = m_window.data();
    if (!window) {
        m_rankings.supersede();
        setIsRanking(false);
        setSections({});
        return;
    }
    const QString home = paletteHome();
    const Mode current = mode();
    using Sections = QList<PaletteRanking::Section>;
    std::function<Sections()> work;
    ThreadPools::Pool pool = ThreadPools::Pool::shared;
    std::shared_ptr<PaletteRanking::SearchInput> input;
    if (current == Mode::projects) {
        m_rankings.supersede();
        setIsRanking(false);
        const Sections found = PaletteRanking::projects(m_query, projectURLs(), projectsTitle());
        input = std::make_shared<PaletteRanking::SearchInput>();
        work = [found] { return found; };
    } else if (current == Mode::path) {
        work = [query = m_query, home] { return PaletteRanking::path(query, home); };
        // Listing a typed folder may wait on its file system: on the pool kept for such waits.
        pool = ThreadPools::Pool::fileSystemWaits;
    } else {
        input = std::make_shared<PaletteRanking::SearchInput>();
        input->query = m_query;
        input->destination = m_destination.has_value();
        input->frecent = m_frecent;
        input->nearby = m_nearbyFolders;
        input->projects = projectURLs();
        if (m_commands) {
            for (const AppCommand& command : *m_commands)
                input->commands.append(command.keywords.isEmpty() ? command.title : command.title + u' ' + command.keywords);
        }
        const std::shared_ptr<PaneState> pane = window->activeTab()->activePane();
        input->items = pane->items().size() > PaletteRanking::itemsConsidered
                           ? pane->items().mid(0, PaletteRanking::itemsConsidered)
                           : pane->items();
        input->currentFolder = pane->url();
        input->home = home;
        work = [input] { return PaletteRanking::search(*input); };
    }

    // Turns row references into rows, on the main thread.
    const std::shared_ptr<const QList<AppCommand>> commands = m_commands;
    const auto build = [this, input, commands](const Sections& found) {
        QList<PaletteSection> sections;
        WindowState* owner = m_window.data();
        for (const PaletteRanking::Section& section : found) {
            PaletteSection built{section.title, {}};
            for (const PaletteRanking::Row& row : section.rows) {
                switch (row.kind) {
                case PaletteRanking::Row::Kind::folder:
                    built.items.append(folderItem(row.folder));
                    break;
                case PaletteRanking::Row::Kind::goTo:
                    built.items.append(PaletteItem{
                        .id = QStringLiteral("path.here"), .kind = PaletteItem::Folder{row.folder},
                        .title = QStringLiteral("Go to ") + abbreviate(row.folder), .subtitle = std::nullopt,
                        .symbol = QStringLiteral("arrow.turn.down.right"),
                        .shortcut = QKeySequence(Qt::Key_Return).toString(QKeySequence::NativeText), .isEnabled = true});
                    break;
                case PaletteRanking::Row::Kind::command: {
                    const AppCommand& command = commands->at(row.index);
                    std::optional<QString> shortcut;
                    if (command.shortcut)
                        shortcut = command.shortcut->displayString();
                    built.items.append(PaletteItem{.id = QStringLiteral("cmd.") + command.id, .kind = command,
                                                   .title = command.title, .subtitle = std::nullopt,
                                                   .symbol = command.symbol, .shortcut = shortcut,
                                                   .isEnabled = owner && command.isEnabled(*owner)});
                    break;
                }
                case PaletteRanking::Row::Kind::file: {
                    const FileItem& item = input->items.at(row.index);
                    built.items.append(PaletteItem{.id = QStringLiteral("file.") + item.url, .kind = item,
                                                   .title = item.name, .subtitle = item.kind,
                                                   .symbol = item.category.symbol(), .shortcut = std::nullopt,
                                                   .isEnabled = true});
                    break;
                }
                }
            }
            sections.append(std::move(built));
        }
        return sections;
    };

    const bool quick = current == Mode::projects || (current == Mode::search && m_query.isEmpty());
    if (quick) {
        m_rankings.supersede();
        setIsRanking(false);
        apply(build(work()), keepHighlight);
        return;
    }
    setIsRanking(true);
    Async::run(pool, this, m_rankings.next(), work,
               [this, build, keepHighlight](const Sections& found) { apply(build(found), keepHighlight); });
}

void PaletteState::apply(const QList<PaletteSection>& sections, std::optional<int> keepHighlight)
{
    setIsRanking(false);
    m_typedCheck.cancel();
    setSections(sections);
    int highlight = 0;
    if (keepHighlight) {
        const int count = int(flatItems().size());
        highlight = count == 0 ? 0 : std::min(*keepHighlight, count - 1);
    }
    setHighlighted(highlight);
    const int moves = std::exchange(m_pendingMoves, 0);
    if (moves != 0)
        moveHighlight(moves);
    if (std::exchange(m_completeWhenRanked, false))
        complete();
    if (std::exchange(m_runWhenRanked, false) && m_isOpen)
        runHighlighted();
}

PaletteItem PaletteState::folderItem(const QString& url) const
{
    const QString name = Paths::fileName(url);
    const bool isProject = Projects::shared().project(url).has_value();
    return PaletteItem{.id = QStringLiteral("folder.") + url, .kind = PaletteItem::Folder{url},
                       .title = name.isEmpty() ? QStringLiteral("/") : name, .subtitle = abbreviate(Paths::parent(url)),
                       .symbol = isProject ? QStringLiteral("chevron.left.forwardslash.chevron.right") : QStringLiteral("folder"),
                       .shortcut = std::nullopt, .isEnabled = true};
}

QString PaletteState::projectsTitle() const
{
    const std::optional<ExternalApps::App> editor = ExternalApps::chosen(ExternalApps::Role::editor);
    if (Projects::shared().all().isEmpty())
        return PaletteRanking::lookingForProjectsTitle;
    const QString key = QKeySequence(Qt::CTRL | Qt::Key_Return).toString(QKeySequence::NativeText);
    return QStringLiteral("Projects · ") + key + QStringLiteral(" opens in ") + (editor ? editor->name : QStringLiteral("your editor"));
}

QString PaletteState::abbreviate(const QString& url)
{
    return PaletteRanking::abbreviate(url, paletteHome());
}

QStringList PaletteState::protectedPlaces()
{
    const QString home = paletteHome();
    QStringList places;
    for (const auto location : {QStandardPaths::DesktopLocation, QStandardPaths::DocumentsLocation, QStandardPaths::DownloadLocation}) {
        const QString place = Paths::normalized(QStandardPaths::writableLocation(location));
        // A place the desktop sets to the home folder itself is no place of its own.
        if (!place.isEmpty() && place != home)
            places.append(place);
    }
    places.append(Paths::appending(home, QStringLiteral("Library/Mobile Documents")));
    // Where removable and network volumes are mounted.
    places.append({QStringLiteral("/media"), QStringLiteral("/run/media"), QStringLiteral("/mnt")});
    return places;
}

bool PaletteState::isPrivacyProtected(const QString& url)
{
    return PaletteRanking::isWithinAny(url, protectedPlaces());
}

// Acting

void PaletteState::moveHighlight(int delta)
{
    if (m_isRanking) {
        m_pendingMoves += delta;
        return;
    }
    const int count = int(flatItems().size());
    if (count == 0)
        return;
    const int index = ((m_highlighted + delta) % count + count) % count;
    setHighlighted(index);
}

void PaletteState::complete()
{
    if (!isPathQuery())
        return;
    if (m_isRanking) {
        m_completeWhenRanked = true;
        return;
    }
    const QList<PaletteItem> items = flatItems();
    if (m_highlighted < 0 || m_highlighted >= items.size())
        return;
    if (const QString* folder = items[m_highlighted].folder()) {
        // The root folder's path already ends in its slash ("/", not "//").
        const QString path = abbreviate(*folder);
        setQuery(path.endsWith(u'/') ? path : path + u'/');
    }
}

void PaletteState::runHighlighted()
{
    const QString query = m_query;
    const QString typed = AppPaths::expandingTilde(query, paletteHome());
    if (m_isRanking) {
        m_runWhenRanked = true;
        // The rows of a path come from its folder's file system. Return on
        // the first row asks that file system about the typed path, as the
        // path field does: once it answers, the rows follow and Return waits
        // for them; when it does not answer within the grace, Return goes to
        // the typed path as a folder without them.
        if (mode() == Mode::path && typed.startsWith(u'/') && m_highlighted == 0 && m_pendingMoves == 0) {
            m_typedCheck.start(typed, this, [](const TypedPathCheck::Answer&) {}, [this, query, typed] {
                if (!m_isRanking || !m_runWhenRanked || m_query != query)
                    return;
                m_rankings.supersede();
                setIsRanking(false);
                m_runWhenRanked = false;
                go(Paths::normalized(typed));
            });
        }
        return;
    }
    const QList<PaletteItem> items = flatItems();
    if (m_highlighted >= 0 && m_highlighted < items.size()) {
        run(items[m_highlighted]);
        return;
    }
    if (!isPathQuery() || !typed.startsWith(u'/'))
        return;
    // Whether the typed path is a folder is asked on the pool, as the path field asks it.
    const auto current = [this, query] { return m_isOpen && m_query == query; };
    m_typedCheck.start(typed, this, [this, current](const TypedPathCheck::Answer& found) {
        if (found.kind == TypedPathCheck::Kind::folder && current())
            go(found.url);
    }, [this, current, typed] {
        if (current())
            go(Paths::normalized(typed));
    });
}

void PaletteState::run(const PaletteItem& item)
{
    WindowState* window = m_window.data();
    if (!window || !item.isEnabled)
        return;
    if (m_destination && item.folder()) {
        const Destination destination = *m_destination;
        const QString folder = *item.folder();
        close();
        landItems(*window, destination, folder);
        return;
    }
    close();
    if (const AppCommand* command = item.command()) {
        if (command->isAvailable(*window) && command->run)
            command->run(*window);
    } else if (const QString* folder = item.folder()) {
        window->activeTab()->activePane()->navigate(*folder, {});
    } else if (const FileItem* file = item.file()) {
        const std::shared_ptr<PaneState> pane = window->activeTab()->activePane();
        pane->setSelection({file->url});
        pane->setCursor(file->url);
        pane->setAnchor(file->url);
    }
}

void PaletteState::go(const QString& url)
{
    WindowState* window = m_window.data();
    if (!window)
        return;
    if (m_destination) {
        const Destination destination = *m_destination;
        close();
        landItems(*window, destination, url);
        return;
    }
    close();
    window->activeTab()->activePane()->navigate(url, {});
}

void PaletteState::openHighlightedInEditor()
{
    if (m_destination)
        return;
    const QList<PaletteItem> items = flatItems();
    if (m_highlighted < 0 || m_highlighted >= items.size())
        return;
    const PaletteItem& item = items[m_highlighted];
    QString url;
    if (const QString* folder = item.folder())
        url = *folder;
    else if (const FileItem* file = item.file())
        url = file->url;
    else
        return;
    close();
    ExternalApps::open({url}, ExternalApps::Role::editor);
}

void PaletteState::projectsChanged()
{
    if (!m_isOpen)
        return;
    if (mode() != Mode::projects && (m_query.isEmpty() || isPathQuery()))
        return;
    refresh(m_highlighted);
}
