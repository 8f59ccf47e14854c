/*
 * Places the faces of one font file down a single column and paints them, with text selection and
 * copying on some of the lines. `layOut` fills `m_lines`, `m_blocks` and `m_rules` from the faces'
 * metrics alone, so the height is known before a glyph is set. `shaped` and `painted` then set and
 * fill a line the first time it is needed, usually in `paintEvent`, and keep the result in
 * `m_shaped` under the line's index. The selection holds a line index too, so `layOut` resets both
 * together. `prepare` walks the same layout without a widget and has a `FaceGlyphs` set the
 * topmost lines beforehand.
 */
#include "views/content/viewers/FaceSheet.h"

#include "views/content/viewers/FontPreview.h"
#include "views/controls/style/ControlStyle.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace {

// Distances and sizes in logical pixels. `prepare` uses many of them to estimate where lines fall,
// so a step added to `addFace` or `layOut` belongs there as well.
constexpr qreal faceSpacing = 22;     // between faces, and before the styles
constexpr qreal facePartSpacing = 14;     // between a face's parts
constexpr qreal titleSpacing = 3;
constexpr qreal sizeRowSpacing = 8;
constexpr qreal sizeNumberWidth = 20;
constexpr qreal sizeNumberGap = 12;
constexpr qreal blockInset = 14;
constexpr qreal blockLineSpacing = 4;
constexpr qreal blockRadius = 10;
constexpr qreal stylesSpacing = 12;
constexpr qreal compactSpacing = 2;
constexpr qreal faceTitleSize = 30;
constexpr qreal characterSize = 22;
constexpr qreal compactSize = 22;
constexpr qreal sizeNumberSize = 10;

const QString characterLines[] = {
    QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"),
    QStringLiteral("abcdefghijklmnopqrstuvwxyz"),
    QStringLiteral("0123456789 !?&@#$%*()[]{}.,:;'\"/\\-–—"),
};

} // namespace

// The first `layOut` needs only `m_faces`; neither the glyphs nor the sample affects the height.
FaceSheet::FaceSheet(QList<FontFace> faces, std::shared_ptr<FaceGlyphs> glyphs, QString sample, QWidget* parent)
    : QWidget(parent)
    , m_faces(std::move(faces))
    , m_glyphs(std::move(glyphs))
    , m_sample(std::move(sample))
{
    // The width is whatever the parent gives, which is why `sizeHint` reports 0 for it; the height
    // is held to `m_height`.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // A click has to give focus, or the copy and select-all keys would not arrive here.
    setFocusPolicy(Qt::ClickFocus);
    // Without tracking, move events come only while a button is held, and the cursor shape could
    // not follow the pointer.
    setMouseTracking(true);
    layOut();
    // Each line stores a font taken from `ControlStyle`, so a new theme needs new lines, and the
    // new height has to be announced to the parent's layout.
    ControlStyle::followTheme(this, [this] {
        layOut();
        updateGeometry();
        update();
    });
}

// Appends one line and returns its bottom, the `top` for whatever comes next. With `face` 0 or
// more, an index into `m_faces`, the height comes from that face's metrics at `size` and `font` is
// unused; with -1 it comes from `font`. Ascent and descent are rounded up separately, so a whole
// `top` gives a whole baseline: an ascent of 0.93 and a descent of 0.24 at size 22 give 21 and 6,
// a height of 27.
qreal FaceSheet::addLine(Role role, int face, qreal size, const QFont& font, const QString& text, ThemeColor colour,
                         qreal x, qreal top, bool selectable)
{
    Line line;
    line.role = role;
    line.face = face;
    line.size = size;
    line.font = font;
    line.text = text;
    line.colour = colour;
    line.x = x;
    line.top = top;
    line.selectable = selectable;
    qreal ascent = 0;
    qreal descent = 0;
    if (face >= 0) {
        const FontFace& drawn = m_faces.at(face);
        ascent = std::ceil(drawn.ascent * size);
        descent = std::ceil(drawn.descent * size);
    } else {
        const QFontMetricsF metrics(font);
        ascent = std::ceil(metrics.ascent());
        descent = std::ceil(metrics.descent());
    }
    line.baseline = top + ascent;
    line.height = ascent + descent;
    m_lines.append(line);
    return top + line.height;
}

