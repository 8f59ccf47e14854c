#pragma once

#include "model/commands/AppCommand.h"
#include "records/FileItem.h"

#include <QList>
#include <QString>
#include <optional>
#include <variant>

// One row of the command palette: what running it acts on (a command, a
// folder or an item of the active pane's folder) and what the row shows.
// A plain value, told apart by `id`.
struct PaletteItem {
    struct Folder {
        QString url;
    };
    using Kind = std::variant<AppCommand, Folder, FileItem>;

    QString id;
    Kind kind = Folder{};
    QString title;
    std::optional<QString> subtitle;
    QString symbol;
    std::optional<QString> shortcut;
    bool isEnabled = true;

    const AppCommand* command() const { return std::get_if<AppCommand>(&kind); }
    const QString* folder() const
    {
        const Folder* found = std::get_if<Folder>(&kind);
        return found ? &found->url : nullptr;
    }
    const FileItem* file() const { return std::get_if<FileItem>(&kind); }
};

// A titled group of palette rows; the title is its identity.
struct PaletteSection {
    QString title;
    QList<PaletteItem> items;
};
