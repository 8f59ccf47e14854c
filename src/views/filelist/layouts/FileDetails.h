#pragma once

#include "records/FileItem.h"

#include <QList>
#include <QStringList>
#include <QWidget>
#include <utility>

class Thumbnail;

// The last column of the Miller columns when the cursor is on a file: a
// 160-point thumbnail, the item's name (at most three lines) and its facts,
// Kind, Size (when it has one) and Modified, the labels right-aligned in a
// 64-point column. Read-only: it takes no clicks. Main thread.
class FileDetails : public QWidget {
    Q_OBJECT

public:
    explicit FileDetails(FileItem item, QWidget* parent = nullptr);

    const FileItem& item() const { return m_item; }
    void setItem(const FileItem& item);

    // The fact rows as (label, value), in order.
    static QList<std::pair<QString, QString>> facts(const FileItem& item);
    const QStringList& nameLines() const { return m_nameLines; }
    Thumbnail* thumbnail() const { return m_thumbnail; }

    static constexpr int columnWidth = 300;
    static constexpr qreal thumbnailSize = 160;
    static constexpr qreal topPadding = 28;
    static constexpr qreal sidePadding = 18;
    static constexpr qreal spacing = 14;
    static constexpr qreal factSpacing = 6;
    static constexpr qreal labelWidth = 64;
    static constexpr qreal labelGap = 10;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    FileItem m_item;
    Thumbnail* m_thumbnail = nullptr;
    QStringList m_nameLines;
};
