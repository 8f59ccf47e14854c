#include "views/notes/MentionPopup.h"

#include "model/notes/MentionState.h"
#include "services/preview/PreviewKind.h"
#include "services/themes/Theme.h"
#include "views/controls/style/ControlStyle.h"

#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int mentionRowInset = 4;
constexpr int mentionEmptyHeight = 36;

} // namespace

MentionPopup::MentionPopup(MentionState& state, std::function<void(const Mentions::Candidate&)> onPick, QWidget* parent)
    : QWidget(parent), m_state(&state), m_onPick(std::move(onPick))
{
    setMouseTracking(true);
    setAttribute(Qt::WA_NoMousePropagation);
    const auto redraw = [this] {
        resize(sizeHint());
        update();
    };
    connect(&state, &MentionState::modeChanged, this, redraw);
    connect(&state, &MentionState::queryChanged, this, redraw);
    connect(&state, &MentionState::resultsChanged, this, redraw);
    connect(&state, &MentionState::isSearchingChanged, this, redraw);
    connect(&state, &MentionState::highlightedChanged, this, redraw);
    resize(sizeHint());
}

QString MentionPopup::shownName(const Mentions::Candidate& candidate, bool wiki)
{
    const QFileInfo file(candidate.url);
    if (wiki && PreviewKind::markdownExtensions().contains(file.suffix().toLower()))
        return file.completeBaseName();
    return candidate.name;
}

QString MentionPopup::emptyText(const MentionState& state)
{
    if (!state.results().isEmpty() || state.isSearching())
        return {};
    return QStringLiteral("No matching files");
}

QSize MentionPopup::sizeHint() const
{
    const qsizetype rows = m_state ? m_state->results().size() : 0;
    const int body = rows == 0 ? mentionEmptyHeight : int(rows) * rowHeight;
    return {popupWidth, headerHeight + 1 + body + mentionRowInset};
}

QRect MentionPopup::rowRect(int index) const
{
    return {mentionRowInset, headerHeight + 1 + index * rowHeight, popupWidth - 2 * mentionRowInset, rowHeight};
}

int MentionPopup::rowAt(const QPoint& point) const
{
    if (!m_state)
        return -1;
    for (int i = 0; i < m_state->results().size(); ++i) {
        if (rowRect(i).contains(point))
            return i;
    }
    return -1;
}

void MentionPopup::mouseMoveEvent(QMouseEvent* event)
{
    const int row = rowAt(event->position().toPoint());
    if (row >= 0 && m_state)
        m_state->setHighlighted(row);
}

void MentionPopup::mousePressEvent(QMouseEvent* event)
{
    const int row = rowAt(event->position().toPoint());
    if (row >= 0 && m_state && m_onPick)
        m_onPick(m_state->results()[row]);
    event->accept();
}

void MentionPopup::paintEvent(QPaintEvent*)
{
    if (!m_state)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double size = ControlStyle::themeFontSize();
    const QRectF outline = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath shape = ControlStyle::continuousRect(outline, 10);
    painter.fillPath(shape, QColor(Theme::elevated));
    painter.setPen(QPen(QColor(Theme::borderStrong), 1));
    painter.drawPath(shape);

    const bool wiki = m_state->mode() == MentionState::Mode::wiki;
    // Header: the trigger, the query or the placeholder, the key hint.
    QRect header(10, 0, popupWidth - 20, headerHeight);
    painter.setFont(ControlStyle::font(size, QFont::Medium));
    painter.setPen(QColor(Theme::accent));
    const QString trigger = wiki ? QStringLiteral("[[") : QStringLiteral("@");
    painter.drawText(header, Qt::AlignLeft | Qt::AlignVCenter, trigger);
    const int triggerWidth = painter.fontMetrics().horizontalAdvance(trigger) + 6;
    const bool placeholder = m_state->query().isEmpty();
    const QString query = placeholder ? (wiki ? QStringLiteral("Link a note") : QStringLiteral("Mention a file")) : m_state->query();
    painter.setFont(ControlStyle::font(size - 1));
    painter.setPen(QColor(placeholder ? Theme::textTertiary : Theme::textSecondary));
    const QRect queryRect = header.adjusted(triggerWidth, 0, -28, 0);
    painter.drawText(queryRect, Qt::AlignLeft | Qt::AlignVCenter,
                     painter.fontMetrics().elidedText(query, Qt::ElideRight, queryRect.width()));
    const QRectF hint(header.right() - 20, header.center().y() - 9, 20, 18);
    painter.setPen(QPen(QColor(Theme::border), 1));
    painter.drawRoundedRect(hint, 4, 4);
    painter.setPen(QColor(Theme::textTertiary));
    painter.drawText(hint, Qt::AlignCenter, QStringLiteral("↩"));
    painter.fillRect(QRect(0, headerHeight, popupWidth, 1), QColor(Theme::border));

    const QList<Mentions::Candidate>& results = m_state->results();
    if (results.isEmpty()) {
        painter.setFont(ControlStyle::font(size - 1));
        painter.setPen(QColor(Theme::textTertiary));
        painter.drawText(QRect(10, headerHeight + 1, popupWidth - 20, mentionEmptyHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         emptyText(*m_state));
        return;
    }
    for (int i = 0; i < results.size(); ++i) {
        const Mentions::Candidate& candidate = results[i];
        const QRect row = rowRect(i);
        if (i == m_state->highlighted())
            painter.fillPath(ControlStyle::continuousRect(QRectF(row), 6), QColor(Theme::selection));
        const QRect inner = row.adjusted(8, 0, -8, 0);
        ControlStyle::drawSymbol(painter, candidate.category.symbol(), QPointF(inner.left() + 8, inner.center().y() + 0.5), 11,
                                 Theme::resolve(candidate.category.tint()));
        painter.setFont(ControlStyle::font(size));
        painter.setPen(QColor(Theme::text));
        const QString name = ControlStyle::singleLine(shownName(candidate, wiki));
        const int nameLeft = inner.left() + 24;
        const int nameWidth = std::min(painter.fontMetrics().horizontalAdvance(name) + 2, inner.right() - nameLeft);
        painter.drawText(QRect(nameLeft, row.top(), nameWidth, row.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         painter.fontMetrics().elidedText(name, Qt::ElideRight, nameWidth));
        painter.setFont(ControlStyle::font(size - 1));
        painter.setPen(QColor(Theme::textTertiary));
        const int placeLeft = nameLeft + nameWidth + 8;
        const int placeWidth = inner.right() - placeLeft;
        if (placeWidth > 10)
            painter.drawText(QRect(placeLeft, row.top(), placeWidth, row.height()), Qt::AlignLeft | Qt::AlignVCenter,
                             ControlStyle::elided(candidate.place, QFontMetricsF(painter.fontMetrics()), Qt::ElideLeft, placeWidth));
    }
}