// Adds a face in full: title, details, sizes, characters. Returns the y below it, without the
// spacing to the next face.
qreal FaceSheet::addFace(int index, bool showsName, qreal top)
{
    const FontFace& face = m_faces.at(index);
    const QFont detailsFont = ControlStyle::font(ControlStyle::themeFontSize() - 1);
    qreal y = addLine(Role::title, index, faceTitleSize, {}, face.family + u' ' + face.style, Theme::text, 0, top, false);
    y = addLine(Role::details, -1, 0, detailsFont, FontPreview::details(face), Theme::textTertiary, 0, y + titleSpacing,
                true);

    // The sizes: the number and the sample share a baseline.
    const QFont numberFont = ControlStyle::font(sizeNumberSize);
    const QFontMetricsF numberMetrics(numberFont);
    y += facePartSpacing;
    bool first = true;
    for (const int size : FontPreview::sampleSizes) {
        if (!first)
            y += sizeRowSpacing;
        first = false;
        const qreal numberAscent = std::ceil(numberMetrics.ascent());
        const qreal sampleAscent = std::ceil(face.ascent * size);
        // The taller ascent decides the baseline, and each part is moved down to meet it: with
        // ascents of 10 and 45 the number's top is at y + 35 and the sample's at y.
        const qreal baseline = y + std::max(numberAscent, sampleAscent);
        const qreal bottom = addLine(Role::size, -1, 0, numberFont, QString::number(size), Theme::textTertiary, 0,
                                     baseline - numberAscent, false);
        // Has to follow the number's `addLine` directly, as it changes the last line added. The
        // number then ends at 20 and the sample starts at 32.
        m_lines.last().alignRight = sizeNumberWidth;
        // The text stays empty here because `sampleText` supplies the current sample whenever the
        // line is used.
        const qreal sampleBottom = addLine(Role::sample, index, size, {}, QString(), Theme::text,
                                           sizeNumberWidth + sizeNumberGap, baseline - sampleAscent, false);
        y = std::max(bottom, sampleBottom);
    }

    // The characters, on their block.
    y += facePartSpacing;
    const qreal blockTop = y;
    y += blockInset;
    first = true;
    for (const QString& text : characterLines) {
        if (!first)
            y += blockLineSpacing;
        first = false;
        y = addLine(Role::characters, index, characterSize, {}, text, Theme::textSecondary, blockInset, y, true);
    }
    y += blockInset;
    // Only top and height matter; `paintEvent` stretches the block to the widget's width at that
    // moment.
    m_blocks.append(QRectF(0, blockTop, 0, y - blockTop));
    if (showsName) {
        y += facePartSpacing;
        m_rules.append(y);
        y += 1;
    }
    return y;
}

// Up to three faces are shown in full. From four on, only the first is, followed by a heading and
// one compact row for every face, the first included. No faces give a height of 0.
void FaceSheet::layOut()
{
    m_lines.clear();
    m_blocks.clear();
    m_rules.clear();
    // Shaped lines and the selection are found by line index, which means nothing once the lines
    // are rebuilt.
    m_shaped.clear();
    m_selection = {};
    const qsizetype count = m_faces.size();
    qreal y = 0;
    if (count <= 3) {
        for (qsizetype index = 0; index < count; ++index) {
            if (index > 0)
                y += faceSpacing;
            y = addFace(int(index), count >= 2, y);
        }
    } else {
        y = addFace(0, true, y) + faceSpacing;
        y = addLine(Role::heading, -1, 0, ControlStyle::font(ControlStyle::themeFontSize() - 2, QFont::Medium),
                    QString::number(count) + QStringLiteral(" styles"), Theme::textTertiary, 0, y, false);
        const QFont styleFont = ControlStyle::font(ControlStyle::themeFontSize() - 1);
        for (qsizetype index = 0; index < count; ++index) {
            y += stylesSpacing;
            y = addLine(Role::style, -1, 0, styleFont, m_faces.at(index).style, Theme::textTertiary, 0, y, false);
            y = addLine(Role::compact, int(index), compactSize, {}, QString(), Theme::text, 0, y + compactSpacing,
                        false);
        }
    }
    m_height = std::ceil(y);
}

