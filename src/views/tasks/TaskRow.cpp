/*
 * Shows one task as a row, with an optional date chip. The constructor makes the child widgets
 * once from the task, while the title is painted by the row itself from a document that
 * `titleDocument` builds anew for each measurement and each paint. `layOut` places the box, the
 * note's name and the chip; `titleRect` then reads their geometry to find the room left for the
 * title, so the children must be placed before a paint.
 */
#include "views/tasks/TaskRow.h"

#include "services/notes/TaskDates.h"
#include "services/themes/Theme.h"
#include "support/Paths.h"
#include "views/controls/buttons/HoverButton.h"
#include "views/controls/style/ControlStyle.h"

#include <QAbstractTextDocumentLayout>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

constexpr int rowInsetX = 8;
constexpr int rowInsetY = 6;
constexpr int rowSpacing = 9;
constexpr int boxSide = 14;
// A longer title is cut off by the clip in `paintEvent`, without an ellipsis.
constexpr int titleLines = 2;

// The 14-point tick box.
class TaskCheckbox final : public HoverButton {
public:
    // The state is fixed at construction: a click only emits `clicked`, and the box keeps its look
    // until a new one is made for the changed task.
    TaskCheckbox(bool isDone, QWidget* parent)
        : HoverButton(parent), m_isDone(isDone)
    {
        const QString help = isDone ? QStringLiteral("Mark as not done") : QStringLiteral("Mark as done");
        setToolTip(help);
        setAccessibleName(help);
        setFocusPolicy(Qt::NoFocus);
        setFixedSize(boxSide, boxSide);
    }
    QSize sizeHint() const override { return {boxSide, boxSide}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box(0, 0, boxSide, boxSide);
        if (m_isDone)
            ControlStyle::fillShape(painter, box, 4, Theme::accentFill);
        ControlStyle::strokeInside(painter, box, 4, m_isDone ? QColor(Theme::accentFill) : QColor(Theme::textTertiary), 1.5);
        if (m_isDone)
            ControlStyle::drawSymbol(painter, QStringLiteral("checkmark"), box.center(), 8, Qt::white);
    }

private:
    bool m_isDone;
};

// The title laid out for painting, in the theme's font and colours.
std::unique_ptr<QTextDocument> titleDocument(const NoteTask& task, qreal width)
{
    const QColor colour = task.isDone ? QColor(Theme::textTertiary) : QColor(Theme::text);
    const AttributedString shown = TaskRow::display(TaskDates::parse(task.text).title, Theme::accent);
    auto document = std::make_unique<QTextDocument>();
    // Qt's default margin would shift the title and add to the measured height.
    document->setDocumentMargin(0);
    document->setDefaultFont(ControlStyle::font(ControlStyle::themeFontSize()));
    QTextCursor cursor(document.get());
    QTextCharFormat base;
    base.setForeground(colour);
    base.setFontStrikeOut(task.isDone);
    qsizetype at = 0;
    const auto insert = [&](qsizetype from, qsizetype to, QTextCharFormat format) {
        if (to <= from)
            return;
        QTextCharFormat merged = base;
        merged.merge(format);
        // Set again after the merge: a link's accent colour would otherwise win over the dimmed
        // colour of a done task.
        if (task.isDone)
            merged.setForeground(colour);
        cursor.insertText(shown.text.mid(from, to - from), merged);
    };
    // `at` is the end of what has been inserted. For "Buy milk now" with bold on 4 to 8, this
    // inserts "Buy " plain and "milk" bold, and the call after the loop adds " now". The ranges
    // must be in order and must not overlap, which holds because `display` appends them as it
    // walks the text.
    for (const QTextLayout::FormatRange& range : shown.formats) {
        insert(at, range.start, {});
        insert(range.start, range.start + range.length, range.format);
        at = range.start + range.length;
    }
    insert(at, shown.text.size(), {});
    document->setTextWidth(width);
    return document;
}

qreal titleLineHeight()
{
    return QFontMetricsF(ControlStyle::font(ControlStyle::themeFontSize())).lineSpacing();
}

} // namespace

