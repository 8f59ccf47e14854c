/*
 * Shows a font file as a scrolling page of samples with an install control. The constructor puts
 * up a spinner and reads the file on a worker thread; the result comes back to the widget, which
 * registers the font with Qt and then builds the page, or a notice when no face could be read.
 * Registrations live in one list shared by all viewers and are counted by user, so reopening a
 * recent font can skip both reading and registering its bytes. Typing changes the text of the
 * existing labels without rebuilding. Installing runs as a coroutine that can outlive the viewer.
 */
#include "views/viewers/FontPreview.h"

#include "model/window/WindowState.h"
#include "model/window/Windows.h"
#include "platform/ChildProcess.h"
#include "platform/FileSystem.h"
#include "platform/media/FontFile.h"
#include "services/fileops/FileOperations.h"
#include "services/preview/PreviewKind.h"
#include "services/themes/Theme.h"
#include "views/controls/ControlStyle.h"
#include "views/controls/TollinButton.h"
#include "views/controls/TollinField.h"
#include "views/icons/SymbolImage.h"
#include "views/viewers/SmallSpinner.h"

#include <QCoroTask>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QtConcurrentRun>
#include <algorithm>

namespace {

// Larger files are listed but drawn in the system font.
constexpr qint64 maxDrawnFontBytes = 128 * 1024 * 1024;
constexpr int titleSize = 30;
constexpr int characterSize = 22;
constexpr int compactSize = 22;

const QString characterLines[] = {
    QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"),
    QStringLiteral("abcdefghijklmnopqrstuvwxyz"),
    QStringLiteral("0123456789 !?&@#$%*()[]{}.,:;'\"/\\-–—"),
};

// Plain text is forced because QLabel otherwise guesses the format, and a font name or sample
// containing tags would be shown as rich text.
QLabel* textLabel(const QString& text, const QFont& font, const QColor& colour, QWidget* parent, bool selectable = false)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    if (selectable)
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// The characters block: drawn on the hover colour at half opacity, rounded.
class CharacterBlock final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        ControlStyle::fillShape(painter, rect(), 10, ControlStyle::faded(Theme::hover, 0.5));
    }
};

// A 1-point rule in the border colour.
class Rule final : public QWidget {
public:
    explicit Rule(QWidget* parent)
        : QWidget(parent)
    {
        setFixedHeight(1);
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(Theme::border)); }
};

// Font files registered for drawing (main thread). A registration outlives
// its viewer while it is among the few used last: registering and removing
// a font each make Qt read the whole font list again, and a person going
// back and forth between fonts sees the same files again.
constexpr qsizetype keptRegistrations = 4;

// Path, date and size together identify an entry, so a file that was rewritten in place gets a
// registration of its own. An entry with users above zero is being drawn with and must not be
// removed.
struct FontRegistration {
    QString path;
    QDateTime modified;
    qint64 size = -1;
    int id = -1;
    QStringList families;
    int users = 0;
};

// Most recently used last.
QList<FontRegistration>& fontRegistrations()
{
    static QList<FontRegistration> registrations;
    return registrations;
}

// The pointer goes into the shared list and holds only until entries are added, removed or moved.
FontRegistration* findRegistration(const QString& path, const QDateTime& modified, qint64 size)
{
    for (FontRegistration& registration : fontRegistrations())
        if (registration.path == path && registration.modified == modified && registration.size == size)
            return &registration;
    return nullptr;
}

// Removes unused registrations beyond the few kept, oldest first.
void trimRegistrations()
{
    QList<FontRegistration>& registrations = fontRegistrations();
    qsizetype unused = std::count_if(registrations.cbegin(), registrations.cend(),
                                     [](const FontRegistration& registration) { return registration.users == 0; });
    // The index stays put after a removal, because the next entry slides into its place. With five
    // unused entries and one in use, the loop drops the first unused one and stops at four;
    // entries in use are stepped over and don't count towards the limit.
    for (qsizetype index = 0; index < registrations.size() && unused > keptRegistrations;) {
        if (registrations.at(index).users == 0) {
            QFontDatabase::removeApplicationFont(registrations.at(index).id);
            registrations.removeAt(index);
            --unused;
        } else {
            ++index;
        }
    }
}

} // namespace

