#pragma once

#include "records/Listing.h"

#include <QWidget>
#include <functional>

class GhostButton;
class QLabel;
class SymbolView;

// The title of a virtual listing in the pane header: the kind's symbol in the
// accent colour, the title, and a ghost button "Back to the Folder" that runs
// `onClose`; then free space.
class ListingTitle : public QWidget {
    Q_OBJECT
public:
    static constexpr int spacing = 6;

    ListingTitle(Listing listing, std::function<void()> onClose, QWidget* parent = nullptr);

    // The symbol and the title of a listing.
    static QString symbol(const Listing& listing);
    static QString title(const Listing& listing);

    const Listing& listing() const { return m_listing; }
    void setListing(const Listing& listing);
    GhostButton* closeButton() const { return m_close; }
    QString titleText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyTheme();

    Listing m_listing;
    SymbolView* m_symbol = nullptr;
    QLabel* m_title = nullptr;
    GhostButton* m_close = nullptr;
};
