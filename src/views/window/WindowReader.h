#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

// Tells its owner which window hosts it: an invisible, empty widget that
// reports its top-level window every time it is moved into a window or taken
// out of one (null), and when an ancestor's move takes it to another window. The callback is fixed when the reader is made and reports
// synchronously, also when the window is the same as before. Made without a
// parent, it reports nothing until it is placed in a window. Main thread.
class WindowReader : public QWidget {
    Q_OBJECT
public:
    using OnChange = std::function<void(QWidget* window)>;

    explicit WindowReader(OnChange onChange = {});

    // The window it was last reported in; null outside a window.
    QWidget* hostWindow() const;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void moved(bool itself);
    void watchAncestors();

    OnChange m_onChange;
    QList<QPointer<QWidget>> m_ancestors;
    QPointer<QWidget> m_reported;
};
