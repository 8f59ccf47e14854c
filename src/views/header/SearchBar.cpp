#include "views/header/SearchBar.h"

#include "model/pane/PaneState.h"
#include "model/sidebar/SidebarStore.h"
#include "model/window/WindowState.h"
#include "records/SavedSearch.h"
#include "services/themes/Theme.h"
#include "support/Paths.h"
#include "views/controls/buttons/GhostButton.h"
#include "views/controls/buttons/TollinButtonStyle.h"
#include "views/controls/style/ControlStyle.h"
#include "views/header/ChipMenu.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>
#include <cmath>

namespace {

// Keys held with these belong to the menu commands (Ctrl+Down opens), not to the field.
constexpr Qt::KeyboardModifiers searchFieldCommandModifiers = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

// The rounded box of the search field: the scope's symbol, then the field.
class SearchFieldBox : public QWidget {
public:
    SearchFieldBox(std::shared_ptr<PaneState> pane, QWidget* parent) : QWidget(parent), m_pane(std::move(pane))
    {
        setFixedHeight(SearchBar::fieldHeight);
        setMinimumWidth(SearchBar::fieldMinimumWidth);
        setMaximumWidth(SearchBar::fieldMaximumWidth);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    QWidget* field = nullptr;

    QSize sizeHint() const override { return {SearchBar::fieldMaximumWidth, SearchBar::fieldHeight}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal radius = ControlStyle::themeRadius();
        ControlStyle::fillShape(painter, rect(), radius, Theme::hover);
        const bool focused = field && field->hasFocus();
        ControlStyle::strokeInside(painter, rect(), radius, focused ? Theme::accent.color() : Theme::border.color());
        const qreal side = ControlStyle::symbolSide(11);
        ControlStyle::drawSymbol(painter, SearchBar::fieldSymbol(m_pane->searchScope()),
                                 QPointF(8 + side / 2, height() / 2.0), 11, Theme::textTertiary);
    }

private:
    std::shared_ptr<PaneState> m_pane;
};

// One button of the scope switch.
class ScopeButton : public QAbstractButton {
public:
    ScopeButton(SearchQuery::Scope scope, std::shared_ptr<PaneState> pane, QWidget* parent)
        : QAbstractButton(parent), m_scope(scope), m_pane(std::move(pane))
    {
        setFocusPolicy(Qt::NoFocus);
        setToolTip(SearchBar::scopeHelp(m_scope));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        connect(this, &QAbstractButton::clicked, this, [this] { m_pane->setSearchScope(m_scope); });
    }

    QString label() const { return SearchBar::scopeLabel(m_scope, m_pane->url()); }
    QSize sizeHint() const override
    {
        const qreal text = QFontMetricsF(font()).horizontalAdvance(label());
        return {int(std::ceil(text)) + 16, 22};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool chosen = m_pane->searchScope() == m_scope;
        if (chosen)
            ControlStyle::fillShape(painter, rect(), 5, Theme::elevated);
        painter.setFont(font());
        painter.setPen(chosen ? Theme::text.color() : Theme::textTertiary.color());
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, label());
    }

private:
    SearchQuery::Scope m_scope;
    std::shared_ptr<PaneState> m_pane;
};

// The rounded track behind the scope buttons.
class ScopeTrack : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        ControlStyle::fillShape(painter, rect(), 7, Theme::hover);
    }
};

} // namespace

SearchField::SearchField(WindowState& window, std::shared_ptr<PaneState> pane, QWidget* parent)
    : QLineEdit(parent), m_window(window), m_pane(std::move(pane))
{
    setFrame(false);
    setText(m_pane->filter());
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) { m_pane->setFilter(text); });
}

bool SearchField::event(QEvent* event)
{
    // The field's own keys come before the window's shortcuts.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* press = static_cast<QKeyEvent*>(event);
        const int key = press->key();
        const bool plain = !(press->modifiers() & searchFieldCommandModifiers);
        if (plain && (key == Qt::Key_Escape || key == Qt::Key_Down || key == Qt::Key_Return || key == Qt::Key_Enter)) {
            event->accept();
            return true;
        }
    }
    return QLineEdit::event(event);
}

void SearchField::keyPressEvent(QKeyEvent* event)
{
    if (event->modifiers() & searchFieldCommandModifiers) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    const std::shared_ptr<PaneState> pane = m_pane;
    WindowState& window = m_window;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        if (pane->items().isEmpty())
            return;
        const QString first = pane->items().first().url;
        pane->setSelection({first});
        pane->setCursor(first);
        pane->setAnchor(first);
        pane->openSelection();
        return;
    }
    case Qt::Key_Down: {
        if (!pane->items().isEmpty()) {
            const QString first = pane->items().first().url;
            pane->setCursor(first);
            pane->setAnchor(first);
            pane->setSelection({first});
        }
        window.setListFocusRequest(window.listFocusRequest() + 1);
        return;
    }
    case Qt::Key_Escape:
        window.endFilter();
        return;
    default:
        QLineEdit::keyPressEvent(event);
    }
}

