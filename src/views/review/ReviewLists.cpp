/*
 * Shows the changed files and the commit history as two lists, each with a model, a delegate that
 * paints its rows and a view that handles the mouse. The models copy their rows from ReviewPanel
 * in follow(), which each list runs when the panel signals a change, before it decides on its
 * notices. Clicks go to the panel, and the chosen row is read back from it while painting, so Qt's
 * own selection is off. Row heights, painting and hit testing share the same constants and
 * rectangles and have to change together.
 */
#include "views/review/ReviewLists.h"

#include "model/review/ReviewPanel.h"
#include "services/themes/Theme.h"
#include "support/Clock.h"
#include "support/Formatters.h"
#include "views/controls/buttons/CheckboxMark.h"
#include "views/controls/indicators/SymbolView.h"
#include "views/controls/layout/Layouts.h"
#include "views/controls/menus/MenuSymbol.h"
#include "views/controls/style/CardParts.h"
#include "views/controls/style/ControlStyle.h"
#include "views/controls/style/ReviewText.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <cmath>

namespace {

// The gap below each row. The delegates add it to the height in sizeHint() and take it off again
// before painting, so it stays unpainted; the view's own spacing is 0.
constexpr int listSpacing = 1;
constexpr int listInset = 6;
constexpr qreal noticeSymbolSize = 22;
constexpr int noticeSpacing = 6;
constexpr int historyHeaderHeight = 32;
constexpr int historyHeaderInset = 12;
constexpr int historyHeaderSpacing = 6;
constexpr qreal historyHeaderOpacity = 0.6;

void setupReviewList(QListView* list)
{
    list->setFrameShape(QFrame::NoFrame);
    // Rows of files differ in height, with or without a folder line. CommitList turns uniform
    // sizes on again after this call.
    list->setUniformItemSizes(false);
    list->setSpacing(0);
    list->setMouseTracking(true);
    // The delegates paint the choice held by the panel, so a selection kept by the view would be a
    // second, competing one.
    list->setSelectionMode(QAbstractItemView::NoSelection);
    // Clicking in a list leaves the keyboard focus where it was.
    list->setFocusPolicy(Qt::NoFocus);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->viewport()->setAutoFillBackground(false);
    list->setAutoFillBackground(false);
    list->setStyleSheet(QString());
}

// The row's background: `selection` when chosen, else `hover` under the pointer.
void paintRowBackground(QPainter* painter, const QRect& rect, bool selected, bool hovered)
{
    if (!selected && !hovered)
        return;
    // The hint stays set on the caller's painter; both delegates undo it with the restore() at the
    // end of paint().
    painter->setRenderHint(QPainter::Antialiasing);
    ControlStyle::fillShape(*painter, rect, ControlStyle::themeRadius(),
                            selected ? QColor(Theme::selection) : QColor(Theme::hover));
}

// A notice centred over a list: an optional symbol above a faint text.
class ListNotice : public QWidget {
public:
    ListNotice(QString symbol, QString text, QWidget* parent) : QWidget(parent), m_symbol(std::move(symbol)), m_text(std::move(text))
    {
        // The notice lies over the whole list, so mouse events have to pass through to the view
        // below.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        ControlStyle::followTheme(this);
    }
    const QString& text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QFont font = ControlStyle::font(ControlStyle::themeFontSize() - 1);
        const QFontMetricsF metrics(font);
        const qreal side = ControlStyle::symbolSide(noticeSymbolSize);
        // Symbol, gap and one line of text are centred as a block. With a symbol of 26 and text of
        // 16 the block is 48 high; in a height of 248 it starts at 100 and the text at 132.
        const qreal total = side + noticeSpacing + metrics.height();
        const qreal top = (height() - total) / 2;
        ControlStyle::drawSymbol(painter, m_symbol, QPointF(width() / 2.0, top + side / 2), noticeSymbolSize,
                                 Theme::textTertiary);
        painter.setFont(font);
        painter.setPen(QColor(Theme::textTertiary));
        painter.drawText(QRectF(0, top + side + noticeSpacing, width(), metrics.height()), Qt::AlignHCenter | Qt::AlignTop,
                         m_text);
    }

private:
    QString m_symbol;
    QString m_text;
};

} // namespace