FontPreview::FontPreview(QString url, QWidget* parent)
    : QWidget(parent)
    , m_url(std::move(url))
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    auto* spinner = new SmallSpinner(this);
    present(spinner);
    // Must follow present(): a layout can align only a widget it already holds.
    m_layout->setAlignment(spinner, Qt::AlignCenter);
    const QString path = m_url;
    // Read here on the main thread and handed over by value, because the worker must not touch the
    // shared list. The loop runs to the end on purpose: when a path has several entries, the last
    // match is the one used most recently.
    std::optional<std::pair<QDateTime, qint64>> registered;
    for (const FontRegistration& registration : std::as_const(fontRegistrations()))
        if (registration.path == path)
            registered = std::pair(registration.modified, registration.size);
    // The worker's lambda captures copies and calls a static function, so it doesn't depend on
    // this widget still existing. The second lambda does use the widget, and the destructor
    // supersedes the same generation.
    Async::deliver(QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::shared),
                                     [path, registered] { return load(path, registered); }),
                   this, m_reads.next(), [this](const Loaded& loaded) {
                       m_faces = loaded.faces;
                       m_failed = loaded.faces.isEmpty();
                       m_available = loaded.available;
                       // Registration comes before build(), since faceFont() picks its family from
                       // the list filled in here.
                       if (!m_faces.isEmpty())
                           useRegistration(loaded);
                       build();
                       emit facesShown();
                   });
}

// Gives back this viewer's use of its registration. The font itself may stay registered: trimming
// removes it only when more than four entries are unused and it is among the oldest of them.
FontPreview::~FontPreview()
{
    m_reads.supersede();
    if (m_fontID) {
        for (FontRegistration& registration : fontRegistrations())
            if (registration.id == *m_fontID)
                --registration.users;
        trimRegistrations();
    }
}

// Reuses a matching entry or registers the bytes that were read. If neither works, for example
// because the file was too large to read for drawing or Qt refused the data, m_families stays
// empty and faceFont() falls back to the interface font.
void FontPreview::useRegistration(const Loaded& loaded)
{
    QList<FontRegistration>& registrations = fontRegistrations();
    FontRegistration* found = findRegistration(m_url, loaded.modified, loaded.size);
    if (!found && !loaded.data.isEmpty()) {
        const int id = QFontDatabase::addApplicationFontFromData(loaded.data);
        if (id < 0)
            return;
        registrations.append({m_url, loaded.modified, loaded.size, id, QFontDatabase::applicationFontFamilies(id), 0});
        found = &registrations.last();
    }
    if (!found)
        return;
    // Counted before the trim below, which would otherwise see a new entry as unused and could
    // remove it.
    ++found->users;
    m_fontID = found->id;
    m_families = found->families;
    // Most recently used last.
    const qsizetype at = found - registrations.data();
    // The move comes after the last use of the pointer, which afterwards would point at another
    // entry: moving entry 1 of 4 to the end puts the former entry 2 in its place.
    registrations.move(at, registrations.size() - 1);
    trimRegistrations();
}

const QSet<QString>& FontPreview::extensions()
{
    return ViewerExtensions::font();
}

// Runs on a worker thread and so works from its arguments alone. A file without readable faces
// returns early, with no data and a size of -1.
FontPreview::Loaded FontPreview::load(const QString& path, const std::optional<std::pair<QDateTime, qint64>>& registered)
{
    Loaded loaded;
    loaded.faces = FontFace::load(path);
    if (loaded.faces.isEmpty())
        return loaded;
    const QFileInfo info(path);
    loaded.modified = info.lastModified();
    loaded.size = info.size();
    QFile file(path);
    // Both date and size must match the kept registration. If either differs the file has changed,
    // and its bytes are read again for a new registration.
    const bool known = registered && registered->first == loaded.modified && registered->second == loaded.size;
    // The read is capped as well as the size check, so a file that grows in between can't bring in
    // more than the limit.
    if (!known && loaded.size <= maxDrawnFontBytes && file.open(QIODevice::ReadOnly))
        loaded.data = file.read(maxDrawnFontBytes);
    loaded.available = FontFile::availablePostScriptNames();
    return loaded;
}

