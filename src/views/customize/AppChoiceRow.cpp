/*
 * Lets the user pick the application for one role from the installed ones, through a button that
 * opens a popover list. The row reads the installed and the chosen application once, when it is
 * made, and builds the button and popover only if there is something to choose from. A click on a
 * list entry runs `pick`, which stores the choice for the role, updates the row's copy and the
 * button, and closes the popover. The button and the entries keep no link to the stored choice;
 * they show what the row hands them.
 */
#include "views/customize/AppChoiceRow.h"

#include "records/FileItem.h"
#include "services/themes/Theme.h"
#include "views/controls/popovers/PopoverAnchor.h"
#include "views/controls/popovers/PopupPanel.h"
#include "views/controls/style/ControlStyle.h"
#include "views/customize/SettingsText.h"
#include "views/icons/FileIcon.h"

#include <QBoxLayout>
#include <QPainter>

namespace {

// Shared by the button and the list entries. The icons' fixed sizes cast it to `int`, so a
// fractional value would be cut there.
constexpr qreal appIconSize = 16;
constexpr int appButtonHeight = 26;
constexpr int appButtonInset = 8;
constexpr int appButtonSpacing = 6;
constexpr qreal appButtonRadius = 6;
constexpr qreal appChevronSize = 8;

// The pop-up button: the chosen application's icon and name and a chevron,
// on the hover colour with a border line.
class AppChoiceButton : public QAbstractButton {
public:
    explicit AppChoiceButton(QWidget* parent) : QAbstractButton(parent)
    {
        setFixedHeight(appButtonHeight);
        // `Maximum` makes the size hint the widest the button gets: it may shrink in a narrow row
        // but does not stretch in a wide one.
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(appButtonInset, 0, appButtonInset, 0);
        row->setSpacing(appButtonSpacing);
        m_icon = new FileIcon(FileItem(), appIconSize, this);
        m_icon->setFixedSize(int(appIconSize), int(appIconSize));
        row->addWidget(m_icon, 0, Qt::AlignVCenter);
        m_name = new SettingsLabel(QString(), 0, QFont::Normal, Theme::text, SettingsLabel::Lines::one, this);
        m_name->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        // The name is the only item with a stretch factor, and its `Preferred` policy lets it give
        // way when the button is narrower than its hint.
        row->addWidget(m_name, 1, Qt::AlignVCenter);
        row->addWidget(new SettingsSymbol(QStringLiteral("chevron.down"), appChevronSize, Theme::textTertiary, this), 0,
                       Qt::AlignVCenter);
        ControlStyle::followTheme(this, [this] { update(); });
    }

    // Shows the application, or the prompt when none is chosen. The hidden icon drops out of the
    // layout, so the prompt starts at the left inset.
    void showApp(const std::optional<ExternalApps::App>& app)
    {
        m_icon->setVisible(app.has_value());
        if (app)
            m_icon->setItem(FileItem(app->url));
        m_name->setText(app ? app->name : QStringLiteral("Choose…"));
        setAccessibleName(m_name->text());
        // The width hint follows the name's length, so the surrounding layout has to be told to
        // ask for it again.
        updateGeometry();
    }

    // As wide as the icon, the whole name and the chevron need; a narrower row cuts the name.
    QSize sizeHint() const override
    {
        QSize hint = QAbstractButton::sizeHint();
        if (layout())
            hint = layout()->sizeHint();
        // The width comes from the layout, but the height stays the fixed 26, whatever the
        // contents would ask for.
        return {hint.width(), appButtonHeight};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        ControlStyle::fillShape(painter, rect(), appButtonRadius, Theme::hover);
        ControlStyle::strokeInside(painter, rect(), appButtonRadius, Theme::border);
    }
    // The whole rectangle takes clicks, including the corners outside the rounded shape.
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

private:
    FileIcon* m_icon;
    SettingsLabel* m_name;
};

} // namespace

// One entry of the list. `app` is moved into `m_app` first, so the body reads the member. Whether
// it is chosen is fixed here: an existing entry does not move its check mark when the choice
// changes.
AppChoice::AppChoice(ExternalApps::App app, bool isChosen, std::function<void()> action, QWidget* parent)
    : HoverButton(parent), m_app(std::move(app)), m_isChosen(isChosen), m_action(std::move(action))
{
    setFixedHeight(rowHeight);
    setAccessibleName(m_app.name);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(inset, 0, inset, 0);
    row->setSpacing(spacing);
    auto* icon = new FileIcon(FileItem(m_app.url), appIconSize, this);
    icon->setFixedSize(int(appIconSize), int(appIconSize));
    row->addWidget(icon, 0, Qt::AlignVCenter);
    row->addWidget(new SettingsLabel(m_app.name, 0, QFont::Normal, Theme::text, SettingsLabel::Lines::wrap, this), 0,
                   Qt::AlignVCenter);
    row->addStretch(1);
    auto* check = new SettingsSymbol(QStringLiteral("checkmark"), checkSize, Theme::accent, this);
    // The symbol is made for every entry and only hidden where it does not apply.
    check->setVisible(m_isChosen);
    row->addWidget(check, 0, Qt::AlignVCenter);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_action)
            m_action();
    });
}

