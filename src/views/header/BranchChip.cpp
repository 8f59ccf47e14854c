/*
 * Sums up a `RepoStatus` as a chip and builds the menu of git actions for it. `parts` turns the
 * status into ordered texts; `partWidths` measures them for both `sizeHint` and `paintEvent`, so
 * the reserved and the drawn widths agree. `followBusy` ties the tooltip and the spinner timer to
 * the git service's busy labels, looked up by repository root, and the running timer in turn tells
 * `paintEvent` to draw the spinner. The menu's entries keep their own copy of the root and a
 * guarded window pointer, so they depend on neither the chip nor the window staying alive.
 */
#include "views/header/BranchChip.h"

#include "model/git/GitActions.h"
#include "model/window/WindowState.h"
#include "services/git/Git.h"
#include "services/themes/Theme.h"
#include "views/controls/indicators/Spinner.h"
#include "views/controls/menus/MenuSymbol.h"
#include "views/controls/style/ControlStyle.h"

#include <QFontMetricsF>
#include <QKeySequence>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <cmath>

namespace {

QColor operationRed()
{
    return QColor::fromRgbF(0.92f, 0.40f, 0.40f, 1.0f);
}

QColor changedOrange()
{
    return QColor::fromRgbF(1.0f, 0.58f, 0.0f, 1.0f);
}

// One turn of the spinner takes 12 * 80 = 960 ms, in steps of 360 / 12 = 30 degrees. The step
// count should divide 360, as the angle is computed with integers.
constexpr int spinnerStepMilliseconds = 80;
constexpr int spinnerSteps = 12;

} // namespace

// The branch part is appended unconditionally and first, so the list is never empty and callers
// may take `first()` for the accessible name. The others appear only when they have something to
// say: 2 ahead, 0 behind and 3 files give "main", "↑2", "· 3 changed".
QList<BranchChip::Part> BranchChip::parts(const RepoStatus& status)
{
    QList<Part> result;
    result.append({Part::Kind::branch, status.branch.isEmpty() ? QStringLiteral("detached") : status.branch});
    if (status.operation)
        result.append({Part::Kind::operation, *status.operation});
    if (status.ahead > 0)
        result.append({Part::Kind::ahead, QStringLiteral("↑") + QString::number(status.ahead)});
    if (status.behind > 0)
        result.append({Part::Kind::behind, QStringLiteral("↓") + QString::number(status.behind)});
    if (!status.files.isEmpty())
        result.append({Part::Kind::changed, QStringLiteral("· ") + QString::number(status.files.size())
                                                + QStringLiteral(" changed")});
    return result;
}

QString BranchChip::help(const std::optional<QString>& busy)
{
    if (busy)
        return *busy;
    // Used only to spell the shortcut the platform's way in the tooltip; nothing is bound to the
    // keys here.
    const QKeySequence review(Qt::SHIFT | Qt::CTRL | Qt::Key_U);
    return QStringLiteral("Review Changes (") + review.toString(QKeySequence::NativeText)
        + QStringLiteral("); right-click to pull, push or switch branch");
}

BranchChip::BranchChip(RepoStatus status, std::function<void()> action, QWidget* parent)
    : HoverButton(parent), m_status(std::move(status)), m_action(std::move(action)), m_spin(new QTimer(this))
{
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(parts(m_status).first().text);
    m_spin->setInterval(spinnerStepMilliseconds);
    connect(m_spin, &QTimer::timeout, this, [this] {
        m_spinStep = (m_spinStep + 1) % spinnerSteps;
        update();
    });
    connect(this, &QAbstractButton::clicked, this, [this] {
        // Called through a local copy, so the function stays alive even if running it deletes the
        // chip.
        const std::function<void()> action = m_action;
        if (action)
            action();
    });
    connect(&Git::shared(), &Git::busyChanged, this, &BranchChip::followBusy);
    ControlStyle::followTheme(this);
    followBusy();
}

void BranchChip::setStatus(const RepoStatus& status)
{
    if (status == m_status)
        return;
    m_status = status;
    setAccessibleName(parts(m_status).first().text);
    // The new status may belong to another root, whose busy state can differ from the one shown so
    // far.
    followBusy();
    updateGeometry();
    update();
}

std::optional<QString> BranchChip::busyLabel() const
{
    const auto it = Git::shared().busy().constFind(m_status.root);
    if (it == Git::shared().busy().cend())
        return std::nullopt;
    return *it;
}

void BranchChip::followBusy()
{
    const std::optional<QString> busy = busyLabel();
    setToolTip(help(busy));
    // `start` on a running timer would begin its interval anew, so repeated busy signals could
    // hold the spinner still. Stopping leaves `m_spinStep` as it is, and the next run goes on from
    // that angle.
    if (busy && !m_spin->isActive())
        m_spin->start();
    else if (!busy)
        m_spin->stop();
    update();
}

QFont BranchChip::chipFont() const
{
    QFont font = ControlStyle::font(ControlStyle::themeFontSize() - 1);
    return font;
}

