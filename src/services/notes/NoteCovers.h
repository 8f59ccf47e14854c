#pragma once

#include "records/FileItem.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <optional>
#include <utility>

// The cover of a note's gallery card: the picture the note names in its
// front matter ("cover", "image", "banner", "thumbnail") or embeds first,
// and a plain-text excerpt of its opening lines. A value; any thread.
struct NoteCover {
    std::optional<QString> image;  // as the note writes it: a path, a web address or a wiki name
    bool isWikiImage = false;      // written as "![[name]]" or "[[name]]" in the front matter
    QString excerpt;               // at most 280 characters, "…" added when cut

    bool operator==(const NoteCover&) const = default;

    static constexpr int excerptLimit = 280;

    // The cover of a note's text (its first 16,384 bytes).
    static NoteCover parse(const QString& text);
    // The first picture reference of a line, and whether it is an embed.
    struct Picture {
        QString target;
        bool isWiki = false;
        bool operator==(const Picture&) const = default;
    };
    static std::optional<Picture> firstImage(const QString& line);
    // One line of Markdown as plain text.
    static QString plain(const QString& line);
};

// The one cache of note covers, keyed by the note's path and checked
// against its modification date; trimmed to the 300 most recently used once
// it holds more than 400. Main thread.
class NoteCovers {
public:
    static NoteCovers& shared();

    static constexpr int readLimit = 16384;
    static constexpr int cacheLimit = 400;

    // The note's cover and the picture file it resolves to (none for web
    // pictures and pictures not found). An unreadable note gives an empty cover.
    QCoro::Task<std::pair<NoteCover, std::optional<QString>>> cover(FileItem item);

private:
    NoteCovers() = default;
    struct Resolved {
        QDateTime modified;
        NoteCover cover;
        std::optional<QString> image;
    };
    QHash<QString, Resolved> m_cache;
    QHash<QString, QDateTime> m_used;
};
