#include "model/tools/DuplicatesPanel.h"

#include "model/tools/ToolPanels.h"
#include "model/window/WindowState.h"
#include "support/ByteCountFormatter.h"
#include "support/concurrency/Async.h"

#include <QLocale>

const QList<DuplicatesPanel::Size>& DuplicatesPanel::sizes()
{
    static const QList<Size> table = {
        {QStringLiteral("Any size"), 1},
        {QStringLiteral("100 KB+"), 100'000},
        {QStringLiteral("1 MB+"), 1'000'000},
        {QStringLiteral("10 MB+"), 10'000'000},
    };
    return table;
}

DuplicatesPanel::DuplicatesPanel(WindowState& window, QString folder, QObject* parent)
    : QObject(parent), m_window(&window), m_folder(std::move(folder))
{
}

DuplicatesPanel::~DuplicatesPanel()
{
    // A scan still running stops soon; its result goes nowhere.
    m_cancel.cancel();
}

void DuplicatesPanel::setMinimumSize(qint64 bytes)
{
    if (m_minimumSize == bytes)
        return;
    m_minimumSize = bytes;
    showGroups();
    emit changed();
}

void DuplicatesPanel::showGroups()
{
    m_shown.clear();
    if (!m_scan)
        return;
    for (const Duplicates::Group& group : m_scan->groups) {
        if (group.size >= m_minimumSize)
            m_shown.append(group);
    }
}

QList<QString> DuplicatesPanel::chosenInView() const
{
    QList<QString> urls;
    for (const Duplicates::Group& group : groups()) {
        for (const Duplicates::File& file : group.files) {
            if (m_chosen.contains(file.url))
                urls.append(file.url);
        }
    }
    return urls;
}

qint64 DuplicatesPanel::chosenBytes() const
{
    qint64 total = 0;
    for (const Duplicates::Group& group : groups()) {
        for (const Duplicates::File& file : group.files) {
            if (m_chosen.contains(file.url))
                total += group.size;
        }
    }
    return total;
}

QString DuplicatesPanel::summary() const
{
    if (!m_scan)
        return QStringLiteral("Same size first, then the same first bytes, then the whole file: most are never read.");
    QString head = QStringLiteral("Looked through ") + QLocale().toString(m_scan->files) + QStringLiteral(" files");
    if (m_scan->isPartial)
        head += QStringLiteral(" (stopped there)");
    const QList<Duplicates::Group>& shown = groups();
    if (shown.isEmpty())
        return head;
    qint64 wasted = 0;
    for (const Duplicates::Group& group : shown)
        wasted += group.wasted();
    return QLocale().toString(qsizetype(shown.size())) + QStringLiteral(" groups, ") + ByteCountFormatter::file(wasted)
           + QStringLiteral(" in extra copies · ") + head;
}

QString DuplicatesPanel::emptyText() const
{
    if (!m_scan)
        return QStringLiteral("Looking for files with the same contents…");
    if (m_scan->groups.isEmpty())
        return QStringLiteral("No duplicates here");
    if (groups().isEmpty())
        return QStringLiteral("No duplicates this big; try a smaller size");
    return {};
}

QString DuplicatesPanel::trashTitle() const
{
    const QList<QString> urls = chosenInView();
    if (urls.isEmpty())
        return QStringLiteral("Move to Trash");
    return QStringLiteral("Move ") + QString::number(urls.size()) + QStringLiteral(" to Trash · ")
           + ByteCountFormatter::file(chosenBytes());
}

QString DuplicatesPanel::relative(const QString& url) const
{
    return ToolPanels::relative(m_folder, url);
}

void DuplicatesPanel::find()
{
    if (m_started)
        return;
    m_started = true;
    const QString folder = m_folder;
    const CancelFlag cancel = m_cancel;
    Async::deliver(QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::shared),
                                     [folder, cancel] { return Duplicates::find(folder, 1, fileLimit, cancel); }),
                   this, [this](const Duplicates::Scan& scan) {
                       if (!m_cancel.isCancelled())
                           setScan(scan);
                   });
}

void DuplicatesPanel::setScan(const Duplicates::Scan& scan)
{
    m_scan = scan;
    showGroups();
    emit changed();
}

void DuplicatesPanel::toggle(const QString& url, bool on, const Duplicates::Group& group)
{
    if (!on) {
        if (m_chosen.remove(url))
            emit changed();
        return;
    }
    const bool keepsOne = std::any_of(group.files.cbegin(), group.files.cend(), [&](const Duplicates::File& file) {
        return file.url != url && !m_chosen.contains(file.url);
    });
    if (!keepsOne || m_chosen.contains(url))
        return;
    m_chosen.insert(url);
    emit changed();
}

void DuplicatesPanel::tickExtraCopies()
{
    for (const Duplicates::Group& group : groups()) {
        const QString keep = Duplicates::suggestedKeep(group);
        for (const Duplicates::File& file : group.files)
            m_chosen.insert(file.url);
        m_chosen.remove(keep);
    }
    emit changed();
}

void DuplicatesPanel::trashChosen()
{
    const QList<QString> urls = chosenInView();
    if (urls.isEmpty() || !m_window)
        return;
    WindowState& window = *m_window;
    close();
    ToolPanels::trashAndReload(window, urls, QStringLiteral("Remove Duplicates"));
}

void DuplicatesPanel::close()
{
    m_cancel.cancel();
    if (!m_window)
        return;
    m_window->setFindingDuplicates(std::nullopt);
    ToolPanels::returnFocus(*m_window);
}
