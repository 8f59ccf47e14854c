/*
 * Builds the widgets through which the user writes a commit and reads diffs, all on top of one
 * `ReviewPanel` that holds the state. Each widget reads the panel when it is built, then again
 * when one of the panel's signals fires, and user actions go back through the panel's methods.
 * Since a change made in a widget can return as a signal, the handlers compare values or block
 * signals before they write to a control. The widgets keep a plain reference, so the panel must
 * outlive them.
 */
#include "views/review/ReviewColumns.h"

#include "model/review/ReviewPanel.h"
#include "services/themes/Theme.h"
#include "support/Formatters.h"
#include "views/controls/buttons/GhostButton.h"
#include "views/controls/buttons/PanelButton.h"
#include "views/controls/buttons/TollinCheckbox.h"
#include "views/controls/layout/Layouts.h"
#include "views/controls/style/CardParts.h"
#include "views/controls/style/ControlStyle.h"
#include "views/controls/style/ReviewText.h"
#include "views/review/DiffText.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QScrollBar>
#include <QShortcut>
#include <QTextBlock>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

// CommitMessageField

// The field's outline, above its viewport and its scroll bar (which would
// otherwise cover the right edge of a long message's outline).
class CommitMessageField::Outline : public QWidget {
public:
    explicit Outline(CommitMessageField& field) : QWidget(&field), m_field(field)
    {
        // The outline covers the whole field, so without this it would take the clicks meant for
        // the text and the scroll bar.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Focus is read while painting, so the outline needs an `update()` whenever the focus
        // changes; the focus handlers below ask for it.
        QPainter painter(this);
        ControlStyle::strokeInside(painter, rect(), ControlStyle::themeRadius(),
                                   m_field.hasFocus() ? QColor(Theme::accent) : QColor(Theme::border));
    }

private:
    CommitMessageField& m_field;
};

CommitMessageField::CommitMessageField(ReviewPanel& panel, QWidget* parent)
    : QPlainTextEdit(parent), m_panel(panel), m_outline(new Outline(*this))
{
    setFrameShape(QFrame::NoFrame);
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setViewportMargins(inset, inset, inset, inset);
    // Neither the viewport nor the field fills its own background, so the rounded shape painted in
    // `event` shows through.
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    // With a fixed vertical policy the layout takes the height from `sizeHint`, so the field grows
    // only when `updateGeometry` makes the layout ask again.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The viewport margins already give the inset. A document margin would add to it, and
    // `sizeHint` doesn't count one.
    document()->setDocumentMargin(0);
    // Set before `textChanged` is connected, so the first text isn't written back to the panel.
    setPlainText(panel.message());
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        m_panel.setMessage(toPlainText());
        updateGeometry();
    });
    connect(&panel, &ReviewPanel::messageChanged, this, [this] {
        // After typing here the two texts are already equal. Setting the text anyway would move
        // the cursor to the start and clear the undo history.
        if (toPlainText() != m_panel.message())
            setPlainText(m_panel.message());
    });
    connect(&panel, &ReviewPanel::amendChanged, this, &CommitMessageField::followPlaceholder);
    connect(&panel, &ReviewPanel::messageFocusChanged, this, [this] {
        // The panel can give the field the focus, but clearing the flag doesn't take the focus
        // away. The `hasFocus` test also ends the round trip when `focusInEvent` itself set the
        // flag.
        if (m_panel.isMessageFocused() && !hasFocus())
            setFocus(Qt::OtherFocusReason);
        m_outline->update();
    });
    // The scroll area shows or hides its scroll bar in a queued call when
    // its range changes; this one comes after it.
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, &CommitMessageField::placeOutline,
            Qt::QueuedConnection);
    ControlStyle::followTheme(this, [this] { restyle(); });
    restyle();
    followPlaceholder();
}

void CommitMessageField::restyle()
{
    ControlStyle::styleBareField(*this);
    // A new font changes the line height, and with it the height `sizeHint` gives.
    updateGeometry();
}

