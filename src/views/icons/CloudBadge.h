#pragma once

#include "records/FileItem.h"

#include <QWidget>
#include <optional>

class QProgressBar;

// The state of an item in a cloud-synchronised folder: an arrow down when it
// is only in the cloud, a small busy indicator while it downloads, an arrow
// up while it uploads, nothing otherwise.
class CloudBadge : public QWidget {
    Q_OBJECT

public:
    explicit CloudBadge(std::optional<FileItem::CloudState> state = std::nullopt, QWidget* parent = nullptr);

    std::optional<FileItem::CloudState> state() const { return m_state; }
    void setState(std::optional<FileItem::CloudState> state);

    // Whether the state draws anything.
    bool isShown() const;

    static constexpr qreal symbolSize = 10;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    std::optional<FileItem::CloudState> m_state;
    QProgressBar* m_progress = nullptr;
};
