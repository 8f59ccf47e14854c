#include "views/filelist/rows/FileRow.h"

#include "services/folders/FolderSizes.h"
#include "services/git/Git.h"
#include "services/tags/FinderTags.h"
#include "services/themes/Theme.h"
#include "services/themes/ThemeStore.h"
#include "support/Formatters.h"
#include "support/Paths.h"
#include "views/controls/style/ControlStyle.h"
#include "views/filelist/rows/ItemText.h"
#include "views/filelist/rows/RenameField.h"
#include "views/git/GitBadge.h"
#include "views/git/IgnoredDim.h"
#include "views/icons/CloudBadge.h"
#include "views/icons/FileIcon.h"
#include "views/icons/TagDots.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

const QString notMeasuredText = QStringLiteral("—");

QFont rowNameFont()
{
    return ControlStyle::font(ControlStyle::themeFontSize());
}

QFont rowSecondaryFont()
{
    return ControlStyle::font(ControlStyle::themeFontSize() - 1);
}

bool showsFolderSize(const FileItem& item)
{
    return !item.size && !item.brokenTarget && (item.isFolder || item.isPackage) && FolderSizes::shared().isEnabled();
}

} // namespace

FileRow::FileRow(QWidget* parent)
    : HoverWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(false);
    m_icon = new FileIcon(FileItem(), iconSize, this);
    m_icon->setFocusPolicy(Qt::NoFocus);
    m_icon->setAttribute(Qt::WA_TransparentForMouseEvents);

    // A tag change can bring dots into the row, or take them away.
    connect(&FinderTags::shared(), &FinderTags::revisionChanged, this, [this] {
        if (m_hasCell) {
            makeBadges();
            placeContent();
            update();
        }
    });
    FolderSizes& sizes = FolderSizes::shared();
    connect(&sizes, &FolderSizes::sizesChanged, this, [this] {
        if (m_hasCell && showsFolderSize(m_cell.item)) {
            updateSizeText();
            update(m_sizeRect);
        }
    });
    connect(&sizes, &FolderSizes::isEnabledChanged, this, [this] {
        askForFolderSize(false);
        updateSizeText();
        update();
    });
    // A new status can bring a letter that had no room in the row: the
    // badge, connected first, has taken its new size by now; a row without
    // one makes it here.
    const auto followGit = [this] {
        if (m_hasCell) {
            makeBadges();
            m_ignored = ignoredOpacity();
            applyOpacity();
            placeContent();
            update();
        }
    };
    connect(&Git::shared(), &Git::reposChanged, this, followGit);
    // So can the root of the item's folder once it is known.
    connect(&Git::shared(), &Git::rootsChanged, this, [this, followGit](const QString& folder) {
        if (m_hasCell && folder == Paths::parent(m_cell.item.url))
            followGit();
    });
    ControlStyle::followTheme(this, [this] {
        applyTheme();
        placeContent();
        update();
    });
    applyTheme();
}

RenameField* FileRow::renameField() const
{
    return m_renameField;
}

void FileRow::applyTheme()
{
    m_nameFont = rowNameFont();
    m_secondaryFont = rowSecondaryFont();
    m_radius = ControlStyle::themeRadius();
}

void FileRow::updateSizeText()
{
    m_size = sizeText();
    m_sizeTertiary = sizeIsTertiary();
}

FileRow::~FileRow()
{
    release();
}

void FileRow::setCell(const FileList::ListRowCell& cell)
{
    // The list's focus shows only in a selected row's colour: a row that is
    // not selected takes it without repainting (the window taking or losing
    // the keyboard would repaint every row).
    if (m_hasCell && !cell.isSelected && !m_cell.isSelected)
        m_cell.isFocused = cell.isFocused;
    if (m_hasCell && cell == m_cell) {
        m_cell.browser = cell.browser;
        return;
    }
    const bool itemChanged = !m_hasCell || cell.item != m_cell.item;
    const bool layoutChanged = itemChanged || !m_hasCell || cell.columns != m_cell.columns || cell.place != m_cell.place
        || cell.isRenaming != m_cell.isRenaming;
    m_cell = cell;
    m_hasCell = true;
    if (cell.browser) {
        if (!m_behaviour)
            m_behaviour = cell.browser->interactive(cell.item, false, this);
        else
            m_behaviour->setItem(cell.item);
    }
    if (itemChanged) {
        m_name = ControlStyle::singleLine(ItemText::displayName(cell.item));
        m_modified = Formatters::date(cell.item.modified);
        m_icon->setItem(cell.item);
        if (m_tags)
            m_tags->setUrl(cell.item.url);
        if (m_git)
            m_git->setItem(cell.item);
        makeBadges();
        if (m_cloud)
            m_cloud->setState(cell.item.cloud);
        m_ignored = ignoredOpacity();
        askForFolderSize(true);
        updateSizeText();
    }
    showRenameField();
    applyOpacity();
    if (layoutChanged)
        placeContent();
    update();
}