void CommitMessageField::followPlaceholder()
{
    setPlaceholderText(m_panel.amend() ? QStringLiteral("Message for the amended commit")
                                       : QStringLiteral("Commit message (Return)"));
}

QSize CommitMessageField::sizeHint() const
{
    // Counts wrapped lines, not paragraphs. Three paragraphs of which one wraps onto two lines
    // make 4; at a line spacing of 17 the height is 68 + 16 + 2 = 86. An empty message counts as 2
    // lines and a message of ten as 5, the rest being reached by scrolling.
    const QFontMetricsF metrics(font());
    int lines = 0;
    // A block that hasn't been laid out yet reports no lines, so each block counts for at least
    // one.
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        lines += std::max(1, block.layout() ? block.layout()->lineCount() : 1);
    lines = std::clamp(lines, minimumLines, maximumLines);
    return {200, int(std::ceil(lines * metrics.lineSpacing())) + 2 * inset + 2};
}

void CommitMessageField::focusInEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusInEvent(event);
    m_panel.setMessageFocused(true);
    m_outline->update();
}

void CommitMessageField::focusOutEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusOutEvent(event);
    // Runs on each loss of focus, a switch to another window included, so the panel's flag follows
    // the real keyboard focus.
    m_panel.setMessageFocused(false);
    m_outline->update();
}

bool CommitMessageField::event(QEvent* event)
{
    // The shape takes in the margins around the text, which lie outside the
    // viewport, so it is filled on the field itself, under the viewport (the
    // viewport's own paint events go to `paintEvent`).
    if (event->type() == QEvent::Paint) {
        // Painted before the base class handles the event, so that its own drawing lands on top.
        // The block also ends this painter before the base class may open another on the same
        // widget.
        QPainter painter(this);
        ControlStyle::fillShape(painter, rect(), ControlStyle::themeRadius(), Theme::hover);
    }
    const bool handled = QPlainTextEdit::event(event);
    // Must follow the base class's handling, which lays out the viewport and scroll bars; placed
    // earlier, the outline could end up beneath them.
    if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)
        placeOutline();
    return handled;
}

void CommitMessageField::placeOutline()
{
    // Laying out its children raises the scroll bar.
    m_outline->setGeometry(rect());
    m_outline->raise();
}

// CommitBox

CommitBox::CommitBox(ReviewPanel& panel, QWidget* parent)
    : QWidget(parent), m_panel(panel), m_field(new CommitMessageField(panel, this)),
      m_amend(new TollinCheckbox(QStringLiteral("Amend last commit"), panel.amend(), this)),
      m_error(new ReviewText(QString(), -1, QFont::Normal, Theme::text, Qt::ElideRight, this)),
      m_stage(new PanelButton(QStringLiteral("Stage All"), false, this)),
      m_commit(new PanelButton(QStringLiteral("Commit"), true, this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(inset, inset, inset, inset);
    column->setSpacing(spacing);
    column->addWidget(m_field);
    m_amend->setToolTip(QStringLiteral("Folds what's staged (and the new message) into the last commit. Avoid it once that commit is pushed."));
    column->addWidget(m_amend, 0, Qt::AlignLeft);
    m_error->setColor(ReviewColors::red());
    m_error->setMaximumLines(3);
    column->addWidget(m_error);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_stage);
    buttons->addStretch(1);
    buttons->addWidget(m_commit);
    column->addLayout(buttons);

    m_commit->setToolTip(QStringLiteral("Commit (Ctrl+Return)"));
    // `toggled` also fires when code changes the box, which is why `follow` blocks its signals.
    connect(m_amend, &QAbstractButton::toggled, this, [this](bool on) { m_panel.setAmend(on); });
    connect(m_stage, &QAbstractButton::clicked, this, [this] { m_panel.toggleStageAll(); });
    connect(m_commit, &QAbstractButton::clicked, this, [this] {
        // Asked again at the click, since the button's enabled state is only as recent as the last
        // `follow`.
        if (m_panel.canCommit())
            m_panel.commit();
    });
    // One loop serves all four signals, which works only while they share one signature. `follow`
    // can't tell which of them fired, so it reads the whole state again.
    for (auto changed : {&ReviewPanel::statusChanged, &ReviewPanel::messageChanged, &ReviewPanel::amendChanged,
                         &ReviewPanel::commitStateChanged})
        connect(&panel, changed, this, &CommitBox::follow);
    // The signals report later changes only; this call fills in the state the panel already has.
    follow();
}

