#include "platform/media/SubjectCutout.h"

#include <QPainter>

#include <algorithm>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

namespace SubjectCutout {

namespace {

// The band along the edges that is taken as background, as a share of the
// shorter side.
constexpr double edgeBand = 0.04;
// Colour spread (standard deviation of a channel, 0–255) below which a
// picture is taken as flat.
constexpr double flatSpread = 3.0;
// The share of the picture a subject must cover at least, and the share of
// the seeded middle it must leave as background at least.
constexpr double smallestSubject = 0.005;
constexpr double largestSubject = 0.97;
constexpr int grabCutRounds = 5;

// The picture as 8-bit BGR, transparency laid on white.
cv::Mat bgrOf(const QImage& picture)
{
    QImage rgb(picture.size(), QImage::Format_RGB888);
    rgb.fill(Qt::white);
    {
        QPainter painter(&rgb);
        painter.drawImage(0, 0, picture);
    }
    cv::Mat wrapped(rgb.height(), rgb.width(), CV_8UC3, const_cast<uchar*>(rgb.constBits()), size_t(rgb.bytesPerLine()));
    cv::Mat bgr;
    cv::cvtColor(wrapped, bgr, cv::COLOR_RGB2BGR);
    return bgr;
}

} // namespace

std::expected<QImage, Failure> cutOut(const QImage& picture)
{
    if (picture.isNull() || picture.width() < 8 || picture.height() < 8)
        return std::unexpected(Failure::noSubject);
    try {
        const QSize full = picture.size();
        const double scale = std::min(1.0, double(workingSide) / std::max(full.width(), full.height()));
        const QImage small = scale < 1.0 ? picture.scaled(std::max(8, int(full.width() * scale)),
                                                          std::max(8, int(full.height() * scale)),
                                                          Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                         : picture;
        const cv::Mat work = bgrOf(small);

        cv::Scalar mean;
        cv::Scalar spread;
        cv::meanStdDev(work, mean, spread);
        if (std::max({spread[0], spread[1], spread[2]}) < flatSpread)
            return std::unexpected(Failure::noSubject);

        // The edges are background; the rest may be the subject.
        const int band = std::max(2, int(std::min(work.cols, work.rows) * edgeBand));
        const cv::Rect middle(band, band, work.cols - 2 * band, work.rows - 2 * band);
        cv::Mat mask(work.size(), CV_8UC1, cv::Scalar(cv::GC_BGD));
        mask(middle).setTo(cv::Scalar(cv::GC_PR_FGD));
        cv::Mat backgroundModel;
        cv::Mat foregroundModel;
        cv::grabCut(work, mask, middle, backgroundModel, foregroundModel, grabCutRounds, cv::GC_INIT_WITH_MASK);

        cv::Mat subject = (mask == cv::GC_FGD) | (mask == cv::GC_PR_FGD);
        // Specks and pinholes go.
        const cv::Mat kernel = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(3, 3));
        cv::morphologyEx(subject, subject, cv::MORPH_OPEN, kernel);
        cv::morphologyEx(subject, subject, cv::MORPH_CLOSE, kernel);
        const double kept = cv::countNonZero(subject);
        if (kept < smallestSubject * work.total() || kept > largestSubject * middle.area())
            return std::unexpected(Failure::noSubject);

        // The mask at full size, its edge softened by the scaling.
        cv::Mat alpha;
        cv::GaussianBlur(subject, subject, cv::Size(3, 3), 0);
        cv::resize(subject, alpha, cv::Size(full.width(), full.height()), 0, 0, cv::INTER_LINEAR);

        QImage result = picture.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < result.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(result.scanLine(y));
            const uchar* opacity = alpha.ptr<uchar>(y);
            for (int x = 0; x < result.width(); ++x)
                row[x] = qRgba(qRed(row[x]), qGreen(row[x]), qBlue(row[x]), qAlpha(row[x]) * opacity[x] / 255);
        }
        return result;
    } catch (const cv::Exception&) {
        return std::unexpected(Failure::failed);
    } catch (const std::bad_alloc&) {
        return std::unexpected(Failure::failed);
    }
}

} // namespace SubjectCutout