QSize FaceSheet::sizeHint() const
{
    return QSize(0, int(m_height));
}

// The text a line shows now. An empty sample becomes a space on the size lines and the face's
// family name on the compact rows; other roles keep their stored text.
QString FaceSheet::sampleText(const Line& line) const
{
    if (line.role == Role::sample)
        return m_sample.isEmpty() ? QStringLiteral(" ") : m_sample;
    if (line.role == Role::compact)
        return m_sample.isEmpty() ? m_faces.at(line.face).family : m_sample;
    return line.text;
}

// Heights come from metrics, not from text, so a new sample moves nothing: dropping the shapes of
// the lines that show it is enough. Those lines are not selectable, so the selection stays valid.
void FaceSheet::setSample(const QString& sample)
{
    if (m_sample == sample)
        return;
    m_sample = sample;
    for (qsizetype index = 0; index < m_lines.size(); ++index)
        if (m_lines.at(index).role == Role::sample || m_lines.at(index).role == Role::compact)
            m_shaped.remove(index);
    update();
}

QStringList FaceSheet::sampleTexts() const
{
    QStringList texts;
    for (const Line& line : m_lines)
        if (line.role == Role::sample || line.role == Role::compact)
            texts.append(sampleText(line));
    return texts;
}

QString FaceSheet::stylesHeading() const
{
    for (const Line& line : m_lines)
        if (line.role == Role::heading)
            return line.text;
    return {};
}

int FaceSheet::dividers() const
{
    return int(m_rules.size());
}

// `face` is a place in `m_faces`; the descriptor's index is the face's number within the file,
// which is what `FaceGlyphs` expects.
QString FaceSheet::drawnFamily(int face) const
{
    if (face < 0 || face >= m_faces.size() || !m_glyphs)
        return {};
    return m_glyphs->familyName(m_faces.at(face).descriptor.index);
}

// The same colours the lines are painted in, as `painted` compares them exactly before it takes an
// image filled beforehand.
FaceSheet::Inks FaceSheet::Inks::current()
{
    return {QColor(Theme::text).rgba(), QColor(Theme::textSecondary).rgba()};
}

// Works from its arguments alone and reads no theme colour itself. A line is handed out later only
// if face, size, text and ratio equal those `shaped` asks for, so the orders must repeat what
// `layOut` and `sampleText` produce. Heights are only estimates: an error changes how many lines
// are made ahead, not how they look.
void FaceSheet::prepare(FaceGlyphs& glyphs, const QList<FontFace>& faces, const QString& sample,
                        qreal devicePixelRatio, qreal height, const Inks& inks)
{
    // The lines as `layOut` places them, their heights told from the faces'
    // metrics; the lines in the application's font are taken as one small line.
    constexpr qreal smallLine = 16;
    const QString sized = sample.isEmpty() ? QStringLiteral(" ") : sample;
    const qsizetype count = faces.size();
    QList<LineOrder> lines;
    qreal y = 0;
    auto lineHeight = [](const FontFace& face, qreal size) {
        return std::ceil(face.ascent * size) + std::ceil(face.descent * size);
    };
    auto full = [&](const FontFace& face) {
        const int index = face.descriptor.index;
        lines.append({index, faceTitleSize, face.family + u' ' + face.style, inks.text});
        y += lineHeight(face, faceTitleSize) + titleSpacing + smallLine + facePartSpacing;
        for (const int size : FontPreview::sampleSizes) {
            // Leaves only the lambda, but `y` is then past `height`, so the loops below stop as
            // well.
            if (y > height)
                return;
            lines.append({index, qreal(size), sized, inks.text});
            y += lineHeight(face, size) + sizeRowSpacing;
        }
        y += facePartSpacing + blockInset;
        for (const QString& text : characterLines) {
            if (y > height)
                return;
            lines.append({index, characterSize, text, inks.secondary});
            y += lineHeight(face, characterSize) + blockLineSpacing;
        }
        y += blockInset + facePartSpacing + 1 + faceSpacing;
    };
    if (count <= 3) {
        for (qsizetype index = 0; index < count && y <= height; ++index)
            full(faces.at(index));
    } else {
        full(faces.first());
        y += smallLine;
        for (qsizetype index = 0; index < count && y <= height; ++index) {
            const FontFace& face = faces.at(index);
            y += stylesSpacing + smallLine + compactSpacing;
            lines.append({face.descriptor.index, compactSize, sample.isEmpty() ? face.family : sample, inks.text});
            y += lineHeight(face, compactSize);
        }
    }
    glyphs.prepare(lines, devicePixelRatio);
}

