#pragma once

#include "support/Binding.h"
#include "views/controls/menus/TollinMenuButton.h"

#include <functional>
#include <optional>

// The program's pop-up button over choices of type `T` (compared with ==):
// it shows `title(selection)` and, when a symbol function is given, its
// symbol; its popover lists `options`, the one equal to the selection
// checked. Picking a row writes the choice through `selection`, also when it
// is already the selection. A selection that is not among the options is
// still shown, with no row checked. The options must be distinct.
// The button reads the selection each time it draws: call update() after
// changing it from outside.
template <typename T>
class TollinMenu final : public TollinMenuButton {
public:
    using Title = std::function<QString(const T&)>;
    using Symbol = std::function<QString(const T&)>;

    TollinMenu(QList<T> options, Binding<T> selection, Title title, Symbol symbol = {}, QWidget* parent = nullptr)
        : TollinMenuButton(parent), m_options(std::move(options)), m_selection(std::move(selection)),
          m_title(std::move(title)), m_symbol(std::move(symbol))
    {
        setAccessibleName(currentTitle());
    }

    const QList<T>& options() const { return m_options; }
    void setOptions(QList<T> options)
    {
        m_options = std::move(options);
        updateGeometry();
        update();
    }

protected:
    QString currentTitle() const override { return m_title(m_selection.get()); }
    QString currentSymbol() const override { return m_symbol ? m_symbol(m_selection.get()) : QString(); }
    bool hasSymbols() const override { return bool(m_symbol); }

    QList<Row> rows() const override
    {
        const T current = m_selection.get();
        QList<Row> result;
        for (const T& option : m_options)
            result.append({m_title(option), m_symbol ? m_symbol(option) : QString(), option == current});
        return result;
    }

    void choose(qsizetype index) override
    {
        if (index >= 0 && index < m_options.size())
            m_selection.set(m_options[index]);
        setAccessibleName(currentTitle());
    }

private:
    QList<T> m_options;
    Binding<T> m_selection;
    Title m_title;
    Symbol m_symbol;
};
