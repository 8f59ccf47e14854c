#include "model/space/SpacePanel.h"

#include "model/palette/PaletteState.h"
#include "model/tools/ToolPanels.h"
#include "model/window/WindowState.h"
#include "services/fileops/FileOperations.h"
#include "support/ByteCountFormatter.h"
#include "support/NameText.h"
#include "support/concurrency/Async.h"

#include <QCoreApplication>
#include <QLocale>
#include <cmath>

SpacePanel::SpacePanel(WindowState& window, QString folder, QObject* parent)
    : QObject(parent), m_window(&window), m_folder(std::move(folder))
{
}

SpacePanel::~SpacePanel()
{
    m_cancel.cancel();
}

void SpacePanel::scan()
{
    if (m_started)
        return;
    m_started = true;
    const QString folder = m_folder;
    const CancelFlag cancel = m_cancel;
    const QPointer<SpacePanel> self(this);
    // Each report becomes its own turn of the main loop; one that comes after
    // the panel went finds nobody.
    const auto progress = [self](qint64 count) {
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self, count] {
            if (self && !self->m_current && self->m_scanned != count) {
                self->m_scanned = count;
                emit self->scannedChanged();
            }
        }, Qt::QueuedConnection);
    };
    Async::deliver(QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::shared),
                                     [folder, cancel, progress]() -> std::shared_ptr<SpaceNode> {
                                         return SpaceScan::scan(folder, progress, [cancel] { return cancel.isCancelled(); });
                                     }),
                   this, [this](const std::shared_ptr<SpaceNode>& tree) {
                       if (!tree || m_cancel.isCancelled())
                           return;
                       m_root = tree;
                       m_current = m_root.get();
                       emit currentChanged();
                   });
}

void SpacePanel::close()
{
    m_cancel.cancel();
    if (!m_window)
        return;
    m_window->setShowingSpace(std::nullopt);
    ToolPanels::returnFocus(*m_window);
}

SpaceNode* SpacePanel::find(const SpaceNode* node) const
{
    if (!node || !m_root)
        return nullptr;
    const SpaceNode* top = node;
    while (top->parent)
        top = top->parent;
    return top == m_root.get() ? const_cast<SpaceNode*>(node) : nullptr;
}

void SpacePanel::open(const SpaceNode* node)
{
    if (node && (!node->children.empty() || node->smallCount > 0))
        enter(node);
}

void SpacePanel::enter(const SpaceNode* node)
{
    if (node && node->isFolder && !node->isPackage)
        setCurrent(node);
}

void SpacePanel::setCurrent(const SpaceNode* node)
{
    SpaceNode* found = find(node);
    if (!found || found == m_current)
        return;
    m_current = found;
    emit currentChanged();
}

bool SpacePanel::goUp()
{
    if (!m_current || !m_current->parent)
        return false;
    setCurrent(m_current->parent);
    return true;
}

void SpacePanel::setHovered(const std::optional<QString>& url)
{
    if (m_hovered == url)
        return;
    m_hovered = url;
    emit hoveredChanged();
}

void SpacePanel::leave(const QString& url)
{
    if (m_hovered == url)
        setHovered(std::nullopt);
}

void SpacePanel::moveHover(const std::optional<QString>& from, const std::optional<QString>& to)
{
    if (from)
        leave(*from);
    if (to)
        setHovered(to);
}

void SpacePanel::show(const SpaceNode* child)
{
    if (!child)
        return;
    const QString url = child->url();
    const QPointer<WindowState> window = m_window;
    close();
    if (window)
        window->reveal(url);
}

void SpacePanel::trash(const SpaceNode* child, SpaceNode* level)
{
    if (!child || !level || child->parent != level || !find(level))
        return;
    UndoManager* undo = m_window ? m_window->undoManager.data() : nullptr;
    QCoro::Task<QList<QString>> trashing =
        FileOperations::shared().trash({child->url()}, QStringLiteral("Move to Trash"), undo, true);
    // The node leaves the breakdown once its item has gone, if the breakdown still holds it.
    m_tasks.follow(std::move(trashing), [this, level, url = child->url()](const QList<QString>& moved) {
        if (moved.isEmpty() || !find(level))
            return;
        for (const std::unique_ptr<SpaceNode>& each : level->children) {
            if (each->url() == url) {
                level->remove(each.get());
                ++m_revision;
                emit revisionChanged();
                return;
            }
        }
    });
}

QList<SpaceNode*> SpacePanel::breadcrumbs() const
{
    QList<SpaceNode*> path;
    for (SpaceNode* node = m_current; node; node = node->parent)
        path.prepend(node);
    return path;
}

QString SpacePanel::crumbTitle(int index) const
{
    const QList<SpaceNode*> path = breadcrumbs();
    if (index < 0 || index >= path.size())
        return {};
    return index == 0 ? PaletteState::abbreviate(path.first()->url()) : path.at(index)->name;
}

QString SpacePanel::measuringText() const
{
    if (m_scanned == 0)
        return QStringLiteral("Measuring…");
    return QStringLiteral("Measuring… ") + QLocale().toString(m_scanned) + QStringLiteral(" files");
}

double SpacePanel::hue(int index)
{
    const double x = double(index) * 0.618 + 0.62;
    return x - std::floor(x);
}

QList<SpacePanel::Block> SpacePanel::blocks(const SpaceNode& level)
{
    QList<Block> result;
    qint64 rest = level.smallFiles;
    for (std::size_t i = 0; i < level.children.size(); ++i) {
        const SpaceNode* child = level.children[i].get();
        if (i >= std::size_t(treemapChildren))
            rest += child->size;
        else if (child->size > 0)
            result.append({child, child->size});
    }
    if (rest >= 1)
        result.append({nullptr, rest});
    return result;
}

QList<SpacePanel::Block> SpacePanel::nested(const SpaceNode& folder)
{
    QList<Block> result;
    qint64 kids = 0;
    for (std::size_t i = 0; i < folder.children.size() && i < std::size_t(nestedChildren); ++i) {
        const SpaceNode* child = folder.children[i].get();
        if (child->size > 0) {
            result.append({child, child->size});
            kids += child->size;
        }
    }
    if (folder.size - kids > 0)
        result.append({nullptr, folder.size - kids});
    return result;
}

QList<const SpaceNode*> SpacePanel::listed(const SpaceNode& level)
{
    QList<const SpaceNode*> rows;
    for (std::size_t i = 0; i < level.children.size() && i < std::size_t(listedChildren); ++i)
        rows.append(level.children[i].get());
    return rows;
}

QString SpacePanel::helpText(const SpaceNode* item, qint64 size, bool nested)
{
    if (!item)
        return nested ? QString() : QStringLiteral("Files under 1 MB, together");
    QString text = NameText::singleLine(item->name) + QStringLiteral(" · ") + ByteCountFormatter::file(size);
    if (!nested && item->isFolder && !item->isPackage)
        text += QStringLiteral(" · click to go in");
    return text;
}

QString SpacePanel::linksText(qint64 links)
{
    if (links == 1)
        return QStringLiteral("1 link to somewhere else");
    return QString::number(links) + QStringLiteral(" links to somewhere else");
}

QString SpacePanel::smallFilesText(qint64 count)
{
    return QLocale().toString(count) + QStringLiteral(" smaller files");
}
