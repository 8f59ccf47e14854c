#include "views/content/viewers/FontPreview.h"

#include "model/window/WindowState.h"
#include "model/window/Windows.h"
#include "platform/files/FileSystem.h"
#include "platform/media/FontFile.h"
#include "platform/processes/ChildProcess.h"
#include "services/fileops/FileOperations.h"
#include "services/preview/PreviewKind.h"
#include "services/themes/Theme.h"
#include "support/Paths.h"
#include "support/concurrency/ParallelLoop.h"
#include "support/concurrency/ThreadPools.h"
#include "views/content/viewers/FaceGlyphs.h"
#include "views/content/viewers/FaceSheet.h"
#include "views/content/viewers/ViewerSlot.h"
#include "views/controls/buttons/TollinButton.h"
#include "views/controls/fields/TollinField.h"
#include "views/controls/indicators/Spinner.h"
#include "views/controls/layout/Layouts.h"
#include "views/controls/style/ControlStyle.h"
#include "views/controls/style/SymbolImage.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QtConcurrentRun>
#include <algorithm>
#include <utility>

namespace {

// Larger files are listed but drawn in the application's font.
constexpr qint64 maxDrawnFontBytes = 128 * 1024 * 1024;

QLabel* textLabel(const QString& text, const QFont& font, ThemeColor colour, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    ControlStyle::tintText(label, colour);
    return label;
}

} // namespace

FontPreview::FontPreview(QString url, QWidget* parent)
    : QWidget(parent)
    , m_url(std::move(url))
{
    m_layout = Layouts::column(this);
    auto* spinner = new Spinner(this);
    present(spinner);
    m_layout->setAlignment(spinner, Qt::AlignCenter);
    const QString path = m_url;
    // The first screen reaches no lower than the window, or the screen while the window is not shown.
    const QScreen* screen = this->screen();
    const qreal height = window() != this && window()->isVisible()
                             ? window()->height()
                             : (screen ? screen->availableGeometry().height() : 1080);
    Async::deliver(QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::shared),
                                     [path, sample = m_sample, ratio = devicePixelRatioF(), height,
                                      inks = FaceSheet::Inks::current()] {
                                         return load(path, sample, ratio, height, inks);
                                     }),
                   this, m_reads.next(), [this](const Loaded& loaded) {
                       m_faces = loaded.faces;
                       m_failed = loaded.faces.isEmpty();
                       m_available = loaded.available;
                       m_inUserFonts = loaded.inUserFonts;
                       m_kind = m_failed ? QString() : loaded.kind;
                       build(loaded.glyphs);
                       if (!m_kind.isEmpty())
                           emit kindFound();
                       emit facesShown();
                   });
    prepare();
}

FontPreview::~FontPreview()
{
    m_reads.supersede();
}

const QSet<QString>& FontPreview::extensions()
{
    return ViewerExtensions::font();
}

FontPreview::Loaded FontPreview::load(const QString& path, const QString& sample, qreal devicePixelRatio,
                                      qreal height, const FaceSheet::Inks& inks)
{
    Loaded loaded;
    QByteArray data;
    // The bytes are read once: the faces' facts come from them, and so do
    // the fonts they are drawn in. A larger file is read face by face.
    QFile file;
    if (!FileSystem::openRegular(file, path))
        return loaded;
    if (file.size() <= maxDrawnFontBytes) {
        // A buffer of the file's size, not of the limit: a large fresh buffer
        // is new memory for the kernel to map page by page on every read.
        data = QByteArray(file.size(), Qt::Uninitialized);
        const qint64 read = file.read(data.data(), data.size());
        data.resize(std::max<qint64>(read, 0));
    } else {
        loaded.kind = FontFile::kindOf(file.read(4));
    }
    if (!data.isEmpty())
        loaded.kind = FontFile::kindOf(data);
    loaded.inUserFonts = FileSystem::exists(FontFile::userFontsFolder() + u'/' + Paths::fileName(path));
    loaded.faces = data.isEmpty() ? FontFace::load(path) : FontFace::load(path, data);
    if (loaded.faces.isEmpty())
        return loaded;
    if (!data.isEmpty())
        loaded.glyphs = std::make_shared<FaceGlyphs>(data);
    // The first screen's lines are set while the desktop's fonts are asked for.
    ParallelLoop::perform(ThreadPools::Pool::shared, 2, [&](size_t part) {
        if (part == 1)
            loaded.available = FontFile::availablePostScriptNames();
        else if (loaded.glyphs)
            FaceSheet::prepare(*loaded.glyphs, loaded.faces, sample, devicePixelRatio, height, inks);
    });
    return loaded;
}

