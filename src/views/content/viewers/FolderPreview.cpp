#include "views/content/viewers/FolderPreview.h"

#include "model/pane/PaneState.h"
#include "model/window/TabState.h"
#include "model/window/WindowState.h"
#include "services/folders/DirectoryLoader.h"
#include "services/folders/FolderSizes.h"
#include "support/ByteCountFormatter.h"
#include "support/NameOrder.h"
#include "views/content/viewers/ContentsList.h"
#include "views/content/viewers/ViewerSlot.h"
#include "views/controls/indicators/Spinner.h"
#include "views/controls/layout/Layouts.h"

#include <QLocale>
#include <QVBoxLayout>
#include <QtConcurrentRun>
#include <algorithm>

FolderPreview::FolderPreview(WindowState& window, FileItem item, QWidget* parent)
    : QWidget(parent)
    , m_window(window)
    , m_item(std::move(item))
{
    m_layout = Layouts::column(this);
    auto* spinner = new Spinner(this);
    present(spinner);
    m_layout->setAlignment(spinner, Qt::AlignCenter);

    // The hidden-files choice of this moment; a later change does not re-read.
    const bool showHidden = m_window.activeTab()->activePane()->showHidden();
    const QString folder = m_item.url;
    Async::deliver(QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::shared),
                                     [folder, showHidden] {
                                         DirectoryLoader::Result read = DirectoryLoader::read(folder, showHidden);
                                         return sorted(read ? *read : QList<FileItem>());
                                     }),
                   this, m_reads.next(), [this](const QList<FileItem>& entries) {
                       m_children = entries;
                       if (entries.isEmpty()) {
                           present(placeholderText(QStringLiteral("Empty folder"), this));
                       } else {
                           m_list = new ContentsList(this);
                           m_list->onActivate = [this](int row) {
                               if (row < m_children->size())
                                   m_window.reveal(m_children->at(row).url);
                           };
                           m_list->onShown = [this](int row) {
                               if (row >= m_children->size())
                                   return;
                               const FileItem& entry = m_children->at(row);
                               if (entry.isFolder || entry.isPackage)
                                   FolderSizes::shared().request(entry.url, entry.modified);
                           };
                           present(m_list);
                           refreshRows();
                           connect(&FolderSizes::shared(), &FolderSizes::sizesChanged, this, &FolderPreview::refreshRows);
                       }
                       FolderSizes::shared().request(m_item.url, m_item.modified);
                       emit listed();
                   });
}

FolderPreview::~FolderPreview()
{
    m_reads.supersede();
}

void FolderPreview::present(QWidget* view)
{
    ViewerSlot::present(*m_layout, m_shown, view);
}

QList<FileItem> FolderPreview::sorted(QList<FileItem> entries)
{
    std::stable_sort(entries.begin(), entries.end(), [](const FileItem& a, const FileItem& b) {
        if (a.isFolder != b.isFolder)
            return a.isFolder;
        return NameOrder::compare(a.name, b.name) < 0;
    });
    return entries;
}

QString FolderPreview::summary(const QList<FileItem>& entries, const std::optional<qint64>& folderSize)
{
    QString text = entries.size() == 1 ? QStringLiteral("1 item")
                                       : QLocale().toString(qint64(entries.size())) + QStringLiteral(" items");
    if (folderSize)
        text += QStringLiteral(" · ") + ByteCountFormatter::file(*folderSize);
    return text;
}

QString FolderPreview::detail(const FileItem& entry, const std::optional<qint64>& measured)
{
    if (entry.size)
        return ByteCountFormatter::file(*entry.size);
    return measured ? ByteCountFormatter::file(*measured) : QString();
}

QString FolderPreview::shownName(const FileItem& entry)
{
    if (entry.category == FileCategory::app && entry.name.endsWith(QStringLiteral(".app"), Qt::CaseInsensitive))
        return entry.name.chopped(4);
    return entry.name;
}

void FolderPreview::refreshRows()
{
    if (!m_list || !m_children)
        return;
    const QHash<QString, qint64>& sizes = FolderSizes::shared().sizes();
    const auto measured = [&sizes](const QString& url) -> std::optional<qint64> {
        const auto found = sizes.constFind(url);
        return found == sizes.cend() ? std::nullopt : std::optional<qint64>(*found);
    };
    m_list->setSummary(summary(*m_children, measured(m_item.url)));
    QList<ContentsRow> rows;
    const qsizetype shown = std::min<qsizetype>(m_children->size(), ContentsList::maxRows);
    rows.reserve(shown + 1);
    for (qsizetype index = 0; index < shown; ++index) {
        const FileItem& entry = m_children->at(index);
        ContentsRow row;
        row.id = entry.url;
        row.name = shownName(entry);
        row.detail = detail(entry, measured(entry.url));
        row.icon = entry;
        row.hasAction = true;
        rows.append(std::move(row));
    }
    if (m_children->size() > ContentsList::maxRows)
        rows.append(ContentsRow::moreRow(m_children->size() - ContentsList::maxRows));
    m_list->setRows(std::move(rows));
}
