#pragma once

#include "records/FileItem.h"
#include "support/concurrency/Async.h"

#include <QImage>
#include <QWidget>
#include <optional>

// An entry's icon from the icon cache, stretched to fill the view, with a
// rounded placeholder until the icon is there. The view sets no size of its
// own: its parent frames it.
class AppIconImage : public QWidget {
    Q_OBJECT

public:
    explicit AppIconImage(FileItem item = {}, QWidget* parent = nullptr);

    const FileItem& item() const { return m_item; }
    void setItem(const FileItem& item);

    // The icon drawn now, or nothing while the placeholder shows.
    std::optional<QImage> shownImage() const;

    static constexpr qreal placeholderRadius = 4;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void startTask();
    void cancelTask();

    FileItem m_item;
    std::optional<QImage> m_image;
    Async::Generation m_generation;
    bool m_taskRunning = false;
};