// Swaps the visible view for another. The old one is hidden at once but deleted from the event
// loop, so events it is still handling can finish. Pointers to its children must be dropped by the
// caller, as build() does.
void FontPreview::present(QWidget* view)
{
    if (m_shown) {
        m_layout->removeWidget(m_shown);
        m_shown->hide();
        m_shown->deleteLater();
    }
    m_shown = view;
    m_layout->addWidget(view, 1);
    view->show();
}

QString FontPreview::details(const FontFace& face)
{
    QStringList parts{QLocale().toString(face.glyphs) + QStringLiteral(" glyphs")};
    if (face.isVariable)
        parts.append(QStringLiteral("variable"));
    if (face.version)
        parts.append(QStringLiteral("version ") + *face.version);
    if (face.designer)
        parts.append(*face.designer);
    return parts.join(QStringLiteral(" · "));
}

// Prefers the family name read from the file when Qt registered the font under it, and otherwise
// takes the first registered family. The style name then selects the face within that family, such
// as its bold. The size is in pixels in both cases.
QFont FontPreview::faceFont(const FontFace& face, int size) const
{
    QString family = m_families.isEmpty() ? QString() : m_families.first();
    if (m_families.contains(face.family))
        family = face.family;
    QFont font = family.isEmpty() ? ControlStyle::font(size) : QFont(family);
    if (!family.isEmpty())
        font.setStyleName(face.style);
    font.setPixelSize(size);
    return font;
}

// A file of the same name in the user's font folder is enough. Otherwise every face must be on
// offer by its PostScript name: a collection with two of three names available counts as not
// installed.
bool FontPreview::isInstalled() const
{
    if (FileSystem::exists(FontFile::userFontsFolder() + u'/' + QFileInfo(m_url).fileName()))
        return true;
    // Needed because all_of is true for an empty range, which would report an unreadable font as
    // installed.
    if (m_faces.isEmpty())
        return false;
    return std::all_of(m_faces.cbegin(), m_faces.cend(),
                       [this](const FontFace& face) { return m_available.contains(face.postScriptName); });
}

void FontPreview::setSample(const QString& sample)
{
    if (m_sample == sample)
        return;
    m_sample = sample;
    refreshSamples();
}

// The three lists run in parallel, one entry per label. With four faces, entries 0 to 4 are the
// size rows of the first face and 5 to 8 the compact rows. An empty sample turns into the family
// name in compact rows and a single space in the others.
void FontPreview::refreshSamples()
{
    for (qsizetype index = 0; index < m_samples.size(); ++index) {
        if (m_compact.at(index))
            m_samples.at(index)->setText(m_sample.isEmpty() ? m_faces.at(m_sampleFace.at(index)).family : m_sample);
        else
            m_samples.at(index)->setText(m_sample.isEmpty() ? QStringLiteral(" ") : m_sample);
    }
}

void FontPreview::refreshHeader()
{
    // Both are null before the page is built and when the notice is shown, and an install may end
    // at such a time.
    if (!m_install || !m_installed)
        return;
    const bool installed = isInstalled();
    m_install->setVisible(!installed);
    // Acts on the parent, which holds the check mark and the word, so that the two appear and
    // vanish together.
    m_installed->parentWidget()->setVisible(installed);
}

