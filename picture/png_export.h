// A picture of the newsletter, drawn by libansilove (the library behind
// Debian's ansilove): every page's rows one under the other, 80 columns in
// the IBM VGA font, 8 pixels wide or 9 with --font9. Without --ice the blink
// bit is dropped (a picture cannot blink), so a blinking cell shows its
// background in the low colour, as a caller's screen does between blinks;
// with --ice the bit makes the background bright. The picture is held whole
// until it is drawn (10 to 12 KB a row while libgd draws it), so its height
// is bounded by what the library can write.
#pragma once

#include <cstdint>
#include <memory>

#include "exports/export_sink.h"

// The most rows a picture holds: 1,000,000 pixels in the 16-pixel font, the
// tallest image libpng writes unless a program raises its limit, which libgd
// does not (one more row and libgd gives back no picture). Readers built on
// libpng stop at the same height.
inline constexpr uint64_t kPictureRows = 62500;

std::unique_ptr<ExportSink> make_png_export(const ExportContext& context, ExportOutput& out);
