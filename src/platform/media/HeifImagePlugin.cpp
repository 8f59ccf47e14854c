// Built apart from the unity batches and the precompiled headers: the plugin
// is linked into the program (QT_STATICPLUGIN, set for this file alone).
#include "platform/media/HeifImagePlugin.h"
#include "platform/media/HeifFile.h"

#include <QImage>
#include <QImageIOHandler>
#include <QImageIOPlugin>
#include <QIODevice>
#include <QVariant>
#include <mutex>

namespace {

// The most bytes read of one picture file.
constexpr qint64 heifReadLimit = qint64(256) * 1024 * 1024;
// What a file's first bytes must hold to be looked at.
constexpr qint64 heifHeadBytes = 16;

class HeifImageHandler final : public QImageIOHandler {
public:
    static bool canReadDevice(QIODevice* device)
    {
        return device && device->isReadable() && HeifFile::isHeif(device->peek(heifHeadBytes));
    }

    bool canRead() const override
    {
        if (!canReadDevice(device()))
            return false;
        setFormat(QByteArrayLiteral("heic"));
        return true;
    }

    bool read(QImage* image) override
    {
        if (!load())
            return false;
        QImage decoded = HeifFile::decode(m_bytes);
        if (decoded.isNull())
            return false;
        if (m_scaledSize.isValid() && !m_scaledSize.isEmpty() && m_scaledSize != decoded.size())
            decoded = decoded.scaled(m_scaledSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        *image = std::move(decoded);
        return true;
    }

    bool supportsOption(ImageOption option) const override
    {
        return option == Size || option == ScaledSize;
    }

    QVariant option(ImageOption option) const override
    {
        if (option == ScaledSize)
            return m_scaledSize;
        if (option != Size || !load())
            return {};
        const std::optional<QSize> size = HeifFile::size(m_bytes);
        return size ? QVariant(*size) : QVariant();
    }

    void setOption(ImageOption option, const QVariant& value) override
    {
        if (option == ScaledSize)
            m_scaledSize = value.toSize();
    }

private:
    // Reads the whole file once; false when it is empty, unreadable or too large.
    bool load() const
    {
        if (!m_loaded) {
            m_loaded = true;
            QIODevice* source = device();
            if (!canReadDevice(source) || (!source->isSequential() && source->size() - source->pos() > heifReadLimit))
                return false;
            // In steps, so a short file never costs the whole limit.
            constexpr qint64 heifReadStep = qint64(1) << 20;
            while (m_bytes.size() <= heifReadLimit) {
                const QByteArray step = source->read(heifReadStep);
                if (step.isEmpty())
                    break;
                m_bytes += step;
            }
            if (m_bytes.size() > heifReadLimit)
                m_bytes.clear();
        }
        return !m_bytes.isEmpty();
    }

    mutable bool m_loaded = false;
    mutable QByteArray m_bytes;
    QSize m_scaledSize;
};

} // namespace

class HeifImagePluginObject final : public QImageIOPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QImageIOHandlerFactoryInterface_iid FILE "HeifImagePlugin.json")
public:
    Capabilities capabilities(QIODevice* device, const QByteArray& format) const override
    {
        if (format == "heic" || format == "heif" || format == "avif")
            return CanRead;
        if (!format.isEmpty())
            return {};
        return HeifImageHandler::canReadDevice(device) ? Capabilities(CanRead) : Capabilities();
    }

    QImageIOHandler* create(QIODevice* device, const QByteArray& format) const override
    {
        auto* handler = new HeifImageHandler;
        handler->setDevice(device);
        handler->setFormat(format.isEmpty() ? QByteArrayLiteral("heic") : format);
        return handler;
    }
};

#include "HeifImagePlugin.moc"

namespace HeifImagePlugin {

void registerFormats()
{
    static std::once_flag registered;
    std::call_once(registered, [] { qRegisterStaticPluginFunction(qt_static_plugin_HeifImagePluginObject()); });
}

} // namespace HeifImagePlugin

namespace HeifFile {

bool isHeif(QByteArrayView head)
{
    // An ISO base media file: a box "ftyp" first, whose major brand names the kind.
    if (head.size() < 12 || head.sliced(4, 4) != QByteArrayView("ftyp"))
        return false;
    static constexpr const char* brands[] = {"heic", "heix", "hevc", "hevx", "heim", "heis", "hevm", "hevs",
                                             "mif1", "msf1", "avif", "avis"};
    const QByteArrayView brand = head.sliced(8, 4);
    for (const char* known : brands)
        if (brand == QByteArrayView(known))
            return true;
    return false;
}

} // namespace HeifFile
