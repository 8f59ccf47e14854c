#pragma once

// Makes HEIC, HEIF and AVIF pictures readable through QImageReader (format
// names "heic", "heif" and "avif", or found by their first bytes): a Qt image
// plugin of our own, built into the program, that reads the file's bytes and
// decodes them with `HeifFile` (the "heif" engine module, opened the first
// time such a picture is read). Scaled reads decode whole, then scale.
namespace HeifImagePlugin {

// Registers the plugin with Qt once per process; call it before the first
// picture is read (start-up does).
void registerFormats();

} // namespace HeifImagePlugin
