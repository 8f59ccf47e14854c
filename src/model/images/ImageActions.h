#pragma once

#include "services/images/ImageConverter.h"

#include <optional>

class WindowState;

// The picture actions on the window's active pane's selection. The file work
// goes through `FileOperations` with the window's undo manager; the new files
// come up selected in the pane active at the call, while the window lives.
// Main thread.
namespace ImageActions {

// Something is selected and every selected item is a picture.
bool selectionIsImages(const WindowState& window);
// Something is selected and every selected item is a vector document, or
// a picture whose image set still lacks a file.
bool selectionCanMakeImageSets(const WindowState& window);
// Makes the missing @1x/@2x/@3x files of the qualifying selected items.
void makeImageSetsFromSelection(WindowState& window);
// Writes a converted or resized copy of each selected picture.
void convertSelectedImages(WindowState& window, std::optional<ImageConverter::Format> to,
                           std::optional<ImageConverter::Resize> resize);
// Puts the selected pictures on the clipboard, with a toast, once they have
// been read on the pool "File system waits"; returns at once.
void copyImagesToPasteboard(WindowState& window);
// Rewrites each selected picture in place without its location
// (`everything` false) or without all its metadata but the orientation.
void removeMetadataFromSelection(WindowState& window, bool everything);
// Writes a cut-out PNG of each selected picture.
void removeBackgroundFromSelection(WindowState& window);
// Something is selected, nothing of it a folder, all of it PDFs or
// pictures (no SVG), and a single item is a picture.
bool selectionCanBeCombined(const WindowState& window);
// Joins every selected item, in order, into one PDF and selects it.
void combineSelectionIntoPDF(WindowState& window);
// Something is selected and every selected item is a picture or a PDF.
bool selectionHasText(const WindowState& window);
// Reads the text in the selected pictures and PDFs and puts it on the
// clipboard, with a toast ("No text found" when there is none); a failure
// in a dialog.
void copyTextFromSelection(WindowState& window);

} // namespace ImageActions
