#pragma once

#include "views/controls/buttons/HoverButton.h"

class PopoverAnchor;

// The plus at the end of the table's header row ("Add a property" beside
// it while the table has no property column): a click opens the form that
// adds a property to the folder, with a note on where properties are kept;
// the popover closes after each property added.
class AddColumnButton : public HoverButton {
    Q_OBJECT
public:
    static constexpr int minimumWidth = 40;
    static constexpr int minimumHeight = 34;
    static constexpr int firstInset = 12;
    static constexpr int spacing = 6;
    static constexpr qreal symbolSize = 12;
    static constexpr int popoverWidth = 290;
    static constexpr int popoverInset = 12;

    AddColumnButton(QString folder, bool isFirst, QWidget* parent = nullptr);
    void setFolder(const QString& folder) { m_folder = folder; }
    void setFirst(bool isFirst);
    bool isFirst() const { return m_isFirst; }
    PopoverAnchor* popover() const { return m_popover; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_folder;
    bool m_isFirst;
    PopoverAnchor* m_popover = nullptr;
};
