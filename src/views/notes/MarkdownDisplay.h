#pragma once

#include <QString>
#include <QWidget>
#include <functional>

// A rendered note in a view of its own, as the program's other views hold
// it: `MarkdownView`, a web view of the "web" engine module, which the
// program opens the first time a note is shown (src/app/modules). Main thread.
class MarkdownDisplay : public QWidget {
    Q_OBJECT
public:
    using OpenFile = std::function<void(const QString& path)>;

    // A new note view; nullptr when the web engine cannot be opened.
    static MarkdownDisplay* create(OpenFile onOpenFile, QWidget* parent);

    // Shows `markdown`, the text of the note at `filePath`; web loads are
    // allowed only with `allowsRemote`.
    virtual void render(const QString& markdown, const QString& filePath, bool allowsRemote) = 0;

protected:
    using QWidget::QWidget;
};
