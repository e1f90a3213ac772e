// A picture of the newsletter, drawn by libansilove (the library behind
// Debian's ansilove): every page's rows one under the other, 80 columns in
// the IBM VGA font, 8 pixels wide or 9 with --font9. Without --ice the blink
// bit is dropped (a picture cannot blink), so a blinking cell shows its
// background in the low colour, as a caller's screen does between blinks;
// with --ice the bit makes the background bright. The picture is held whole
// until it is drawn, so its height is bounded.
#pragma once

#include <cstdint>
#include <memory>

#include "exports/export_sink.h"

// The most rows a picture holds: 65536 pixels in the 16-pixel font.
inline constexpr uint64_t kPictureRows = 4096;

std::unique_ptr<ExportSink> make_png_export(const ExportContext& context, ExportOutput& out);
