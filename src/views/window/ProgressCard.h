#pragma once

#include "services/fileops/FileOperations.h"
#include "views/controls/style/CardShadow.h"

#include <QAbstractButton>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <optional>

class QProgressBar;
class QVBoxLayout;

// One line of text in the card's standard colours: primary or secondary,
// cut at the end or in the middle when it does not fit.
class ProgressCardText : public QWidget {
    Q_OBJECT
public:
    ProgressCardText(double fontSize, bool isSecondary, Qt::TextElideMode elide, QWidget* parent = nullptr);

    const QString& text() const { return m_text; }
    void setText(const QString& text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    double m_fontSize;
    bool m_isSecondary;
    Qt::TextElideMode m_elide;
};

// One job's row in the expanded card: its title and cancel button, its
// progress bar (indeterminate until the total is known), and the current
// file with the bytes done (of the total). Shows what it read when last
// refreshed.
class JobRow : public QWidget {
    Q_OBJECT
public:
    explicit JobRow(FileOperations::Job job, QWidget* parent = nullptr);

    const FileOperations::Job& job() const { return m_job; }
    // Reads a fresh snapshot of the job's progress and shows it.
    void refresh();

    QAbstractButton* cancelButton() const { return m_cancel; }
    QProgressBar* bar() const { return m_bar; }
    QString titleText() const;
    QString fileText() const;
    QString bytesText() const;

    // The byte text of a snapshot: the bytes done, then " of " and the total once known.
    static QString bytes(const CopyProgress::Snapshot& snapshot);

private:
    FileOperations::Job m_job;
    ProgressCardText* m_title;
    ProgressCardText* m_file;
    ProgressCardText* m_bytes;
    QAbstractButton* m_cancel;
    QProgressBar* m_bar;
};

// The floating card of the running file jobs of `ops`, the same in every
// window: jobs older than 0.5 s, redrawn every 0.1 s while there are jobs.
// Collapsed it shows one bar for all; expanded (the header toggles it) one
// row per job with its own Cancel. Draws nothing (hidden) without a visible job.
class ProgressCard : public QWidget {
    Q_OBJECT
public:
    static constexpr int cardWidth = 320;
    static constexpr int inset = 12;
    static constexpr qreal radius = 10;
    static constexpr std::chrono::milliseconds tick{100};
    static constexpr std::chrono::milliseconds showAfter{500};

    explicit ProgressCard(FileOperations& ops, QWidget* parent = nullptr);

    // The combined fraction done of `jobs`, absent while any has no known total.
    static std::optional<double> overall(const QList<FileOperations::Job>& jobs);
    // The jobs of `ops` that started more than 0.5 s before now (Clock::now()).
    QList<FileOperations::Job> visibleJobs() const;

    bool isExpanded() const { return m_isExpanded; }
    void setExpanded(bool expanded);

    // Takes the jobs afresh and redraws (what each 0.1 s tick does).
    void refresh();
    bool isTicking() const { return m_timer.isActive(); }

    QAbstractButton* header() const { return m_header; }
    QProgressBar* bar() const { return m_bar; }
    QList<JobRow*> rows() const;
    QString headerTitle() const;
    // The percentage shown in the header; empty when none.
    QString headerPercent() const;

    // The card inside the shadow's margins.
    QRect cardRect() const;

    // The card's standard colours (its material and its text at two levels),
    // in the application's light or dark appearance.
    static QColor material();
    static QColor primaryText();
    static QColor secondaryText();
    static constexpr double calloutSize = 12;
    static constexpr double captionSize = 10;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void followJobs();

    FileOperations& m_ops;
    bool m_isExpanded = false;
    QTimer m_timer;
    QAbstractButton* m_header;
    QProgressBar* m_bar;
    QVBoxLayout* m_rows;
    QList<QPointer<JobRow>> m_jobRows;
    CardShadow m_shadow;
};
