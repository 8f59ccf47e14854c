#pragma once

#include <QByteArray>
#include <QWidget>

// The pages of a PDF document in a scrolling view, fitted to its width: the
// "pdfview" engine module (Qt PDF's widgets), which the program opens the
// first time a document is shown this way (src/app/modules). Main thread.
class PdfPagesView : public QWidget {
public:
    // A view of the document `bytes` (a file's whole content, read off the
    // main thread: the view reads nothing from disk, and closes no file as it
    // goes); nullptr when the document does not load or has no page, or when
    // the engine cannot be opened.
    static PdfPagesView* open(const QByteArray& bytes, QWidget* parent);

protected:
    using QWidget::QWidget;
};