// Reads the title into a throwaway document and copies only the attributes picked below, so the
// font sizes Markdown gives to headings do not reach the row.
AttributedString TaskRow::display(const QString& title, const QColor& accent)
{
    QTextDocument document;
    // Markup in a title is text: only Markdown's own syntax styles it.
    document.setMarkdown(title, QTextDocument::MarkdownFeatures(QTextDocument::MarkdownDialectGitHub | QTextDocument::MarkdownNoHTML));
    AttributedString result;
    // A title that Markdown reads as nothing would leave the row blank, so it is shown as typed.
    // One of spaces only goes on and ends as empty text.
    if (document.isEmpty() && !title.trimmed().isEmpty()) {
        result.text = title;
        return result;
    }
    // Blocks are joined by a space to keep the title one paragraph: "a" and "b" become "a b".
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block != document.begin())
            result.text += u' ';
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            QTextCharFormat format;
            const QTextCharFormat read = fragment.charFormat();
            if (read.fontWeight() > QFont::Normal)
                format.setFontWeight(read.fontWeight());
            if (read.fontItalic())
                format.setFontItalic(true);
            if (read.fontStrikeOut())
                format.setFontStrikeOut(true);
            if (read.fontFixedPitch()) {
                format.setFontFixedPitch(true);
                format.setFontFamilies(QStringList{QFontDatabase::systemFont(QFontDatabase::FixedFont).family()});
            }
            if (read.isAnchor())
                format.setForeground(accent);
            // Taken before the text is appended, so the range counts from the start of the joined
            // text and not of the block.
            const qsizetype start = result.text.size();
            result.text += fragment.text();
            // Plain runs get no range; `titleDocument` fills the gaps with its base format.
            if (!format.properties().isEmpty())
                result.formats.append({int(start), int(fragment.length()), format});
        }
    }
    return result;
}

TaskRow::TaskRow(NoteTask task, bool showsNote, Action onToggle, Action onOpen, QWidget* parent)
    : HoverWidget(parent)
    , m_task(std::move(task))
    , m_showsNote(showsNote)
    , m_onToggle(std::move(onToggle))
    , m_onOpen(std::move(onOpen))
{
    setAttribute(Qt::WA_Hover);
    m_checkbox = new TaskCheckbox(m_task.isDone, this);
    connect(m_checkbox, &QAbstractButton::clicked, this, [this] {
        // Calling an empty `std::function` throws, so a row without an action ignores the click.
        if (m_onToggle)
            m_onToggle();
    });
    const TaskDates dates = TaskDates::parse(m_task.text);
    // A due date wins over a scheduled one; the chip is marked as scheduled only when there is no
    // due date.
    const std::optional<QDate> date = dates.due ? dates.due : dates.scheduled;
    if (!m_task.isDone && date)
        m_chip = new DueChip(*date, !dates.due, dates.recurrence.has_value(), this);
    if (m_showsNote) {
        const QString file = Paths::fileName(m_task.note);
        const qsizetype dot = file.lastIndexOf(u'.');
        // Drops the last extension only: "Plan.v2.md" gives "Plan.v2". A name whose only dot comes
        // first, such as ".plan", stays whole.
        m_note = new QLabel(ControlStyle::singleLine(dot > 0 ? file.left(dot) : file), this);
        // Otherwise the label could take a file name that looks like HTML for rich text.
        m_note->setTextFormat(Qt::PlainText);
        // Lets a click on the note's name reach the row, which then runs `m_onOpen`.
        m_note->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // The font is set before `layOut`, which sizes the label by its hint. A new font can also
    // change the row's height, hence `updateGeometry`.
    const auto applyTheme = [this] {
        if (m_note) {
            m_note->setFont(ControlStyle::font(ControlStyle::themeFontSize() - 1));
            QPalette palette = m_note->palette();
            palette.setColor(QPalette::WindowText, Theme::textTertiary);
            m_note->setPalette(palette);
        }
        updateGeometry();
        layOut();
        update();
    };
    ControlStyle::followTheme(this, applyTheme);
    applyTheme();
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize TaskRow::sizeHint() const
{
    return {240, heightForWidth(240)};
}

int TaskRow::heightForWidth(int width) const
{
    qreal trailing = 0;
    if (m_chip)
        trailing += rowSpacing + m_chip->sizeHint().width();
    if (m_note)
        trailing += rowSpacing + m_note->sizeHint().width();
    // At 300 wide with no chip or note this is 300 - 16 - 14 - 9 - 8 = 253. That is 8 less than
    // `titleRect` leaves, so the painted title does not wrap into more lines than were measured.
    // The floor of 40 keeps very narrow rows from measuring at a zero or negative width.
    const qreal titleWidth = std::max<qreal>(40, width - 2 * rowInsetX - boxSide - rowSpacing - 8 - trailing);
    const auto document = titleDocument(m_task, titleWidth);
    const qreal lines = std::min<qreal>(document->size().height(), titleLines * titleLineHeight());
    // The row is never lower than the tick box and its insets: a title 17 high gives 17 + 12 = 29,
    // and one of 10 gives 14 + 12 = 26.
    return int(std::ceil(std::max<qreal>(lines, boxSide))) + 2 * rowInsetY;
}

QRectF TaskRow::titleRect() const
{
    qreal right = width() - rowInsetX;
    if (m_note)
        right = m_note->geometry().left() - rowSpacing;
    // Checked last because the chip, when there is one, lies to the left of the note's name and so
    // sets the title's right edge.
    if (m_chip)
        right = m_chip->geometry().left() - rowSpacing;
    const qreal left = rowInsetX + boxSide + rowSpacing;
    return QRectF(left, rowInsetY, std::max<qreal>(0, right - left), height() - 2 * rowInsetY);
}

void TaskRow::layOut()
{
    const qreal line = titleLineHeight();
    // The children are centred on the title's first line, not on the row, so they stay beside it
    // when the title wraps. With a line of 17 the centre is 14 and the box starts at 7.
    const int firstLineCentre = int(rowInsetY + line / 2);
    m_checkbox->move(rowInsetX, firstLineCentre - boxSide / 2);
    // Moves left as children are placed: the note's name at the edge, then the chip.
    int right = width() - rowInsetX;
    if (m_note) {
        const QSize size = m_note->sizeHint();
        m_note->setGeometry(right - size.width(), firstLineCentre - size.height() / 2, size.width(), size.height());
        right -= size.width() + rowSpacing;
    }
    if (m_chip) {
        const QSize size = m_chip->sizeHint();
        m_chip->setGeometry(right - size.width(), firstLineCentre - size.height() / 2, size.width(), size.height());
    }
}

void TaskRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void TaskRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isHovering())
        ControlStyle::fillShape(painter, QRectF(rect()), ControlStyle::themeRadius(), Theme::hover);
    const QRectF title = titleRect();
    const auto document = titleDocument(m_task, title.width());
    painter.save();
    painter.translate(title.topLeft());
    const QRectF clip(0, 0, title.width(), std::min<qreal>(title.height(), titleLines * titleLineHeight()));
    painter.setClipRect(clip);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = clip;
    document->documentLayout()->draw(&painter, context);
    painter.restore();
}

