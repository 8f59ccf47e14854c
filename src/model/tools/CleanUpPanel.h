#pragma once

#include "services/tools/BuildJunk.h"
#include "support/concurrency/CancelFlag.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

class WindowState;

// The state of a window's Clean Up Build Folders panel on one folder, for as
// long as the panel is shown: the build folders found below it (and Xcode's
// DerivedData when it exists), their sizes as they are measured and which
// of them are ticked for the Trash. Every opening makes a new one and
// searches afresh. Main thread.
class CleanUpPanel : public QObject {
    Q_OBJECT
public:
    static constexpr int searchDepth = 7;
    // Folders measured at once.
    static constexpr int parallelMeasures = 3;

    struct Row {
        BuildJunk::Found found;
        std::optional<qint64> bytes;
        bool isChosen = true;
        bool operator==(const Row&) const = default;
    };

    // How a folder is measured (tests replace it); runs on a worker thread.
    using Measure = std::function<qint64(const QString& url)>;

    CleanUpPanel(WindowState& window, QString folder, QObject* parent = nullptr);
    // The measurements of its folders stop (their answers would go nowhere).
    ~CleanUpPanel() override;

    const QString& folder() const { return m_folder; }
    const QList<Row>& rows() const { return m_rows; }
    bool isScanning() const { return m_isScanning; }
    // The ticked rows' folders, in list order.
    QList<QString> chosen() const;
    // The sizes of the ticked rows that are measured.
    qint64 chosenBytes() const;
    // How many measurements run now.
    int measuring() const { return m_running; }

    // Searches, lists the rows, measures them (at most three at a time), then
    // sorts them largest first and drops the empty ones. Started once.
    void scan(Measure measure = {});
    void setChosen(const QString& url, bool chosen);
    // Clears the window's panel and hands the keyboard back to the file list.
    void close();
    // Closes, moves the ticked folders to the Trash as "Clean Up" and reloads the active pane.
    void trashChosen();
    // A row's path: relative to the folder when below it, else the whole path with "~".
    QString relative(const QString& url) const;

    // "Move 1.2 GB to Trash".
    QString buttonTitle() const;
    // The note in the footer.
    QString note() const;
    // The text over an empty list; empty while rows are listed.
    QString emptyText() const;

signals:
    void rowsChanged();
    void scanningChanged();

private:
    void measureNext();
    void measured(const QString& url, qint64 bytes);

    QPointer<WindowState> m_window;
    QString m_folder;
    QList<Row> m_rows;
    bool m_isScanning = true;
    bool m_started = false;
    Measure m_measure;
    CancelFlag m_stop; // raised as the panel goes
    QList<QString> m_toMeasure;
    int m_running = 0;
    int m_pending = 0;
};
