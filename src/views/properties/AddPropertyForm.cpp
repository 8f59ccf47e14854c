/*
 * Offers two ways to give a folder a property: a click on a preset chip, or a name typed in the
 * field and submitted with the type picked in the menu. Both end in add, which cleans the key,
 * writes the folder's columns through FileProperties, and then reports the key to the callback.
 * The foldersChanged signal leads to refreshChips, which rebuilds the chips from the stored
 * columns, so the form keeps no record of its own of what the folder shows. The chip's measuring,
 * hit testing and painting come last and share one font and one set of spacings.
 */
#include "views/properties/AddPropertyForm.h"

#include "services/properties/FileProperties.h"
#include "services/properties/PropertyNames.h"
#include "services/themes/Theme.h"
#include "support/Blanks.h"
#include "views/controls/fields/TollinField.h"
#include "views/controls/layout/Layouts.h"
#include "views/controls/menus/TollinMenu.h"
#include "views/controls/style/ControlStyle.h"
#include "views/properties/FlowRow.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Capitalises a letter only at the start or right after a space: "due date" gives "Due Date",
// while "2nd" stays as it is because the digit already ends the start of the word.
QString presetChipTitle(const QString& key)
{
    QString title = key.toLower();
    bool start = true;
    for (QChar& c : title) {
        if (start && c.isLetter())
            c = c.toUpper();
        start = c.isSpace();
    }
    return title;
}

// Shared by sizeHint and paintEvent; with two different fonts the measured width would no longer
// fit the drawn title.
QFont presetChipFont()
{
    return ControlStyle::font(ControlStyle::themeFontSize() - 1);
}

} // namespace

const QList<AddPropertyForm::Preset>& AddPropertyForm::presets()
{
    // Built once, on the first call, so the returned reference stays valid. The order here is the
    // order of the chips.
    static const QList<Preset> list{
        {QStringLiteral("status"), PropertyType::select,
         {QStringLiteral("Not started"), QStringLiteral("In progress"), QStringLiteral("Done")}},
        {QStringLiteral("tags"), PropertyType::list, {}},
        {QStringLiteral("due"), PropertyType::date, {}},
        {QStringLiteral("priority"), PropertyType::select,
         {QStringLiteral("High"), QStringLiteral("Medium"), QStringLiteral("Low")}},
        {QStringLiteral("done"), PropertyType::checkbox, {}},
        {QStringLiteral("owner"), PropertyType::text, {}},
        {QStringLiteral("rating"), PropertyType::number, {}},
    };
    return list;
}

QString AddPropertyForm::keyFor(const QString& name)
{
    // " a:b " becomes "ab", and a lone ":" becomes an empty key, which add turns away.
    QString key = Blanks::trimmed(name);
    key.remove(u':');
    return key;
}

AddPropertyForm::AddPropertyForm(QString folder, std::function<void(const QString&)> onAdd, QWidget* parent)
    : QWidget(parent), m_folder(std::move(folder)), m_onAdd(std::move(onAdd))
{
    auto* stack = Layouts::column(this, 6);
    m_chipArea = new QWidget(this);
    m_flow = new FlowRow(5, m_chipArea);
    stack->addWidget(m_chipArea);

    auto* row = Layouts::row(nullptr, 6);
    m_name = new TollinField(QStringLiteral("Custom property"), {}, Qt::AlignLeading, {}, false, this);
    // Text and type are read at the moment of submitting, so a type picked after typing still
    // counts.
    m_name->setOnSubmit([this] { add(m_name->text(), m_type, {}); });
    row->addWidget(m_name, 1);
    QList<PropertyType> types;
    for (PropertyType type : PropertyTypes::allCases())
        types.append(type);
    // The menu reads and writes the type through these two functions, which leaves m_type as the
    // one place it is held.
    auto* menu = new TollinMenu<PropertyType>(
        types, {[this] { return m_type; }, [this](const PropertyType& type) { setType(type); }},
        [](const PropertyType& type) { return PropertyTypes::title(type); },
        [](const PropertyType& type) { return PropertyTypes::symbol(type); }, this);
    menu->setFixedWidth(112);
    m_typeMenu = menu;
    row->addWidget(menu);
    stack->addLayout(row);

    connect(&FileProperties::shared(), &FileProperties::foldersChanged, this, &AddPropertyForm::refreshChips);
    // The first fill needs m_flow and m_chipArea, so it comes after both are made.
    refreshChips();
}

