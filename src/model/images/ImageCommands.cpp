// The catalog's picture rows.
#include "model/images/ImageCommands.h"

#include "model/commands/CommandCatalog.h"
#include "model/images/ImageActions.h"
#include "model/window/WindowState.h"
#include "services/images/ImageConverter.h"

namespace ImageCommands {
namespace {

constexpr EventModifiers controlCommand = EventModifier::control | EventModifier::command;

} // namespace

QList<AppCommand> table()
{
    const auto imagesSelected = [](const WindowState& window) {
        return ImageActions::selectionIsImages(window) && !CommandCatalog::isRenaming(window);
    };
    QList<AppCommand> commands{
        {.id = u"copyImage"_qs, .title = u"Copy Image"_qs, .symbol = u"photo.on.rectangle"_qs,
         .shortcut = KeyboardShortcut(U'c', controlCommand), .keywords = u"picture clipboard figma paste pixels"_qs,
         .isEnabled = imagesSelected, .run = [](WindowState& window) { ImageActions::copyImagesToPasteboard(window); }},
        {.id = u"removeBackground"_qs, .title = u"Remove Background"_qs, .symbol = u"person.crop.rectangle"_qs,
         .keywords = u"cut out subject transparent png isolate lift image picture photo"_qs, .isEnabled = imagesSelected,
         .run = [](WindowState& window) { ImageActions::removeBackgroundFromSelection(window); }},
        {.id = u"removeLocation"_qs, .title = u"Remove Location from Photos"_qs, .symbol = u"location.slash"_qs,
         .keywords = u"gps privacy exif strip share geotag where taken metadata"_qs, .isEnabled = imagesSelected,
         .run = [](WindowState& window) { ImageActions::removeMetadataFromSelection(window, false); }},
        {.id = u"removeMetadata"_qs, .title = u"Remove All Metadata from Photos"_qs, .symbol = u"eye.slash"_qs,
         .keywords = u"exif strip privacy camera gps xmp iptc clean share"_qs, .isEnabled = imagesSelected,
         .run = [](WindowState& window) { ImageActions::removeMetadataFromSelection(window, true); }},
        {.id = u"imageSets"_qs, .title = u"Make Image Sets (@1x @2x @3x)"_qs, .symbol = u"square.stack.3d.up"_qs,
         .keywords = u"retina 1x 2x 3x scale export assets ios app icon svg pdf png xcode web"_qs,
         .isEnabled = [](const WindowState& window) { return ImageActions::selectionCanMakeImageSets(window); },
         .run = [](WindowState& window) { ImageActions::makeImageSetsFromSelection(window); }},
        {.id = u"copyText"_qs, .title = u"Copy Text from Image"_qs, .symbol = u"text.viewfinder"_qs,
         .keywords = u"ocr recognize read scan screenshot words picture pdf"_qs,
         .isEnabled = [](const WindowState& window) { return ImageActions::selectionHasText(window); },
         .run = [](WindowState& window) { ImageActions::copyTextFromSelection(window); }},
        {.id = u"combinePDF"_qs, .title = u"Combine into PDF"_qs, .symbol = u"doc.on.doc"_qs,
         .keywords = u"merge join pdfs pages images to pdf scan"_qs,
         .isEnabled = [](const WindowState& window) { return ImageActions::selectionCanBeCombined(window); },
         .run = [](WindowState& window) { ImageActions::combineSelectionIntoPDF(window); }},
    };
    for (const ImageConverter::Format format : ImageConverter::Format::available()) {
        commands.append({.id = u"convert."_qs + format.rawValue(), .title = u"Convert to "_qs + format.title(),
                         .symbol = u"arrow.triangle.2.circlepath"_qs, .keywords = u"image picture export format save as"_qs,
                         .isEnabled = imagesSelected,
                         .run = [format](WindowState& window) {
                             ImageActions::convertSelectedImages(window, format, std::nullopt);
                         }});
    }
    for (const ImageConverter::Resize& resize : ImageConverter::Resize::choices()) {
        commands.append({.id = u"resize."_qs + resize.title(), .title = u"Resize Image: "_qs + resize.title(),
                         .symbol = u"arrow.down.right.and.arrow.up.left"_qs,
                         .keywords = u"image picture scale smaller 1x 2x retina"_qs, .isEnabled = imagesSelected,
                         .run = [resize](WindowState& window) {
                             ImageActions::convertSelectedImages(window, std::nullopt, resize);
                         }});
    }
    return commands;
}


} // namespace ImageCommands