void SearchField::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    if (parentWidget())
        parentWidget()->update();
}

void SearchField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (parentWidget())
        parentWidget()->update();
}

SaveSearchButton::SaveSearchButton(SearchQuery query, QWidget* parent) : QAbstractButton(parent), m_query(std::move(query))
{
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [this] {
        const SavedSearch saved = SidebarStore::shared().save(m_query);
        SidebarStore::shared().setRenamingSearch(saved.id);
        refresh();
    });
    connect(&SidebarStore::shared(), &SidebarStore::searchesChanged, this, &SaveSearchButton::refresh);
    ControlStyle::followTheme(this, [this] { update(); });
    refresh();
}

bool SaveSearchButton::isSaved() const
{
    return SidebarStore::shared().savedSearch(m_query).has_value();
}

void SaveSearchButton::refresh()
{
    const bool saved = isSaved();
    setEnabled(!saved);
    setToolTip(saved ? QStringLiteral("Saved: in the sidebar under Searches")
                     : QStringLiteral("Save Search: keep it in the sidebar, where it runs afresh each time"));
    setAccessibleName(saved ? QStringLiteral("Saved") : QStringLiteral("Save Search"));
    update();
}

QSize SaveSearchButton::sizeHint() const
{
    const TollinButtonStyle::Look look = TollinButtonStyle{TollinButtonStyle::Kind::chip}.look();
    return {int(std::ceil(2 * look.inset + ControlStyle::symbolSide(look.fontSize))), look.height};
}

void SaveSearchButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const TollinButtonStyle::Look look = TollinButtonStyle{TollinButtonStyle::Kind::chip}.look();
    painter.setOpacity(isEnabled() ? 1.0 : 0.6);
    ControlStyle::fillShape(painter, rect(), look.radius, isDown() ? ControlStyle::faded(look.fill, 0.75) : look.fill);
    if (look.hasBorder)
        ControlStyle::strokeInside(painter, rect(), look.radius, Theme::border);
    ControlStyle::drawSymbol(painter, isSaved() ? QStringLiteral("bookmark.fill") : QStringLiteral("bookmark"),
                             QRectF(rect()).center(), look.fontSize, look.text);
}

