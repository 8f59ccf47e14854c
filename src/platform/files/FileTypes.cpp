#include "platform/files/FileTypes.h"

#include <QMimeDatabase>
#include <QSet>

namespace FileTypes {

namespace {

// Shared-mime-info has no supertype for these classes; these tables stand in.
const QSet<QString>& diskImageTypes()
{
    static const QSet<QString> types{
        QStringLiteral("application/x-cd-image"), QStringLiteral("application/x-apple-diskimage"),
        QStringLiteral("application/x-raw-disk-image"), QStringLiteral("application/x-qemu-disk"),
        QStringLiteral("application/x-vmdk-disk"), QStringLiteral("application/x-vdi-disk"),
        QStringLiteral("application/x-vhd-disk"), QStringLiteral("application/x-vhdx-disk"),
        QStringLiteral("application/x-raw-disk-image-xz-compressed"),
    };
    return types;
}

const QSet<QString>& archiveTypes()
{
    static const QSet<QString> types{
        QStringLiteral("application/zip"), QStringLiteral("application/x-tar"),
        QStringLiteral("application/gzip"), QStringLiteral("application/x-gzip"),
        QStringLiteral("application/x-bzip"), QStringLiteral("application/x-bzip2"),
        QStringLiteral("application/x-xz"), QStringLiteral("application/x-lzma"),
        QStringLiteral("application/x-lzip"), QStringLiteral("application/x-lz4"),
        QStringLiteral("application/zstd"), QStringLiteral("application/x-zstd"),
        QStringLiteral("application/x-compress"), QStringLiteral("application/x-7z-compressed"),
        QStringLiteral("application/vnd.rar"), QStringLiteral("application/x-rar"),
        QStringLiteral("application/x-cpio"), QStringLiteral("application/x-archive"),
        QStringLiteral("application/x-compressed-tar"), QStringLiteral("application/x-bzip-compressed-tar"),
        QStringLiteral("application/x-bzip2-compressed-tar"), QStringLiteral("application/x-xz-compressed-tar"),
        QStringLiteral("application/x-lzma-compressed-tar"), QStringLiteral("application/x-zstd-compressed-tar"),
        QStringLiteral("application/x-tarz"), QStringLiteral("application/x-java-archive"),
        QStringLiteral("application/x-rpm"), QStringLiteral("application/vnd.debian.binary-package"),
        QStringLiteral("application/x-xar"), QStringLiteral("application/x-lha"),
        QStringLiteral("application/x-arj"), QStringLiteral("application/x-ace"),
        QStringLiteral("application/x-stuffit"),
    };
    return types;
}

const QSet<QString>& sourceCodeTypes()
{
    static const QSet<QString> types{
        QStringLiteral("application/x-shellscript"), QStringLiteral("text/x-shellscript"),
        QStringLiteral("application/javascript"), QStringLiteral("text/javascript"),
        QStringLiteral("application/x-javascript"), QStringLiteral("application/typescript"),
        QStringLiteral("application/x-php"), QStringLiteral("application/x-perl"),
        QStringLiteral("application/x-ruby"), QStringLiteral("application/x-python"),
        QStringLiteral("application/x-m4"), QStringLiteral("application/x-awk"),
        QStringLiteral("application/sql"), QStringLiteral("application/x-sql"),
        QStringLiteral("application/x-csh"), QStringLiteral("application/x-desktop"),
        QStringLiteral("text/css"), QStringLiteral("text/x-scss"), QStringLiteral("text/x-sass"),
        QStringLiteral("text/x-makefile"), QStringLiteral("text/x-cmake"), QStringLiteral("text/x-patch"),
        QStringLiteral("text/x-diff"), QStringLiteral("text/x-tex"),
    };
    return types;
}

// Programming-language types of shared-mime-info are "text/x-<language>[src|hdr]".
bool isSourceCodeName(const QString& name)
{
    if (sourceCodeTypes().contains(name))
        return true;
    if (!name.startsWith(QLatin1String("text/x-")))
        return false;
    static const QSet<QString> languages{
        QStringLiteral("text/x-python"), QStringLiteral("text/x-python3"), QStringLiteral("text/x-java"),
        QStringLiteral("text/x-rust"), QStringLiteral("text/x-go"), QStringLiteral("text/x-kotlin"),
        QStringLiteral("text/x-scala"), QStringLiteral("text/x-swift"), QStringLiteral("text/x-lua"),
        QStringLiteral("text/x-haskell"), QStringLiteral("text/x-csharp"), QStringLiteral("text/x-perl"),
        QStringLiteral("text/x-ruby"), QStringLiteral("text/x-php"), QStringLiteral("text/x-pascal"),
        QStringLiteral("text/x-fortran"), QStringLiteral("text/x-dsrc"), QStringLiteral("text/x-erlang"),
        QStringLiteral("text/x-elixir"), QStringLiteral("text/x-ocaml"), QStringLiteral("text/x-common-lisp"),
        QStringLiteral("text/x-scheme"), QStringLiteral("text/x-tcl"), QStringLiteral("text/x-vala"),
        QStringLiteral("text/x-nim"), QStringLiteral("text/x-dart"), QStringLiteral("text/x-zig"),
        QStringLiteral("text/x-groovy"), QStringLiteral("text/x-matlab"), QStringLiteral("text/x-r"),
        QStringLiteral("text/x-objective-c"), QStringLiteral("text/x-meson"), QStringLiteral("text/x-qml"),
        QStringLiteral("text/x-sh"), QStringLiteral("text/x-asm"), QStringLiteral("text/x-ada"),
        QStringLiteral("text/x-nasm"),
    };
    return languages.contains(name) || name.endsWith(QLatin1String("src")) || name.endsWith(QLatin1String("hdr"));
}

const QSet<QString>& dataTypes()
{
    static const QSet<QString> types{
        QStringLiteral("application/json"), QStringLiteral("application/xml"), QStringLiteral("text/xml"),
        QStringLiteral("application/x-yaml"), QStringLiteral("application/yaml"), QStringLiteral("text/x-yaml"),
        QStringLiteral("text/yaml"), QStringLiteral("text/csv"), QStringLiteral("text/tab-separated-values"),
        QStringLiteral("application/vnd.sqlite3"), QStringLiteral("application/x-sqlite3"),
        QStringLiteral("application/x-sqlite2"), QStringLiteral("application/vnd.ms-access"),
        QStringLiteral("application/x-dbf"),
    };
    return types;
}

bool isOrInherits(const QMimeType& type, const QSet<QString>& names)
{
    if (names.contains(type.name()))
        return true;
    for (const QString& ancestor : type.allAncestors())
        if (names.contains(ancestor))
            return true;
    return false;
}

} // namespace

QMimeType declaredType(const QString& extension)
{
    static const QMimeDatabase database;
    if (extension.isEmpty())
        return {};
    const QMimeType type = database.mimeTypeForFile(QStringLiteral("x.") + extension, QMimeDatabase::MatchExtension);
    if (!type.isValid() || type.isDefault())
        return {};
    return type;
}

std::optional<Conformance> conformance(const QString& extension)
{
    const QMimeType type = declaredType(extension);
    if (!type.isValid())
        return std::nullopt;
    const QString name = type.name();
    const auto inheritsPrefix = [&](QLatin1String prefix) {
        if (name.startsWith(prefix))
            return true;
        for (const QString& ancestor : type.allAncestors())
            if (ancestor.startsWith(prefix))
                return true;
        return false;
    };
    if (inheritsPrefix(QLatin1String("image/")))
        return Conformance::image;
    if (inheritsPrefix(QLatin1String("video/")))
        return Conformance::movie;
    if (inheritsPrefix(QLatin1String("audio/")))
        return Conformance::audio;
    if (name == QLatin1String("application/pdf") || type.inherits(QStringLiteral("application/pdf")))
        return Conformance::pdf;
    if (isOrInherits(type, diskImageTypes()))
        return Conformance::diskImage;
    // Office documents inherit application/zip in the MIME database but are not archives.
    if (archiveTypes().contains(name))
        return Conformance::archive;
    if (isSourceCodeName(name))
        return Conformance::sourceCode;
    if (isOrInherits(type, dataTypes()))
        return Conformance::data;
    if (type.inherits(QStringLiteral("text/plain")))
        return Conformance::text;
    return Conformance::other;
}

QString description(const QString& extension)
{
    const QMimeType type = declaredType(extension);
    if (!type.isValid())
        return {};
    QString comment = type.comment();
    if (!comment.isEmpty())
        comment[0] = comment[0].toUpper();
    return comment;
}

QString mimeTypeName(const QString& extension)
{
    const QMimeType type = declaredType(extension);
    return type.isValid() ? type.name() : QString();
}

} // namespace FileTypes
