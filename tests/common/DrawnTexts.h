#pragma once

#include <QFontMetricsF>
#include <QList>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QTextItem>
#include <QWidget>

#include <algorithm>
#include <memory>

// The texts a widget draws, as its painter hands them to the paint engine:
// what a label really shows, with where it lands and the rectangle it may
// paint in. Render a widget (children included) into `DrawnTexts` and read
// `lines()`, the runs of one baseline joined left to right.
class DrawnTexts : public QPaintDevice {
public:
    struct Run {
        QString text;
        QRectF box;    // where the glyphs go, in the device's coordinates
        QRectF clip;   // where the painter may draw, in the same coordinates; empty without a clip
    };
    struct Line {
        QString text;
        QRectF box;
        QRectF clip;
    };

    explicit DrawnTexts(QSize size) : m_size(size), m_engine(std::make_unique<Recorder>(*this)) {}
    ~DrawnTexts() override = default;

    static QList<Line> of(QWidget& widget)
    {
        widget.ensurePolished();
        DrawnTexts device(widget.size());
        widget.render(&device, {}, {}, QWidget::DrawChildren);
        return device.lines();
    }
    static QStringList textsOf(QWidget& widget)
    {
        QStringList texts;
        for (const Line& line : of(widget))
            texts.append(line.text);
        return texts;
    }

    const QList<Run>& runs() const { return m_runs; }

    // Runs on one baseline that follow each other (a text drawn in pieces,
    // one per font it falls back to) joined into one.
    QList<Line> lines() const
    {
        QList<Run> sorted = m_runs;
        std::stable_sort(sorted.begin(), sorted.end(), [](const Run& a, const Run& b) {
            if (qAbs(a.box.bottom() - b.box.bottom()) > 1)
                return a.box.bottom() < b.box.bottom();
            return a.box.left() < b.box.left();
        });
        QList<Line> result;
        for (const Run& run : sorted) {
            if (!result.isEmpty() && qAbs(result.last().box.bottom() - run.box.bottom()) <= 1
                && qAbs(result.last().box.right() - run.box.left()) <= 1.5) {
                result.last().text += run.text;
                result.last().box = result.last().box.united(run.box);
                continue;
            }
            result.append({run.text, run.box, run.clip});
        }
        return result;
    }

    QPaintEngine* paintEngine() const override { return m_engine.get(); }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return m_size.width();
        case PdmHeight: return m_size.height();
        case PdmWidthMM: return m_size.width() * 254 / 960;
        case PdmHeightMM: return m_size.height() * 254 / 960;
        case PdmNumColors: return 0x7fffffff;
        case PdmDepth: return 32;
        case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    class Recorder : public QPaintEngine {
    public:
        explicit Recorder(DrawnTexts& device) : QPaintEngine(AllFeatures), m_device(device) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawPath(const QPainterPath&) override {}
        void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
        void drawTextItem(const QPointF& at, const QTextItem& item) override
        {
            const QFontMetricsF metrics(item.font());
            const QRectF local(at.x(), at.y() - metrics.ascent(), item.width(), metrics.ascent() + metrics.descent());
            QPainter* p = painter();
            const QTransform toDevice = p->deviceTransform();
            QRectF clip;
            if (p->hasClipping())
                clip = toDevice.mapRect(p->clipBoundingRect());
            m_device.m_runs.append({item.text(), toDevice.mapRect(local), clip});
        }
        Type type() const override { return User; }

    private:
        DrawnTexts& m_device;
    };

    QSize m_size;
    std::unique_ptr<Recorder> m_engine;
    QList<Run> m_runs;
};