// Sets a line on first use and keeps it. The reference points into `m_shaped`, so use it before
// shaping another line or clearing the cache.
const FaceSheet::Shaped& FaceSheet::shaped(qsizetype index) const
{
    // Lines in a face's own font are set for the screen: on another, all again.
    const qreal ratio = devicePixelRatioF();
    if (ratio != m_shapedRatio) {
        m_shaped.clear();
        m_shapedRatio = ratio;
    }
    if (const auto found = m_shaped.constFind(index); found != m_shaped.cend())
        return *found;
    const Line& line = m_lines.at(index);
    const QString text = sampleText(line);
    Shaped shape;
    if (line.face >= 0 && m_glyphs) {
        shape.glyphs = m_glyphs->line(m_faces.at(line.face).descriptor.index, line.size, text, ratio);
        // A null line means the face could not be opened or set at this size; the application's
        // font then takes its place.
        shape.ownFont = !shape.glyphs.isNull();
        shape.edges = shape.glyphs.edges;
    }
    if (!shape.ownFont) {
        // The application's font: in a face's place at its size, else the line's own.
        QFont stand = line.face >= 0 ? ControlStyle::font(line.size) : line.font;
        if (line.face >= 0)
            stand.setPixelSize(int(line.size));
        // Set once; every character's edge read from the one line.
        QTextLayout layout(text, stand);
        layout.beginLayout();
        QTextLine set = layout.createLine();
        layout.endLayout();
        // One edge more than there are characters, as in `GlyphLine::edges`, so selection and hit
        // testing work alike for both kinds of line.
        shape.edges.reserve(text.size() + 1);
        for (qsizetype at = 0; at <= text.size(); ++at)
            shape.edges.append(set.isValid() ? set.cursorToX(int(at)) : 0);
    }
    return *m_shaped.insert(index, shape);
}

// Call after `shaped(index)`, which creates the entry used here. The filled image is kept for one
// colour; asking for another fills the mask again.
const QImage& FaceSheet::painted(qsizetype index, const QColor& colour) const
{
    Shaped& shape = m_shaped[index];
    const QRgb rgba = colour.rgba();
    if (!shape.painted.isNull() && shape.paintedColour == rgba)
        return shape.painted;
    // Filled beforehand when the line was made off the main thread in this colour.
    shape.painted = shape.glyphs.paintedColour == rgba && !shape.glyphs.painted.isNull()
                        ? shape.glyphs.painted
                        : GlyphLine::filled(shape.glyphs.mask, rgba);
    // Not needed any more: it is either held by `shape.painted` now or was filled in another
    // colour.
    shape.glyphs.painted = QImage();
    shape.paintedColour = rgba;
    return shape.painted;
}

