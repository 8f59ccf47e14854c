#pragma once

#include "services/preview/FontFace.h"
#include "support/Async.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>
#include <optional>
#include <utility>

class QLabel;
class QScrollArea;
class QVBoxLayout;
class TollinButton;
class TollinField;

// The viewer of a font file: a field for the sample text and the install
// control, then each face with its name, a line of details, the sample at
// five sizes and its characters; four faces or more show the first in full
// and then a compact list of every style. The faces are read once, off the
// main thread. Install copies the file into the user's font folder through
// the file operations (conflict question, undo, toast) and refreshes the
// desktop's font cache.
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
    bool failed() const { return m_failed; }
    const QString& sample() const { return m_sample; }
    void setSample(const QString& sample);
    bool isInstalled() const;
    // Starts the install; returns at once.
    void install();

    // "1,234 glyphs · variable · version 2.003 · Designer".
    static QString details(const FontFace& face);

    // What is shown now (tests): the notice, the spinner or the scroll area;
    // the sample field and install button while faces show.
    QWidget* shownView() const { return m_shown; }
    TollinField* sampleField() const { return m_field; }
    TollinButton* installButton() const { return m_install; }
    QLabel* installedLabel() const { return m_installed; }
    // The labels drawn in each face's own font with the sample (or the family).
    const QList<QLabel*>& sampleLabels() const { return m_samples; }
    QLabel* stylesHeading() const { return m_heading; }
    int dividers() const { return m_dividers; }

signals:
    void facesShown();
    void installEnded();

private:
    struct Loaded {
        QList<FontFace> faces;
        QByteArray data;                 // the file, for drawing its faces; empty when already registered
        QDateTime modified;              // the file's date and size, which name its registration
        qint64 size = -1;
        QSet<QString> available;         // PostScript names the desktop offers
    };
    // `registered`: the date and size under which the file is registered
    // already, so its bytes need no reading.
    static Loaded load(const QString& path, const std::optional<std::pair<QDateTime, qint64>>& registered);

    // Draws the faces from the file's registration: the one kept from
    // before, else a new one of the bytes read.
    void useRegistration(const Loaded& loaded);
    void present(QWidget* view);
    void build();
    QFont faceFont(const FontFace& face, int size) const;
    QWidget* faceView(const FontFace& face, bool showsName, QWidget* parent);
    void refreshHeader();
    void refreshSamples();

    QString m_url;
    QList<FontFace> m_faces;
    bool m_failed = false;
    QString m_sample = defaultSample();
    QSet<QString> m_available;
    std::optional<int> m_fontID;         // the registration this viewer uses
    QStringList m_families;              // the registered family of each face, by id
    Async::Generation m_reads;
    QVBoxLayout* m_layout = nullptr;
    QPointer<QWidget> m_shown;
    TollinField* m_field = nullptr;
    TollinButton* m_install = nullptr;
    QLabel* m_installed = nullptr;
    QLabel* m_heading = nullptr;
    QList<QLabel*> m_samples;            // one per size row, then one per compact row
    QList<bool> m_compact;               // whether each sample label is a compact row's
    QList<int> m_sampleFace;             // the face index of each sample label
    int m_dividers = 0;
};
