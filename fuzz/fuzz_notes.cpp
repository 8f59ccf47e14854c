// libFuzzer target for the note text passes: the front matter reader, the
// wikilink rewrite and the math and footnotes pre-pass (with the footnote
// bodies written by the HTML writer). Not part of the CMake build; built by hand:
//
//   S=src; Q="-I/usr/include/x86_64-linux-gnu/qt6 -I/usr/include/x86_64-linux-gnu/qt6/QtCore -I/usr/include/x86_64-linux-gnu/qt6/QtGui"
//   clang++-14 -std=c++2b -g -O1 -fsanitize=fuzzer,address,undefined -I$S $Q fuzz/fuzz_notes.cpp \
//     $S/services/notes/Notes.cpp $S/services/notes/TaskDates.cpp $S/services/properties/FrontMatter.cpp \
//     $S/services/notes/render/MarkdownExtras.cpp $S/services/notes/render/MarkdownHTML.cpp \
//     $S/support/HtmlText.cpp $S/services/notes/render/Callout.cpp $S/services/notes/render/NoteCodeHighlighting.cpp \
//     $S/platform/markdown/MarkdownDocument.cpp $S/services/preview/PreviewKind.cpp $S/support/Paths.cpp \
//     $S/support/Formatters.cpp $S/support/Calendar.cpp $S/support/Clock.cpp $S/platform/settings/AppPaths.cpp \
//     -lQt6Core -lQt6Gui -lcmark-gfm -lcmark-gfm-extensions -o fuzz_notes
//   ./fuzz_notes -max_total_time=150 -max_len=4096 corpus/
#include "services/notes/Notes.h"
#include "services/notes/render/MarkdownExtras.h"
#include "services/properties/FrontMatter.h"
#include <QString>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    (void)FrontMatter::parse(text);
    const MarkdownExtras extras(Notes::linkWikilinks(text));
    (void)extras.footnotesHTML();
    return 0;
}
