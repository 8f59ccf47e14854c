#pragma once

#include "services/preview/FontFace.h"
#include "services/themes/Theme.h"

#include "views/content/viewers/FaceGlyphs.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <memory>

// The faces of a font file, drawn by one widget: each face shown in full
// with its name, a line of details, the sample at every size and its
// characters on a rounded block (a rule after it when `showsNames`); with
// four faces or more the first face in full, then the heading "n styles" and
// a compact row of every style. Lines are placed from the faces' metrics
// alone; a line is set and rasterised (FreeType, from the file's own bytes)
// only once it comes in sight, so a large collection costs what is on
// screen, and the lines of the first screen can be made beforehand off the
// main thread (`prepare`).
// The details and character lines can be selected with the mouse and copied.
class FaceSheet final : public QWidget {
public:
    // `glyphs`: the faces of the font file the faces come from, handed over
    // to this sheet; a face it cannot draw (or all, when null) is drawn in
    // the application's font.
    FaceSheet(QList<FontFace> faces, std::shared_ptr<FaceGlyphs> glyphs, QString sample, QWidget* parent = nullptr);

    // The colours of the lines in the faces' own fonts, as the theme gives
    // them now (main thread).
    struct Inks {
        QRgb text = 0;
        QRgb secondary = 0;
        static Inks current();
    };

    // Sets, into `glyphs`, the lines in the faces' own fonts that a sheet of
    // `faces` with `sample` shows within `height` pixels of its top on a
    // screen of `devicePixelRatio`, their ink filled with `inks`; several
    // faces and sizes side by side on the shared pool. Any thread.
    static void prepare(FaceGlyphs& glyphs, const QList<FontFace>& faces, const QString& sample,
                        qreal devicePixelRatio, qreal height, const Inks& inks);

    void setSample(const QString& sample);

    // What is shown (tests): the text of every sample line, the size rows
    // first, then the compact rows; the heading; the number of rules.
    QStringList sampleTexts() const;
    QString stylesHeading() const;
    int dividers() const;
    // The family of the font face `face` is drawn in; empty when it cannot be
    // drawn (then the application's font stands in).
    QString drawnFamily(int face) const;
    // Where the `n`th line of the first face's characters stands.
    QRectF characterLine(int n) const;
    // The selected part of the selected line.
    QString selectedText() const;
    void copy() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    enum class Role { title, details, size, sample, characters, heading, style, compact };
    struct Line {
        Role role = Role::title;
        int face = -1;                 // drawn in this face's own font; -1: the application's font
        qreal size = 0;                // pixels
        QFont font;                    // the application's font, for lines not in a face's own
        QString text;
        ThemeColor colour = Theme::text;
        qreal x = 0;                   // from the left; lines run to the right edge
        qreal top = 0;
        qreal height = 0;
        qreal baseline = 0;
        qreal alignRight = -1;         // when set, the text ends at this x
        bool selectable = false;
    };
    // A line's ink and where each of its characters begins (one more edge
    // than characters: the last is where the text ends).
    struct Shaped {
        bool ownFont = false;          // false: drawn in the application's font
        GlyphLine glyphs;
        QList<qreal> edges;
        QImage painted;                // the ink filled with `paintedColour`
        QRgb paintedColour = 0;
    };
    struct Selection {
        qsizetype line = -1;
        qsizetype anchor = 0;
        qsizetype cursor = 0;
    };

    void layOut();
    qreal addFace(int index, bool showsName, qreal top);
    qreal addLine(Role role, int face, qreal size, const QFont& font, const QString& text, ThemeColor colour,
                  qreal x, qreal top, bool selectable);
    QString sampleText(const Line& line) const;
    const Shaped& shaped(qsizetype index) const;
    const QImage& painted(qsizetype index, const QColor& colour) const;
    qsizetype lineAt(const QPointF& point) const;
    qsizetype characterAt(qsizetype line, qreal x) const;
    void select(qsizetype line, qsizetype anchor, qsizetype cursor);

    QList<FontFace> m_faces;
    std::shared_ptr<FaceGlyphs> m_glyphs;
    QString m_sample;
    QList<Line> m_lines;               // top to bottom
    QList<QRectF> m_blocks;            // the characters' blocks (x and width follow the widget)
    QList<qreal> m_rules;              // the top of each rule
    qreal m_height = 0;
    mutable QHash<qsizetype, Shaped> m_shaped;        // by line
    mutable qreal m_shapedRatio = 0;                  // the device pixel ratio they were set for
    Selection m_selection;
};