void FileRow::showRenameField()
{
    const bool wanted = m_cell.isRenaming && m_cell.browser;
    if (m_renameField && (!wanted || m_renamedURL != m_cell.item.url)) {
        // Renaming ended elsewhere, or the slot shows another item now.
        // Hiding it moves the keyboard, which may bind this row again.
        RenameField* field = m_renameField;
        m_renameField = nullptr;
        if (!field->isFinished())
            field->abandon();
        field->hide();
        field->deleteLater();
    }
    if (!wanted || m_renameField)
        return;
    // The field starts from the full name and reports to the host.
    m_renamedURL = m_cell.item.url;
    m_renameField = new RenameField(m_cell.item.name, m_cell.browser->rename(m_cell.item), this);
    m_renameField->show();
}

void FileRow::makeBadges()
{
    // Tag dots, the cloud badge and the git letter are made for the first
    // item that has tags, a cloud state or a status: most rows never show
    // any. Once made they stay and follow the item; `placeContent` shows or
    // hides them. They keep their tooltips: they take hover, not clicks.
    if (!m_tags && !FinderTags::shared().tags(m_cell.item.url).isEmpty()) {
        m_tags = new TagDots(m_cell.item.url, this);
        m_tags->setFocusPolicy(Qt::NoFocus);
    }
    if (!m_cloud && m_cell.item.cloud) {
        m_cloud = new CloudBadge(std::nullopt, this);
        m_cloud->setFocusPolicy(Qt::NoFocus);
    }
    if (!m_git && GitBadge::content(m_cell.item)) {
        m_git = new GitBadge(m_cell.item, this);
        m_git->setFocusPolicy(Qt::NoFocus);
    }
}

void FileRow::release()
{
    if (!m_requested.isEmpty()) {
        FolderSizes::shared().forget(m_requested);
        m_requested.clear();
    }
}

void FileRow::askForFolderSize(bool itemChanged)
{
    const QString wanted = m_hasCell && showsFolderSize(m_cell.item) ? m_cell.item.destination : QString();
    if (wanted == m_requested && !(itemChanged && !wanted.isEmpty()))
        return;
    FolderSizes& sizes = FolderSizes::shared();
    if (!m_requested.isEmpty() && m_requested != wanted)
        sizes.forget(m_requested);
    m_requested = wanted;
    if (!wanted.isEmpty())
        sizes.request(wanted, m_cell.item.modified);
}

// Looks

QColor FileRow::background() const
{
    if (m_cell.isSelected)
        return m_cell.isFocused ? Theme::selection.color() : Theme::selectionUnfocused.color();
    if (isHovering() || m_cell.isDropTarget)
        return Theme::hover.color();
    return Qt::transparent;
}

QString FileRow::sizeText() const
{
    const FileItem& item = m_cell.item;
    if (item.size)
        return Formatters::byteCount(*item.size);
    if (item.brokenTarget)
        return {};
    if ((item.isFolder || item.isPackage) && FolderSizes::shared().isEnabled()) {
        const QHash<QString, qint64>& sizes = FolderSizes::shared().sizes();
        const auto found = sizes.constFind(item.destination);
        return found == sizes.cend() ? notMeasuredText : Formatters::byteCount(*found);
    }
    return {};
}

bool FileRow::sizeIsTertiary() const
{
    return showsFolderSize(m_cell.item);
}

qreal FileRow::rowOpacity() const
{
    return m_cell.item.isHidden || m_cell.isCut ? fadedOpacity : 1.0;
}

qreal FileRow::ignoredOpacity() const
{
    return m_cell.item.url.isEmpty() ? 1.0 : IgnoredDim::opacity(m_cell.item.url);
}

void FileRow::applyOpacity()
{
    // Effects only while something fades: they draw through an offscreen image.
    ControlStyle::setFade(this, rowOpacity());
    ControlStyle::setFade(m_icon, m_ignored);
}

// Layout

int FileRow::contentHeight() const
{
    // The slot is one point taller than the row: the gap under each row.
    return std::max(0, height() - 1);
}

