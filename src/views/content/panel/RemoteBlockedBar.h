#pragma once

#include <QWidget>

class TollinButton;

// The floating capsule over the bottom of a rendered note whose web images
// are blocked: "Images from the web aren't loaded" and a "Load" button that
// allows the note's web content for the rest of the run.
class RemoteBlockedBar final : public QWidget {
    Q_OBJECT
public:
    static constexpr int barHeight = 32;
    static constexpr int below = 12; // the clear space under the bar

    explicit RemoteBlockedBar(const QString& note, QWidget* parent = nullptr);

    TollinButton* loadButton() const { return m_load; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_note;
    TollinButton* m_load = nullptr;
};
