#include "views/content/quicklook/QuickLookPanel.h"

#include "model/commands/CommandCatalog.h"
#include "model/window/QuickLook.h"
#include "model/window/WindowState.h"
#include "records/FileItem.h"
#include "services/preview/PreviewKind.h"
#include "services/themes/Theme.h"
#include "support/concurrency/ThreadPools.h"
#include "views/content/panel/PreviewContent.h"
#include "views/content/viewers/QuickLookPreview.h"
#include "views/controls/layout/Layouts.h"
#include "views/controls/style/ControlStyle.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>
#include <QWindow>
#include <QtConcurrentRun>

namespace {

constexpr int titleHeight = 36;

QPointer<QuickLookPanel>& onePanel()
{
    static QPointer<QuickLookPanel> panel;
    return panel;
}

QuickLookPanel& made()
{
    if (!onePanel())
        onePanel() = new QuickLookPanel;
    return *onePanel();
}

} // namespace

void QuickLookPanel::install()
{
    QuickLook::shared().setPresenter({
        .isVisible = [] { return onePanel() && onePanel()->isVisible(); },
        .show =
            [] {
                QuickLookPanel& panel = made();
                panel.keepAboveOpener();
                panel.show();
                panel.raise();
                panel.activateWindow();
            },
        .hide =
            [] {
                if (onePanel())
                    onePanel()->hide();
            },
        .reload = [] { made().reload(); },
    });
}

QuickLookPanel* QuickLookPanel::shared()
{
    return onePanel();
}

void QuickLookPanel::keepAboveOpener()
{
    // A tool window of the window that opened it: a window manager keeps it
    // above that window (a click there leaves it in sight), and the toggle
    // that closes it then always acts on what the user sees.
    WindowState* window = QuickLook::shared().window();
    auto* opener = window ? qobject_cast<QWidget*>(window->nsWindow.data()) : nullptr;
    QWindow* parent = opener ? opener->window()->windowHandle() : nullptr;
    if (!windowHandle())
        create();
    if (windowHandle()->transientParent() != parent)
        windowHandle()->setTransientParent(parent);
}

QuickLookPanel::QuickLookPanel(QWidget* parent)
    : QWidget(parent, Qt::Tool)
{
    setWindowTitle(QStringLiteral("Quick Look"));
    resize(720, 560);
    auto* column = Layouts::column(this);
    m_title = new QLabel(this);
    m_title->setFixedHeight(titleHeight);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setTextFormat(Qt::PlainText);
    ControlStyle::tintText(m_title, Theme::text);
    column->addWidget(m_title);
    m_preview = new QuickLookPreview(this);
    column->addWidget(m_preview, 1);
    setFocusPolicy(Qt::StrongFocus);
    const auto applyTheme = [this] {
        m_title->setFont(ControlStyle::font(ControlStyle::themeFontSize(), QFont::Medium));
        update();
    };
    ControlStyle::followTheme(this, applyTheme);
    applyTheme();
    // The arrow keys step through items even while a page or a player has the focus.
    qApp->installEventFilter(this);
}

bool QuickLookPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && isVisible()) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget != this && widget->window() == this) {
            keyPressEvent(static_cast<QKeyEvent*>(event));
            if (event->isAccepted())
                return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void QuickLookPanel::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Nothing plays on or is read on in a hidden panel.
    m_preview->close();
    dropContent();
    // However it closed, the keyboard goes back to the window that showed
    // it: without a window manager nothing else gives that window the focus
    // again, and its shortcuts would wait for a click.
    WindowState* window = QuickLook::shared().window();
    auto* opener = window ? qobject_cast<QWidget*>(window->nsWindow.data()) : nullptr;
    if (opener && opener->isVisible() && !event->spontaneous()) {
        opener->raise();
        opener->activateWindow();
    }
}

void QuickLookPanel::reload()
{
    m_index = 0;
    showIndex(0);
}

void QuickLookPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    showIndex(m_index);
}

void QuickLookPanel::showIndex(int index)
{
    const std::optional<QString> url = QuickLook::shared().previewItem(index);
    if (!url)
        return;
    m_index = index;
    const QString name = ControlStyle::singleLine(QFileInfo(*url).fileName());
    const qsizetype count = QuickLook::shared().urls().size();
    m_title->setText(count > 1 ? QStringLiteral("%1 (%2 of %3)").arg(name).arg(index + 1).arg(count) : name);
    setWindowTitle(name);
    // The item is read on the pool (a file system that stops answering holds
    // up no key); its kind then chooses the viewer.
    m_isReading = true;
    auto reading = QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::fileSystemWaits), [url = *url] { return FileItem(url); });
    Async::deliver(std::move(reading), this, m_reads.next(), [this](const FileItem& item) {
        m_isReading = false;
        showItem(item);
    });
}

void QuickLookPanel::showItem(const FileItem& item)
{
    // The kinds the preview panel shows itself are shown by its viewers.
    const PreviewKind kind(item);
    WindowState* window = QuickLook::shared().window();
    const bool ownViewer = window && (kind == PreviewKind::markdown || kind == PreviewKind::text ||
                                      kind == PreviewKind::archive || kind == PreviewKind::font);
    if (!ownViewer) {
        dropContent();
        m_preview->show();
        m_preview->setURL(item.url);
        return;
    }
    m_preview->close();
    m_preview->hide();
    if (m_content && &m_content->window() == window && m_content->item().url == item.url)
        return;
    dropContent();
    m_content = new PreviewContent(*window, item, DocumentMode::preview, this);
    m_content->setReadOnly(true);
    // A window that closes takes its viewers with it.
    m_windowGone = connect(window, &QObject::destroyed, this, [this] { dropContent(); });
    static_cast<QVBoxLayout*>(layout())->addWidget(m_content, 1);
    m_content->show();
}

bool QuickLookPanel::isReading() const
{
    return m_isReading || m_preview->isChoosing();
}

PreviewContent* QuickLookPanel::content() const
{
    return m_content;
}

void QuickLookPanel::dropContent()
{
    disconnect(m_windowGone);
    if (!m_content)
        return;
    m_content->stop();
    m_content->hide();
    delete m_content;
}

void QuickLookPanel::keyPressEvent(QKeyEvent* event)
{
    event->accept();
    // The Quick Look command's key closes the panel as it opened it, wherever
    // the keyboard is: the window's menu bar, which holds the key, never sees
    // a key pressed here.
    if (CommandCatalog::isShortcutOf(u"quickLook", event->keyCombination())) {
        QuickLook::shared().toggle({}, {});
        return;
    }
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        if (QuickLook::shared().handleKey(event->key()))
            return;
        switch (event->key()) {
        case Qt::Key_Left:
            showIndex(m_index - 1);
            return;
        case Qt::Key_Right:
            showIndex(m_index + 1);
            return;
        case Qt::Key_Escape:
        case Qt::Key_Space:
            hide();
            return;
        default:
            break;
        }
    }
    event->ignore();
}

void QuickLookPanel::closeEvent(QCloseEvent* event)
{
    // Closing only hides: the one panel is used again.
    event->ignore();
    hide();
}

void QuickLookPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(Theme::background));
    painter.fillRect(QRect(0, titleHeight, width(), 1), QColor(Theme::border));
}