void FileRow::placeContent()
{
    const int h = contentHeight();
    const int left = cellPadding + rowPadding;
    const int right = width() - cellPadding - rowPadding;
    const int middle = h / 2;
    m_icon->setGeometry(left, middle - iconSize / 2, iconSize, iconSize);

    // The fixed columns from the right edge.
    int end = right;
    m_sizeRect = {};
    m_modifiedRect = {};
    if (m_cell.columns.showsSize) {
        m_sizeRect = QRect(end - sizeWidth, 0, sizeWidth, h);
        end -= sizeWidth + spacing;
    }
    if (m_cell.columns.showsModified) {
        m_modifiedRect = QRect(end - modifiedWidth, 0, modifiedWidth, h);
        end -= modifiedWidth + spacing;
    }
    if (m_cell.columns.showsSize || m_cell.columns.showsModified)
        end -= minimumGap;
    else
        end = right;

    // The name, its badges and the place share what is left.
    int x = left + iconSize + spacing;
    if (m_renameField) {
        // The field stands in place of the name, the badges and the place.
        const int fieldHeight = std::min(h, m_renameField->sizeHint().height());
        m_renameField->setGeometry(x, (h - fieldHeight) / 2, std::max(0, end - x), fieldHeight);
        for (QWidget* badge : {static_cast<QWidget*>(m_tags), static_cast<QWidget*>(m_cloud), static_cast<QWidget*>(m_git)}) {
            if (badge)
                badge->hide();
        }
        m_nameRect = {};
        m_placeRect = {};
        return;
    }
    const QSize tags = m_tags ? m_tags->sizeHint() : QSize();
    const QSize cloud = m_cloud && m_cloud->isShown() ? m_cloud->size() : QSize();
    const QSize git = m_git ? m_git->sizeHint() : QSize();
    int badges = 0;
    for (const QSize& size : {tags, cloud, git}) {
        if (size.width() > 0)
            badges += spacing + size.width();
    }
    const QFontMetrics nameMetrics(m_nameFont);
    const int natural = nameMetrics.horizontalAdvance(m_name) + 1;
    const int nameWidth = std::max(0, std::min(natural, end - x - badges));
    m_nameRect = QRect(x, 0, nameWidth, h);
    m_shownName = nameWidth >= natural ? m_name : nameMetrics.elidedText(m_name, Qt::ElideMiddle, nameWidth);
    x += nameWidth;
    const std::pair<QWidget*, QSize> badgeParts[] = {{m_tags, tags}, {m_cloud, cloud}, {m_git, git}};
    for (const auto& [widget, size] : badgeParts) {
        if (!widget)
            continue;
        if (size.width() <= 0) {
            widget->hide();
            continue;
        }
        x += spacing;
        widget->setGeometry(x, middle - size.height() / 2, size.width(), size.height());
        widget->show();
        x += size.width();
    }
    m_placeRect = {};
    if (m_cell.place) {
        x += spacing;
        m_placeRect = QRect(x, 0, std::max(0, end - x), h);
    }
}

void FileRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeContent();
}

void FileRow::paintEvent(QPaintEvent*)
{
    if (!m_hasCell)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF shape(cellPadding, 0, width() - 2 * cellPadding, contentHeight());
    const qreal radius = m_radius;
    const QColor fill = background();
    if (fill.alpha() > 0)
        ControlStyle::fillShape(painter, shape, radius, fill);
    if (m_cell.isDropTarget)
        ControlStyle::strokeInside(painter, shape, radius, Theme::accent.color(), dropBorderWidth);

    // The name, faded with the icon when git ignores the item.
    if (!m_nameRect.isEmpty()) {
        painter.setFont(m_nameFont);
        painter.setOpacity(m_ignored);
        painter.setPen(Theme::text.color());
        painter.drawText(m_nameRect, Qt::AlignLeft | Qt::AlignVCenter, m_shownName);
        painter.setOpacity(1.0);
    }

    painter.setFont(m_secondaryFont);
    const QFontMetrics metrics(painter.font());
    if (m_cell.place && !m_placeRect.isEmpty()) {
        painter.setPen(Theme::textTertiary.color());
        painter.drawText(m_placeRect, Qt::AlignLeft | Qt::AlignVCenter,
                         ControlStyle::elided(*m_cell.place, QFontMetricsF(metrics), Qt::ElideLeft, m_placeRect.width()));
    }
    if (!m_modifiedRect.isEmpty()) {
        painter.setPen(Theme::textSecondary.color());
        painter.drawText(m_modifiedRect, Qt::AlignLeft | Qt::AlignVCenter, m_modified);
    }
    if (!m_sizeRect.isEmpty()) {
        painter.setPen(m_sizeTertiary ? Theme::textTertiary.color() : Theme::textSecondary.color());
        painter.drawText(m_sizeRect, Qt::AlignRight | Qt::AlignVCenter, m_size);
    }
}
