/*
 * Builds the two-column comparison and the caption line under each side. A caption asks the shared
 * MediaInfo for its file's details when it is made, and repaints when MediaInfo reports a change.
 * No text is stored: each paint composes it again from the file and whatever details exist by
 * then.
 */
#include "views/compare/FileCaption.h"

#include "records/FileItem.h"
#include "services/preview/MediaInfo.h"
#include "services/themes/Theme.h"
#include "support/ByteCountFormatter.h"
#include "views/controls/layout/Layouts.h"
#include "views/controls/style/CardParts.h"
#include "views/controls/style/ControlStyle.h"
#include "views/controls/style/ReviewText.h"

#include <QBoxLayout>
#include <QPainter>

FileCaption::FileCaption(QString url, QWidget* parent) : QWidget(parent), m_url(std::move(url))
{
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    ControlStyle::followTheme(this);
    // The signal is taken without looking at which file it concerns, so any change repaints the
    // caption; `text` then looks up its own url.
    connect(&MediaInfo::shared(), &MediaInfo::detailsChanged, this, qOverload<>(&QWidget::update));
    MediaInfo::shared().request(FileItem(m_url));
}

QString FileCaption::text(const QString& url)
{
    const FileItem item(url);
    QStringList parts{item.name, item.size ? ByteCountFormatter::file(*item.size) : QStringLiteral("--")};
    const auto details = MediaInfo::shared().details().constFind(url);
    if (details != MediaInfo::shared().details().cend())
        parts.append(details->summary());
    // An empty part, such as a summary with nothing in it, would otherwise leave a dangling
    // separator.
    parts.removeAll(QString());
    return parts.join(QStringLiteral(" · "));
}

void FileCaption::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QFont font = ControlStyle::font(ControlStyle::themeFontSize() - 1);
    const QRect line = rect().adjusted(inset, 0, -inset, 0);
    painter.setFont(font);
    painter.setPen(QColor(Theme::textTertiary));
    painter.drawText(line, Qt::AlignCenter, ControlStyle::elided(text(), QFontMetricsF(font), Qt::ElideMiddle, line.width()));
}

SideBySide::SideBySide(const QString& left, const QString& right, const Content& content, QWidget* parent) : QWidget(parent)
{
    auto* row = Layouts::row(this);
    const QString urls[] = {left, right};
    for (int side = 0; side < 2; ++side) {
        const QString& url = urls[side];
        auto* column = new QWidget(this);
        auto* stack = Layouts::column(column);
        QWidget* shown = content(url, column);
        // Ignoring the content's size hint lets the equal stretch factors alone set the widths, so
        // a large picture can't push its column wider than the other.
        shown->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        stack->addWidget(shown, 1);
        stack->addWidget(new FileCaption(url, column));
        row->addWidget(column, 1);
        if (side == 0)
            row->addWidget(new BorderLine(Qt::Vertical, this));
    }
}
