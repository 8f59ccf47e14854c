#pragma once

#include "services/tools/Duplicates.h"
#include "support/concurrency/CancelFlag.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <optional>

class WindowState;

// The state of a window's Find Duplicates panel on one folder, for as long
// as the panel is shown: the scan's result (one scan per opening, over every
// file of at least one byte), the size choice that filters the groups shown,
// and the ticked copies that Move to Trash removes. Every group keeps at
// least one unticked file. Main thread.
class DuplicatesPanel : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 fileLimit = 300'000;

    struct Size {
        QString title;
        qint64 bytes = 0;
    };
    // "Any size", "100 KB+", "1 MB+", "10 MB+".
    static const QList<Size>& sizes();
    static constexpr qint64 initialMinimumSize = 100'000;

    DuplicatesPanel(WindowState& window, QString folder, QObject* parent = nullptr);
    ~DuplicatesPanel() override;

    const QString& folder() const { return m_folder; }
    const std::optional<Duplicates::Scan>& scan() const { return m_scan; }
    const QSet<QString>& chosen() const { return m_chosen; }
    qint64 minimumSize() const { return m_minimumSize; }
    void setMinimumSize(qint64 bytes);

    // The groups in view: those of the scan at least `minimumSize` large
    // (kept from one change of the scan or the size choice to the next).
    const QList<Duplicates::Group>& groups() const { return m_shown; }
    // The ticked files of the groups in view, in list order.
    QList<QString> chosenInView() const;
    qint64 chosenBytes() const;
    QString summary() const;
    // The text over an empty list; empty while groups are shown.
    QString emptyText() const;
    // "Move to Trash", or "Move 3 to Trash · 12.4 MB".
    QString trashTitle() const;
    QString relative(const QString& url) const;

    // Scans in the background; the result is stored unless the panel went first.
    void find();
    // Stores a scan's result (what `find` does when the scan ends).
    void setScan(const Duplicates::Scan& scan);
    // Ticks or unticks a file; never ticks the last unticked file of its group.
    void toggle(const QString& url, bool on, const Duplicates::Group& group);
    // In each group in view, ticks every file but the one to keep.
    void tickExtraCopies();
    // Closes, trashes the ticked files in view as "Remove Duplicates" and reloads the active pane.
    void trashChosen();
    void close();

signals:
    void changed();

private:
    QPointer<WindowState> m_window;
    QString m_folder;
    void showGroups();

    std::optional<Duplicates::Scan> m_scan;
    QList<Duplicates::Group> m_shown;
    QSet<QString> m_chosen;
    qint64 m_minimumSize = initialMinimumSize;
    CancelFlag m_cancel;
    bool m_started = false;
};
