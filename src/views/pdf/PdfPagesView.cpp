#include "views/pdf/PdfPagesView.h"
#include "views/pdf/PdfViewModule.h"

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
    }

    bool load(const QString& path)
    {
        if (m_document->load(path) != QPdfDocument::Error::None || m_document->pageCount() <= 0)
            return false;
        m_view->setDocument(m_document);
        m_view->setPageMode(m_document->pageCount() <= maxContinuousPages ? QPdfView::PageMode::MultiPage
                                                                          : QPdfView::PageMode::SinglePage);
        m_view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
        return true;
    }

private:
    QPdfDocument* m_document;
    QPdfView* m_view;
};

} // namespace

PdfPagesView* PdfPagesView::open(const QString& path, QWidget* parent)
{
    auto* pages = new PdfPages(parent);
    if (!pages->load(path)) {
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
