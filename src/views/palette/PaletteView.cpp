#include "views/palette/PaletteView.h"

#include "model/commands/CommandCatalog.h"
#include "model/palette/PaletteState.h"
#include "model/window/WindowFocus.h"
#include "model/window/WindowState.h"
#include "services/apps/ExternalApps.h"
#include "services/git/Projects.h"
#include "services/themes/Theme.h"
#include "views/controls/indicators/KeyHint.h"
#include "views/controls/indicators/SymbolView.h"
#include "views/controls/layout/Layouts.h"
#include "views/controls/style/ControlStyle.h"
#include "views/palette/PaletteListModel.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <cmath>

namespace {

constexpr qreal paletteModeSymbolSize = 14;
constexpr qreal paletteFieldFontSize = 15;
constexpr int paletteHintSpacing = 14;
constexpr int paletteHintGap = 5;

// The card: the black over the window is 45 of 255 (18 %, rounded down).
PanelCard::Look paletteLook()
{
    return {.radius = PaletteView::cardRadius,
            .dim = std::floor(255 * PaletteView::backdropOpacity) / 255,
            .shadowOpacity = 0.25,
            .shadowBlur = 30,
            .shadowOffset = 12,
            .clipsToShape = false};
}

QString paletteKeyName(QKeyCombination keys)
{
    return QKeySequence(keys).toString(QKeySequence::NativeText);
}

} // namespace

PaletteView::PaletteView(WindowState& window, WindowFocus& focus, QWidget* parent)
    : PanelCard(window, focus, paletteLook(),
                {.size = [this](QSize) { return QSize(cardWidth, cardHeight()); }, .heightMargin = 0, .top = cardTop},
                {.onEscape = true, .onOutsidePress = true, .close = [this] { m_palette.close(); }},
                {.target = FocusTarget::palette(), .claimDelayMs = -1, .take = Take::always, .claimsWhenShown = true,
                 .keepsSlot = true},
                parent),
      m_window(window), m_palette(window.palette()), m_focus(&focus)
{
    setObjectName(QStringLiteral("PaletteView"));
    // The keyboard goes to the query field, never to the view itself.
    setFocusPolicy(Qt::NoFocus);
    QWidget* surface = card();
    QVBoxLayout* column = cardColumn();

    auto* fieldRow = new QWidget(surface);
    fieldRow->setFixedHeight(fieldHeight);
    auto* fieldLayout = new QHBoxLayout(fieldRow);
    fieldLayout->setContentsMargins(sideInset, 0, sideInset, 0);
    fieldLayout->setSpacing(10);
    const int modeSymbolSide = int(ControlStyle::symbolSide(paletteModeSymbolSize)) + 2;
    auto* symbol = new SymbolView(QString(), paletteModeSymbolSize, Theme::textTertiary,
                                  QSize(modeSymbolSide, modeSymbolSide), fieldRow);
    m_symbol = symbol;
    fieldLayout->addWidget(symbol);
    m_field = new QLineEdit(fieldRow);
    m_field->setFrame(false);
    m_field->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_field->installEventFilter(this);
    fieldLayout->addWidget(m_field, 1);
    column->addWidget(fieldRow);
    column->addSpacing(1); // divider, painted

    auto* results = new QWidget(surface);
    auto* resultsLayout = new QVBoxLayout(results);
    resultsLayout->setContentsMargins(0, 0, 0, PaletteListModel::listInset);
    resultsLayout->setSpacing(0);
    m_list = new QListView(results);
    m_model = new PaletteListModel(m_palette, m_list);
    m_list->setModel(m_model);
    m_list->setItemDelegate(new PaletteListDelegate(*m_model, m_palette, m_list));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setMouseTracking(true);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setAutoFillBackground(false);
    resultsLayout->addWidget(m_list);
    column->addWidget(results);
    column->addSpacing(1); // divider, painted

    auto* footer = new QWidget(surface);
    footer->setFixedHeight(footerHeight);
    m_footer = new QHBoxLayout(footer);
    m_footer->setContentsMargins(sideInset, 0, sideInset, 0);
    m_footer->setSpacing(paletteHintSpacing);
    column->addWidget(footer);

    const auto restyle = [this] {
        m_field->setFont(ControlStyle::font(paletteFieldFontSize));
        QPalette colors = m_field->palette();
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            colors.setColor(group, QPalette::Text, Theme::text.color());
            colors.setColor(group, QPalette::PlaceholderText, Theme::textTertiary.color());
            colors.setColor(group, QPalette::Base, Qt::transparent);
            colors.setColor(group, QPalette::Window, Qt::transparent);
        }
        m_field->setPalette(colors);
        QPalette listColors = m_list->palette();
        listColors.setColor(QPalette::Base, Qt::transparent);
        m_list->setPalette(listColors);
        rebuildFooter();
        m_list->doItemsLayout();
        layoutCard();
        update();
    };
    ControlStyle::followTheme(this, restyle);
    restyle();

    connect(m_field, &QLineEdit::textEdited, &m_palette, &PaletteState::setQuery);
    connect(&m_palette, &PaletteState::queryChanged, this, &PaletteView::followQuery);
    connect(&m_palette, &PaletteState::destinationChanged, this, &PaletteView::followQuery);
    connect(&m_palette, &PaletteState::isProjectsChanged, this, &PaletteView::followQuery);
    connect(m_model, &QAbstractItemModel::modelReset, this, &PaletteView::layoutCard);
    connect(&m_palette, &PaletteState::highlightedChanged, this, &PaletteView::scrollToHighlight);
    connect(m_list, &QAbstractItemView::entered, this, [this](const QModelIndex& index) {
        const int flat = m_model->flatIndex(index.row());
        if (flat >= 0)
            m_palette.setHighlighted(flat);
    });
    connect(m_list, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (const PaletteItem* item = m_model->item(index.row())) {
            const PaletteItem chosen = *item;
            m_palette.run(chosen);
        }
    });
    setKeyboardWidget(m_field);
    connect(&focus, &WindowFocus::changed, this, [this] {
        if (m_focus && m_focus->value() == FocusTarget::palette())
            QTimer::singleShot(0, this, &PaletteView::putCaretAtEnd);
    });
    connect(&Projects::shared(), &Projects::allChanged, this, &PaletteView::watchProjects);
    for (const Projects::Project& project : Projects::shared().all())
        m_projectURLs.append(project.url);

    followQuery();
    layoutCard();
}

