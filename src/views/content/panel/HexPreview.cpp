#include "views/content/panel/HexPreview.h"

#include "services/preview/HexDump.h"
#include "services/preview/PreviewReading.h"
#include "services/themes/Theme.h"
#include "views/controls/layout/Layouts.h"
#include "views/controls/style/ControlStyle.h"
#include "views/controls/style/SymbolImage.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QStringListModel>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <QtConcurrentRun>

namespace {

constexpr int hexHeaderHeight = 30;
constexpr int hexLineHeight = 17;
constexpr qreal hexFontSize = 11.5;

QFont hexFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(int(std::lround(hexFontSize)));
    return font;
}

// One dump line: monospaced, secondary colour, 17 points tall.
class HexLineDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        const QFontMetrics metrics(hexFont());
        return {metrics.horizontalAdvance(index.data().toString()) + 4, hexLineHeight};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (option.state & QStyle::State_Selected)
            painter->fillRect(option.rect, QColor(Theme::selection));
        painter->setFont(hexFont());
        painter->setPen(QColor(Theme::textSecondary));
        painter->drawText(option.rect, Qt::AlignLeft | Qt::AlignVCenter, index.data().toString());
    }
};

} // namespace

QString HexDumpList::selectedText() const
{
    QModelIndexList rows = selectionModel() ? selectionModel()->selectedRows() : QModelIndexList();
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QStringList lines;
    for (const QModelIndex& index : std::as_const(rows))
        lines.append(index.data().toString());
    return lines.join(u'\n');
}

void HexDumpList::copy()
{
    const QString text = selectedText();
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
}

void HexDumpList::keyPressEvent(QKeyEvent* event)
{
    // Where no menu takes the key first (the list's own Copy would copy the current line only).
    if (event->matches(QKeySequence::Copy)) {
        copy();
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

HexPreview::HexPreview(const QString& url, QWidget* parent)
    : QWidget(parent)
    , m_url(url)
{
    auto* layout = Layouts::column(this);

    auto* header = new QWidget(this);
    header->setFixedHeight(hexHeaderHeight);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(14, 0, 14, 0);
    row->setSpacing(8);
    auto* symbol = new QLabel(header);
    m_caption = new QLabel(header);
    m_note = new QLabel(QStringLiteral("First 256 KB"), header);
    row->addWidget(symbol);
    row->addWidget(m_caption);
    row->addStretch(1);
    row->addWidget(m_note);
    layout->addWidget(header);
    layout->addSpacing(1); // the rule, painted below the header

    m_model = new QStringListModel(this);
    auto* list = new HexDumpList(this);
    m_list = list;
    m_list->setModel(m_model);
    m_list->setItemDelegate(new HexLineDelegate(m_list));
    m_list->setUniformItemSizes(true);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->setViewportMargins(12, 12, 12, 12);
    m_list->viewport()->setAutoFillBackground(false);
    layout->addWidget(m_list, 1);

    const auto applyTheme = [this, symbol] {
        symbol->setPixmap(SymbolImage::pixmap(QStringLiteral("number"), 11, Theme::textTertiary, devicePixelRatioF()));
        const QFont font = ControlStyle::font(ControlStyle::themeFontSize() - 1);
        m_caption->setFont(font);
        m_note->setFont(font);
        QPalette palette = m_caption->palette();
        palette.setColor(QPalette::WindowText, Theme::textSecondary);
        m_caption->setPalette(palette);
        palette.setColor(QPalette::WindowText, Theme::textTertiary);
        m_note->setPalette(palette);
        QPalette list = m_list->palette();
        list.setColor(QPalette::Base, Qt::transparent);
        m_list->setPalette(list);
        update();
    };
    ControlStyle::followTheme(this, applyTheme);
    applyTheme();
    showHeader();
    load();
}

void HexPreview::setURL(const QString& url)
{
    m_url = url;
    load();
}

QString HexPreview::caption() const
{
    return m_kind.value_or(QStringLiteral("Binary file"));
}

void HexPreview::showHeader()
{
    m_caption->setText(caption());
    m_note->setVisible(m_isTruncated);
}

void HexPreview::load()
{
    const Async::Generation::Token token = m_reads.next();
    const QString url = m_url;
    QThreadPool& pool = ThreadPools::pool(ThreadPools::Pool::shared);
    Async::deliver(QtConcurrent::run(&pool, [url] { return PreviewReading::readHead(url, PreviewReading::hexLimit); }),
                   this, token, [this, token, &pool](const PreviewReading::Head& head) {
                       m_kind = HexDump::kind(head.bytes);
                       m_isTruncated = head.bytes.size() < head.size;
                       showHeader();
                       const QByteArray bytes = head.bytes;
                       Async::deliver(QtConcurrent::run(&pool, [bytes] { return HexDump::lines(bytes); }), this, token,
                                      [this](const QStringList& lines) {
                                          m_lines = lines;
                                          m_model->setStringList(lines);
                                          emit linesShown();
                                      });
                   });
}

void HexPreview::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(QRect(0, hexHeaderHeight, width(), 1), QColor(Theme::border));
}