SearchBar::SearchBar(WindowState& window, std::shared_ptr<PaneState> pane, QWidget* parent)
    : QWidget(parent), m_window(window), m_pane(std::move(pane))
{
    setFixedHeight(barHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(12, 0, 12, 0);
    m_row->setSpacing(8);

    auto* box = new SearchFieldBox(m_pane, this);
    m_fieldBox = box;
    auto* boxLayout = new QHBoxLayout(box);
    boxLayout->setContentsMargins(8 + int(std::ceil(ControlStyle::symbolSide(11))) + 6, 0, 8, 0);
    boxLayout->setSpacing(0);
    m_field = new SearchField(m_window, m_pane, box);
    box->field = m_field;
    boxLayout->addWidget(m_field);
    m_row->addWidget(box, 1);

    m_scopes = new ScopeTrack(this);
    auto* scopes = new QHBoxLayout(m_scopes);
    scopes->setContentsMargins(2, 2, 2, 2);
    scopes->setSpacing(1);
    for (const SearchQuery::Scope scope : SearchQuery::Scopes::allCases()) {
        auto* button = new ScopeButton(scope, m_pane, m_scopes);
        scopes->addWidget(button);
        m_scopeButtons.append(button);
    }
    m_scopes->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_row->addWidget(m_scopes);
    m_row->addStretch(0);
    m_close = new GhostButton(QStringLiteral("Close Search (Esc)"), QStringLiteral("xmark"), false,
                              [this] { m_window.endFilter(); }, this);
    m_row->addWidget(m_close);

    connect(m_pane.get(), &PaneState::searchScopeChanged, this, &SearchBar::rebuildScopeParts);
    connect(m_pane.get(), &PaneState::searchKindChanged, this, &SearchBar::rebuildScopeParts);
    connect(m_pane.get(), &PaneState::searchChangedChanged, this, &SearchBar::rebuildScopeParts);
    connect(m_pane.get(), &PaneState::listingChanged, this, &SearchBar::rebuildScopeParts);
    connect(m_pane.get(), &PaneState::urlChanged, this, &SearchBar::rebuildScopeParts);
    connect(m_pane.get(), &PaneState::filterChanged, this, &SearchBar::followFilter);
    connect(m_pane.get(), &PaneState::filterFocusRequestChanged, this, &SearchBar::takeFocus);
    ControlStyle::followTheme(this, [this] {
        ControlStyle::styleBareField(*m_field);
        const QFont fieldFont = m_field->font();
        for (QAbstractButton* button : std::as_const(m_scopeButtons)) {
            button->setFont(ControlStyle::font(ControlStyle::themeFontSize() - 1));
            button->updateGeometry();
        }
        update();
    });
    rebuildScopeParts();
}

QString SearchBar::folderName(const QString& url)
{
    const QString name = url == QLatin1String("/") ? QString() : Paths::fileName(url);
    return name.isEmpty() ? QStringLiteral("/") : name;
}

QString SearchBar::scopeLabel(SearchQuery::Scope scope, const QString& url)
{
    switch (scope) {
    case SearchQuery::Scope::here:
        return QStringLiteral("This folder");
    case SearchQuery::Scope::below:
        return QStringLiteral("In ") + folderName(url);
    case SearchQuery::Scope::mac:
        return QStringLiteral("This Computer");
    }
    return {};
}

QString SearchBar::scopeHelp(SearchQuery::Scope scope)
{
    switch (scope) {
    case SearchQuery::Scope::here:
        return QStringLiteral("Narrow what's in this folder");
    case SearchQuery::Scope::below:
        return QStringLiteral("Search this folder and everything in it");
    case SearchQuery::Scope::mac:
        return QStringLiteral("Search the whole computer");
    }
    return {};
}

QString SearchBar::placeholder(SearchQuery::Scope scope)
{
    return scope == SearchQuery::Scope::here ? QStringLiteral("Filter this folder")
                                             : QStringLiteral("Search names and contents");
}

QString SearchBar::fieldSymbol(SearchQuery::Scope scope)
{
    return scope == SearchQuery::Scope::here ? QStringLiteral("line.3.horizontal.decrease")
                                             : QStringLiteral("magnifyingglass");
}

QAbstractButton* SearchBar::scopeButton(SearchQuery::Scope scope) const
{
    return m_scopeButtons.value(qsizetype(scope));
}

void SearchBar::rebuildScopeParts()
{
    m_field->setPlaceholderText(placeholder(m_pane->searchScope()));
    m_fieldBox->update();
    for (QAbstractButton* button : std::as_const(m_scopeButtons)) {
        button->updateGeometry();
        button->update();
    }
    // Chips and the save button are rebuilt from the pane's fields; an old one
    // may be the sender (a chip's choice), so it goes later.
    for (QWidget* old : {static_cast<QWidget*>(m_kindChip), static_cast<QWidget*>(m_timeChip),
                         static_cast<QWidget*>(m_save)}) {
        if (old) {
            old->hide();
            old->deleteLater();
        }
    }
    m_kindChip = nullptr;
    m_timeChip = nullptr;
    m_save = nullptr;
    int at = m_row->indexOf(m_scopes) + 1;
    if (m_pane->searchScope() != SearchQuery::Scope::here) {
        QList<ChipMenu<SearchQuery::Kind>::Option> kinds;
        for (const SearchQuery::Kind kind : SearchQuery::Kinds::allCases())
            kinds.append({kind, SearchQuery::Kinds::rawValue(kind)});
        const std::weak_ptr<PaneState> weak = m_pane;
        m_kindChip = new ChipMenu<SearchQuery::Kind>(SearchQuery::Kinds::rawValue(m_pane->searchKind()), kinds,
                                                     std::nullopt, [weak](const SearchQuery::Kind& kind) {
                                                         if (const auto pane = weak.lock())
                                                             pane->setSearchKind(kind);
                                                     },
                                                     this);
        m_row->insertWidget(at++, m_kindChip);
        QList<ChipMenu<SearchQuery::Changed>::Option> times;
        for (const SearchQuery::Changed changed : SearchQuery::Changes::allCases())
            times.append({changed, SearchQuery::Changes::rawValue(changed)});
        m_timeChip = new ChipMenu<SearchQuery::Changed>(
            SearchQuery::Changes::rawValue(m_pane->searchChanged()), times, std::nullopt,
            [weak](const SearchQuery::Changed& changed) {
                if (const auto pane = weak.lock())
                    pane->setSearchChanged(changed);
            },
            this);
        m_row->insertWidget(at++, m_timeChip);
    }
    if (const std::optional<SearchQuery> query = m_pane->currentSearch()) {
        m_save = new SaveSearchButton(*query, this);
        m_row->insertWidget(at++, m_save);
    }
}

void SearchBar::followFilter()
{
    if (m_field->text() != m_pane->filter())
        m_field->setText(m_pane->filter());
}

void SearchBar::takeFocus()
{
    m_field->setFocus(Qt::OtherFocusReason);
}

void SearchBar::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    QTimer::singleShot(0, this, [this] { takeFocus(); });
}

void SearchBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(QRect(0, 0, width(), 1), Theme::border.color());
}
