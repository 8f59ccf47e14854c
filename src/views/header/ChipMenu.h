#pragma once

#include "views/controls/buttons/HoverButton.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

class PopoverAnchor;

// The look and popover of a chip drop-down, apart from the type of its
// values: a 24-point chip with the title and a down chevron on the hover
// colour; a click opens a popover of one row per option. The checked row is
// the one whose label equals the title unless the owner names a current
// option. Choosing a row closes the popover, then reports the row's index.
class ChipMenuButton : public HoverButton {
    Q_OBJECT
public:
    static constexpr int height = 24;
    static constexpr int padding = 8;
    static constexpr int spacing = 4;
    static constexpr qreal radius = 6;
    static constexpr qreal chevronSize = 8;
    static constexpr int listPadding = 5;
    static constexpr int listSpacing = 1;
    static constexpr int listMinimumWidth = 160;

    ChipMenuButton(QString title, QStringList labels, std::optional<qsizetype> current,
                   std::function<void(qsizetype)> choose, QWidget* parent = nullptr);

    const QString& title() const { return m_title; }
    const QStringList& labels() const { return m_labels; }
    // Which rows carry the check mark.
    static QList<bool> checks(const QString& title, const QStringList& labels, std::optional<qsizetype> current);

    bool isOpen() const;
    PopoverAnchor* popover() const { return m_popover; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* makeList();

    QString m_title;
    QStringList m_labels;
    std::optional<qsizetype> m_current;
    std::function<void(qsizetype)> m_choose;
    PopoverAnchor* m_popover;
};

// The chip drop-down over values of `T` (distinct, compared with ==).
template <typename T>
class ChipMenu final : public ChipMenuButton {
public:
    struct Option {
        T value;
        QString label;
    };

    ChipMenu(QString title, QList<Option> options, std::optional<T> current, std::function<void(const T&)> choose,
             QWidget* parent = nullptr)
        : ChipMenuButton(std::move(title), labelsOf(options), indexOf(options, current),
                         [options, choose](qsizetype index) {
                             if (index >= 0 && index < options.size() && choose)
                                 choose(options[index].value);
                         },
                         parent)
    {
    }

private:
    static QStringList labelsOf(const QList<Option>& options)
    {
        QStringList labels;
        for (const Option& option : options)
            labels.append(option.label);
        return labels;
    }
    static std::optional<qsizetype> indexOf(const QList<Option>& options, const std::optional<T>& current)
    {
        if (!current)
            return std::nullopt;
        for (qsizetype i = 0; i < options.size(); ++i) {
            if (options[i].value == *current)
                return i;
        }
        return qsizetype(-1);
    }
};