void FaceSheet::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF exposed = event->rect();
    // Blocks and rules go first, so that selections and text lie on top of them.
    for (const QRectF& block : std::as_const(m_blocks)) {
        const QRectF shape(0, block.top(), width(), block.height());
        if (shape.intersects(exposed))
            ControlStyle::fillShape(painter, shape, blockRadius, ControlStyle::faded(Theme::hover, 0.5));
    }
    for (const qreal rule : std::as_const(m_rules))
        if (rule + 1 >= exposed.top() && rule <= exposed.bottom())
            painter.fillRect(QRectF(0, rule, width(), 1), QColor(Theme::border));

    // Only the lines in the exposed part are shaped, and only their faces loaded.
    for (qsizetype index = 0; index < m_lines.size(); ++index) {
        const Line& line = m_lines.at(index);
        if (line.top + line.height < exposed.top() || line.top > exposed.bottom())
            continue;
        const Shaped& shape = shaped(index);
        const qreal width = shape.edges.isEmpty() ? 0 : shape.edges.last();
        // A right-aligned line starts its own width before the edge: 12.5 wide against 20 starts
        // at 7.5.
        const qreal x = line.alignRight >= 0 ? line.alignRight - width : line.x;
        if (m_selection.line == index && m_selection.anchor != m_selection.cursor) {
            const qsizetype from = std::min(m_selection.anchor, m_selection.cursor);
            const qsizetype to = std::max(m_selection.anchor, m_selection.cursor);
            painter.fillRect(QRectF(x + shape.edges.value(from), line.top, shape.edges.value(to) - shape.edges.value(from),
                                    line.height),
                             QColor(hasFocus() ? Theme::selection : Theme::selectionUnfocused));
        }
        if (shape.ownFont) {
            // The mask is null when nothing inks, as for a sample of spaces.
            if (!shape.glyphs.mask.isNull())
                painter.drawImage(QPointF(x, line.baseline) + shape.glyphs.origin, painted(index, QColor(line.colour)));
        } else {
            painter.setPen(QColor(line.colour));
            // Must be the font `shaped` measured with, or the edges would not match the drawn
            // characters.
            QFont font = line.face >= 0 ? ControlStyle::font(line.size) : line.font;
            if (line.face >= 0)
                font.setPixelSize(int(line.size));
            painter.setFont(font);
            painter.drawText(QPointF(x, line.baseline), sampleText(line));
        }
    }
}

// Where the `n`th characters line lies, counting from 0 over all faces; a null rectangle past the
// last. `n` drops only on lines of that role, since the role is tested first.
QRectF FaceSheet::characterLine(int n) const
{
    for (const Line& line : m_lines)
        if (line.role == Role::characters && n-- == 0) {
            const Shaped& shape = shaped(&line - m_lines.constData());
            return QRectF(line.x, line.top, shape.edges.value(shape.edges.size() - 1), line.height);
        }
    return {};
}

// Only the height is compared, so a point beside the text still finds its line. Returns -1 when no
// selectable line is there.
qsizetype FaceSheet::lineAt(const QPointF& point) const
{
    for (qsizetype index = 0; index < m_lines.size(); ++index) {
        const Line& line = m_lines.at(index);
        if (line.selectable && point.y() >= line.top && point.y() < line.top + line.height)
            return index;
    }
    return -1;
}

// The edge nearest to `x`, a position between characters from 0 to the text's length. With edges
// 0, 10 and 18, an `x` of 6 gives 1, while 5 is a tie and keeps 0. Measuring from `line.x` is
// enough because right-aligned lines are not selectable.
qsizetype FaceSheet::characterAt(qsizetype line, qreal x) const
{
    const QList<qreal>& edges = shaped(line).edges;
    const qreal within = x - m_lines.at(line).x;
    qsizetype best = 0;
    for (qsizetype at = 1; at < edges.size(); ++at)
        if (std::abs(edges.at(at) - within) < std::abs(edges.at(best) - within))
            best = at;
    return best;
}