// Builds the full block for one face and appends its sample labels to the shared lists, so the
// order of calls sets the order of those lists. The flag decides just whether a rule closes the
// block; the title is there either way.
QWidget* FontPreview::faceView(const FontFace& face, bool showsName, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    auto* title = new QVBoxLayout;
    title->setSpacing(3);
    title->addWidget(textLabel(face.family + u' ' + face.style, faceFont(face, titleSize), Theme::text, box));
    title->addWidget(textLabel(details(face), ControlStyle::font(ControlStyle::themeFontSize() - 1), Theme::textTertiary,
                               box, true));
    column->addLayout(title);

    auto* sizes = new QVBoxLayout;
    sizes->setSpacing(8);
    const int faceIndex = int(m_faces.indexOf(face));
    for (const int size : sampleSizes) {
        auto* row = new QHBoxLayout;
        row->setSpacing(12);
        QFont numberFont = ControlStyle::font(10);
        auto* number = textLabel(QString::number(size), numberFont, Theme::textTertiary, box);
        number->setFixedWidth(20);
        number->setAlignment(Qt::AlignRight | Qt::AlignBaseline);
        auto* sample = textLabel(m_sample.isEmpty() ? QStringLiteral(" ") : m_sample, faceFont(face, size), Theme::text,
                                 box);
        // With the width ignored, a long sample is cut off at the edge. Its natural width would
        // otherwise widen the page, which has no horizontal scroll bar.
        sample->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        m_samples.append(sample);
        m_compact.append(false);
        m_sampleFace.append(faceIndex);
        row->addWidget(number, 0, Qt::AlignBaseline);
        row->addWidget(sample, 1, Qt::AlignBaseline);
        sizes->addLayout(row);
    }
    column->addLayout(sizes);

    auto* block = new CharacterBlock(box);
    auto* lines = new QVBoxLayout(block);
    lines->setContentsMargins(14, 14, 14, 14);
    lines->setSpacing(4);
    for (const QString& line : characterLines) {
        auto* label = textLabel(line, faceFont(face, characterSize), Theme::textSecondary, block, true);
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        lines->addWidget(label);
    }
    column->addWidget(block);
    if (showsName) {
        column->addWidget(new Rule(box));
        ++m_dividers;
    }
    return box;
}

