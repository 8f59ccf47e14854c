#include "views/review/DiffText.h"

#include "services/themes/Theme.h"
#include "views/controls/ControlStyle.h"

#include <QFontDatabase>
#include <QLabel>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <algorithm>

namespace {

constexpr qreal diffRowInset = 14;
constexpr qreal diffRowHeight = 18;
constexpr qreal diffFileSpaceAbove = 14;
constexpr qreal diffFirstFileSpaceAbove = 2;
constexpr qreal diffFileSpaceBelow = 4;
constexpr qreal diffListSpace = 8;
constexpr qreal diffTintOpacity = 0.08;

bool diffStarts(QStringView line, QLatin1StringView prefix)
{
    return line.startsWith(prefix);
}

QColor diffAddedText()
{
    return QColor::fromRgbF(0.4f, 0.8f, 0.5f);
}

QColor diffRemovedText()
{
    return QColor::fromRgbF(0.92f, 0.45f, 0.45f);
}

// The desktop's standard green and red, as the tints behind added and removed rows.
QColor diffSystemGreen()
{
    return QColor::fromRgbF(0.20f, 0.78f, 0.35f);
}

QColor diffSystemRed()
{
    return QColor::fromRgbF(1.0f, 0.23f, 0.19f);
}

} // namespace

QList<DiffText::Row> DiffText::lines(const QString& diff)
{
    QList<QStringView> split;
    for (QStringView line : QStringView(diff).split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        split.append(line);
    }

    QList<Row> rows;
    bool seenHeader = false;
    bool inFileHeader = false; // between "diff --git" and its first "@@"
    int bodyRows = 0;
    for (QStringView line : std::as_const(split)) {
        if (diffStarts(line, QLatin1StringView("diff --git "))) {
            const qsizetype b = line.lastIndexOf(u" b/");
            rows.append({Kind::file, (b >= 0 ? line.mid(b + 3) : line.mid(11)).toString()});
            seenHeader = inFileHeader = true;
            continue;
        }
        if (line.startsWith(u"@@")) {
            rows.append({Kind::hunk, line.toString()});
            seenHeader = true;
            inFileHeader = false;
            continue;
        }
        if (!seenHeader)
            continue;
        if (inFileHeader) {
            static const QLatin1StringView dropped[] = {
                QLatin1StringView("index "),    QLatin1StringView("--- "),     QLatin1StringView("+++ "),
                QLatin1StringView("similarity index"), QLatin1StringView("old mode"), QLatin1StringView("new mode"),
                QLatin1StringView("dissimilarity"),    QLatin1StringView("rename to ")};
            if (std::any_of(std::begin(dropped), std::end(dropped), [&](QLatin1StringView p) { return diffStarts(line, p); }))
                continue;
            if (diffStarts(line, QLatin1StringView("new file mode"))) {
                rows.append({Kind::note, QStringLiteral("New file")});
                continue;
            }
            if (diffStarts(line, QLatin1StringView("deleted file mode"))) {
                rows.append({Kind::note, QStringLiteral("Deleted")});
                continue;
            }
            if (diffStarts(line, QLatin1StringView("rename from "))) {
                rows.append({Kind::note, QStringLiteral("Renamed from ") + line.mid(12).toString()});
                continue;
            }
            if (diffStarts(line, QLatin1StringView("Binary files"))) {
                rows.append({Kind::note, QStringLiteral("Binary file")});
                continue;
            }
        }
        const Kind kind = line.startsWith(u'+') ? Kind::added : line.startsWith(u'-') ? Kind::removed : Kind::context;
        rows.append({kind, line.toString()});
        if (++bodyRows >= rowLimit)
            break;
    }
    if (seenHeader)
        return rows;

    // No header at all: the text line by line.
    rows.clear();
    if (diff.isEmpty())
        return rows;
    for (qsizetype i = 0; i < split.size() && i < rowLimit; ++i)
        rows.append({split[i].startsWith(u'+') ? Kind::added : Kind::context, split[i].toString()});
    return rows;
}

