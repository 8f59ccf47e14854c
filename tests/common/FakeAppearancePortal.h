#pragma once

#include "platform/appearance/AppearancePortal.h"

// Stands in for the desktop portal: answers what the test sends.
class FakeAppearancePortal : public AppearancePortal {
public:
    void start() override { ++starts; }
    void send(ColorScheme scheme) { emit colorSchemeChanged(scheme); }

    int starts = 0;
};
