#pragma once

#include "services/git/GitCommit.h"
#include "services/git/RepoStatus.h"

#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>
#include <QWidget>

class QMenu;
class ReviewPanel;
class ReviewText;

// The rows of the review panel's changed files: the status's files as they
// come. A new status with as many files changes the rows' data only.
class ChangedFilesModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit ChangedFilesModel(ReviewPanel& panel, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    const QList<RepoStatus::File>& files() const { return m_files; }
    void follow();

private:
    ReviewPanel& m_panel;
    QList<RepoStatus::File> m_files;
};

// How a changed file's row is drawn: the stage box (on only when fully
// staged), the change's letter in its colour, the file's name and, under it,
// its folder cut at its start; `selection` behind the chosen row, `hover`
// behind the row under the pointer.
class ChangedFileRow : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int inset = 8;
    static constexpr int spacing = 8;
    static constexpr int minimumHeight = 32;
    static constexpr int markWidth = 12;

    // The change's letter, its colour and its tooltip.
    static QString letter(RepoStatus::Change change);
    static QColor color(RepoStatus::Change change);
    static QString changeHelp(RepoStatus::Change change);
    // The stage box's tooltip.
    static QString stageHelp(const RepoStatus::File& file);
    // The name line and the folder line (empty at the root) of a path; an
    // untracked folder's "/" is not shown.
    static QString name(const QString& path);
    static QString folder(const QString& path);

    ChangedFileRow(ReviewPanel& panel, QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
    // Where a row's stage box and change letter lie.
    static QRect boxRect(const QRect& row);
    static QRect markRect(const QRect& row);

private:
    ReviewPanel& m_panel;
};

// The changed files of the review panel's Changes page: a click chooses a
// file, a click on its box stages or unstages it, a right click opens its
// menu; "Nothing changed since the last commit" while there is none, and
// git's reason in its place while the repository's latest read failed.
class ChangedFileList : public QListView {
    Q_OBJECT
public:
    explicit ChangedFileList(ReviewPanel& panel, QWidget* parent = nullptr);
    ChangedFilesModel* rows() const { return m_model; }
    bool showsEmptyNotice() const;
    // git's reason shown in place of the notice; empty while none is shown.
    QString failureNotice() const;
    // The context menu of the file in `row` (the caller owns it).
    QMenu* menuFor(int row);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void follow();
    ReviewPanel& m_panel;
    ChangedFilesModel* m_model;
    QWidget* m_notice;
    ReviewText* m_failure;
};

// The rows of the commit list: the panel's loaded history.
class CommitsModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit CommitsModel(ReviewPanel& panel, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    const QList<GitCommit>& commits() const { return m_commits; }
    void follow();

private:
    ReviewPanel& m_panel;
    QList<GitCommit> m_commits;
};

// A commit's row: its subject, and under it the short hash, the author and
// the date relative to now.
class CommitRow : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int insetX = 8;
    static constexpr int insetY = 6;
    static constexpr int lineSpacing = 2;
    static QString meta(const GitCommit& commit, const QDateTime& now);

    CommitRow(ReviewPanel& panel, QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    ReviewPanel& m_panel;
};

// The History page's left column: while one file's history is shown, a
// header with its name and a button back to the whole repository's; the
// commits, newest first, the shown one highlighted and kept in sight; "No
// commits yet" while there are none, or why git could not list them.
class CommitList : public QWidget {
    Q_OBJECT
public:
    explicit CommitList(ReviewPanel& panel, QWidget* parent = nullptr);
    QListView* list() const { return m_list; }
    QWidget* fileHeader() const { return m_header; }
    bool showsEmptyNotice() const;
    QString emptyNotice() const;
    // The notice as drawn, line by line.
    QStringList emptyNoticeLines() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void follow();
    void restyle();
    void placeNotice();
    ReviewPanel& m_panel;
    QWidget* m_header;
    ReviewText* m_headerName;
    QWidget* m_headerRule;
    QListView* m_list;
    CommitsModel* m_model;
    ReviewText* m_notice;
};