// Returns early when nothing changes, so a drag within one character does not repaint.
void FaceSheet::select(qsizetype line, qsizetype anchor, qsizetype cursor)
{
    if (m_selection.line == line && m_selection.anchor == anchor && m_selection.cursor == cursor)
        return;
    m_selection = {line, anchor, cursor};
    update();
}

// The anchor may lie after the cursor: anchor 5 and cursor 2 give the three characters from 2 on.
QString FaceSheet::selectedText() const
{
    if (m_selection.line < 0)
        return {};
    const qsizetype from = std::min(m_selection.anchor, m_selection.cursor);
    const qsizetype to = std::max(m_selection.anchor, m_selection.cursor);
    return sampleText(m_lines.at(m_selection.line)).mid(from, to - from);
}

void FaceSheet::copy() const
{
    const QString text = selectedText();
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
}

bool FaceSheet::event(QEvent* event)
{
    // Accepting the override makes Qt deliver the keys here as a key press instead of triggering a
    // shortcut elsewhere. With nothing to copy or no chosen line, it is left to others.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->matches(QKeySequence::Copy) && !selectedText().isEmpty())
            || (key->matches(QKeySequence::SelectAll) && m_selection.line >= 0)) {
            key->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

void FaceSheet::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy)) {
        copy();
        return;
    }
    if (event->matches(QKeySequence::SelectAll) && m_selection.line >= 0) {
        // Covers the line last clicked, not the whole sheet.
        select(m_selection.line, 0, sampleText(m_lines.at(m_selection.line)).size());
        return;
    }
    QWidget::keyPressEvent(event);
}

// A left press starts an empty selection that a drag extends; off the lines it clears the
// selection. Other buttons leave it alone, so a right click can still copy it.
void FaceSheet::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const qsizetype line = lineAt(event->position());
    if (line < 0) {
        select(-1, 0, 0);
        return;
    }
    const qsizetype at = characterAt(line, event->position().x());
    select(line, at, at);
}

void FaceSheet::mouseMoveEvent(QMouseEvent* event)
{
    setCursor(lineAt(event->position()) >= 0 ? Qt::IBeamCursor : Qt::ArrowCursor);
    // The drag stays on the line where it began, even when the pointer moves above or below it.
    if ((event->buttons() & Qt::LeftButton) && m_selection.line >= 0)
        select(m_selection.line, m_selection.anchor, characterAt(m_selection.line, event->position().x()));
}

void FaceSheet::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The word under the pointer.
    const qsizetype line = lineAt(event->position());
    if (line < 0 || event->button() != Qt::LeftButton)
        return;
    const QString text = sampleText(m_lines.at(line));
    qsizetype from = std::min(characterAt(line, event->position().x()), text.size());
    qsizetype to = from;
    // Widens both ways to the nearest white space: on "0123456789 !?&", position 3 selects 0 to
    // 10. Between two spaces the selection is empty.
    while (from > 0 && !text.at(from - 1).isSpace())
        --from;
    while (to < text.size() && !text.at(to).isSpace())
        ++to;
    select(line, from, to);
}

void FaceSheet::contextMenuEvent(QContextMenuEvent* event)
{
    const qsizetype line = lineAt(event->pos());
    if (line < 0 && m_selection.line < 0) {
        QWidget::contextMenuEvent(event);
        return;
    }
    auto* menu = new QMenu(this);
    // `popup` returns at once, so the menu has to outlive this call and deletes itself when
    // closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* copying = menu->addAction(QStringLiteral("Copy"), this, &FaceSheet::copy);
    copying->setShortcut(QKeySequence::Copy);
    copying->setEnabled(!selectedText().isEmpty());
    // The line under the pointer goes before the selected one; the check above ensures that one of
    // them exists.
    const qsizetype whole = line >= 0 ? line : m_selection.line;
    QAction* all = menu->addAction(QStringLiteral("Select All"), this,
                                   [this, whole] { select(whole, 0, sampleText(m_lines.at(whole)).size()); });
    all->setShortcut(QKeySequence::SelectAll);
    menu->popup(event->globalPos());
}