// Paints just the hover background; the icon, name and check mark are child widgets that draw
// themselves.
void AppChoice::paintEvent(QPaintEvent*)
{
    if (!isHovering())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    ControlStyle::fillShape(painter, rect(), radius, Theme::hover);
}

// `m_apps` and `m_subtitle` must be set before the body runs, because `subtitleText` reads both.
// An application installed later does not appear in this row, as the list is not read again.
AppChoiceRow::AppChoiceRow(ExternalApps::Role role, QString symbol, QString title, QString subtitle, QWidget* parent)
    : QWidget(parent)
    , m_role(role)
    , m_subtitle(std::move(subtitle))
    , m_apps(ExternalApps::installed(role))
    , m_chosen(ExternalApps::chosen(role))
{
    setMinimumHeight(minimumHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(inset, 0, inset, 0);
    row->setSpacing(spacing);
    row->addWidget(new SettingsSymbol(std::move(symbol), symbolSize, Theme::textSecondary, this), 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    texts->addWidget(new SettingsLabel(std::move(title), 0, QFont::Normal, Theme::text, SettingsLabel::Lines::one, this));
    texts->addWidget(new SettingsLabel(subtitleText(), -1, QFont::Normal, Theme::textTertiary, SettingsLabel::Lines::one, this));
    row->addLayout(texts, 1);
    // With nothing installed the row ends here, without button or popover, which is why
    // `isPicking`, `pick` and `refreshButton` test for them first.
    if (m_apps.isEmpty())
        return;
    auto* button = new AppChoiceButton(this);
    m_button = button;
    row->addWidget(button, 0, Qt::AlignVCenter);
    // The function builds the list from `m_chosen` as it stands when it is called, so the check
    // mark goes to the choice of that moment.
    m_popover = tollinPopover(button, false, [this]() -> QWidget* {
        auto* list = new QWidget;
        list->setMinimumWidth(listMinimumWidth);
        auto* column = new QVBoxLayout(list);
        column->setContentsMargins(listInset, listInset, listInset, listInset);
        column->setSpacing(1);
        // Each action captures its own copy of `app`, so it does not depend on the loop's
        // reference into `m_apps`.
        for (const ExternalApps::App& app : std::as_const(m_apps))
            column->addWidget(new AppChoice(app, m_chosen == app, [this, app] { pick(app); }, list));
        m_list = list;
        return list;
    });
    // A click opens the list; it never closes it (the popover's own outside click does).
    connect(button, &QAbstractButton::clicked, this, [this] { m_popover->setPresented(true); });
    refreshButton();
}

bool AppChoiceRow::isPicking() const
{
    return m_popover && m_popover->isPresented();
}

QString AppChoiceRow::subtitleText() const
{
    return m_apps.isEmpty() ? QStringLiteral("None of the usual ones is installed") : m_subtitle;
}

// The same text `showApp` puts on the button, fallback included; the two have to be changed
// together.
QString AppChoiceRow::buttonTitle() const
{
    return m_chosen ? m_chosen->name : QStringLiteral("Choose…");
}

// Gives entries only while the popover is presented; with a closed list the result is empty, even
// if a list was built before.
QList<AppChoice*> AppChoiceRow::entries() const
{
    return m_list && isPicking() ? m_list->findChildren<AppChoice*>() : QList<AppChoice*>();
}

// `app` refers to the copy held by the clicked entry's action, so closing the popover that holds
// the entry comes last, after its final use. The stored choice and `m_chosen` are set together,
// and the button is refreshed from the latter.
void AppChoiceRow::pick(const ExternalApps::App& app)
{
    ExternalApps::choose(app, m_role);
    m_chosen = app;
    refreshButton();
    if (m_popover)
        m_popover->setPresented(false);
}

void AppChoiceRow::refreshButton()
{
    // The cast holds because the constructor assigns `m_button` from an `AppChoiceButton`, a type
    // known only inside this file; a null member skips the refresh.
    if (auto* button = static_cast<AppChoiceButton*>(m_button))
        button->showApp(m_chosen);
}
