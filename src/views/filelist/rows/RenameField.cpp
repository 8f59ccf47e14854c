#include "views/filelist/rows/RenameField.h"

#include <QFocusEvent>
#include <QPointer>
#include <QTextBoundaryFinder>
#include <QTimer>

namespace {

// The UTF-16 offsets of the grapheme boundaries of `text`, from 0 to its length.
QList<int> renameGraphemeBoundaries(const QString& text)
{
    QList<int> boundaries{0};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    while (finder.toNextBoundary() > 0)
        boundaries.append(int(finder.position()));
    if (boundaries.last() != text.size())
        boundaries.append(int(text.size()));
    return boundaries;
}

} // namespace

RenameField::RenameField(const QString& name, Done onDone, QWidget* parent)
    : NameField(MarkedName(name).shown(),
                [this, onDone = std::move(onDone)](const std::optional<QString>& text) {
                    if (onDone)
                        onDone(text ? std::optional<QString>(writtenName(*text)) : std::nullopt);
                },
                parent),
      m_name(name), m_marked(name), m_shownName(m_marked.shown())
{
    setAccessibleName(QStringLiteral("Name"));
    // Each edit as it is made, so the marks the user leaves map back by where they are.
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) { m_marked.edit(text, cursorPosition()); });
}

QString RenameField::writtenName(const QString& text)
{
    m_marked.edit(text, text.size());
    return m_marked.name();
}

QString RenameField::pathExtension(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot <= 0)
        return {};
    return name.mid(dot + 1);
}

std::pair<int, int> RenameField::baseNameRange(const QString& name, const QString& text)
{
    const QString extension = pathExtension(name);
    const int whole = int(text.size());
    if (extension.isEmpty())
        return {0, whole};
    const qsizetype cut = renameGraphemeBoundaries(extension).size() - 1 + 1; // the extension and its dot
    const QList<int> boundaries = renameGraphemeBoundaries(text);
    const qsizetype characters = boundaries.size() - 1;
    if (cut >= characters)
        return {0, whole};
    return {0, boundaries[characters - cut]};
}

void RenameField::selectBaseName()
{
    const auto [start, length] = baseNameRange(m_shownName, text());
    setSelection(start, length);
}

void RenameField::showEvent(QShowEvent* event)
{
    NameField::showEvent(event);
    if (m_askedForFocus)
        return;
    m_askedForFocus = true;
    setFocus(Qt::OtherFocusReason);
    scheduleBaseNameSelection();
}

void RenameField::scheduleBaseNameSelection()
{
    ++m_selectionsDue;
    QTimer::singleShot(0, this, [self = QPointer<RenameField>(this)] {
        if (!self)
            return;
        --self->m_selectionsDue;
        if (self->isFinished())
            return;
        self->selectBaseName();
        // Ready once no other selection is due (showing and taking the keyboard each ask for one).
        if (self->m_selectionsDue == 0 && !std::exchange(self->m_isReady, true))
            emit self->ready();
    });
}

void RenameField::focusInEvent(QFocusEvent* event)
{
    NameField::focusInEvent(event);
    // Coming back from a popup or another window is not a new start.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        return;
    scheduleBaseNameSelection();
}

void RenameField::focusOutEvent(QFocusEvent* event)
{
    NameField::focusOutEvent(event);
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        return;
    finish(text());
}
