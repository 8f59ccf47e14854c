/*
 * Sorts a directory entry into a category from its extension and two flags, then maps the category
 * to a symbol name and a tint. The constructor only cuts the extension out of the path;
 * `forExtension` decides, and the first of its checks that matches wins. What no check recognises
 * ends as package or other.
 */
#include "records/FileCategory.h"

#include "platform/desktop/DesktopEntry.h"
#include "platform/files/FileTypes.h"
#include "support/Paths.h"

const QSet<QString>& FileCategory::codeExtensions()
{
    // Built on the first call and shared by later ones; C++ runs this initialisation once even
    // when several threads arrive together.
    static const QSet<QString> extensions{
        QStringLiteral("ts"), QStringLiteral("tsx"), QStringLiteral("jsx"), QStringLiteral("vue"),
        QStringLiteral("svelte"), QStringLiteral("rs"), QStringLiteral("go"), QStringLiteral("kt"),
        QStringLiteral("dart"), QStringLiteral("zig"), QStringLiteral("lua"), QStringLiteral("toml"),
        QStringLiteral("lock"), QStringLiteral("env"),
    };
    return extensions;
}

FileCategory::FileCategory(const QString& url, bool isFolder, bool isPackage)
    : m_value(forExtension(Paths::extension(Paths::fileName(url)), isFolder, isPackage))
{
}

FileCategory FileCategory::forExtension(const QString& extension, bool isFolder, bool isPackage)
{
    // Comes first, so a folder named "site.ts" is a folder and not code, and `isPackage` has no
    // say once `isFolder` is set.
    if (isFolder)
        return folder;
    // Applications here are desktop entries and AppImages, not names ending in ".app".
    if (DesktopEntry::isApplicationExtension(extension))
        return app;
    // Asked before the type lookup, so "ts" or "lock" is code whatever the lookup would answer.
    // The match is exact: "TS" is not in the set.
    if (codeExtensions().contains(extension))
        return code;
    const auto conformance = FileTypes::conformance(extension);
    // `isPackage` counts only where the lookup has no answer or answers other; a package whose
    // extension has a known type gets the category of that type.
    if (!conformance)
        return isPackage ? package : other;
    switch (*conformance) {
    case FileTypes::Conformance::image: return image;
    case FileTypes::Conformance::movie: return video;
    case FileTypes::Conformance::audio: return audio;
    case FileTypes::Conformance::pdf: return pdf;
    case FileTypes::Conformance::diskImage: return diskImage;
    case FileTypes::Conformance::archive: return archive;
    case FileTypes::Conformance::sourceCode: return code;
    case FileTypes::Conformance::data: return data;
    case FileTypes::Conformance::text: return text;
    case FileTypes::Conformance::other: break;
    }
    return isPackage ? package : other;
}

QString FileCategory::symbol() const
{
    switch (m_value) {
    case folder: return QStringLiteral("folder.fill");
    case app: return QStringLiteral("app");
    case package: return QStringLiteral("shippingbox");
    case image: return QStringLiteral("photo");
    case video: return QStringLiteral("film");
    case audio: return QStringLiteral("waveform");
    case pdf: return QStringLiteral("doc.richtext");
    case archive: return QStringLiteral("archivebox");
    case code: return QStringLiteral("chevron.left.forwardslash.chevron.right");
    case data: return QStringLiteral("curlybraces");
    case text: return QStringLiteral("doc.text");
    case diskImage: return QStringLiteral("externaldrive");
    case other: return QStringLiteral("doc");
    }
    // Reached only by a value outside the enumerators. With no default label above, a compiler can
    // warn about a new category that has no case.
    return QStringLiteral("doc");
}

Tint FileCategory::tint() const
{
    switch (m_value) {
    case folder: return Tint::ofToken(ColorToken::accent);
    case image: return Tint::rgb(0.25, 0.66, 0.62);
    case video: return Tint::rgb(0.62, 0.45, 0.85);
    case audio: return Tint::rgb(0.86, 0.42, 0.62);
    case pdf: return Tint::rgb(0.88, 0.36, 0.33);
    case archive:
    case diskImage: return Tint::rgb(0.85, 0.58, 0.27);
    case code: return Tint::rgb(0.36, 0.60, 0.90);
    case data: return Tint::rgb(0.75, 0.68, 0.30);
    case app:
    case package:
    case text:
    case other: return Tint::ofToken(ColorToken::textSecondary);
    }
    return Tint::ofToken(ColorToken::textSecondary);
}