QString AddPropertyForm::name() const
{
    return m_name->text();
}

void AddPropertyForm::setType(PropertyType type)
{
    // Nothing is stored for the folder yet; the type is used by the next submit. The repaint lets
    // the menu show the new value.
    m_type = type;
    m_typeMenu->update();
}

void AddPropertyForm::refreshChips()
{
    const QStringList shown = FileProperties::shared().columns(m_folder).shown;
    for (PresetChip* chip : std::as_const(m_chips)) {
        m_flow->removeWidget(chip);
        chip->hide();
        // Hiding takes the old chip off the screen at once, while deleteLater keeps it alive until
        // control is back in the event loop. That matters when the refresh runs inside this chip's
        // own click.
        chip->deleteLater();
    }
    m_chips.clear();
    for (const Preset& preset : presets()) {
        // The match is exact, case included: a shown "Status" does not remove the "status" chip.
        if (shown.contains(preset.key))
            continue;
        auto* chip = new PresetChip(presetChipTitle(preset.key), PropertyTypes::symbol(preset.type),
                                    [this, preset] { add(preset.key, preset.type, preset.options); }, m_chipArea);
        m_chips.append(chip);
        m_flow->addWidget(chip);
    }
    // With every preset shown, the empty area is hidden so that it takes no space above the name
    // field.
    m_chipArea->setVisible(!m_chips.isEmpty());
    m_flow->invalidate();
    updateGeometry();
}

void AddPropertyForm::add(const QString& name, PropertyType type, const QStringList& options)
{
    const QString key = keyFor(name);
    if (key.isEmpty())
        return;
    // The lambda borrows key, type and options by reference, so it has to run before add returns.
    FileProperties::shared().update(m_folder, [&](FileProperties::FolderColumns& columns) {
        if (!columns.shown.contains(key))
            columns.shown.append(key);
        // Adding a key that is already shown leaves its place in the list alone but replaces its
        // type. Options that are already declared win over the preset's.
        columns.types.insert(key, type);
        if (!options.isEmpty() && !columns.options.contains(key))
            columns.options.insert(key, options);
    });
    // Runs after a chip click too, so a half-typed custom name is dropped.
    m_name->setText({});
    if (m_onAdd)
        m_onAdd(key);
}

PresetChip::PresetChip(QString title, QString symbol, std::function<void()> action, QWidget* parent)
    : HoverButton(parent), m_title(std::move(title)), m_symbol(std::move(symbol))
{
    // Without a focus policy, a click on the chip leaves the keyboard where it was.
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(m_title);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
    ControlStyle::followTheme(this);
}

QSize PresetChip::sizeHint() const
{
    const qreal text = QFontMetricsF(presetChipFont()).horizontalAdvance(m_title);
    // Must agree with the spacings in paintEvent. With a symbol 12 wide and a text of 40.3, the
    // sum 72.3 rounds up to 73, and the text rectangle there gets 73 - 12 - 20 = 41, enough for
    // the title.
    return {int(std::ceil(8 + ControlStyle::symbolSide(10) + 4 + text + 8)), chipHeight};
}

bool PresetChip::hitButton(const QPoint& pos) const
{
    // Half the height as radius makes the ends round, so a click in a corner outside the capsule
    // does not count.
    return ControlStyle::continuousRect(rect(), height() / 2.0).contains(pos);
}

void PresetChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRectF bounds = rect();
    const qreal radius = bounds.height() / 2;
    if (isHovering())
        ControlStyle::fillShape(painter, bounds, radius, Theme::hover);
    // Drawn after the hover fill so that the outline stays visible on top of it.
    ControlStyle::strokeInside(painter, bounds, radius, Theme::border, 1);
    const QColor colour = isHovering() ? Theme::text.color() : Theme::textSecondary.color();
    const qreal side = ControlStyle::symbolSide(10);
    ControlStyle::drawSymbol(painter, m_symbol, QPointF(8 + side / 2, bounds.center().y()), 10, colour);
    painter.setFont(presetChipFont());
    painter.setPen(colour);
    painter.drawText(QRectF(8 + side + 4, 0, bounds.width() - side - 4 - 16, bounds.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, m_title);
}
