#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <functional>

class ColorPanel;
class QColorDialog;

// What a colour panel reports its changes to: `changed` hands the panel's
// current colour to `onChange`. The panel holds its target weakly, so a
// target that is gone (with the view that owns it) hears nothing more.
class ColorPanelTarget : public QObject {
    Q_OBJECT
public:
    explicit ColorPanelTarget(QObject* parent = nullptr);

    std::function<void(const QColor&)> onChange;

    void changed(const ColorPanel& panel);
};

// The process's one colour chooser: a window of its own that stays open
// beside the program's windows until the user closes it, reporting every
// colour picked in it at once to its current target. Made on first use; main
// thread.
class ColorPanel : public QObject {
    Q_OBJECT
public:
    static ColorPanel& shared();

    QColor color() const;
    // Shows `color`; the target hears of it like of any other change.
    void setColor(const QColor& color);
    void setShowsAlpha(bool shows);
    bool showsAlpha() const;

    ColorPanelTarget* target() const { return m_target; }
    void setTarget(ColorPanelTarget* target);

    // Shows the panel and brings it to the front.
    void orderFront();
    bool isVisible() const;
    QColorDialog* dialog() const { return m_dialog; }

private:
    ColorPanel();

    QColorDialog* m_dialog;
    QPointer<ColorPanelTarget> m_target;
};
