#pragma once

#include "services/preview/FontFace.h"
#include "support/concurrency/Async.h"
#include "views/content/viewers/FaceSheet.h"

#include <QList>
#include <QPointer>
#include <memory>
#include <QSet>
#include <QString>
#include <QWidget>

class FaceGlyphs;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class TollinButton;
class TollinField;

// The viewer of a font file: a field for the sample text and the install
// control, then each face with its name, a line of details, the sample at
// five sizes and its characters; four faces or more show the first in full
// and then a compact list of every style. The faces and the file's bytes are
// read once, off the main thread, where the lines of the first screen are
// also set, rasterised and filled with their colours, several faces and
// sizes side by side; the faces are drawn from those bytes with
// FreeType (nothing is registered with the desktop or the application). Install
// copies the file into the user's font folder through the file operations
// (conflict question, undo, toast) and refreshes the desktop's font cache.
class FontPreview final : public QWidget {
    Q_OBJECT
public:
    static constexpr int sampleSizes[] = {12, 16, 24, 36, 56};

    explicit FontPreview(QString url, QWidget* parent = nullptr);
    ~FontPreview() override;

    // The seven extensions of font files, lower case.
    static const QSet<QString>& extensions();
    static QString defaultSample() { return QStringLiteral("The quick brown fox jumps over the lazy dog"); }

    const QList<FontFace>& faces() const { return m_faces; }
    // The file's kind as its content shows it once it was read as fonts
    // ("Font collection", "OpenType font", "TrueType font"), whatever its
    // extension's declared type says (the MIME database takes *.otc and
    // *.otf for OpenDocument templates); empty before, for a file that is no
    // font and for other formats.
    const QString& kind() const { return m_kind; }
    bool failed() const { return m_failed; }
    const QString& sample() const { return m_sample; }
    void setSample(const QString& sample);
    bool isInstalled() const;
    // Starts the install; returns at once.
    void install();

    // "1,234 glyphs · variable · version 2.003 · Designer".
    static QString details(const FontFace& face);

    // What is shown now (tests): the notice, the spinner or the scroll area;
    // the sample field, install button and the drawn faces while faces show.
    QWidget* shownView() const { return m_shown; }
    TollinField* sampleField() const { return m_field; }
    TollinButton* installButton() const { return m_install; }
    QLabel* installedLabel() const { return m_installed; }
    FaceSheet* sheet() const { return m_sheet; }

signals:
    void facesShown();
    // The file was read as fonts and `kind` is known.
    void kindFound();
    void installEnded();

private:
    struct Loaded {
        QList<FontFace> faces;
        std::shared_ptr<FaceGlyphs> glyphs;   // the file's faces for drawing; null when it is too large
        QSet<QString> available;               // PostScript names the desktop offers
        QString kind;                          // as its first bytes show it
        bool inUserFonts = false;              // a file of its name lies in the user's fonts folder
    };
    // Reads the faces and sets the lines a sheet shows within `height`
    // pixels, with `sample`, on a screen of `devicePixelRatio`, in `inks`.
    static Loaded load(const QString& path, const QString& sample, qreal devicePixelRatio, qreal height,
                       const FaceSheet::Inks& inks);

    // The scroll area and its header, made while the faces are read.
    struct Prepared {
        QScrollArea* scroll = nullptr;
        QVBoxLayout* stack = nullptr;
        TollinField* field = nullptr;
        TollinButton* install = nullptr;
        QLabel* installed = nullptr;
        QLabel* mark = nullptr;
    };

    void present(QWidget* view);
    void prepare();
    void build(std::shared_ptr<FaceGlyphs> glyphs);
    void refreshHeader();

    QString m_url;
    QList<FontFace> m_faces;
    bool m_failed = false;
    QString m_kind;
    QString m_sample = defaultSample();
    QSet<QString> m_available;
    bool m_inUserFonts = false;
    Async::Generation m_reads;
    QVBoxLayout* m_layout = nullptr;
    QPointer<QWidget> m_shown;
    TollinField* m_field = nullptr;
    TollinButton* m_install = nullptr;
    QLabel* m_installed = nullptr;
    FaceSheet* m_sheet = nullptr;
    Prepared m_prepared;
};
