#include "views/filelist/NewNameKeys.h"

#include "model/pane/PaneState.h"
#include "views/filelist/rows/RenameField.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

namespace {

// A key of a shortcut, which runs at once rather than being held.
bool isShortcutKey(const QKeyEvent& key)
{
    return key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

} // namespace

NewNameKeys::NewNameKeys(PaneState& pane, QWidget& list)
    : QObject(&list)
    , m_pane(pane)
    , m_list(list)
{
    connect(&pane, &PaneState::renameExpected, this, &NewNameKeys::expect);
    connect(&pane, &PaneState::expectedRenameSettled, this, &NewNameKeys::settle);
    // The rename beginning (its field made on a later turn), ending or never coming.
    connect(&pane, &PaneState::renamingChanged, this, [this] {
        if (isHolding())
            QTimer::singleShot(0, this, &NewNameKeys::deliver);
    });
    connect(&pane, &PaneState::pendingRenameChanged, this, [this] {
        if (isHolding())
            QTimer::singleShot(0, this, &NewNameKeys::deliver);
    });
}

NewNameKeys::~NewNameKeys()
{
    if (m_filtering)
        qApp->removeEventFilter(this);
}

void NewNameKeys::expect(quint64 expected)
{
    m_creations.append({expected, false, std::nullopt, {}});
    follow();
}

void NewNameKeys::settle(quint64 expected, const std::optional<QString>& url)
{
    for (qsizetype i = 0; i < m_creations.size(); ++i) {
        if (m_creations[i].expected != expected)
            continue;
        if (!url) {
            // Nothing was made: what was typed for its name goes.
            m_creations.removeAt(i);
        } else {
            m_creations[i].settled = true;
            m_creations[i].url = url;
        }
        break;
    }
    follow();
    QTimer::singleShot(0, this, &NewNameKeys::deliver);
}

RenameField* NewNameKeys::readyField(const QString& url) const
{
    if (m_pane.renaming() != url)
        return nullptr;
    auto* field = qobject_cast<RenameField*>(QApplication::focusWidget());
    if (!field || field->isFinished() || !m_list.isAncestorOf(field))
        return nullptr;
    return field;
}

void NewNameKeys::deliver()
{
    while (!m_creations.isEmpty() && m_creations.first().settled) {
        const Creation& first = m_creations.first();
        const QString url = *first.url;
        RenameField* field = readyField(url);
        if (field && !field->isReady()) {
            // Typed once it has selected the name.
            if (!m_watched.contains(field)) {
                m_watched.append(field);
                connect(field, &RenameField::ready, this, &NewNameKeys::deliver);
            }
            break;
        }
        if (!field) {
            // Still on its way: the item's reveal, its row or the field's keyboard.
            if (m_pane.awaitsRenameOf(url))
                break;
            // The rename no longer comes (the item is shown nowhere, or it ended).
            m_creations.removeFirst();
            continue;
        }
        const QList<std::shared_ptr<QKeyEvent>> keys = m_creations.takeFirst().keys;
        m_typing = true;
        for (const std::shared_ptr<QKeyEvent>& key : keys) {
            // A key that ended the rename (Return) sends the rest where the keyboard went.
            QWidget* target = field && !field->isFinished() ? field : QApplication::focusWidget();
            if (!target)
                break;
            QKeyEvent typed(key->type(), key->key(), key->modifiers(), key->nativeScanCode(), key->nativeVirtualKey(),
                            key->nativeModifiers(), key->text(), key->isAutoRepeat(), key->count());
            QApplication::sendEvent(target, &typed);
        }
        m_typing = false;
    }
    follow();
}

bool NewNameKeys::isInList(const QWidget* widget) const
{
    return widget && (widget == &m_list || m_list.isAncestorOf(widget));
}

void NewNameKeys::focusChanged(QWidget* now)
{
    // The keyboard moving into the list (its name field, the list itself) keeps the keys.
    if (isInList(now)) {
        if (qobject_cast<RenameField*>(now))
            QTimer::singleShot(0, this, &NewNameKeys::deliver);
        return;
    }
    // A name field that closes hands the keyboard on before the list takes it
    // back: only a keyboard still outside the list on the next turn ends the holding.
    QTimer::singleShot(0, this, [this] {
        if (isHolding() && !isInList(QApplication::focusWidget()))
            stopHolding();
    });
}

void NewNameKeys::stopHolding()
{
    m_creations.clear();
    follow();
}

void NewNameKeys::follow()
{
    const bool wanted = isHolding();
    if (wanted == m_filtering)
        return;
    m_filtering = wanted;
    if (wanted) {
        qApp->installEventFilter(this);
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { focusChanged(now); });
    } else {
        qApp->removeEventFilter(this);
        disconnect(qApp, &QApplication::focusChanged, this, nullptr);
        m_watched.clear();
    }
}

bool NewNameKeys::isTypingElsewhere() const
{
    // A name field the user sees open and ready that no held keys wait for
    // (an earlier item's, whose keys went in already) takes what is typed:
    // the next item's field opens only once it closes.
    auto* field = qobject_cast<RenameField*>(QApplication::focusWidget());
    if (!field || !field->isReady() || field->isFinished() || !isInList(field))
        return false;
    const Creation& first = m_creations.first();
    return !(first.settled && first.url == m_pane.renaming());
}

bool NewNameKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (m_typing || m_creations.isEmpty())
        return QObject::eventFilter(watched, event);
    if ((event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) && isTypingElsewhere())
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // A key that would be held takes no window shortcut either.
        auto* key = static_cast<QKeyEvent*>(event);
        if (isShortcutKey(*key))
            break;
        key->accept();
        return true;
    }
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (isShortcutKey(*key))
            break;
        m_creations.last().keys.append(std::make_shared<QKeyEvent>(
            key->type(), key->key(), key->modifiers(), key->nativeScanCode(), key->nativeVirtualKey(),
            key->nativeModifiers(), key->text(), key->isAutoRepeat(), key->count()));
        return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
        stopHolding();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
