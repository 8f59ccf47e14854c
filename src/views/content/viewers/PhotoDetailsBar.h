#pragma once

#include "services/preview/PhotoDetails.h"

#include <QString>
#include <QWidget>

class HoverButton;
class QLabel;

// One line of how a photo was taken: camera (the lens as its tooltip),
// exposure, date taken, and, when the photo carries a position, a Map button
// at the trailing end that opens the place on a map. 30 points high.
class PhotoDetailsBar final : public QWidget {
    Q_OBJECT
public:
    static constexpr int barHeight = 30;

    explicit PhotoDetailsBar(PhotoDetails details, QWidget* parent = nullptr);

    const PhotoDetails& details() const { return m_details; }
    // The parts' whole texts (empty for parts not shown; a narrow row shows them
    // shortened) and the Map button (null without a place).
    QString cameraText() const;
    QString cameraTooltip() const;
    QString exposureText() const;
    QString dateText() const;
    HoverButton* mapButton() const { return m_map; }

    // The texts of the parts.
    static QString exposure(const PhotoDetails& details);
    static QString date(const QDateTime& taken);
    // "Where it was taken: 48.85840, 2.29450. Opens on a map".
    static QString mapTooltip(const PhotoDetails::Place& place);

private:
    PhotoDetails m_details;
    QLabel* m_camera = nullptr;
    QLabel* m_exposure = nullptr;
    QLabel* m_date = nullptr;
    HoverButton* m_map = nullptr;
};