// ChangedFilesModel

ChangedFilesModel::ChangedFilesModel(ReviewPanel& panel, QObject* parent) : QAbstractListModel(parent), m_panel(panel)
{
    follow();
}

int ChangedFilesModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: rows exist only under the invalid root index, and a row has no children of its
    // own.
    return parent.isValid() ? 0 : int(m_files.size());
}

QVariant ChangedFilesModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_files.size())
        return {};
    // The delegate's sizeHint() reads the path through this role, so it has to stay the full path
    // and not just the name.
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return m_files[index.row()].path;
    return {};
}

void ChangedFilesModel::follow()
{
    const std::optional<RepoStatus> status = m_panel.status();
    // No status counts as no files, so the rows disappear with it.
    QList<RepoStatus::File> files = status ? status->files : QList<RepoStatus::File>();
    // Only the number of files is compared, not their content. Three files replaced by three
    // others go out as one dataChanged() over rows 0 to 2, which keeps the indexes valid; a
    // different number resets the model.
    if (files.size() == m_files.size()) {
        m_files = std::move(files);
        // With no rows index(0) would be invalid, so going from empty to empty emits nothing.
        if (!m_files.isEmpty())
            emit dataChanged(index(0), index(int(m_files.size()) - 1));
        return;
    }
    // Views have to hear of the reset before the rows change and again after it, so the swap stays
    // between the two calls.
    beginResetModel();
    m_files = std::move(files);
    endResetModel();
}

// ChangedFileRow

QString ChangedFileRow::letter(RepoStatus::Change change)
{
    return RepoStatus::text(change);
}

QColor ChangedFileRow::color(RepoStatus::Change change)
{
    switch (change) {
    case RepoStatus::Change::modified:
        return ReviewColors::orange();
    // Added and untracked share a colour, as do deleted and conflicted below; the letter and the
    // tooltip tell them apart.
    case RepoStatus::Change::added:
    case RepoStatus::Change::untracked:
        return ReviewColors::green();
    case RepoStatus::Change::deleted:
    case RepoStatus::Change::conflicted:
        return ReviewColors::red();
    case RepoStatus::Change::renamed:
        return ReviewColors::blue();
    }
    // Reached only by a value that none of the cases names.
    return ReviewColors::orange();
}

QString ChangedFileRow::changeHelp(RepoStatus::Change change)
{
    switch (change) {
    case RepoStatus::Change::modified:
        return QStringLiteral("Modified since the last commit");
    case RepoStatus::Change::added:
        return QStringLiteral("Added (staged)");
    case RepoStatus::Change::deleted:
        return QStringLiteral("Deleted");
    case RepoStatus::Change::renamed:
        return QStringLiteral("Renamed");
    case RepoStatus::Change::untracked:
        return QStringLiteral("New, not yet tracked by git");
    case RepoStatus::Change::conflicted:
        return QStringLiteral("Merge conflict");
    }
    return {};
}

QString ChangedFileRow::stageHelp(const RepoStatus::File& file)
{
    // Tested first because hasUnstaged matters only for a file that has something staged: staged
    // with more unstaged changes is partly staged, staged without them is complete.
    if (!file.isStaged)
        return QStringLiteral("Stage for the next commit");
    return file.hasUnstaged ? QStringLiteral("Partly staged: check to stage the rest")
                            : QStringLiteral("Staged for the next commit");
}

// Git lists an untracked folder with a slash at its end, which has to go first or the name would
// be empty: "src/new/" gives "new". Without any slash lastIndexOf() returns -1, and mid(0) is the
// whole path.
QString ChangedFileRow::name(const QString& path)
{
    QString trimmed = path;
    if (trimmed.endsWith(u'/'))
        trimmed.chop(1);
    return trimmed.mid(trimmed.lastIndexOf(u'/') + 1);
}

