// The keyboard of a pane's list: one table tried from the top, then the vim
// letters and type-to-select.
#include "views/filelist/FileList.h"

#include "model/pane/PaneState.h"
#include "model/window/TabState.h"
#include "model/ViewPreferences.h"
#include "model/window/WindowState.h"
#include "model/window/WindowInput.h"
#include "services/fileops/Clipboard.h"
#include "support/Clock.h"

#include <QApplication>
#include <QKeyEvent>

namespace {

// Letters, marks and digits of any script, punctuation and blanks.
bool typesAhead(const QString& characters)
{
    // Keys that type nothing, such as the arrows, carry empty text, and at(0) needs at least one
    // character.
    if (characters.isEmpty())
        return false;
    // Only the first character decides. One outside the basic plane arrives as two QChars, so
    // U+1D400 is joined from D835 and DC00 before its category is looked up; half a pair would
    // count as a surrogate and be refused.
    const char32_t first = characters.at(0).isHighSurrogate() && characters.size() > 1
        ? QChar::surrogateToUcs4(characters.at(0), characters.at(1))
        : char32_t(characters.at(0).unicode());
    // Tab has the category Other_Control, which the switch below refuses, so it is let through
    // here.
    if (first == U'\t')
        return true;
    // Symbols such as "+" and "$" and control characters such as Backspace's text reach the
    // default and do not type ahead.
    switch (QChar::category(first)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
    case QChar::Punctuation_Connector:
    case QChar::Punctuation_Dash:
    case QChar::Punctuation_Open:
    case QChar::Punctuation_Close:
    case QChar::Punctuation_InitialQuote:
    case QChar::Punctuation_FinalQuote:
    case QChar::Punctuation_Other:
    case QChar::Separator_Space:
        return true;
    default:
        return false;
    }
}

} // namespace

FileList::KeyPress FileList::KeyPress::from(const QKeyEvent& event)
{
    KeyPress press;
    press.key = Qt::Key(event.key());
    press.modifiers = event.modifiers() & ~Qt::KeypadModifier;
    press.isRepeat = event.isAutoRepeat();
    press.characters = event.text();
    // Folding these pairs gives handleKey one Return case and one Tab case. Shift is set
    // explicitly because the Tab case reads its direction from it.
    switch (event.key()) {
    case Qt::Key_Enter:
        press.key = Qt::Key_Return;
        break;
    case Qt::Key_Backtab:
        press.key = Qt::Key_Tab;
        press.modifiers |= Qt::ShiftModifier;
        break;
    default:
        break;
    }
    return press;
}

bool FileList::isTypeAheadRecent() const
{
    const QDateTime& last = m_pane->typeAheadTime();
    // An invalid time means there is no type-ahead to continue.
    if (!last.isValid())
        return false;
    const qint64 elapsed = last.msecsTo(Clock::now());
    // The window is half open: 999 ms still counts, 1000 ms does not. A negative span, after the
    // clock was set back, counts as not recent, so a time in the future cannot hold Space and the
    // vim letters in type-ahead.
    return elapsed >= 0 && elapsed < typeAheadWindowMs;
}

