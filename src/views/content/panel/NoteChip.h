#pragma once

#include "views/controls/buttons/HoverWidget.h"

#include <functional>

class HoverButton;
class QLabel;

// A rounded chip naming a note (its file name without the last extension):
// a click runs `action`; with a `linkAction` the chip also carries, after a
// thin separator, a "Link" button that runs it. The whole chip takes the
// pressed colour while the pointer is over any part of it.
class NoteChip final : public HoverWidget {
    Q_OBJECT
public:
    using Action = std::function<void()>;

    NoteChip(const QString& note, Action linkAction, Action action, QWidget* parent = nullptr);

    const QString& note() const { return m_note; }
    // The shown name: the last path component without its last extension.
    static QString name(const QString& note);
    HoverButton* chipButton() const { return m_chip; }
    HoverButton* linkButton() const { return m_link; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_note;
    HoverButton* m_chip = nullptr;
    HoverButton* m_link = nullptr;
};
