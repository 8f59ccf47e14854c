/*
 * Lets the user pick the system-wide shortcut and explains under the title why a pick isn't
 * working. The shared GlobalHotKey holds the real state; the row keeps copies, which pick and the
 * registrationChanged signal renew before refresh redraws from them.
 */
#include "views/customize/HotKeyRow.h"

#include "views/controls/menus/TollinMenu.h"
#include "views/customize/SettingsText.h"
#include "views/icons/FileIcon.h"

#include <QBoxLayout>

// Availability and whether the desktop asks the user are read once, here; the registered and
// waiting states are read again after each pick and each signal.
HotKeyRow::HotKeyRow(QWidget* parent)
    : QWidget(parent)
    , m_choice(GlobalHotKey::shared().choice())
    , m_isRegistered(GlobalHotKey::shared().isRegistered())
    , m_isWaiting(GlobalHotKey::shared().isWaiting())
    , m_isAvailable(GlobalHotKey::shared().isAvailable())
    , m_asksUser(GlobalHotKey::shared().asksUser())
{
    setMinimumHeight(minimumHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(inset, 0, inset, 0);
    row->setSpacing(spacing);
    m_symbol = new SettingsSymbol(QStringLiteral("keyboard"), symbolSize, Theme::accent, this);
    row->addWidget(m_symbol, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    texts->addWidget(new SettingsLabel(QStringLiteral("Shortcut"), 0, QFont::Normal, Theme::text,
                                       SettingsLabel::Lines::one, this));
    m_warning = new SettingsLabel(QString(), -1, QFont::Normal, Theme::textSecondary, SettingsLabel::Lines::wrap, this);
    m_warning->setFixedColor(FileIcon::warningOrange());
    texts->addWidget(m_warning);
    row->addLayout(texts, 1);

    QList<GlobalHotKey::Choice> options;
    for (GlobalHotKey::Choice choice : GlobalHotKey::allChoices())
        options.append(choice);
    // The menu asks for the current choice through the first function, so it needs a repaint, not
    // a new value, when m_choice changes.
    m_menu = new TollinMenu<GlobalHotKey::Choice>(
        options, {[this] { return m_choice; }, [this](const GlobalHotKey::Choice& choice) { pick(choice); }},
        [](const GlobalHotKey::Choice& choice) { return GlobalHotKey::title(choice); }, {}, this);
    m_menu->setEnabled(m_isAvailable);
    row->addWidget(m_menu, 0, Qt::AlignVCenter);
    // The desktop's answer to a key it asked the user about.
    connect(&GlobalHotKey::shared(), &GlobalHotKey::registrationChanged, this, [this] {
        m_isRegistered = GlobalHotKey::shared().isRegistered();
        m_isWaiting = GlobalHotKey::shared().isWaiting();
        refresh();
    });
    refresh();
}

// The order of the tests matters. Off is never registered as a fault, so it returns before the
// rest; waiting comes before the refusal texts, because an unanswered request is also
// unregistered. A key neither registered nor waiting gets the retry text if the desktop asks the
// user, else the one about another app.
QString HotKeyRow::warning() const
{
    if (!m_isAvailable)
        return QStringLiteral("This desktop doesn't let apps take a system-wide shortcut.");
    if (m_choice == GlobalHotKey::Choice::off || m_isRegistered)
        return {};
    if (m_isWaiting)
        return QStringLiteral("Confirm the shortcut in the desktop's dialog.");
    if (m_asksUser)
        return QStringLiteral("The desktop didn't take this one; pick it again to confirm it, or pick another.");
    return QStringLiteral("Another app is using this one; pick another.");
}

void HotKeyRow::pick(GlobalHotKey::Choice choice)
{
    // Chosen first, since the two states read below should describe the new key. An answer that
    // comes later arrives through registrationChanged.
    GlobalHotKey::shared().choose(choice);
    m_choice = choice;
    m_isRegistered = GlobalHotKey::shared().isRegistered();
    m_isWaiting = GlobalHotKey::shared().isWaiting();
    refresh();
}

void HotKeyRow::refresh()
{
    m_symbol->setColor(m_choice == GlobalHotKey::Choice::off ? Theme::textTertiary : Theme::accent);
    const QString note = warning();
    m_warning->setText(note);
    // Hidden when empty, so the title alone is centred in the row.
    m_warning->setVisible(!note.isEmpty());
    m_menu->update();
}
