#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <functional>

class DialogView;
class InfoPanel;
class WindowFocus;
class WindowState;

// Everything that opens inside a browser window above its content (the
// command palette, Get Info, batch rename, Connect to Server, the tool
// panels, the welcome and settings sheets, the in-window dialog): one layer
// per field of the window's model, shown while its field is set and gone as
// soon as it is cleared. Views lie on top of each other in the fixed order of
// `Layer` (a later one above an earlier one), each over the whole host. The
// stack draws nothing of its own, handles no key or click and is hidden while
// no layer shows, so the window then behaves as if it were not there.
class OverlayStack : public QWidget {
    Q_OBJECT
public:
    // Bottom to top.
    enum class Layer {
        palette,
        info,
        batchRename,
        connect,
        review,
        cleanUp,
        space,
        duplicates,
        findInFiles,
        compare,
        welcome,
        customize,
        dialog,
    };
    static QList<Layer> allLayers();

    // Whether the layer's field asks for its view now (`comparing` only with exactly two items).
    static bool shows(Layer layer, const WindowState& window);
    // What a view is told apart by: a change rebuilds the shown view from
    // scratch (Get Info by its items, the settings sheet by the theme's
    // revision, the dialog by its request); other views keep theirs.
    static QVariant identity(Layer layer, const WindowState& window);

    // Builds a layer's view; null for a layer whose view the program does not have yet.
    using Builder = std::function<QWidget*(WindowState& window, WindowFocus& focus, QWidget* parent)>;
    static Builder builder(Layer layer);

    OverlayStack(WindowState& window, WindowFocus& focus, QWidget* host);

    // The view shown for a layer, else null.
    QWidget* view(Layer layer) const;
    DialogView* dialogView() const;
    InfoPanel* infoPanel() const;
    // The layers with a view now, bottom to top.
    QList<Layer> shownLayers() const;

signals:
    // The views changed (the window keeps its corners above the stack).
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void redraw();

    WindowState& m_window;
    WindowFocus& m_focus;
    QPointer<QWidget> m_host;
    struct Shown {
        QPointer<QWidget> view;
        QVariant identity;
    };
    QHash<int, Shown> m_shown;
};
