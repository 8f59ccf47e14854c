#pragma once

// Reading the system's fonts is the longest wait before the first text can be
// measured: fontconfig's configuration and its caches of every installed font,
// then the toolkit's list of families made from them, and the interface font's
// fallback families (a sort of every installed font). All run on a thread of
// the shared pool while the program starts: `startReading` begins the read as
// the program starts, beside the display's connection; `startListing` adds the
// list and the fallbacks once the application object exists; `waitUntilRead`
// waits for all, so that the first text finds them done instead of making
// them again.
namespace SystemFonts {

// Call once, before the application object is made. It sets the program's
// locale from the environment first, as that object does (which then changes
// nothing), so that the read never runs beside a change of locale.
void startReading();
// Call once, after the application object is made.
void startListing();
// Returns once what was started has ended (at once when nothing was).
void waitUntilRead();

} // namespace SystemFonts