// Index 0 is the symbol or spinner and index i + 1 belongs to part i, an offset `paintEvent`
// relies on. Only the branch is capped, at 120, and is elided to fit when drawn.
QList<qreal> BranchChip::partWidths() const
{
    const QFontMetricsF metrics(chipFont());
    QList<qreal> widths{ControlStyle::symbolSide(symbolSize)};
    for (const Part& part : parts(m_status)) {
        const qreal width = metrics.horizontalAdvance(part.text);
        widths.append(part.kind == Part::Kind::branch ? std::min<qreal>(width, maximumBranchWidth) : width);
    }
    return widths;
}

QSize BranchChip::sizeHint() const
{
    qreal width = 2 * padding;
    const QList<qreal> widths = partWidths();
    for (const qreal part : widths)
        width += part;
    // Gaps lie between elements only: widths of 12, 60 and 20 give 16 padding + 92 + 2 * 5 = 118.
    width += spacing * (widths.size() - 1);
    return {int(std::ceil(width)), height};
}

void BranchChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    ControlStyle::fillShape(painter, rect(), radius,
                            isHovering() ? Theme::hover.color() : ControlStyle::faded(Theme::hover, 0.5));
    const QColor plain = isHovering() ? Theme::text.color() : Theme::textSecondary.color();
    const QList<qreal> widths = partWidths();
    qreal x = padding;
    const qreal middle = height / 2.0;
    if (m_spin->isActive()) {
        const qreal side = widths[0];
        // The arc's box is one pixel smaller on each side than the symbol's square, and takes the
        // same width, so the texts don't shift when the spinner comes or goes.
        const QRectF box(x + 1, middle - side / 2 + 1, side - 2, side - 2);
        Spinner::drawArc(painter, box, 1.5, plain, m_spinStep * (360 / spinnerSteps));
    } else {
        ControlStyle::drawSymbol(painter, QStringLiteral("arrow.triangle.branch"), QPointF(x + widths[0] / 2, middle),
                                 symbolSize, plain);
    }
    x += widths[0] + spacing;
    painter.setFont(chipFont());
    const QList<Part> all = parts(m_status);
    for (qsizetype i = 0; i < all.size(); ++i) {
        const Part& part = all[i];
        const qreal width = widths[i + 1];
        QColor color = plain;
        if (part.kind == Part::Kind::operation)
            color = operationRed();
        else if (part.kind == Part::Kind::changed)
            color = changedOrange();
        painter.setPen(color);
        const QString text = part.kind == Part::Kind::branch
            ? painter.fontMetrics().elidedText(part.text, Qt::ElideMiddle, int(std::ceil(width)))
            : part.text;
        // The extra pixel gives the text room for rounding; `x` still advances by the measured
        // width, which keeps the total equal to `sizeHint`.
        painter.drawText(QRectF(x, 0, width + 1, height), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text);
        x += width + spacing;
    }
}

// The menu gets no parent, so nothing deletes it unless the caller does. Its entries are connected
// with the menu as context and go away with it.
QMenu* BranchChipMenu::build(WindowState& window, const QString& root)
{
    auto* menu = new QMenu;
    const auto add = [menu](const QString& title, const QString& symbol, std::function<void()> run) {
        QAction* action = menu->addAction(MenuSymbol::icon(symbol), title);
        action->setIconVisibleInMenu(true);
        QObject::connect(action, &QAction::triggered, menu, std::move(run));
    };
    const auto addGit = [&](const QString& title, const QString& symbol, void (*run)(const QString&)) {
        // The root is copied, as the entry runs long after the reference passed to `build` may
        // have ended.
        add(title, symbol, [run, root] { run(root); });
    };
    // The window can close before an entry is chosen; the pointer is then null and the entry does
    // nothing.
    QPointer<WindowState> target(&window);
    // Asked once, so the review entries above and the branch switch below are either all there or
    // all left out.
    const bool canReview = WindowState::canReview();
    if (canReview) {
        add(QStringLiteral("Review Changes"), QStringLiteral("arrow.triangle.branch"), [target, root] {
            if (target)
                target->setReviewing(root);
        });
        add(QStringLiteral("History"), QStringLiteral("clock.arrow.circlepath"), [target, root] {
            if (!target)
                return;
            // Set before `setReviewing`, so that the starting page is already in place when the
            // review opens.
            target->setReviewStart(ReviewStart::history());
            target->setReviewing(root);
        });
        menu->addSeparator();
    }
    addGit(QStringLiteral("Pull"), QStringLiteral("arrow.down.circle"), &GitActions::pull);
    addGit(QStringLiteral("Push"), QStringLiteral("arrow.up.circle"), &GitActions::push);
    addGit(QStringLiteral("Fetch"), QStringLiteral("arrow.triangle.2.circlepath"), &GitActions::fetch);
    menu->addSeparator();
    if (canReview) {
        add(QStringLiteral("Switch Branch…"), QStringLiteral("arrow.triangle.branch"), [target, root] {
            if (!target)
                return;
            target->setReviewStart(ReviewStart::branches());
            target->setReviewing(root);
        });
    }
    addGit(QStringLiteral("New Branch…"), QStringLiteral("plus"), &GitActions::newBranch);
    addGit(QStringLiteral("Stash Changes"), QStringLiteral("tray.and.arrow.down"), &GitActions::stash);
    addGit(QStringLiteral("Apply Latest Stash"), QStringLiteral("tray.and.arrow.up"), &GitActions::popLatestStash);
    return menu;
}