void TaskRow::mouseReleaseEvent(QMouseEvent* event)
{
    // A release outside the row does not open it, so a press can be called off by dragging away.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onOpen) {
        m_onOpen();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

DueChip::DueChip(QDate date, bool isScheduled, bool recurs, QWidget* parent)
    : QWidget(parent)
    , m_date(date)
    , m_isScheduled(isScheduled)
    , m_recurs(recurs)
{
    // The chip must receive mouse events for its tooltip to show; it handles no clicks, so Qt
    // passes them on to the row.
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    setToolTip((isScheduled ? QStringLiteral("Scheduled ") : QStringLiteral("Due ")) +
               QLocale().toString(date, QLocale::LongFormat));
}

QString DueChip::symbol() const
{
    // Recurrence hides the difference between due and scheduled here; the tooltip still tells it.
    if (m_recurs)
        return QStringLiteral("repeat");
    return m_isScheduled ? QStringLiteral("hourglass") : QStringLiteral("calendar");
}

QString DueChip::label() const
{
    return TaskDates::label(m_date, QDate::currentDate());
}

QColor DueChip::colour() const
{
    // Read at each call, so a chip left on screen past midnight takes its new colour at the next
    // repaint.
    const QDate today = QDate::currentDate();
    if (m_date < today)
        return QColor::fromRgbF(0.88f, 0.33f, 0.30f);
    if (m_date == today)
        return Theme::accent;
    return Theme::textSecondary;
}

qreal DueChip::backgroundOpacity() const
{
    return m_date <= QDate::currentDate() ? 0.14 : 0.08;
}

QSize DueChip::sizeHint() const
{
    const QFontMetricsF metrics(ControlStyle::font(ControlStyle::themeFontSize() - 1));
    // Padding, symbol, gap, label, padding: with a symbol 11 wide and a label of 40 that is 6 + 11
    // + 3 + 40 + 6 = 66. `paintEvent` uses the same offsets and font, so change both together.
    return {int(std::ceil(6 + ControlStyle::symbolSide(9) + 3 + metrics.horizontalAdvance(label()) + 6)), 18};
}

void DueChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor tint = colour();
    // Half the height as the radius gives fully round ends.
    ControlStyle::fillShape(painter, QRectF(rect()), height() / 2.0, ControlStyle::faded(tint, backgroundOpacity()));
    const qreal side = ControlStyle::symbolSide(9);
    ControlStyle::drawSymbol(painter, symbol(), QPointF(6 + side / 2, height() / 2.0), 9, tint);
    painter.setFont(ControlStyle::font(ControlStyle::themeFontSize() - 1));
    painter.setPen(tint);
    painter.drawText(QRectF(6 + side + 3, 0, width() - 6 - side - 3, height()), Qt::AlignVCenter | Qt::AlignLeft, label());
}