void CommitBox::follow()
{
    if (m_amend->isChecked() != m_panel.amend()) {
        // Without the blocker, `setChecked` would emit `toggled` and send the panel's own value
        // back to it through `setAmend`.
        const QSignalBlocker blocker(m_amend);
        m_amend->setChecked(m_panel.amend());
    }
    const std::optional<QString> error = m_panel.commitError();
    // A hidden widget takes no room in the layout, so the buttons move up when there is no error.
    m_error->setVisible(error.has_value());
    m_error->setText(error.value_or(QString()));
    m_stage->setText(m_panel.stageButtonTitle());
    m_stage->setEnabled(m_panel.canToggleStageAll());
    m_commit->setText(m_panel.commitButtonTitle());
    m_commit->setEnabled(m_panel.canCommit());
    // The titles change with the state and so do the buttons' widths; the layout has to measure
    // them again.
    m_stage->updateGeometry();
    m_commit->updateGeometry();
}

// DiffPane

namespace {

// Both the first message and the one restored once a diff error clears, so the two can't drift
// apart.
const QString noDiffMessage = QStringLiteral("Select a file to see what changed");

} // namespace

// The limits live in two classes; changing only one of them stops the build here.
static_assert(ReviewPanel::diffLineLimit == DiffText::rowLimit, "the panel reads as much of a diff as the viewer shows");

DiffPane::DiffPane(ReviewPanel& panel, QWidget* parent)
    : QWidget(parent), m_panel(panel), m_header(new QWidget(this)),
      m_path(new ReviewText(QString(), 0, QFont::Medium, Theme::text, Qt::ElideMiddle, m_header)),
      m_rule(new BorderLine(Qt::Horizontal, this)),
      m_diff(new DiffText(panel.diff(), noDiffMessage, this))
{
    auto* column = Layouts::column(this);
    m_header->setFixedHeight(headerHeight);
    auto* row = new QHBoxLayout(m_header);
    row->setContentsMargins(headerInset, 0, headerInset, 0);
    row->setSpacing(8);
    // The path's own width is ignored, so a long path can't force the column wider. It gets the
    // space the buttons leave and is shortened in the middle.
    m_path->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    row->addWidget(m_path, 1, Qt::AlignVCenter);
    row->addWidget(new GhostButton(QStringLiteral("Open"), QStringLiteral("arrow.up.forward.square"), false, [this] {
                       // The file is looked up at the click rather than captured, so the button
                       // acts on the current selection and does nothing when there is none.
                       if (const std::optional<RepoStatus::File> file = m_panel.selectedFile())
                           m_panel.open(*file);
                   }, m_header));
    row->addWidget(new GhostButton(QStringLiteral("Show in Tollin"), QStringLiteral("folder"), false, [this] {
                       if (const std::optional<RepoStatus::File> file = m_panel.selectedFile())
                           m_panel.showInPane(*file);
                   }, m_header));
    column->addWidget(m_header);
    column->addWidget(m_rule);
    column->addWidget(m_diff, 1);
    connect(&panel, &ReviewPanel::statusChanged, this, &DiffPane::follow);
    connect(&panel, &ReviewPanel::selectedChanged, this, &DiffPane::follow);
    // The diff has its own signal, apart from the header's, so the two can change at different
    // moments.
    connect(&panel, &ReviewPanel::diffChanged, this, [this] { m_diff->setDiff(m_panel.diff()); });
    // A diff git could not read shows why in place of the message.
    const auto followError = [this] { m_diff->setEmptyMessage(m_panel.diffError().value_or(noDiffMessage)); };
    connect(&panel, &ReviewPanel::diffErrorChanged, this, followError);
    // Picks up an error the panel already had before this pane was connected.
    followError();
    follow();
}