void FontPreview::present(QWidget* view)
{
    ViewerSlot::present(*m_layout, m_shown, view);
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

bool FontPreview::isInstalled() const
{
    if (m_inUserFonts)
        return true;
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
    if (m_sheet)
        m_sheet->setSample(sample);
}

void FontPreview::refreshHeader()
{
    if (!m_install || !m_installed)
        return;
    const bool installed = isInstalled();
    m_install->setVisible(!installed);
    m_installed->parentWidget()->setVisible(installed);
}

void FontPreview::prepare()
{
    // Made while the faces are read, shown once they come.
    m_prepared = {};
    auto* scroll = new QScrollArea(this);
    scroll->hide();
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
    auto* field = new TollinField(QStringLiteral("Type a sample"), m_sample, Qt::AlignLeading, [] {}, false, content);
    connect(field, &TollinField::textChanged, this, &FontPreview::setSample);
    header->addWidget(field, 1);
    QLabel* installedText = textLabel(QStringLiteral("Installed"), ControlStyle::font(ControlStyle::themeFontSize() - 1),
                                      Theme::textTertiary, content);
    // The check before the word, as one label.
    auto* mark = new QLabel(content);
    auto* installed = new QWidget(content);
    auto* pair = Layouts::row(installed, 4);
    pair->addWidget(mark);
    installedText->setParent(installed);
    pair->addWidget(installedText);
    header->addWidget(installed);
    auto* install = new TollinButton(QStringLiteral("Install Font"), TollinButtonStyle::Kind::primary, content);
    install->setToolTip(QStringLiteral("Copies it into ~/.local/share/fonts (Ctrl+Z takes it out again)"));
    connect(install, &QAbstractButton::clicked, this, &FontPreview::install);
    header->addWidget(install);
    stack->addLayout(header);
    scroll->setWidget(content);
    m_prepared = {scroll, stack, field, install, installedText, mark};
}

void FontPreview::build(std::shared_ptr<FaceGlyphs> glyphs)
{
    m_field = nullptr;
    m_install = nullptr;
    m_installed = nullptr;
    m_sheet = nullptr;
    const Prepared prepared = std::exchange(m_prepared, {});
    if (m_faces.isEmpty() || !prepared.scroll) {
        delete prepared.scroll;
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
    m_field = prepared.field;
    m_install = prepared.install;
    m_installed = prepared.installed;
    // Drawn now, for the screen the viewer is on.
    prepared.mark->setPixmap(SymbolImage::pixmap(QStringLiteral("checkmark.circle"), ControlStyle::themeFontSize() - 1,
                                                 Theme::textTertiary, devicePixelRatioF()));
    m_sheet = new FaceSheet(m_faces, std::move(glyphs), m_sample, prepared.stack->parentWidget());
    prepared.stack->addWidget(m_sheet);
    prepared.stack->addStretch(1);
    present(prepared.scroll);
    refreshHeader();
}

void FontPreview::install()
{
    // Not tied to the view: it runs to its end when the selection moves on.
    [](QPointer<FontPreview> self, QString url) -> QCoro::Task<void> {
        const QString folder = FontFile::userFontsFolder();
        // In the home folder, which may lie on a share: made on the pool. A failure shows as the copy's own.
        QFuture<void> making = QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::fileSystemWaits),
                                                 [folder] { FileSystem::makeFolders(folder); });
        co_await making;
        WindowState* front = Windows::front();
        UndoManager* undo = front ? front->undoManager.data() : nullptr;
        QList<QString> items;
        items.append(url);
        const auto copied = co_await FileOperations::shared().transfer(items, folder, TransferMode::copy, undo);
        if (!copied.isEmpty()) {
            // The desktop learns of the new font.
            QStringList arguments;
            arguments.append(folder);
            ChildProcess cache(QStringLiteral("fc-cache"), arguments);
            if (co_await cache.start())
                co_await cache.exited();
        }
        FontFile::forgetAvailableFonts();
        // The desktop's fonts and the fonts folder are asked again on the pool.
        QFuture<std::pair<QSet<QString>, bool>> asking =
            QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::fileSystemWaits), [folder, url] {
                return std::pair{FontFile::availablePostScriptNames(),
                                 FileSystem::exists(folder + u'/' + Paths::fileName(url))};
            });
        const auto [available, inUserFonts] = co_await asking;
        if (self) {
            self->m_available = available;
            self->m_inUserFonts = inUserFonts;
            self->refreshHeader();
            emit self->installEnded();
        }
    }(QPointer<FontPreview>(this), m_url);
}
