#include "platform/media/PdfJoin.h"

#include "platform/files/FileSystem.h"

#include <QFile>

#include <memory>
#include <vector>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

namespace PdfJoin {

namespace {

// Opens the input; throws qpdf's errors.
std::unique_ptr<QPDF> openInput(const Input& input)
{
    auto document = std::make_unique<QPDF>();
    document->setSuppressWarnings(true);
    const QByteArray name = QFile::encodeName(input.path);
    if (input.data.isEmpty()) {
        // Only a regular file is read (opened without ever waiting on a FIFO).
        const int fd = FileSystem::openRegular(input.path);
        FILE* file = fd >= 0 ? ::fdopen(fd, "rb") : nullptr;
        if (!file) {
            if (fd >= 0)
                ::close(fd);
            throw QPDFExc(qpdf_e_system, name.toStdString(), "", 0, "not a regular file");
        }
        document->processFile(name.constData(), file, true);
    } else
        document->processMemoryFile(name.constData(), input.data.constData(), size_t(input.data.size()));
    return document;
}

Problem problemOf(const QPDFExc& error)
{
    return error.getErrorCode() == qpdf_e_password ? Problem::locked : Problem::unreadable;
}

} // namespace

std::optional<Problem> check(const QString& path)
{
    try {
        const std::unique_ptr<QPDF> document = openInput(Input{path, {}});
        // Reading the pages finds a broken page tree now rather than while joining.
        QPDFPageDocumentHelper(*document).getAllPages();
        return std::nullopt;
    } catch (const QPDFExc& error) {
        return problemOf(error);
    } catch (const std::exception&) {
        return Problem::unreadable;
    }
}

std::expected<void, Failure> join(const QList<Input>& inputs, const QString& output)
{
    // The inputs stay open until the new document is written: its pages are
    // copied from them then.
    std::vector<std::unique_ptr<QPDF>> opened;
    QPDF joined;
    qsizetype at = 0;
    try {
        joined.emptyPDF();
        joined.setSuppressWarnings(true);
        QPDFPageDocumentHelper pages(joined);
        for (; at < inputs.size(); ++at) {
            opened.push_back(openInput(inputs[at]));
            for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(*opened.back()).getAllPages())
                pages.addPage(page, false);
        }
    } catch (const QPDFExc& error) {
        return std::unexpected(Failure{at, problemOf(error)});
    } catch (const std::exception&) {
        return std::unexpected(Failure{at, Problem::unreadable});
    }
    try {
        // The writer keeps the name's characters, not a copy of them.
        const QByteArray name = QFile::encodeName(output);
        QPDFWriter writer(joined, name.constData());
        writer.write();
        return {};
    } catch (const std::exception&) {
        QFile::remove(output);
        return std::unexpected(Failure{std::nullopt, Problem::unreadable});
    }
}

} // namespace PdfJoin