bool PaletteView::isCovering() const
{
    return m_palette.isOpen();
}

QStringList PaletteView::hintTexts() const
{
    return m_hintTexts;
}

void PaletteView::followQuery()
{
    if (m_field->text() != m_palette.query()) {
        m_field->setText(m_palette.query());
        putCaretAtEnd();
    }
    m_field->setPlaceholderText(m_palette.placeholder());
    m_modeSymbol = m_palette.isPathQuery() ? QStringLiteral("arrow.turn.down.right") : QStringLiteral("magnifyingglass");
    static_cast<SymbolView*>(m_symbol)->setName(m_modeSymbol);
    rebuildFooter();
}

void PaletteView::rebuildFooter()
{
    QStringList hints;
    const auto& destination = m_palette.destination();
    QString open = QStringLiteral("open");
    if (destination)
        open = destination->mode == TransferMode::move ? QStringLiteral("move here") : QStringLiteral("copy here");
    QList<std::pair<QString, QString>> entries{{QStringLiteral("↑↓"), QStringLiteral("navigate")},
                                               {paletteKeyName(Qt::Key_Return), open}};
    if (m_palette.isPathQuery())
        entries.append({paletteKeyName(Qt::Key_Tab), QStringLiteral("complete")});
    if (!destination) {
        if (const std::optional<ExternalApps::App> editor = ExternalApps::chosen(ExternalApps::Role::editor))
            entries.append({paletteKeyName(Qt::CTRL | Qt::Key_Return), editor->name});
    }
    entries.append({paletteKeyName(Qt::Key_Escape), QStringLiteral("close")});
    for (const auto& [key, label] : entries)
        hints.append(key + u' ' + label);
    if (hints == m_hintTexts && m_footer->count() > 0)
        return;
    m_hintTexts = hints;

    while (QLayoutItem* item = m_footer->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const auto& [key, label] : entries) {
        auto* hint = new QWidget;
        auto* row = Layouts::row(hint, paletteHintGap);
        row->addWidget(new KeyHint(key, hint));
        auto* text = new QLabel(label, hint);
        text->setTextFormat(Qt::PlainText);
        text->setFont(ControlStyle::font(ControlStyle::themeFontSize() - 1));
        QPalette colors = text->palette();
        colors.setColor(QPalette::WindowText, Theme::textTertiary.color());
        text->setPalette(colors);
        row->addWidget(text);
        m_footer->addWidget(hint);
    }
    m_footer->addStretch(1);
}