// The part before the name, with the same trimming: "src/ui/Row.cpp" gives "src/ui" and "src/new/"
// gives "src". A file at the top level gives an empty string, which drops the second line of its
// row.
QString ChangedFileRow::folder(const QString& path)
{
    QString trimmed = path;
    if (trimmed.endsWith(u'/'))
        trimmed.chop(1);
    const qsizetype slash = trimmed.lastIndexOf(u'/');
    return slash < 0 ? QString() : trimmed.left(slash);
}

ChangedFileRow::ChangedFileRow(ReviewPanel& panel, QObject* parent) : QStyledItemDelegate(parent), m_panel(panel) {}

// Painting, the tooltip and the click on the checkbox all use this rectangle, so moving the box
// here moves all three.
QRect ChangedFileRow::boxRect(const QRect& row)
{
    return {row.left() + inset, row.center().y() - CheckboxMark::side / 2, CheckboxMark::side, CheckboxMark::side};
}

// As high as the row, so the tooltip of the letter answers above and below the letter too.
QRect ChangedFileRow::markRect(const QRect& row)
{
    return {row.left() + inset + CheckboxMark::side + spacing, row.top(), markWidth, row.height()};
}

QSize ChangedFileRow::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const double size = ControlStyle::themeFontSize();
    const QFontMetricsF name(ControlStyle::font(size));
    const QFontMetricsF folderMetrics(ControlStyle::font(size - 2, QFont::Medium));
    const QString path = index.data().toString();
    qreal height = name.height();
    // Has to match paint(), which draws the folder line only when there is a folder. With a name
    // line of 17 and a folder line of 14 the text needs 31 + 4 = 35, or minimumHeight if that is
    // more, and the gap of 1 is added last.
    if (!folder(path).isEmpty())
        height += folderMetrics.height();
    return {option.rect.width(), std::max(minimumHeight, int(std::ceil(height)) + 4) + listSpacing};
}

void ChangedFileRow::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The model's roles carry only the path, so the whole file is fetched through the model
    // itself. Another model, or a row past the end, paints nothing.
    const auto* rows = qobject_cast<const ChangedFilesModel*>(index.model());
    if (!rows || index.row() >= rows->files().size())
        return;
    const RepoStatus::File& file = rows->files()[index.row()];
    const QRect row = option.rect.adjusted(0, 0, 0, -listSpacing);
    painter->save();
    // Compared by path, so the highlight survives a refresh that brings new values for the same
    // file.
    const std::optional<RepoStatus::File> shown = m_panel.selectedFile();
    paintRowBackground(painter, row, shown && shown->path == file.path, bool(option.state & QStyle::State_MouseOver));

    // The same test that a click on the box inverts, so the mark shows what the click will change.
    CheckboxMark::paint(*painter, boxRect(row), ReviewPanel::isFullyStaged(file));

    QFont mark = ControlStyle::font(10, QFont::Bold);
    painter->setFont(mark);
    painter->setPen(color(file.change));
    painter->drawText(markRect(row), Qt::AlignCenter, letter(file.change));

    const double size = ControlStyle::themeFontSize();
    // right() is the last column of the letter's rectangle, so 1 more is the first free one.
    const int textLeft = markRect(row).right() + 1 + spacing;
    const int textWidth = row.right() - inset - textLeft;
    const QFont nameFont = ControlStyle::font(size);
    const QFont folderFont = ControlStyle::font(size - 2, QFont::Medium);
    const QFontMetricsF nameMetrics(nameFont);
    const QFontMetricsF folderMetrics(folderFont);
    const QString folderText = folder(file.path);
    const qreal total = nameMetrics.height() + (folderText.isEmpty() ? 0 : folderMetrics.height());
    // Centres one or two lines in the row, depending on whether there is a folder.
    qreal y = row.top() + (row.height() - total) / 2;
    painter->setFont(nameFont);
    painter->setPen(QColor(Theme::text));
    painter->drawText(QRectF(textLeft, y, textWidth, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      ControlStyle::elided(name(file.path), nameMetrics, Qt::ElideRight, textWidth));
    // The folder is elided on the left, which keeps the part nearest to the file, while the name
    // above loses its end.
    if (!folderText.isEmpty()) {
        y += nameMetrics.height();
        painter->setFont(folderFont);
        painter->setPen(QColor(Theme::textTertiary));
        painter->drawText(QRectF(textLeft, y, textWidth, folderMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                          ControlStyle::elided(folderText, folderMetrics, Qt::ElideLeft, textWidth));
    }
    painter->restore();
}

bool ChangedFileRow::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                               const QModelIndex& index)
{
    const auto* rows = qobject_cast<const ChangedFilesModel*>(index.model());
    // Other help events, and indexes that have no file here, are left to the base class.
    if (event->type() != QEvent::ToolTip || !rows || index.row() >= rows->files().size())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const RepoStatus::File& file = rows->files()[index.row()];
    const QRect row = option.rect.adjusted(0, 0, 0, -listSpacing);
    // The box answers 3 pixels beyond its edge on each side, the same margin that
    // mouseReleaseEvent() uses. Away from the box and the letter, a tooltip still showing is
    // hidden.
    if (boxRect(row).adjusted(-3, -3, 3, 3).contains(event->pos()))
        QToolTip::showText(event->globalPos(), stageHelp(file), view);
    else if (markRect(row).contains(event->pos()))
        QToolTip::showText(event->globalPos(), changeHelp(file.change), view);
    else
        QToolTip::hideText();
    // Marks the event as handled.
    return true;
}

