#include "views/filelist/FileList.h"

#include "model/PaneState.h"
#include "services/themes/Theme.h"
#include "views/controls/ControlStyle.h"
#include "views/window/WindowFocus.h"

#include <QAbstractListModel>
#include <QFocusEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {

// The pane's shown items as rows of names.
class PlainItemRows : public QAbstractListModel {
public:
    explicit PlainItemRows(PaneState& pane, QObject* parent)
        : QAbstractListModel(parent), m_pane(pane)
    {
        connect(&pane, &PaneState::itemsChanged, this, [this] {
            beginResetModel();
            endResetModel();
        });
    }

    int rowCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : int(m_pane.items().size());
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_pane.items().size())
            return {};
        const FileItem& item = m_pane.items()[index.row()];
        if (role == Qt::DisplayRole)
            return item.isFolder ? item.name + u'/' : item.name;
        if (role == Qt::ToolTipRole)
            return item.url;
        return {};
    }

    QString url(const QModelIndex& index) const
    {
        return index.isValid() && index.row() < m_pane.items().size() ? m_pane.items()[index.row()].url : QString();
    }

private:
    PaneState& m_pane;
};

// The list view whose clicks and keys go to the pane model.
class PlainItemListView : public QListView {
public:
    PlainItemListView(PaneState& pane, PlainItemRows& rows, WindowFocus& focus, QWidget* parent)
        : QListView(parent), m_pane(pane), m_rows(rows), m_focus(focus)
    {
        setViewportMargins(8, 4, 8, 4);
        setSpacing(1);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        setFocus(Qt::MouseFocusReason);
        if (event->button() != Qt::LeftButton)
            return;
        const QString url = m_rows.url(indexAt(event->position().toPoint()));
        if (url.isEmpty())
            m_pane.setSelection({});
        else
            m_pane.click(url, event->modifiers());
    }
    void mouseMoveEvent(QMouseEvent*) override {}
    void mouseReleaseEvent(QMouseEvent*) override {}
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && !m_rows.url(indexAt(event->position().toPoint())).isEmpty())
            m_pane.openSelection();
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
        const bool shift = modifiers == Qt::ShiftModifier;
        switch (event->key()) {
        case Qt::Key_Up:
            if (modifiers == Qt::AltModifier)
                m_pane.goUp();
            else if (modifiers == Qt::NoModifier || shift)
                m_pane.moveCursor(-1, shift);
            return;
        case Qt::Key_Down:
            if (modifiers == Qt::NoModifier || shift)
                m_pane.moveCursor(1, shift);
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            m_pane.openSelection();
            return;
        case Qt::Key_Backspace:
            m_pane.goBack();
            return;
        default:
            break;
        }
        if (event->matches(QKeySequence::SelectAll)) {
            m_pane.selectAll();
            return;
        }
        const QString text = event->text();
        if ((modifiers == Qt::NoModifier || shift) && !text.isEmpty() && text.at(0).isPrint()) {
            m_pane.typeAhead(text);
            return;
        }
        event->ignore();
    }

    void focusInEvent(QFocusEvent* event) override
    {
        QListView::focusInEvent(event);
        m_focus.setValue(FocusTarget::pane(m_pane.id()));
    }

    void focusOutEvent(QFocusEvent* event) override
    {
        QListView::focusOutEvent(event);
        // Another window or a popup taking the keyboard leaves the slot as it is.
        if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
            return;
        if (m_focus.value() == FocusTarget::pane(m_pane.id()))
            m_focus.setValue(std::nullopt);
    }

private:
    PaneState& m_pane;
    PlainItemRows& m_rows;
    WindowFocus& m_focus;
};

} // namespace

FileList::FileList(WindowState& window, std::shared_ptr<PaneState> pane, WindowFocus& focus, QWidget* parent)
    : QWidget(parent)
    , m_window(window)
    , m_pane(std::move(pane))
    , m_focus(focus)
{
    auto* rows = new PlainItemRows(*m_pane, this);
    m_list = new PlainItemListView(*m_pane, *rows, focus, this);
    m_list->setModel(rows);
    m_list->setUniformItemSizes(true);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_message = new QLabel(this);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_message->setMargin(24);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_list);
    layout->addWidget(m_message);

    connect(m_pane.get(), &PaneState::itemsChanged, this, &FileList::showSelection);
    connect(m_pane.get(), &PaneState::selectionChanged, this, &FileList::showSelection);
    connect(m_pane.get(), &PaneState::cursorChanged, this, &FileList::showSelection);
    connect(m_pane.get(), &PaneState::errorChanged, this, &FileList::showError);
    connect(&focus, &WindowFocus::changed, this, &FileList::followFocus);
    ControlStyle::followTheme(this, [this] { applyTheme(); });
    applyTheme();
    showSelection();
    showError();
}

FileList::~FileList() = default;

void FileList::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    followFocus();
}

void FileList::followFocus()
{
    if (m_focus.value() == FocusTarget::pane(m_pane->id()) && isVisible() && !m_list->hasFocus())
        m_list->setFocus(Qt::OtherFocusReason);
}

void FileList::showSelection()
{
    const QAbstractItemModel* rows = m_list->model();
    QItemSelection selection;
    for (const QString& url : m_pane->selection()) {
        if (const std::optional<int> position = m_pane->positions().row(url))
            selection.select(rows->index(int(*position), 0), rows->index(int(*position), 0));
    }
    QItemSelectionModel* model = m_list->selectionModel();
    model->select(selection, QItemSelectionModel::ClearAndSelect);
    if (const std::optional<QString>& cursor = m_pane->cursor()) {
        if (const std::optional<int> position = m_pane->positions().row(*cursor)) {
            const QModelIndex index = rows->index(int(*position), 0);
            model->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
            m_list->scrollTo(index);
        }
    }
}

void FileList::showError()
{
    const std::optional<QString>& error = m_pane->error();
    m_message->setText(error.value_or(QString()));
    m_message->setVisible(error.has_value());
    m_list->setVisible(!error.has_value());
}

void FileList::applyTheme()
{
    QPalette palette = m_list->palette();
    palette.setColor(QPalette::Base, Theme::background);
    palette.setColor(QPalette::Text, Theme::text);
    palette.setColor(QPalette::Highlight, Theme::selection);
    palette.setColor(QPalette::HighlightedText, Theme::text);
    palette.setColor(QPalette::Window, Theme::background);
    palette.setColor(QPalette::WindowText, Theme::textSecondary);
    m_list->setPalette(palette);
    m_list->setFont(ControlStyle::font(ControlStyle::themeFontSize()));
    m_message->setPalette(palette);
    m_message->setAutoFillBackground(true);
    m_message->setFont(ControlStyle::font(ControlStyle::themeFontSize()));
}