void PaletteView::layoutCard()
{
    const int listHeight = std::min(m_model->contentHeight(), maximumListHeight);
    m_list->setFixedHeight(listHeight);
    m_list->setVerticalScrollBarPolicy(m_model->contentHeight() > maximumListHeight ? Qt::ScrollBarAlwaysOn
                                                                                    : Qt::ScrollBarAlwaysOff);
    placeCard();
}

int PaletteView::cardHeight() const
{
    return fieldHeight + 1 + std::min(m_model->contentHeight(), maximumListHeight) + PaletteListModel::listInset + 1
        + footerHeight;
}

void PaletteView::scrollToHighlight()
{
    const int row = m_model->rowOfFlatIndex(m_palette.highlighted());
    if (row >= 0)
        m_list->scrollTo(m_model->index(row), QAbstractItemView::EnsureVisible);
}

void PaletteView::putCaretAtEnd()
{
    m_field->deselect();
    m_field->setCursorPosition(int(m_field->text().size()));
}

void PaletteView::watchProjects()
{
    QStringList urls;
    for (const Projects::Project& project : Projects::shared().all())
        urls.append(project.url);
    if (urls != m_projectURLs) {
        m_projectURLs = urls;
        m_palette.projectsChanged();
    }
    m_list->viewport()->update();
}

void PaletteView::paintOnCard(QPainter& painter, const QRectF& card)
{
    const QColor divider = Theme::border.color();
    painter.fillRect(QRectF(card.left(), card.top() + fieldHeight, card.width(), 1), divider);
    painter.fillRect(QRectF(card.left(), card.bottom() + 1 - footerHeight - 1, card.width(), 1), divider);
}

bool PaletteView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_field) {
        if (event->type() == QEvent::ShortcutOverride) {
            auto* key = static_cast<QKeyEvent*>(event);
            // The palette's own shortcut reaches the menu, which closes it.
            if (CommandCatalog::isShortcutOf(u"palette", key->keyCombination())) {
                event->ignore();
                return true;
            }
            // The keys the field handles itself come to it before any menu shortcut.
            switch (key->key()) {
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_Tab:
            case Qt::Key_Escape:
            case Qt::Key_Return:
            case Qt::Key_Enter:
                event->accept();
                return true;
            default:
                break;
            }
        } else if (event->type() == QEvent::KeyPress) {
            if (handleKey(static_cast<QKeyEvent*>(event)))
                return true;
        } else if (event->type() == QEvent::FocusIn) {
            if (m_focus)
                m_focus->setValue(FocusTarget::palette());
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool PaletteView::handleKey(QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_Up:
        m_palette.moveHighlight(-1);
        return true;
    case Qt::Key_Down:
        m_palette.moveHighlight(1);
        return true;
    case Qt::Key_Tab:
        m_palette.complete();
        putCaretAtEnd();
        return true;
    case Qt::Key_Escape:
        requestClose();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (event->isAutoRepeat())
            return true;
        if (modifiers == Qt::ControlModifier)
            m_palette.openHighlightedInEditor();
        else
            m_palette.runHighlighted();
        return true;
    default:
        return false;
    }
}

QWidget* PaletteView::create(WindowState& window, WindowFocus& focus, const PanelRequest&, QWidget* parent)
{
    return new PaletteView(window, focus, parent);
}
