#pragma once

#include "platform/appearance/AppearancePortal.h"

#include <QObject>
#include <atomic>
#include <memory>
#include <optional>

// The application's appearance: light or dark as the program sets it, or the
// desktop's own preference when it sets none. The desktop's preference comes
// from the appearance portal; when the portal is missing or has no
// preference, from the lightness of the application palette's window colour.
// Views draw their theme colours from the light or dark palette by `isDark()`
// and redraw on `changed`. Main thread, except `isDark()`.
class ApplicationAppearance : public QObject {
    Q_OBJECT
public:
    enum class Appearance {
        light,
        dark,
    };

    // The process's appearance, over the desktop portal; created on first use on
    // the main thread (the theme store creates it at start-up).
    static ApplicationAppearance& shared();

    explicit ApplicationAppearance(std::unique_ptr<AppearancePortal> portal, QObject* parent = nullptr);
    ~ApplicationAppearance() override;

    // Sets the appearance; nothing follows the desktop.
    void setAppearance(std::optional<Appearance> appearance);
    std::optional<Appearance> appearance() const { return m_appearance; }

    // Whether the desktop prefers dark.
    bool systemIsDark() const;

    // Whether views draw dark now. Any thread.
    bool isDark() const { return m_dark.load(std::memory_order_relaxed); }

signals:
    // The effective appearance turned light or dark.
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void update();

    std::unique_ptr<AppearancePortal> m_portal;
    ColorScheme m_scheme = ColorScheme::noPreference;
    std::optional<Appearance> m_appearance;
    std::atomic<bool> m_dark = false;
};
