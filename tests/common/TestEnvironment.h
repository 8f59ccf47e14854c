#pragma once

#include <QString>

// The fresh home that the shared test main creates before anything else runs:
// HOME and XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_CACHE_HOME all point inside it.
namespace TestEnvironment {

void setUp();
QString home();

} // namespace TestEnvironment
