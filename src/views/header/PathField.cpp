#include "views/header/PathField.h"

#include "model/pane/PaneState.h"
#include "model/window/WindowState.h"
#include "platform/settings/AppPaths.h"
#include "services/folders/SubfolderList.h"
#include "services/themes/Theme.h"
#include "support/Paths.h"
#include "support/concurrency/ThreadPools.h"
#include "views/controls/style/ControlStyle.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>
#include <QtConcurrentRun>

namespace {

QString trimmedOfBlanks(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (start < end && blank(text[start]))
        ++start;
    while (end > start && blank(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

} // namespace

PathField::PathField(WindowState& window, std::shared_ptr<PaneState> pane, QWidget* parent)
    : QLineEdit(parent), m_window(window), m_pane(std::move(pane))
{
    setFrame(false);
    setPlaceholderText(QStringLiteral("Path"));
    setTextMargins(padding - 2, 0, padding - 2, 0);
    setMinimumHeight(minimumHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setText(Paths::abbreviatingWithTilde(m_pane->url()));
    selectAll();
    ControlStyle::followTheme(this, [this] { applyTheme(); });
    applyTheme();
}

PathField::~PathField() = default;

void PathField::applyTheme()
{
    ControlStyle::styleBareField(*this);
    update();
}

QString PathField::absolute(const QString& text, const QString& paneURL, const QString& home)
{
    const QString path = AppPaths::expandingTilde(trimmedOfBlanks(text), home);
    if (path.startsWith(u'/'))
        return path;
    if (path.isEmpty())
        return paneURL;
    return paneURL == QLatin1String("/") ? u'/' + path : paneURL + u'/' + path;
}

std::optional<QString> PathField::completion(const QString& text, const QString& paneURL, const QString& home)
{
    const QString full = absolute(text, paneURL, home);
    QString folder;
    QString prefix;
    if (text.endsWith(u'/')) {
        folder = full;
    } else {
        const qsizetype slash = full.lastIndexOf(u'/');
        folder = slash <= 0 ? QStringLiteral("/") : full.left(slash);
        prefix = full.mid(slash + 1).toLower();
    }
    const QStringList candidates = SubfolderList::subfolders(Paths::normalized(folder), prefix.startsWith(u'.'));
    for (const QString& candidate : candidates) {
        if (Paths::fileName(candidate).toLower().startsWith(prefix)) {
            const QString shown = Paths::abbreviatingWithTilde(candidate, home);
            return shown.endsWith(u'/') ? shown : shown + u'/';
        }
    }
    return std::nullopt;
}

PathField::Target PathField::target(const TypedPathCheck::Answer& found, const QString& paneURL)
{
    switch (found.kind) {
    case TypedPathCheck::Kind::missing:
        return {};
    case TypedPathCheck::Kind::folder:
        return {Target::Kind::folder, found.url, found.url};
    case TypedPathCheck::Kind::file:
        break;
    }
    const QString parent = PaneState::normalizedURL(Paths::parent(found.url));
    if (parent == PaneState::normalizedURL(paneURL))
        return {Target::Kind::fileHere, found.url, parent};
    return {Target::Kind::fileElsewhere, found.url, parent};
}

PathField::Target PathField::target(const QString& text, const QString& paneURL, const QString& home)
{
    return target(TypedPathCheck::look(absolute(text, paneURL, home)), paneURL);
}

void PathField::complete()
{
    // The folder is listed on the pool; typing meanwhile makes the answer stale.
    const QString typed = text();
    auto listing = QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::fileSystemWaits),
                                     [typed, paneURL = m_pane->url(), home = QDir::homePath()] {
                                         return completion(typed, paneURL, home);
                                     });
    Async::deliver(std::move(listing), this, m_completions.next(), [this, typed](const std::optional<QString>& completed) {
        if (text() != typed)
            return;
        if (!completed) {
            QApplication::beep();
            return;
        }
        setText(*completed);
        setCursorPosition(int(completed->size()));
    });
}

bool PathField::isChecking() const
{
    return m_check.isPending();
}

void PathField::go()
{
    if (isChecking())
        return;
    const QString paneURL = m_pane->url();
    const QString path = absolute(text(), paneURL, QDir::homePath());
    m_check.start(path, this, [this, paneURL](const TypedPathCheck::Answer& found) {
        const Target opened = target(found, paneURL);
        if (opened.kind == Target::Kind::missing) {
            QApplication::beep();
            return;
        }
        open(opened);
    }, [this, path] {
        // A file system that does not answer: the path opens as a folder now.
        const QString url = PaneState::normalizedURL(path);
        open({Target::Kind::folder, url, url});
    });
}

void PathField::open(const Target& found)
{
    // Keep the pane alive: navigating ends path editing, which deletes this field.
    const std::shared_ptr<PaneState> pane = m_pane;
    WindowState& window = m_window;
    m_finished = true;
    switch (found.kind) {
    case Target::Kind::missing:
        return;
    case Target::Kind::folder:
        pane->navigate(found.url, {});
        break;
    case Target::Kind::fileHere:
        pane->reveal({found.url}, false);
        break;
    case Target::Kind::fileElsewhere:
        pane->navigate(found.folder, {found.url});
        break;
    }
    pane->setIsEditingPath(false);
    window.setListFocusRequest(window.listFocusRequest() + 1);
}

void PathField::finish()
{
    m_finished = true;
    const std::shared_ptr<PaneState> pane = m_pane;
    WindowState& window = m_window;
    pane->setIsEditingPath(false);
    window.setListFocusRequest(window.listFocusRequest() + 1);
}

bool PathField::event(QEvent* event)
{
    // The field's keys, unless Ctrl, Alt or Meta make them a menu command's (Ctrl+Tab: next tab).
    constexpr Qt::KeyboardModifiers commandModifiers = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* press = static_cast<QKeyEvent*>(event);
        const int key = press->key();
        if (!(press->modifiers() & commandModifiers)
            && (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab)) {
            event->accept();
            return true;
        }
    }
    // Tab completes and never moves focus on.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab && !(key->modifiers() & commandModifiers)) {
            complete();
            return true;
        }
        if (key->key() == Qt::Key_Backtab)
            return true;
    }
    return QLineEdit::event(event);
}

void PathField::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        go();
        return;
    case Qt::Key_Escape:
        finish();
        return;
    default:
        QLineEdit::keyPressEvent(event);
    }
}

void PathField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (m_finished || event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    // Leaving the field ends editing, without handing focus to the list.
    const std::weak_ptr<PaneState> weak = m_pane;
    QTimer::singleShot(0, [weak] {
        if (const auto pane = weak.lock())
            pane->setIsEditingPath(false);
    });
}

void PathField::showEvent(QShowEvent* event)
{
    QLineEdit::showEvent(event);
    selectAll();
    setFocus(Qt::OtherFocusReason);
}

void PathField::paintEvent(QPaintEvent* event)
{
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        ControlStyle::fillShape(painter, rect(), ControlStyle::themeRadius(), Theme::hover);
    }
    QLineEdit::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    ControlStyle::strokeInside(painter, rect(), ControlStyle::themeRadius(), Theme::accent);
}
