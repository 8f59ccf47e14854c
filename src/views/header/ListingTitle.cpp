/*
 * Shows which virtual listing a pane displays, as a symbol, a title and a close button in one row.
 * The static functions symbol and title map the listing's kind to what is shown, and setListing
 * pushes both into the child widgets. The constructor creates the children first, then fills them
 * through setListing and applyTheme, which both dereference them.
 */
#include "views/header/ListingTitle.h"

#include "services/themes/Theme.h"
#include "views/controls/buttons/GhostButton.h"
#include "views/controls/indicators/SymbolView.h"
#include "views/controls/layout/Layouts.h"
#include "views/controls/style/ControlStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace {

constexpr qreal listingSymbolSize = 11;

} // namespace

ListingTitle::ListingTitle(Listing listing, std::function<void()> onClose, QWidget* parent)
    : QWidget(parent), m_listing(std::move(listing))
{
    auto* layout = Layouts::row(this, spacing);
    // The fraction is dropped before 2 is added, so a side of 13.75 gives a 15 pixel square, still
    // larger than the symbol.
    const int symbolSide = int(ControlStyle::symbolSide(listingSymbolSize)) + 2;
    m_symbol = new SymbolView(symbol(m_listing), listingSymbolSize, Theme::accent, QSize(symbolSide, symbolSide), this);
    m_title = new QLabel(this);
    // Search titles and tag names come from the listing, and plain text keeps any markup in them
    // from being interpreted.
    m_title->setTextFormat(Qt::PlainText);
    m_close = new GhostButton(QStringLiteral("Back to the Folder"), QStringLiteral("xmark"), false, std::move(onClose), this);
    layout->addWidget(m_symbol);
    layout->addWidget(m_title);
    layout->addWidget(m_close);
    layout->addStretch(1);
    // The label was created empty; this call gives it its first text.
    setListing(m_listing);
    ControlStyle::followTheme(this, [this] { applyTheme(); });
    applyTheme();
}

QString ListingTitle::symbol(const Listing& listing)
{
    switch (listing.kind.which()) {
    case Listing::Kind::Case::search:
        return QStringLiteral("magnifyingglass");
    case Listing::Kind::Case::tag:
        return QStringLiteral("tag");
    case Listing::Kind::Case::recents:
        return QStringLiteral("clock.arrow.circlepath");
    case Listing::Kind::Case::trash:
        return QStringLiteral("trash");
    case Listing::Kind::Case::screenshots:
        return QStringLiteral("camera.viewfinder");
    case Listing::Kind::Case::thisMac:
        return QStringLiteral("desktopcomputer");
    }
    // Reached only if the kind matches no case above. The switch has no default, which lets a
    // compiler warn when a new kind is added.
    return {};
}

// Search and tag take their text from the listing's own data; the other kinds have fixed names.
QString ListingTitle::title(const Listing& listing)
{
    switch (listing.kind.which()) {
    case Listing::Kind::Case::search:
        return listing.kind.query().title();
    case Listing::Kind::Case::tag:
        return listing.kind.tagName();
    case Listing::Kind::Case::recents:
        return QStringLiteral("Recents");
    case Listing::Kind::Case::trash:
        return QStringLiteral("Trash");
    case Listing::Kind::Case::screenshots:
        return QStringLiteral("Screenshots");
    case Listing::Kind::Case::thisMac:
        return QStringLiteral("This Computer");
    }
    return {};
}

void ListingTitle::setListing(const Listing& listing)
{
    m_listing = listing;
    m_title->setText(title(m_listing));
    m_symbol->setName(symbol(m_listing));
}

QString ListingTitle::titleText() const
{
    return m_title->text();
}

void ListingTitle::applyTheme()
{
    m_title->setFont(ControlStyle::font(ControlStyle::themeFontSize(), QFont::Medium));
    QPalette palette = m_title->palette();
    palette.setColor(QPalette::WindowText, Theme::text);
    m_title->setPalette(palette);
}

// Draws nothing itself; the child widgets paint their own content.
void ListingTitle::paintEvent(QPaintEvent*) {}