// ChangedFileList

ChangedFileList::ChangedFileList(ReviewPanel& panel, QWidget* parent)
    : QListView(parent), m_panel(panel), m_model(new ChangedFilesModel(panel, this)),
      m_notice(new ListNotice(QStringLiteral("checkmark.circle"), QStringLiteral("Nothing changed since the last commit"), this)),
      m_failure(new ReviewText(QString(), -1, QFont::Normal, Theme::textTertiary, Qt::ElideRight, this))
{
    // Why git could not read the repository, in place of the notice: it
    // wraps whole, a long word too, as the history's does.
    m_failure->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_failure->setMaximumLines(0);
    m_failure->setAlignment(Qt::AlignCenter);
    m_failure->setContentsMargins(12, 0, 12, 0);
    setupReviewList(this);
    setViewportMargins(listInset, listInset, listInset, listInset);
    setModel(m_model);
    setItemDelegate(new ChangedFileRow(panel, this));
    connect(&panel, &ReviewPanel::statusChanged, this, &ChangedFileList::follow);
    // A new choice changes no row and no height, only a background, so repainting is enough.
    connect(&panel, &ReviewPanel::selectedChanged, viewport(), qOverload<>(&QWidget::update));
    // Row heights come from the theme's font, so a new theme needs a new layout as well as a
    // repaint.
    ControlStyle::followTheme(this, [this] {
        scheduleDelayedItemsLayout();
        viewport()->update();
    });
    // The signals report only later changes, so the state at the start is fetched here.
    follow();
}

bool ChangedFileList::showsEmptyNotice() const
{
    // isHidden() reports the notice's own flag. isVisible() would also be false whenever the list
    // or its window is not on screen.
    return !m_notice->isHidden();
}

QString ChangedFileList::failureNotice() const
{
    return m_failure->isHidden() ? QString() : m_failure->text();
}

void ChangedFileList::follow()
{
    // Has to come first, because the notice below is decided by the files in the model.
    m_model->follow();
    // A read that failed is never told as nothing changed.
    const std::optional<QString> failure = m_panel.statusError();
    m_failure->setText(failure.value_or(QString()));
    m_failure->setVisible(failure.has_value());
    m_notice->setVisible(!failure && m_model->files().isEmpty());
    viewport()->update();
}

void ChangedFileList::resizeEvent(QResizeEvent* event)
{
    QListView::resizeEvent(event);
    // The notice and the failure text are in no layout, so they are stretched over the list by
    // hand at each resize.
    m_notice->setGeometry(rect());
    m_failure->setGeometry(rect());
}

void ChangedFileList::mousePressEvent(QMouseEvent* event)
{
    // The base class is left out, so a press starts no selection and no drag. Accepting it also
    // makes sure the release comes here.
    event->accept();
}

void ChangedFileList::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a quick pair arrives as this event; taking it as a plain press lets its
    // release count as another click.
    event->accept();
}

