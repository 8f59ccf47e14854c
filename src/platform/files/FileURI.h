#pragma once

#include <QString>
#include <optional>

// "file:" URIs as desktops exchange them (D-Bus file-manager calls, URI
// lists): the path's own bytes, percent-encoded. Names that are not valid
// UTF-8 survive the round trip (through `Paths::encoded`/`decoded`).
namespace FileURI {

// "file://" followed by the percent-encoded bytes of an absolute path.
QString fromPath(const QString& path);

// The normalised absolute path of a "file:" URI (scheme in any case, empty or
// "localhost" host); nothing for another scheme, another host or a relative path.
std::optional<QString> toPath(const QString& uri);

} // namespace FileURI