DiffText::DiffText(QString diff, QString emptyMessage, QWidget* parent)
    : QWidget(parent), m_emptyMessage(std::move(emptyMessage)), m_view(new QTextEdit(this)), m_message(new QLabel(this))
{
    m_view->setReadOnly(true);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_view->setLineWrapMode(QTextEdit::WidgetWidth);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_view->setFocusPolicy(Qt::ClickFocus);
    m_view->viewport()->setAutoFillBackground(false);
    m_view->setAutoFillBackground(false);
    m_message->setText(m_emptyMessage);
    m_message->setTextFormat(Qt::PlainText);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setAttribute(Qt::WA_TransparentForMouseEvents);
    ControlStyle::followTheme(this, [this] { rebuild(); });
    setDiff(diff);
    if (m_diff.isEmpty())
        rebuild();
}

void DiffText::setDiff(const QString& diff)
{
    if (diff == m_diff && !m_rows.isEmpty())
        return;
    m_diff = diff;
    rebuild();
}

bool DiffText::showsEmptyMessage() const
{
    return m_diff.isEmpty();
}

void DiffText::rebuild()
{
    m_rows = lines(m_diff);
    const double size = ControlStyle::themeFontSize();

    // The desktop's monospaced family at the same size as the other texts.
    QFont mono = ControlStyle::font(size - 1);
    mono.setFamilies(QFontDatabase::systemFont(QFontDatabase::FixedFont).families());
    mono.setStyleHint(QFont::Monospace);
    QFont fileFont = ControlStyle::font(size, QFont::Medium);
    QFont noteFont = ControlStyle::font(size - 1);

    QTextDocument* document = m_view->document();
    document->clear();
    document->setDocumentMargin(0);
    QTextFrameFormat frame = document->rootFrame()->frameFormat();
    frame.setTopMargin(diffListSpace);
    frame.setBottomMargin(diffListSpace);
    document->rootFrame()->setFrameFormat(frame);
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        const Row& row = m_rows[i];
        QTextBlockFormat block;
        block.setLeftMargin(diffRowInset);
        block.setRightMargin(diffRowInset);
        QTextCharFormat chars;
        QString text = row.text;
        switch (row.kind) {
        case Kind::file:
            block.setTopMargin(i == 0 ? diffFirstFileSpaceAbove : diffFileSpaceAbove);
            block.setBottomMargin(diffFileSpaceBelow);
            chars.setFont(fileFont);
            chars.setForeground(QColor(Theme::text));
            break;
        case Kind::note:
            block.setLineHeight(diffRowHeight, QTextBlockFormat::MinimumHeight);
            chars.setFont(noteFont);
            chars.setForeground(QColor(Theme::textTertiary));
            break;
        case Kind::hunk:
        case Kind::added:
        case Kind::removed:
        case Kind::context:
            if (text.isEmpty())
                text = QStringLiteral(" ");
            block.setLineHeight(diffRowHeight, QTextBlockFormat::MinimumHeight);
            chars.setFont(mono);
            if (row.kind == Kind::hunk) {
                chars.setForeground(QColor(Theme::textTertiary));
                block.setBackground(QColor(Theme::hover));
            } else if (row.kind == Kind::added) {
                chars.setForeground(diffAddedText());
                block.setBackground(ControlStyle::faded(diffSystemGreen(), diffTintOpacity));
            } else if (row.kind == Kind::removed) {
                chars.setForeground(diffRemovedText());
                block.setBackground(ControlStyle::faded(diffSystemRed(), diffTintOpacity));
            } else {
                chars.setForeground(QColor(Theme::textSecondary));
            }
            break;
        }
        if (i == 0) {
            cursor.setBlockFormat(block);
            cursor.setBlockCharFormat(chars);
        } else {
            cursor.insertBlock(block, chars);
        }
        cursor.insertText(text, chars);
    }
    cursor.endEditBlock();
    m_view->verticalScrollBar()->setValue(0);

    m_message->setText(m_emptyMessage);
    m_message->setFont(ControlStyle::font(size - 1));
    QPalette palette = m_message->palette();
    palette.setColor(QPalette::WindowText, Theme::textTertiary);
    m_message->setPalette(palette);
    QPalette viewPalette = m_view->palette();
    viewPalette.setColor(QPalette::Base, Qt::transparent);
    viewPalette.setColor(QPalette::Text, Theme::textSecondary);
    m_view->setPalette(viewPalette);
    m_message->setVisible(showsEmptyMessage());
    placeMessage();
}

void DiffText::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_view->setGeometry(rect());
    placeMessage();
}

void DiffText::placeMessage()
{
    m_message->setGeometry(rect());
    m_message->raise();
}
