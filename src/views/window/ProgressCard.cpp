/*
 * Shows the running file jobs as a floating card that polls them. A change in the job list goes to
 * `followJobs`, which starts or stops the timer. While jobs remain, each tick and each such change
 * runs `refresh`, which picks the jobs old enough to show, sums their progress and updates the
 * header, the bar and the rows. Rows are matched to jobs and reused, so they survive from tick to
 * tick.
 */
#include "views/window/ProgressCard.h"

#include "platform/appearance/ApplicationAppearance.h"
#include "support/ByteCountFormatter.h"
#include "support/Clock.h"
#include "views/controls/layout/Layouts.h"
#include "views/controls/popovers/TollinTooltip.h"
#include "views/controls/style/ControlStyle.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QProgressBar>
#include <cmath>

namespace {

constexpr qreal progressShadowOpacity = 0.33;
constexpr qreal progressShadowBlur = 6;
constexpr qreal progressShadowOffset = 2;
constexpr int progressBarHeight = 6;
// Steps of the bar, which counts in whole numbers. The content is 296 pixels wide (320 less two
// insets of 12), so 10000 steps are finer than a pixel; a fraction of 0.25 becomes 2500.
constexpr int progressBarScale = 10000;

void setBarFraction(QProgressBar* bar, std::optional<double> fraction)
{
    if (!fraction) {
        bar->setRange(0, 0); // indeterminate
        return;
    }
    bar->setRange(0, progressBarScale);
    bar->setValue(int(std::lround(std::clamp(*fraction, 0.0, 1.0) * progressBarScale)));
}

QProgressBar* makeProgressBar(QWidget* parent)
{
    auto* bar = new QProgressBar(parent);
    bar->setTextVisible(false);
    bar->setFixedHeight(progressBarHeight);
    return bar;
}

// The header: the title, the percentage and the chevron; the whole row toggles the card.
class ProgressCardHeader : public QAbstractButton {
public:
    explicit ProgressCardHeader(QWidget* parent) : QAbstractButton(parent)
    {
        setFocusPolicy(Qt::NoFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    void display(const QString& title, const QString& percent, bool expanded)
    {
        if (title == m_title && percent == m_percent && expanded == m_expanded)
            return;
        m_title = ControlStyle::singleLine(title);
        m_percent = percent;
        m_expanded = expanded;
        update();
    }
    const QString& title() const { return m_title; }
    const QString& percent() const { return m_percent; }

    QSize sizeHint() const override
    {
        return {ProgressCard::cardWidth - 2 * ProgressCard::inset,
                int(std::ceil(QFontMetricsF(ControlStyle::font(ProgressCard::calloutSize)).height()))};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QFont font = ControlStyle::font(ProgressCard::calloutSize);
        const QFontMetricsF metrics(font);
        const qreal chevron = ControlStyle::symbolSide(ProgressCard::calloutSize);
        // The row is laid out from the right: chevron, percentage, then whatever is left for the
        // title. With a width of 296, a chevron of 12 and a percentage 30 wide, the percentage
        // starts at 296 - 12 - 6 - 30 = 248 and the title gets 242.
        qreal right = width() - chevron;
        ControlStyle::drawSymbol(painter, m_expanded ? QStringLiteral("chevron.down") : QStringLiteral("chevron.up"),
                                 QPointF(right + chevron / 2, height() / 2.0), ProgressCard::calloutSize,
                                 ProgressCard::secondaryText());
        painter.setFont(font);
        if (!m_percent.isEmpty()) {
            const qreal w = metrics.horizontalAdvance(m_percent);
            right -= 6 + w;
            painter.setPen(ProgressCard::secondaryText());
            painter.drawText(QRectF(right, 0, w + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, m_percent);
        }
        painter.setPen(ProgressCard::primaryText());
        const qreal room = std::max<qreal>(0, right - 6);
        painter.drawText(QRectF(0, 0, room, height()), Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(m_title, Qt::ElideRight, room));
    }

private:
    QString m_title;
    QString m_percent;
    bool m_expanded = false;
};

// An icon-only button in the secondary colour, dimmed while disabled.
class ProgressCardCancel : public QAbstractButton {
public:
    explicit ProgressCardCancel(QWidget* parent) : QAbstractButton(parent)
    {
        setFocusPolicy(Qt::NoFocus);
        setFixedSize(sizeHint());
    }
    QSize sizeHint() const override
    {
        const int side = int(ControlStyle::symbolSide(ProgressCard::calloutSize)) + 2;
        return {side, side};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor color = ProgressCard::secondaryText();
        if (!isEnabled())
            color = ControlStyle::faded(color, 0.4);
        else if (isDown())
            color = ProgressCard::primaryText();
        ControlStyle::drawSymbol(painter, QStringLiteral("xmark.circle.fill"), QRectF(rect()).center(),
                                 ProgressCard::calloutSize, color);
    }
};

} // namespace

ProgressCardText::ProgressCardText(double fontSize, bool isSecondary, Qt::TextElideMode elide, QWidget* parent)
    : QWidget(parent), m_fontSize(fontSize), m_isSecondary(isSecondary), m_elide(elide)
{
    // Text that may be cut ignores its own width, so a long file name cannot widen the row and
    // takes only the room the layout gives it. Uncut text is fixed at its full width.
    setSizePolicy(elide == Qt::ElideNone ? QSizePolicy::Fixed : QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void ProgressCardText::setText(const QString& text)
{
    const QString line = ControlStyle::singleLine(text);
    if (line == m_text)
        return;
    m_text = line;
    // Only uncut text changes its width with its content; for the others a repaint is enough,
    // since their height depends on the font alone.
    if (m_elide == Qt::ElideNone)
        updateGeometry();
    update();
}

QSize ProgressCardText::sizeHint() const
{
    const QFontMetricsF metrics(ControlStyle::font(m_fontSize));
    return {int(std::ceil(metrics.horizontalAdvance(m_text))) + 1, int(std::ceil(metrics.height()))};
}

QSize ProgressCardText::minimumSizeHint() const
{
    return m_elide == Qt::ElideNone ? sizeHint() : QSize(0, sizeHint().height());
}

void ProgressCardText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QFont font = ControlStyle::font(m_fontSize);
    painter.setFont(font);
    painter.setPen(m_isSecondary ? ProgressCard::secondaryText() : ProgressCard::primaryText());
    const QString shown = m_elide == Qt::ElideNone ? m_text : QFontMetricsF(font).elidedText(m_text, m_elide, width());
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

JobRow::JobRow(FileOperations::Job job, QWidget* parent)
    : QWidget(parent)
    , m_job(std::move(job))
    , m_title(new ProgressCardText(ProgressCard::calloutSize, false, Qt::ElideRight, this))
    , m_file(new ProgressCardText(ProgressCard::captionSize, true, Qt::ElideMiddle, this))
    , m_bytes(new ProgressCardText(ProgressCard::captionSize, true, Qt::ElideNone, this))
    , m_cancel(new ProgressCardCancel(this))
    , m_bar(makeProgressBar(this))
{
    m_title->setText(m_job->title);
    m_cancel->setAccessibleName(tr("Cancel"));
    tollinTooltip(m_cancel, tr("Cancel"));
    connect(m_cancel, &QAbstractButton::clicked, this, [this] {
        // Refreshing at once disables the button as soon as the snapshot reports the cancel,
        // without waiting for the next tick. The row itself is not removed here.
        m_job->progress->cancel();
        refresh();
    });

    auto* column = Layouts::column(this, 4);
    auto* top = new QHBoxLayout;
    top->setSpacing(6);
    top->addWidget(m_title, 1);
    top->addWidget(m_cancel);
    column->addLayout(top);
    column->addWidget(m_bar);
    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(6);
    bottom->addWidget(m_file, 1);
    bottom->addWidget(m_bytes);
    column->addLayout(bottom);
    refresh();
}

QString JobRow::bytes(const CopyProgress::Snapshot& snapshot)
{
    // A total under 1 counts as not known; `refresh` makes the same test for the bar, so the text
    // gains its total when the bar gets a fraction.
    if (snapshot.totalBytes < 1)
        return ByteCountFormatter::file(snapshot.finishedBytes + snapshot.currentFileBytes);
    return ByteCountFormatter::file(snapshot.doneBytes()) + QStringLiteral(" of ")
           + ByteCountFormatter::file(snapshot.totalBytes);
}

void JobRow::refresh()
{
    // One snapshot feeds the button, the bar and both texts, so they agree with each other even if
    // the job moves on meanwhile.
    const CopyProgress::Snapshot snapshot = m_job->progress->snapshot();
    m_cancel->setEnabled(!snapshot.isCancelled);
    setBarFraction(m_bar, snapshot.totalBytes >= 1
                              ? std::optional<double>(double(snapshot.doneBytes()) / double(snapshot.totalBytes))
                              : std::nullopt);
    m_file->setText(snapshot.currentFile);
    m_bytes->setText(bytes(snapshot));
}

QString JobRow::titleText() const
{
    return m_title->text();
}

QString JobRow::fileText() const
{
    return m_file->text();
}

QString JobRow::bytesText() const
{
    return m_bytes->text();
}

ProgressCard::ProgressCard(FileOperations& ops, QWidget* parent)
    : QWidget(parent)
    , m_ops(ops)
    , m_header(new ProgressCardHeader(this))
    , m_bar(makeProgressBar(this))
    , m_rows(new QVBoxLayout)
    , m_shadow(radius, progressShadowOpacity, progressShadowBlur, progressShadowOffset)
{
    setFixedWidth(cardWidth + 2 * m_shadow.reach());
    auto* column = new QVBoxLayout(this);
    const int margin = m_shadow.reach();
    // The bottom margin also holds the shadow's downward offset. These margins have to match
    // `cardRect`, or the content would sit unevenly in the painted card.
    column->setContentsMargins(margin + inset, margin + inset, margin + inset,
                               margin + int(progressShadowOffset) + inset);
    column->setSpacing(8);
    column->addWidget(m_header);
    column->addWidget(m_bar);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(8);
    column->addLayout(m_rows);

    connect(m_header, &QAbstractButton::clicked, this, [this] { setExpanded(!m_isExpanded); });
    m_timer.setInterval(tick);
    connect(&m_timer, &QTimer::timeout, this, &ProgressCard::refresh);
    connect(&ops, &FileOperations::jobsChanged, this, &ProgressCard::followJobs);
    ControlStyle::followTheme(this, [this] {
        updateGeometry();
        update();
    });
    hide();
    followJobs();
}

// Weights jobs by bytes, not by count: 100 of 100 bytes and 0 of 300 give 100 / 400 = 0.25, not
// 0.5. One job without a known total makes the whole answer absent, because the sum would leave
// out an unknown amount.
std::optional<double> ProgressCard::overall(const QList<FileOperations::Job>& jobs)
{
    qint64 total = 0;
    qint64 done = 0;
    for (const FileOperations::Job& job : jobs) {
        const CopyProgress::Snapshot snapshot = job->progress->snapshot();
        if (snapshot.totalBytes < 1)
            return std::nullopt;
        total += snapshot.totalBytes;
        done += snapshot.doneBytes();
    }
    // True only for an empty list, since each job counted above adds at least 1; it avoids
    // dividing by zero.
    if (total < 1)
        return std::nullopt;
    return double(done) / double(total);
}

QList<FileOperations::Job> ProgressCard::visibleJobs() const
{
    const QDateTime now = Clock::now();
    QList<FileOperations::Job> visible;
    // The wait keeps quick jobs from flashing the card. The comparison is strict, so a job aged
    // exactly 500 ms is still left out and shows at the next tick.
    for (const FileOperations::Job& job : m_ops.jobs())
        if (job->started.msecsTo(now) > showAfter.count())
            visible.append(job);
    return visible;
}

void ProgressCard::setExpanded(bool expanded)
{
    if (expanded == m_isExpanded)
        return;
    m_isExpanded = expanded;
    refresh();
}

void ProgressCard::followJobs()
{
    if (m_ops.jobs().isEmpty()) {
        m_timer.stop();
        hide();
        return;
    }
    // Starting an active timer would begin its interval anew, so a quick run of job changes could
    // keep putting off the tick.
    if (!m_timer.isActive())
        m_timer.start();
    refresh();
}

void ProgressCard::refresh()
{
    const QList<FileOperations::Job> visible = visibleJobs();
    // The timer keeps running while the card is hidden here, so a job that is still too young
    // shows once it is old enough.
    if (visible.isEmpty()) {
        hide();
        return;
    }
    const std::optional<double> fraction = overall(visible);
    const QString title = visible.size() == 1 ? visible.first()->title
                                              : QString::number(visible.size()) + QStringLiteral(" operations");
    QString percent;
    if (fraction) {
        const QLocale locale;
        percent = locale.toString(qRound(*fraction * 100)) + locale.percent();
    }
    // The cast holds because the constructor puts a `ProgressCardHeader` there; the member has the
    // base type since that class is local to this file.
    static_cast<ProgressCardHeader*>(m_header)->display(title, percent, m_isExpanded);

    // Expanded, each row has its own bar. The shared one is then not updated, but collapsing comes
    // through here and sets it again.
    m_bar->setVisible(!m_isExpanded);
    if (!m_isExpanded)
        setBarFraction(m_bar, fraction);

    // The rows: one per visible job while expanded, in order, kept by identity.
    QList<QPointer<JobRow>> rows;
    for (const FileOperations::Job& job : m_isExpanded ? visible : QList<FileOperations::Job>{}) {
        // The null check skips rows destroyed since the last refresh. A match keeps its widget, so
        // a tick does not replace a button in the middle of a click.
        auto it = std::find_if(m_jobRows.begin(), m_jobRows.end(),
                               [&job](const QPointer<JobRow>& row) { return row && row->job() == job; });
        JobRow* row = it != m_jobRows.end() ? it->data() : new JobRow(job, this);
        if (it != m_jobRows.end())
            row->refresh();
        rows.append(row);
    }
    // Drops the rows whose job is no longer shown, which is all of them when collapsed. Deletion
    // waits for the event loop, so a row is not destroyed while one of its own handlers is still
    // running.
    for (const QPointer<JobRow>& row : std::as_const(m_jobRows))
        if (row && !rows.contains(row))
            row->deleteLater();
    // Rows awaiting deletion are still in the layout. With A leaving and B staying, the layout is
    // [A, B] and B belongs at 0 but sits at 1, so it is taken out and put in front. A new row has
    // index -1 and is inserted the same way.
    for (int i = 0; i < rows.size(); ++i) {
        if (m_rows->indexOf(rows[i]) != i) {
            m_rows->removeWidget(rows[i]);
            m_rows->insertWidget(i, rows[i]);
        }
        // A layout gives hidden widgets no room, and a new child starts hidden, so rows must be
        // shown before `adjustSize` below.
        rows[i]->show();
    }
    m_jobRows = rows;
    show();
    adjustSize();
    update();
}

QList<JobRow*> ProgressCard::rows() const
{
    QList<JobRow*> rows;
    for (const QPointer<JobRow>& row : m_jobRows)
        if (row)
            rows.append(row);
    return rows;
}

QString ProgressCard::headerTitle() const
{
    return static_cast<ProgressCardHeader*>(m_header)->title();
}

QString ProgressCard::headerPercent() const
{
    return static_cast<ProgressCardHeader*>(m_header)->percent();
}

QRect ProgressCard::cardRect() const
{
    const int margin = m_shadow.reach();
    return rect().adjusted(margin, margin, -margin, -margin - int(progressShadowOffset));
}

QColor ProgressCard::material()
{
    return ApplicationAppearance::shared().isDark() ? QColor(40, 40, 42, 235) : QColor(246, 246, 246, 235);
}

QColor ProgressCard::primaryText()
{
    return ApplicationAppearance::shared().isDark() ? QColor(255, 255, 255, 217) : QColor(0, 0, 0, 217);
}

QColor ProgressCard::secondaryText()
{
    return ApplicationAppearance::shared().isDark() ? QColor(255, 255, 255, 140) : QColor(0, 0, 0, 128);
}

void ProgressCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect card = cardRect();
    // The shadow goes first, so the card's body covers its inner part; the child widgets are
    // painted later, on top.
    m_shadow.paint(painter, card, devicePixelRatioF());
    ControlStyle::fillShape(painter, card, radius, material());
}
