#pragma once

#include "services/properties/PropertyColumn.h"
#include "support/ColorToken.h"

#include <QDateTime>
#include <QWidget>
#include <optional>

class QPainter;

// One property value drawn by its column's type, read-only: text and numbers
// as text (the placeholder when there is no value), dates as a relative day,
// checkboxes as a `CheckboxMark`, select and list values as a row of option
// chips. Texts are cut with an ellipsis on one line, except the placeholder
// of a select or list property, which wraps. The font is the host's (the
// widget's own font); a date is drawn in the host's foreground colour.
class PropertyValueView : public QWidget {
    Q_OBJECT
public:
    static constexpr int chipSpacing = 3;

    // What the view draws, for hosts that paint it themselves and for tests.
    struct Drawing {
        enum class Shape { text, placeholder, date, checkbox, chips };
        Shape shape = Shape::text;
        QString text;              // text, placeholder and date
        bool isOn = false;         // checkbox
        QStringList chips;         // chips, in order
        QList<qint64> indexes;     // their colour indexes
        bool operator==(const Drawing&) const = default;
    };

    PropertyValueView(PropertyColumn column, std::optional<PropertyValue> value, QString placeholder,
                      QWidget* parent = nullptr);

    const PropertyColumn& column() const { return m_column; }
    const std::optional<PropertyValue>& value() const { return m_value; }
    void set(PropertyColumn column, std::optional<PropertyValue> value);
    // The colour of dates; the text colour unless the host gives another.
    void setForeground(const QColor& colour);

    Drawing drawing() const;
    static Drawing drawing(const PropertyColumn& column, const std::optional<PropertyValue>& value,
                           const QString& placeholder);
    // Draws `shown` in `bounds` as the view does, with `font`; `wraps` lets a
    // placeholder wrap; dates are drawn in `dateColour`.
    static void paint(QPainter& painter, const QRectF& bounds, const Drawing& shown, const QFont& font, bool wraps,
                      const QColor& dateColour);
    // The room `shown` needs on one line with `font`.
    static QSize size(const Drawing& shown, const QFont& font);

    // A day as "Today", "Tomorrow", "Yesterday", else day and abbreviated
    // month, with the year when it is not this year.
    static QString dateText(const QDateTime& date);
    // Whether a checkbox value counts as checked: a text exactly "true",
    // "yes", "x" or "1" in any case, a number other than zero, a true bool,
    // a list with an entry; no value is unchecked.
    static bool isChecked(const std::optional<PropertyValue>& value);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PropertyColumn m_column;
    std::optional<PropertyValue> m_value;
    QString m_placeholder;
    std::optional<QColor> m_foreground;
};