void ChangedFileList::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid() || index.row() >= m_model->files().size())
        return;
    // A copy, because the calls below can make the panel signal a new status, and follow() then
    // replaces the list that a reference would point into.
    const RepoStatus::File file = m_model->files()[index.row()];
    const QRect row = visualRect(index);
    // The box is tested before the row, so ticking it does not also choose the file. A fully
    // staged file is unstaged; one that is partly staged or not staged at all is staged.
    if (ChangedFileRow::boxRect(row).adjusted(-3, -3, 3, 3).contains(event->position().toPoint())) {
        m_panel.setStaged(!ReviewPanel::isFullyStaged(file), file);
        return;
    }
    m_panel.setSelected(file.path);
}

// Gives null for a row out of range, which includes the -1 that contextMenuEvent() passes when no
// row is under the pointer. The menu has no parent, so the caller has to see to its deletion.
QMenu* ChangedFileList::menuFor(int row)
{
    if (row < 0 || row >= m_model->files().size())
        return nullptr;
    auto* menu = new QMenu;
    for (const ReviewPanel::MenuItem& item : m_panel.fileMenu(m_model->files()[row])) {
        if (item.isDivider()) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(MenuSymbol::icon(item.symbol), item.title);
        // Some platforms and styles leave icons out of menus unless the action asks for them.
        action->setIconVisibleInMenu(true);
        // The menu is the context object, so the connection ends when the menu is deleted.
        connect(action, &QAction::triggered, menu, item.action);
    }
    return menu;
}

void ChangedFileList::contextMenuEvent(QContextMenuEvent* event)
{
    const QModelIndex index = indexAt(event->pos());
    QMenu* menu = menuFor(index.isValid() ? index.row() : -1);
    if (!menu)
        return;
    // popup() returns at once, so the menu cannot be deleted here and has to delete itself when it
    // closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

// QListView would use the arrow keys and typed letters to move through the rows. The handler of
// QWidget ignores the event, so it goes on to the parent.
void ChangedFileList::keyPressEvent(QKeyEvent* event)
{
    // The panel's own keys reach the panel.
    QWidget::keyPressEvent(event);
}

// CommitsModel

CommitsModel::CommitsModel(ReviewPanel& panel, QObject* parent) : QAbstractListModel(parent), m_panel(panel)
{
    follow();
}

int CommitsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_commits.size());
}

QVariant CommitsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_commits.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return m_commits[index.row()].subject;
    return {};
}

void CommitsModel::follow()
{
    // CommitList::follow() also runs when only the error or the path has changed; equal commits
    // then cause no reset.
    if (m_panel.commits() == m_commits)
        return;
    beginResetModel();
    m_commits = m_panel.commits();
    endResetModel();
}

// CommitRow

QString CommitRow::meta(const GitCommit& commit, const QDateTime& now)
{
    // `now` is passed in, so the text depends on the arguments alone; paint() passes the current
    // time.
    return commit.shortHash + QStringLiteral(" · ") + commit.author + QStringLiteral(" · ")
        + Formatters::relativeDate(commit.date, now);
}

CommitRow::CommitRow(ReviewPanel& panel, QObject* parent) : QStyledItemDelegate(parent), m_panel(panel) {}

// The index is unused because every row has the same two lines, and the uniform item sizes set in
// CommitList depend on that.
QSize CommitRow::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    const double size = ControlStyle::themeFontSize();
    const qreal height = QFontMetricsF(ControlStyle::font(size)).height() + lineSpacing
        + QFontMetricsF(ControlStyle::font(size - 2, QFont::Medium)).height() + 2 * insetY;
    return {option.rect.width(), int(std::ceil(height)) + listSpacing};
}