void FontPreview::build()
{
    // These lists and pointers refer to children of the view that present() is about to delete, so
    // they are emptied before anything new is made.
    m_samples.clear();
    m_compact.clear();
    m_sampleFace.clear();
    m_dividers = 0;
    m_field = nullptr;
    m_install = nullptr;
    m_installed = nullptr;
    m_heading = nullptr;
    if (m_faces.isEmpty()) {
        auto* notice = new QWidget(this);
        auto* column = new QVBoxLayout(notice);
        column->setSpacing(8);
        column->addStretch(1);
        auto* symbol = new QLabel(notice);
        symbol->setPixmap(SymbolImage::pixmap(QStringLiteral("textformat"), 26, Theme::textTertiary, devicePixelRatioF()));
        column->addWidget(symbol, 0, Qt::AlignHCenter);
        column->addWidget(textLabel(QStringLiteral("Couldn't read this font"), ControlStyle::font(ControlStyle::themeFontSize()),
                                    Theme::textSecondary, notice),
                          0, Qt::AlignHCenter);
        column->addStretch(1);
        present(notice);
        return;
    }
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* content = new QWidget(scroll);
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(20, 20, 20, 20);
    stack->setSpacing(22);

    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    m_field = new TollinField(QStringLiteral("Type a sample"), m_sample, Qt::AlignLeading, [] {}, false, content);
    connect(m_field, &TollinField::textChanged, this, &FontPreview::setSample);
    header->addWidget(m_field, 1);
    m_installed = textLabel(QStringLiteral("Installed"), ControlStyle::font(ControlStyle::themeFontSize() - 1),
                            Theme::textTertiary, content);
    {
        // The check before the word, as one label.
        const QPixmap check = SymbolImage::pixmap(QStringLiteral("checkmark.circle"), ControlStyle::themeFontSize() - 1,
                                                  Theme::textTertiary, devicePixelRatioF());
        auto* mark = new QLabel(content);
        mark->setPixmap(check);
        auto* installed = new QWidget(content);
        auto* pair = new QHBoxLayout(installed);
        pair->setContentsMargins(0, 0, 0, 0);
        pair->setSpacing(4);
        pair->addWidget(mark);
        // The label has to sit inside this small wrapper, because refreshHeader() hides the
        // label's parent. Left under the content widget, it would take the whole page with it.
        m_installed->setParent(installed);
        pair->addWidget(m_installed);
        header->addWidget(installed);
    }
    m_install = new TollinButton(QStringLiteral("Install Font"), TollinButtonStyle::Kind::primary, content);
    m_install->setToolTip(QStringLiteral("Copies it into ~/.local/share/fonts (Ctrl+Z takes it out again)"));
    connect(m_install, &QAbstractButton::clicked, this, &FontPreview::install);
    header->addWidget(m_install);
    stack->addLayout(header);

    const qsizetype count = m_faces.size();
    // One face gets no rule, and two or three get a rule after each. From four on, just the first
    // is shown in full, with one rule, and the compact list then repeats it along with the others:
    // four faces give the heading "4 styles" and four rows.
    if (count <= 3) {
        for (const FontFace& face : std::as_const(m_faces))
            stack->addWidget(faceView(face, count >= 2, content));
    } else {
        stack->addWidget(faceView(m_faces.first(), true, content));
        auto* styles = new QVBoxLayout;
        styles->setSpacing(12);
        m_heading = textLabel(QString::number(count) + QStringLiteral(" styles"),
                              ControlStyle::font(ControlStyle::themeFontSize() - 2, QFont::Medium), Theme::textTertiary,
                              content);
        styles->addWidget(m_heading);
        for (qsizetype index = 0; index < count; ++index) {
            const FontFace& face = m_faces.at(index);
            auto* row = new QVBoxLayout;
            row->setSpacing(2);
            row->addWidget(textLabel(face.style, ControlStyle::font(ControlStyle::themeFontSize() - 1),
                                     Theme::textTertiary, content));
            auto* sample = textLabel(m_sample.isEmpty() ? face.family : m_sample, faceFont(face, compactSize), Theme::text,
                                     content);
            sample->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            m_samples.append(sample);
            m_compact.append(true);
            m_sampleFace.append(int(index));
            row->addWidget(sample);
            styles->addLayout(row);
        }
        stack->addLayout(styles);
    }
    stack->addStretch(1);
    // Comes after the content has its layout, as QScrollArea requires; the scroll area then owns
    // the content.
    scroll->setWidget(content);
    present(scroll);
    refreshHeader();
}

// The coroutine's lambda captures nothing and takes its values as parameters. Parameters are
// copied into the coroutine's frame, whereas captures would die with the temporary lambda at the
// first suspension. The viewer is held through a QPointer, which turns null if it is deleted
// meanwhile.
void FontPreview::install()
{
    // Not tied to the view: it runs to its end when the selection moves on.
    [](QPointer<FontPreview> self, QString url) -> QCoro::Task<void> {
        const QString folder = FontFile::userFontsFolder();
        FileSystem::makeFolders(folder);   // a failure shows as the copy's own
        WindowState* front = Windows::front();
        // Without a front window the copy still runs, with a null undo manager.
        UndoManager* undo = front ? front->undoManager.data() : nullptr;
        QList<QString> items;
        items.append(url);
        const auto copied = co_await FileOperations::shared().transfer(items, folder, TransferMode::copy, undo);
        // An empty result means nothing was copied, so the font cache is left alone.
        if (!copied.isEmpty()) {
            // The desktop learns of the new font.
            QStringList arguments;
            arguments.append(folder);
            ChildProcess cache(QStringLiteral("fc-cache"), arguments);
            // Waits for the exit only if the program could be started; where it can't, the install
            // carries on without it.
            if (co_await cache.start())
                co_await cache.exited();
        }
        FontFile::forgetAvailableFonts();
        // Checked after the last wait, since the viewer may have gone during any of them. The
        // signal is sent whether or not a file was copied, so a listener should ask isInstalled()
        // for the outcome.
        if (self) {
            self->m_available = FontFile::availablePostScriptNames();
            self->refreshHeader();
            emit self->installEnded();
        }
    }(QPointer<FontPreview>(this), m_url);
}
