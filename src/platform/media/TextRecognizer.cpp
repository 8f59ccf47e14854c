/*
 * Turns a picture into text lines with Tesseract. A call borrows an engine, lays the picture on
 * white as 8-bit grey, recognises it under a cancel callback and walks the result line by line.
 * The shelf of loaded engines is the state that calls share; its mutex covers taking and returning
 * an engine, while loading and recognising run outside it.
 */
#include "platform/media/TextRecognizer.h"

#include <QPainter>

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>

namespace TextRecognizer {

namespace {

// Engines that have loaded their language data and wait for work.
struct EngineShelf {
    std::mutex mutex;
    // Grows to the largest number of calls that ever ran at once, since nothing is removed except
    // by borrowing.
    std::vector<std::unique_ptr<tesseract::TessBaseAPI>> idle;
};

EngineShelf& engineShelf()
{
    static EngineShelf shelf;
    return shelf;
}

// An engine for one call, back on the shelf when the call ends.
class BorrowedEngine {
public:
    BorrowedEngine()
    {
        EngineShelf& shelf = engineShelf();
        {
            const std::lock_guard lock(shelf.mutex);
            if (!shelf.idle.empty()) {
                m_engine = std::move(shelf.idle.back());
                shelf.idle.pop_back();
                return;
            }
        }
        // The lock is already released here, so a slow load of language data does not hold up
        // other calls. If Init fails, the engine is dropped and get() gives null.
        auto engine = std::make_unique<tesseract::TessBaseAPI>();
        if (engine->Init(nullptr, "eng", tesseract::OEM_LSTM_ONLY) == 0)
            m_engine = std::move(engine);
    }
    ~BorrowedEngine()
    {
        if (!m_engine)
            return;
        // Drops the picture and the results but keeps the language data, which is what makes reuse
        // cheap.
        m_engine->Clear();
        EngineShelf& shelf = engineShelf();
        const std::lock_guard lock(shelf.mutex);
        shelf.idle.push_back(std::move(m_engine));
    }
    BorrowedEngine(const BorrowedEngine&) = delete;
    BorrowedEngine& operator=(const BorrowedEngine&) = delete;

    tesseract::TessBaseAPI* get() const { return m_engine.get(); }

private:
    std::unique_ptr<tesseract::TessBaseAPI> m_engine;
};

// The picture as 8-bit grey, transparent parts laid on white.
QImage greyOnWhite(const QImage& image)
{
    if (!image.hasAlphaChannel())
        return image.convertToFormat(QImage::Format_Grayscale8);
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    {
        QPainter painter(&flat);
        painter.drawImage(0, 0, image);
    }
    return flat.convertToFormat(QImage::Format_Grayscale8);
}

bool recognitionCancelled(void* flag, int /*words*/)
{
    return static_cast<const CancelFlag*>(flag)->isCancelled();
}

} // namespace

std::expected<QStringList, QString> lines(const QImage& image, int dotsPerInch, const CancelFlag& cancel)
{
    // Borrowed before the picture is checked, so missing language data is reported even for a null
    // picture.
    BorrowedEngine engine;
    if (!engine.get())
        return std::unexpected(QStringLiteral("The English language data of the text recognition engine is missing."));
    if (image.isNull() || image.width() < 3 || image.height() < 3)
        return QStringList{};
    const QImage grey = greyOnWhite(image);
    tesseract::TessBaseAPI& api = *engine.get();
    api.SetImage(grey.constBits(), grey.width(), grey.height(), 1, int(grey.bytesPerLine()));
    // Must follow SetImage, to which the resolution belongs. An unknown scale passed as 0 becomes
    // 70.
    api.SetSourceResolution(std::clamp(dotsPerInch, 70, 2400));
    tesseract::ETEXT_DESC monitor;
    monitor.cancel = &recognitionCancelled;
    monitor.cancel_this = const_cast<CancelFlag*>(&cancel);
    if (api.Recognize(&monitor) != 0 || cancel.isCancelled())
        return QStringList{};
    QStringList found;
    const std::unique_ptr<tesseract::ResultIterator> line(api.GetIterator());
    if (!line)
        return found;
    // The iterator starts on the first line, so the text is read before Next; `continue` still
    // runs the loop condition and moves on.
    do {
        const std::unique_ptr<char[]> text(line->GetUTF8Text(tesseract::RIL_TEXTLINE));
        if (!text)
            continue;
        const QString trimmed = QString::fromUtf8(text.get()).trimmed();
        if (!trimmed.isEmpty())
            found.append(trimmed);
    } while (line->Next(tesseract::RIL_TEXTLINE));
    return found;
}

} // namespace TextRecognizer
