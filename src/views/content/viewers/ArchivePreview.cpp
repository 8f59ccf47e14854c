#include "views/content/viewers/ArchivePreview.h"

#include "model/pane/PaneState.h"
#include "model/window/Dialogs.h"
#include "model/window/QuickLook.h"
#include "model/window/TabState.h"
#include "model/window/WindowState.h"
#include "platform/desktop/FileLauncher.h"
#include "platform/files/FileSystem.h"
#include "services/fileops/ArchiveMember.h"
#include "services/fileops/CopyEngine.h"
#include "services/fileops/FileOperations.h"
#include "services/themes/Theme.h"
#include "services/toasts/Toasts.h"
#include "support/ByteCountFormatter.h"
#include "support/UndoManager.h"
#include "views/content/viewers/ContentsList.h"
#include "views/content/viewers/QuickLookPreview.h"
#include "views/content/viewers/ViewerSlot.h"
#include "views/controls/buttons/PanelButton.h"
#include "views/controls/indicators/Spinner.h"
#include "views/controls/layout/Layouts.h"
#include "views/controls/style/ControlStyle.h"
#include "views/filelist/menus/FileListMenu.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QtConcurrentRun>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QUuid>
#include <QVBoxLayout>

namespace {

QString lastComponent(const QString& path)
{
    const QString trimmed = path.endsWith(u'/') ? path.chopped(1) : path;
    return trimmed.mid(trimmed.lastIndexOf(u'/') + 1);
}

// Moves the taken-out file without replacing anything; across file systems
// (the peek folder lies in the private temporary place) copies, then removes.
std::expected<void, Error> moveBeside(const QString& from, const QString& to)
{
    auto moved = FileSystem::rename(from, to);
    if (moved || moved.error().code != EXDEV)
        return moved;
    CopyProgress progress;
    if (auto copied = CopyEngine::copy(from, to, CopyEngine::size(from), progress); !copied)
        return std::unexpected(FileSystem::moveError(copied.error().code, from, to));
    FileSystem::removeItem(from);   // the copy stands; a leftover in the peek folder goes at the next start
    return {};
}

QString freshPeekFolder()
{
    return ArchiveMember::peekFolder() + u'/' + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// "Reading the archive…" under a small spinner.
QWidget* readingNotice(QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setSpacing(8);
    column->addStretch(1);
    column->addWidget(new Spinner(box), 0, Qt::AlignHCenter);
    auto* text = new QLabel(QStringLiteral("Reading the archive…"), box);
    text->setFont(ControlStyle::font(ControlStyle::themeFontSize() - 1));
    ControlStyle::tintText(text, Theme::textTertiary);
    column->addWidget(text, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return box;
}

} // namespace

ArchivePreview::ArchivePreview(WindowState& window, FileItem item, QWidget* parent)
    : QWidget(parent)
    , m_window(window)
    , m_item(std::move(item))
{
    m_layout = Layouts::column(this);
    present(readingNotice(this));
    CancelFlag cancel = m_cancel;
    Async::deliver(ArchiveSummary::read(m_item.url, m_cancel), this, m_reads.next(),
                   [this, cancel](const std::optional<ArchiveSummary>& summary) {
                       if (summary) {
                           m_summary = summary;
                           showList();
                       } else if (!cancel.isCancelled()) {
                           m_isUnreadable = true;
                           auto* fallback = new QuickLookPreview(this);
                           fallback->setURL(m_item.url);
                           present(fallback);
                       }
                       emit readingEnded();
                   });
}

ArchivePreview::~ArchivePreview()
{
    // Stops the lister; its late answer is dropped.
    m_cancel.cancel();
    m_reads.supersede();
}

void ArchivePreview::present(QWidget* view)
{
    ViewerSlot::present(*m_layout, m_shown, view);
}

QString ArchivePreview::fileCount(qint64 files)
{
    return files == 1 ? QStringLiteral("1 file") : QLocale().toString(files) + QStringLiteral(" files");
}

QString ArchivePreview::headline(const ArchiveSummary& summary)
{
    return fileCount(summary.files) + QStringLiteral(" · ") + ByteCountFormatter::file(summary.bytes)
           + QStringLiteral(" unpacked");
}

QString ArchivePreview::detail(const ArchiveSummary::Entry& entry)
{
    if (!entry.isFolder)
        return ByteCountFormatter::file(entry.bytes);
    if (entry.files == 0)
        return {};
    return fileCount(entry.files) + QStringLiteral(" · ") + ByteCountFormatter::file(entry.bytes);
}

bool ArchivePreview::isSingleFolder(const ArchiveSummary& summary)
{
    return summary.top.size() == 1 && summary.top.first().isFolder && !summary.inner.isEmpty();
}

QString ArchivePreview::memberPath(const ArchiveSummary& summary, const ArchiveSummary::Entry& entry)
{
    return isSingleFolder(summary) ? summary.top.first().name + u'/' + entry.name : entry.name;
}

void ArchivePreview::showList()
{
    const ArchiveSummary& summary = *m_summary;
    m_entries = summary.shown();
    m_list = new ContentsList(this);
    m_list->setSummary(headline(summary));
    auto* extract = new PanelButton(QStringLiteral("Extract Here"), false);
    extract->setSymbol(QStringLiteral("archivebox.circle"));
    extract->setToolTip(QStringLiteral("Extract Here"));
    connect(extract, &QAbstractButton::clicked, this, &ArchivePreview::extractAll);
    m_list->setAccessory(extract);

    QList<ContentsRow> rows;
    const bool single = isSingleFolder(summary);
    if (single) {
        ContentsRow caption;
        caption.kind = ContentsRow::Kind::caption;
        caption.id = QStringLiteral("\x01caption");
        caption.name = QStringLiteral("Inside “") + summary.top.first().name + QStringLiteral("”");
        rows.append(caption);
    }
    const qsizetype shown = std::min<qsizetype>(m_entries.size(), ContentsList::maxRows);
    for (qsizetype index = 0; index < shown; ++index) {
        const ArchiveSummary::Entry& entry = m_entries.at(index);
        ContentsRow row;
        row.id = entry.name;
        row.name = entry.name;
        row.detail = detail(entry);
        FileItem icon;
        icon.url = icon.destination = entry.name;
        icon.name = entry.name;
        icon.isFolder = entry.isFolder;
        icon.category = FileCategory(entry.name, entry.isFolder, false);
        row.icon = icon;
        row.hasAction = !entry.isFolder;
        if (!entry.isFolder)
            row.tooltip = QStringLiteral("Open “") + ControlStyle::singleLine(entry.name) + QStringLiteral("” (just this file is taken out)");
        rows.append(std::move(row));
    }
    if (m_entries.size() > ContentsList::maxRows)
        rows.append(ContentsRow::moreRow(m_entries.size() - ContentsList::maxRows));
    const int offset = single ? 1 : 0;
    m_list->onActivate = [this, offset](int row) {
        const qsizetype index = row - offset;
        if (index >= 0 && index < m_entries.size() && !m_entries.at(index).isFolder)
            open(memberPath(*m_summary, m_entries.at(index)), false);
    };
    m_list->onContextMenu = [this, offset](int row, const QPoint& globalPos) {
        const qsizetype index = row - offset;
        if (index >= 0 && index < m_entries.size() && !m_entries.at(index).isFolder)
            menu(int(index), globalPos);
    };
    m_list->setRows(std::move(rows));
    present(m_list);
}

void ArchivePreview::menu(int index, const QPoint& globalPos)
{
    const QString member = memberPath(*m_summary, m_entries.at(index));
    QPointer<ArchivePreview> self(this);
    auto* entries = new QMenu(this);
    entries->setAttribute(Qt::WA_DeleteOnClose);
    FileListMenu::add(*entries, QStringLiteral("Open"), QStringLiteral("arrow.up.forward.app"), [self, member] {
        if (self)
            self->open(member, false);
    });
    FileListMenu::add(*entries, QStringLiteral("Quick Look"), QStringLiteral("eye"), [self, member] {
        if (self)
            self->open(member, true);
    });
    entries->addSeparator();
    FileListMenu::add(*entries, QStringLiteral("Extract This File Here"), QStringLiteral("archivebox"), [self, member] {
        if (self)
            self->extractHere(member);
    });
    entries->popup(globalPos);
}

void ArchivePreview::open(const QString& member, bool quickLook)
{
    // Not tied to the view: it runs to its end when the selection moves on.
    [](QPointer<ArchivePreview> self, QString member, QString archive, bool quickLook) -> QCoro::Task<void> {
        auto taken = co_await ArchiveMember::extract(member, archive, freshPeekFolder());
        if (!taken) {
            Dialogs::tell(QStringLiteral("Couldn't open “") + ControlStyle::singleLine(lastComponent(member)) + QStringLiteral("”"),
                          taken.error().message, QStringLiteral("exclamationmark.triangle"));
            co_return;
        }
        QList<QString> member1;
        member1.append(*taken);
        if (quickLook)
            QuickLook::shared().toggle(member1, [](int) {});
        else
            FileLauncher::shared().open(*taken);
        if (self)
            emit self->memberOpened(*taken, quickLook);
    }(QPointer<ArchivePreview>(this), member, m_item.url, quickLook);
}

void ArchivePreview::extractHere(const QString& member)
{
    const TabState::Pane pane = m_window.activeTab()->activePane();
    QPointer<UndoManager> undo = m_window.undoManager;
    [](QPointer<ArchivePreview> self, QString member, QString archive, TabState::Pane pane,
       QPointer<UndoManager> undo) -> QCoro::Task<void> {
        const QString title = QStringLiteral("Couldn't extract “") + ControlStyle::singleLine(lastComponent(member)) + QStringLiteral("”");
        auto taken = co_await ArchiveMember::extract(member, archive, freshPeekFolder());
        if (!taken) {
            Dialogs::tell(title, taken.error().message, QStringLiteral("exclamationmark.triangle"));
            co_return;
        }
        const QString wanted = QFileInfo(archive).absolutePath() + u'/' + lastComponent(*taken);
        // Across file systems the move copies, then removes the taken-out file.
        // Off the main thread: a large member copies for a while, and the
        // free name beside the archive is looked for on its file system too.
        const QString from = *taken;
        QFuture<std::expected<QString, Error>> moving =
            QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::shared), [from, wanted]() -> std::expected<QString, Error> {
                const QString destination = FileOperations::uniqueURL(wanted, false);
                if (auto moved = moveBeside(from, destination); !moved)
                    return std::unexpected(moved.error());
                return destination;
            });
        co_await moving;
        const std::expected<QString, Error> moved = moving.result();
        if (!moved) {
            Dialogs::tell(title, moved.error().message, QStringLiteral("exclamationmark.triangle"));
            co_return;
        }
        const QString destination = *moved;
        if (undo) {
            undo->registerUndo(
                [destination] {
                    // Runs to its end on its own; nothing follows it.
                    QCoro::Task<QList<QString>> trashing =
                        FileOperations::shared().trash({destination}, QStringLiteral("Move to Trash"), nullptr, false);
                },
                &FileOperations::shared());
            undo->setActionName(QStringLiteral("Extract"));
        }
        QList<QString> placedList;
        placedList.append(destination);
        if (pane)
            pane->reveal(placedList, false);
        Toasts::shared().show(QStringLiteral("Extracted “") + lastComponent(destination) + QStringLiteral("”"),
                              QStringLiteral("archivebox"), undo.data(), QStringLiteral("Extract"));
        if (self)
            emit self->memberExtracted(destination);
    }(QPointer<ArchivePreview>(this), member, m_item.url, pane, undo);
}

void ArchivePreview::extractAll()
{
    const TabState::Pane pane = m_window.activeTab()->activePane();
    QPointer<UndoManager> undo = m_window.undoManager;
    [](QString archive, TabState::Pane pane, QPointer<UndoManager> undo) -> QCoro::Task<void> {
        const std::optional<QString> placed = co_await FileOperations::shared().extract(archive, undo.data());
        if (placed && pane) {
            QList<QString> placedList;
            placedList.append(*placed);
            pane->reveal(placedList, false);
        }
    }(m_item.url, pane, undo);
}
