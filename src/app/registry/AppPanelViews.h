#pragma once

// The views of the panel catalog's rows: each panel's view brings its own
// factory (`create`), and this one list installs them, for the program and
// the view tests. The rows themselves are listed by `AppRegistry`.
namespace AppPanelViews {

// Installs the factory of every row, and the settings sheet's Learn page
// (the guide browser of views/help); calling it again changes nothing.
void registerAll();

} // namespace AppPanelViews