void CommitRow::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* rows = qobject_cast<const CommitsModel*>(index.model());
    if (!rows || index.row() >= rows->commits().size())
        return;
    const GitCommit& commit = rows->commits()[index.row()];
    const QRect row = option.rect.adjusted(0, 0, 0, -listSpacing);
    painter->save();
    // The highlight follows shownCommit(), not selectedCommit(), and is matched by hash, so it
    // survives a reload of the history.
    const std::optional<GitCommit> shown = m_panel.shownCommit();
    paintRowBackground(painter, row, shown && shown->hash == commit.hash, bool(option.state & QStyle::State_MouseOver));
    const double size = ControlStyle::themeFontSize();
    const QFont subjectFont = ControlStyle::font(size);
    const QFont metaFont = ControlStyle::font(size - 2, QFont::Medium);
    const QFontMetricsF subject(subjectFont);
    const QFontMetricsF metaMetrics(metaFont);
    const int width = row.width() - 2 * insetX;
    qreal y = row.top() + insetY;
    painter->setFont(subjectFont);
    painter->setPen(QColor(Theme::text));
    painter->drawText(QRectF(row.left() + insetX, y, width, subject.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      subject.elidedText(commit.subject, Qt::ElideRight, width));
    y += subject.height() + lineSpacing;
    painter->setFont(metaFont);
    painter->setPen(QColor(Theme::textTertiary));
    // The age is worked out at each paint, so it moves on whenever the row is drawn again.
    painter->drawText(QRectF(row.left() + insetX, y, width, metaMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      metaMetrics.elidedText(meta(commit, Clock::now()), Qt::ElideRight, width));
    painter->restore();
}

// CommitList

namespace {

// The list of commits: a click chooses the commit under the pointer.
class CommitListView : public QListView {
public:
    CommitListView(ReviewPanel& panel, QWidget* parent) : QListView(parent), m_panel(panel)
    {
        setViewportMargins(listInset, listInset, listInset, listInset);
    }

protected:
    // As in the list of files, the press is taken without the base class, so no selection starts
    // and the release arrives here.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseDoubleClickEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        event->accept();
        if (event->button() != Qt::LeftButton)
            return;
        const QModelIndex index = indexAt(event->position().toPoint());
        // The limit is that of the panel's own list, since that is the one read next; its rows
        // match the model's once CommitsModel::follow() has run.
        if (index.isValid() && index.row() < m_panel.commits().size())
            m_panel.setSelectedCommit(m_panel.commits()[index.row()].hash);
    }

private:
    ReviewPanel& m_panel;
};

// The header's "xmark" button back to the whole repository's history.
class HistoryCloseButton : public QAbstractButton {
public:
    explicit HistoryCloseButton(QWidget* parent) : QAbstractButton(parent)
    {
        setFixedSize(16, 16);
        setCursor(Qt::ArrowCursor);
        setToolTip(QStringLiteral("Show the whole repository's history"));
        // Reads back the tooltip, so it has to come after setToolTip().
        setAccessibleName(toolTip());
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        ControlStyle::drawSymbol(painter, QStringLiteral("xmark"), QRectF(rect()).center(), 9, Theme::textSecondary);
    }
};

// The header's band: `hover` at 0.6 opacity.
class HistoryHeaderBand : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), ControlStyle::faded(Theme::hover, historyHeaderOpacity));
    }
};

} // namespace