QString DiffPane::headerText() const
{
    // `isHidden` tells whether the header itself was hidden. `isVisible` would also be false while
    // a parent isn't shown, and the text would be lost then.
    return m_header->isHidden() ? QString() : m_path->text();
}

void DiffPane::follow()
{
    const std::optional<RepoStatus::File> file = m_panel.selectedFile();
    m_header->setVisible(file.has_value());
    m_rule->setVisible(file.has_value());
    m_path->setText(file ? file->path : QString());
}

// CommitView

namespace {

const QString noPatchMessage = QStringLiteral("Select a commit to see what it changed");

} // namespace

QString CommitView::meta(const GitCommit& commit)
{
    // The date is shown in the viewer's time zone: a commit made at 23:30 UTC reads 01:30 on the
    // next day at UTC+2.
    const QLocale locale;
    return commit.shortHash + QStringLiteral(" · ") + commit.author + QStringLiteral(" · ")
        + locale.toString(commit.date.toLocalTime(), Formatters::abbreviatedDateTimeFormat(locale));
}

CommitView::CommitView(ReviewPanel& panel, QWidget* parent)
    : QWidget(parent), m_panel(panel), m_header(new QWidget(this)),
      m_subject(new ReviewText(QString(), 0, QFont::Medium, Theme::text, Qt::ElideRight, m_header)),
      m_meta(new QLabel(m_header)), m_rule(new BorderLine(Qt::Horizontal, this)),
      m_diff(new DiffText(panel.commitDiff(), noPatchMessage, this))
{
    auto* column = Layouts::column(this);
    auto* lines = new QVBoxLayout(m_header);
    lines->setContentsMargins(14, 10, 14, 10);
    lines->setSpacing(3);
    m_subject->setMaximumLines(2);
    // As with the path in `DiffPane`, a long subject must not widen the column; it wraps onto a
    // second line and is then cut at the right.
    m_subject->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    lines->addWidget(m_subject);
    // By default a QLabel guesses the format, and an author name containing something like a tag
    // could be rendered as rich text.
    m_meta->setTextFormat(Qt::PlainText);
    m_meta->setWordWrap(true);
    m_meta->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    lines->addWidget(m_meta);
    column->addWidget(m_header);
    column->addWidget(m_rule);
    column->addWidget(m_diff, 1);
    connect(&panel, &ReviewPanel::commitsChanged, this, &CommitView::follow);
    connect(&panel, &ReviewPanel::selectedCommitChanged, this, &CommitView::follow);
    // Only the patch is replaced here; the subject and meta line come from `follow`, on signals of
    // their own.
    connect(&panel, &ReviewPanel::commitDiffChanged, this, [this] { m_diff->setDiff(m_panel.commitDiff()); });
    // A patch git could not read shows why in place of the message.
    const auto followError = [this] { m_diff->setEmptyMessage(m_panel.patchError().value_or(noPatchMessage)); };
    connect(&panel, &ReviewPanel::patchErrorChanged, this, followError);
    followError();
    ControlStyle::followTheme(this, [this] { restyle(); });
    restyle();
    follow();
}

void CommitView::restyle()
{
    m_meta->setFont(ControlStyle::font(ControlStyle::themeFontSize() - 1));
    // Starts from the label's current palette so that only the text colour changes and the other
    // roles, such as the selection colours, stay.
    QPalette palette = m_meta->palette();
    palette.setColor(QPalette::WindowText, Theme::textTertiary);
    m_meta->setPalette(palette);
}

void CommitView::follow()
{
    const std::optional<GitCommit> commit = m_panel.shownCommit();
    m_header->setVisible(commit.has_value());
    m_rule->setVisible(commit.has_value());
    // With no commit there is nothing to read. The labels keep their old text, which can't be seen
    // because the header is hidden.
    if (!commit)
        return;
    m_subject->setText(commit->subject);
    m_meta->setText(meta(*commit));
}
