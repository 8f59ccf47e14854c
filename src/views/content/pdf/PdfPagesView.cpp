#include "views/content/pdf/PdfPagesView.h"

#include "views/content/pdf/PdfViewModule.h"

#include <QBuffer>
#include <QFrame>
#include <QPdfDocument>
#include <QPdfView>
#include <QVBoxLayout>

namespace {

// A document with more pages than this shows one page at a time.
constexpr int maxContinuousPages = 2000;

// The document is let go by the view and destroyed before it: Qt's view does
// not outlive a document that signals while it closes.
class PdfPages final : public PdfPagesView {
public:
    explicit PdfPages(QWidget* parent)
        : PdfPagesView(parent)
        , m_buffer(new QBuffer(this))
        , m_document(new QPdfDocument(this))
        , m_view(new QPdfView(this))
    {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        m_view->setFrameShape(QFrame::NoFrame);
        column->addWidget(m_view);
    }
    ~PdfPages() override
    {
        m_view->setDocument(nullptr);
        delete m_view;
        delete m_document;
        delete m_buffer;
    }

    bool load(const QByteArray& bytes)
    {
        m_buffer->setData(bytes);
        if (!m_buffer->open(QIODevice::ReadOnly))
            return false;
        m_document->load(m_buffer);
        if (m_document->status() != QPdfDocument::Status::Ready || m_document->error() != QPdfDocument::Error::None
            || m_document->pageCount() <= 0)
            return false;
        m_view->setDocument(m_document);
        m_view->setPageMode(m_document->pageCount() <= maxContinuousPages ? QPdfView::PageMode::MultiPage
                                                                          : QPdfView::PageMode::SinglePage);
        m_view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
        return true;
    }

private:
    QBuffer* m_buffer; // the document reads from it while it is shown
    QPdfDocument* m_document;
    QPdfView* m_view;
};

} // namespace

PdfPagesView* PdfPagesView::open(const QByteArray& bytes, QWidget* parent)
{
    auto* pages = new PdfPages(parent);
    if (!pages->load(bytes)) {
        delete pages;
        return nullptr;
    }
    return pages;
}

extern "C" Q_DECL_EXPORT const PdfViewModule* tollin_engine_pdfview()
{
    static const PdfViewModule table{&PdfPagesView::open};
    return &table;
}