CommitList::CommitList(ReviewPanel& panel, QWidget* parent)
    : QWidget(parent), m_panel(panel), m_header(new HistoryHeaderBand(this)),
      m_headerName(new ReviewText(QString(), -1, QFont::Normal, Theme::textSecondary, Qt::ElideMiddle, m_header)),
      m_headerRule(new BorderLine(Qt::Horizontal, this)), m_list(new CommitListView(panel, this)),
      m_model(new CommitsModel(panel, this)),
      m_notice(new ReviewText(QString(), -1, QFont::Normal, Theme::textTertiary, Qt::ElideRight, this))
{
    auto* column = Layouts::column(this);

    m_header->setFixedHeight(historyHeaderHeight);
    auto* headerRow = new QHBoxLayout(m_header);
    headerRow->setContentsMargins(historyHeaderInset, 0, historyHeaderInset, 0);
    headerRow->setSpacing(historyHeaderSpacing);
    headerRow->addWidget(new SymbolView(QStringLiteral("doc"), 10, Theme::textSecondary, m_header), 0, Qt::AlignVCenter);
    // Ignoring the hint keeps a long file name from widening the whole list; the name takes the
    // width that is left and is elided in the middle.
    m_headerName->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    headerRow->addWidget(m_headerName, 1, Qt::AlignVCenter);
    headerRow->addSpacing(4);
    auto* close = new HistoryCloseButton(m_header);
    // Only the panel's path is cleared here. Its historyPathChanged signal brings follow(), which
    // hides the header.
    connect(close, &QAbstractButton::clicked, this, [this] { m_panel.setHistoryPath(std::nullopt); });
    headerRow->addWidget(close, 0, Qt::AlignVCenter);
    column->addWidget(m_header);
    column->addWidget(m_headerRule);

    // Has to run before the uniform sizes are turned on below, because it turns them off.
    setupReviewList(m_list);
    // Every commit's row is as tall as the next: the list lays out 300 rows
    // without asking each one.
    m_list->setUniformItemSizes(true);
    m_list->setModel(m_model);
    m_list->setItemDelegate(new CommitRow(panel, m_list));
    column->addWidget(m_list, 1);

    // A message from git can be long: it wraps whole, a long word too.
    m_notice->setMaximumLines(0);
    m_notice->setAlignment(Qt::AlignCenter);
    m_notice->setContentsMargins(12, 0, 12, 0);

    // Three signals lead to one method, which works out rows, header and notice afresh each time,
    // so the order in which they arrive does not matter.
    connect(&panel, &ReviewPanel::commitsChanged, this, &CommitList::follow);
    connect(&panel, &ReviewPanel::historyErrorChanged, this, &CommitList::follow);
    connect(&panel, &ReviewPanel::historyPathChanged, this, &CommitList::follow);
    connect(&panel, &ReviewPanel::selectedCommitChanged, this, [this] {
        m_list->viewport()->update();
        const std::optional<QString> hash = m_panel.selectedCommit();
        if (!hash)
            return;
        // The list scrolls only if the row is not fully in view. A hash that is not among the
        // loaded commits leaves the position as it is.
        for (int i = 0; i < m_model->commits().size(); ++i)
            if (m_model->commits()[i].hash == *hash) {
                m_list->scrollTo(m_model->index(i), QAbstractItemView::EnsureVisible);
                break;
            }
    });
    ControlStyle::followTheme(this, [this] { restyle(); });
    restyle();
    follow();
}

bool CommitList::showsEmptyNotice() const
{
    return !m_notice->isHidden();
}

QString CommitList::emptyNotice() const
{
    // Gives the text even while the notice is hidden, unlike failureNotice() in the list of files;
    // showsEmptyNotice() tells whether it is on screen.
    return m_notice->text();
}

QStringList CommitList::emptyNoticeLines() const
{
    // The lines depend on the notice's current width, so they change with the size of the list.
    return m_notice->shownLines(m_notice->width());
}

void CommitList::follow()
{
    m_model->follow();
    const std::optional<QString> path = m_panel.historyPath();
    // The header and its rule appear only while the history is limited to one path.
    m_header->setVisible(path.has_value());
    m_headerRule->setVisible(path.has_value());
    // Without a path the old name stays in the hidden header and is replaced before the header
    // shows again.
    if (path) {
        const QString name = ChangedFileRow::name(*path);
        m_headerName->setText(name);
        m_headerName->setToolTip(ControlStyle::nameTooltip(*path));
    }
    // A history git could not read shows why, rather than an empty one.
    m_notice->setText(m_panel.historyError().value_or(QStringLiteral("No commits yet")));
    // The text is set in any case but shows only over an empty list: an error that arrives while
    // commits are listed stays out of sight.
    m_notice->setVisible(m_model->commits().isEmpty());
    m_list->viewport()->update();
    placeNotice();
}

void CommitList::restyle()
{
    // The row height depends on the theme's font, so a new theme has the list measure its rows
    // again.
    m_list->doItemsLayout();
}

void CommitList::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeNotice();
}

void CommitList::placeNotice()
{
    // The notice is in no layout. It takes the list's place rather than the whole widget's, so it
    // stays clear of the header, and is raised to lie above the list.
    m_notice->setGeometry(m_list->geometry());
    m_notice->raise();
}