// The order of the tests is the priority of the keys. The switch runs ahead of the Ctrl, Meta and
// Alt test, so its keys act under any modifiers, while everything below it needs a press without
// those three. A false result makes keyPressEvent ignore the event.
bool FileList::handleKey(const KeyPress& press)
{
    PaneState& pane = *m_pane;
    const bool shift = press.modifiers.testFlag(Qt::ShiftModifier);

    // 1, 2: an inline rename or a text field being edited takes every key.
    if (pane.renaming())
        return false;
    if (WindowInput::isTextInput(QApplication::focusObject()))
        return false;

    // Up and Down cross a whole row of tiles: with 5 columns they move by 5, in a list by 1. The
    // floor of 1 keeps them moving while gridColumns is 0.
    const int step = pane.isTiled() ? std::max(1, pane.gridColumns()) : 1;
    const int count = int(pane.items().size());
    switch (press.key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
        pane.moveCursor(press.key == Qt::Key_Up ? -step : step, shift);
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (pane.isTiled()) {
            pane.moveCursor(press.key == Qt::Key_Left ? -1 : 1, shift);
            return true;
        }
        // In the remaining layouts Left and Right leave the switch and, typing no text, end up
        // unhandled.
        if (pane.viewMode() == ViewMode::columns) {
            if (press.key == Qt::Key_Left)
                pane.goUp();
            else
                pane.enterCursorFolder();
            return true;
        }
        break;
    case Qt::Key_Home:
    case Qt::Key_End:
        // A step of the full count reaches either end from any position, and relies on moveCursor
        // to stop there: from row 3 of 10, Home asks for 10 rows up.
        pane.moveCursor(press.key == Qt::Key_Home ? -count : count, shift);
        return true;
    case Qt::Key_Return:
        pane.openSelection();
        return true;
    case Qt::Key_Tab:
        if (const std::shared_ptr<TabState> tab = m_window.activeTab())
            tab->activateNext(shift ? -1 : 1);
        return true;
    case Qt::Key_Space:
        // During a recent type-ahead Space drops through to type-to-select, so a name with a blank
        // in it can be typed.
        if (!isTypeAheadRecent()) {
            m_window.setShowPreview(!m_window.showPreview());
            // Closing the preview also drops its expanded state, so that is not carried into the
            // next opening.
            if (!m_window.showPreview())
                m_window.setPreviewExpanded(false);
            return true;
        }
        break;
    case Qt::Key_Escape:
        // Each press undoes one layer: the filter, then the selection, then the cut marks. With
        // all three present it takes three presses, and a fourth goes unhandled.
        if (!pane.filter().isEmpty()) {
            pane.setFilter(QString());
            return true;
        }
        if (!pane.selection().isEmpty()) {
            pane.setSelection({});
            return true;
        }
        if (!Clipboard::shared().cutURLs().isEmpty()) {
            Clipboard::shared().setCutURLs({});
            return true;
        }
        return false;
    default:
        break;
    }

    // 12: Ctrl, Meta and Alt combinations belong to the menus.
    if (press.modifiers & (Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier))
        return false;
    // 13: vim letters, unless a type-ahead is under way.
    if (ViewPreferences::shared().vimKeys() && !isTypeAheadRecent() && handleVimKey(press.characters))
        return true;
    // 14, 15: Backspace goes back, Delete moves the selection to the Trash.
    if (press.key == Qt::Key_Backspace) {
        // Below the modifier test, so Ctrl+Backspace does not go back.
        pane.goBack();
        return true;
    }
    if (press.key == Qt::Key_Delete) {
        m_window.trashSelection();
        return true;
    }
    // 16: a held letter types once.
    if (press.isRepeat)
        return false;
    // 17: type-to-select.
    if (typesAhead(press.characters)) {
        pane.typeAhead(press.characters);
        return true;
    }
    return false;
}

// Works on the typed text rather than the key, which is how "g" and "G" differ. A false result
// lets the letter go on to type-to-select.
bool FileList::handleVimKey(const QString& characters)
{
    PaneState& pane = *m_pane;
    std::optional<QDateTime>& pending = m_pendingG;
    const QDateTime now = Clock::now();
    if (characters == QLatin1String("g")) {
        // A "g" at 0 ms and another at 600 ms jump to the top, and the reset makes a third start a
        // new pair. A second at 1200 ms only replaces the stored time. Both presses count as
        // handled, so neither types ahead.
        if (pending && pending->msecsTo(now) < 1000) {
            pane.moveCursor(-int(pane.items().size()), false);
            pending.reset();
        } else {
            pending = now;
        }
        return true;
    }
    // Any other text that gets here breaks the pair: "g", "x", "g" does not jump.
    pending.reset();

    const int step = pane.isTiled() ? std::max(1, pane.gridColumns()) : 1;
    // handleKey tries the vim letters before it drops repeats, so holding "j" or "k" keeps the
    // cursor moving. The capitals pass true, as Shift with an arrow does.
    if (characters == QLatin1String("j") || characters == QLatin1String("J")) {
        pane.moveCursor(step, characters == QLatin1String("J"));
        return true;
    }
    if (characters == QLatin1String("k") || characters == QLatin1String("K")) {
        pane.moveCursor(-step, characters == QLatin1String("K"));
        return true;
    }
    // Outside tiles "h" goes up in every layout, whereas the Left key does so only in columns.
    if (characters == QLatin1String("h")) {
        if (pane.isTiled())
            pane.moveCursor(-1, false);
        else
            pane.goUp();
        return true;
    }
    if (characters == QLatin1String("l")) {
        if (pane.isTiled()) {
            pane.moveCursor(1, false);
        } else {
            // Without an item under the cursor this takes the openSelection branch, as it does for
            // a file.
            const std::optional<FileItem> item = pane.item(pane.cursor());
            if (item && item->isFolder)
                pane.enterCursorFolder();
            else
                pane.openSelection();
        }
        return true;
    }
    if (characters == QLatin1String("G")) {
        pane.moveCursor(int(pane.items().size()), false);
        return true;
    }
    if (characters == QLatin1String("/")) {
        if (const std::shared_ptr<TabState> tab = m_window.activeTab())
            tab->activePane()->focusFilter();
        return true;
    }
    return false;
}

// Key events

bool FileList::event(QEvent* event)
{
    // Tab and Shift+Tab switch panes here rather than move the focus chain.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
            && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
            // Called directly because QWidget::event would first use Tab to move the focus.
            // Returning true keeps the focus in place even when handleKey refuses the key.
            keyPressEvent(key);
            return true;
        }
    }
    return QWidget::event(event);
}

void FileList::keyPressEvent(QKeyEvent* event)
{
    // Qt passes an ignored key press on to the parent widget.
    if (handleKey(KeyPress::from(*event)))
        event->accept();
    else
        event->ignore();
}
