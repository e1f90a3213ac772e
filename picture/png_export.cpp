#include "picture/png_export.h"

#include <sys/mman.h>

#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "picture/ansilove_library.h"

namespace {

class PngExport final : public ExportSink {
public:
    PngExport(const ExportContext& context, ExportOutput& out)
        : out_(out), ice_(context.options.ice), nine_pixels_(context.options.font9), page_(context.page) {}

    void row(const ScreenRow& cells) override {
        if (++rows_ > kPictureRows) return;
        for (const Cell& c : cells) {
            cells_.push_back(c.ch);
            // libansilove's own non-iCE path keeps a blinking black
            // background as dark grey; the bit is dropped here instead.
            cells_.push_back(ice_ ? c.attr : static_cast<uint8_t>(c.attr & 0x7F));
        }
    }

    void end(const ExportTotals&) override {
        if (rows_ > kPictureRows) {
            std::string tall = std::to_string(rows_) + " rows tall, more than the " + std::to_string(kPictureRows) +
                               " rows (1,000,000 pixels) of the tallest PNG libpng writes";
            if (page_) throw std::runtime_error("page " + std::to_string(*page_) + " is " + tall);
            throw std::runtime_error("the picture would be " + tall + ": pick one page with --page N");
        }
        if (rows_ == 0)   // an empty newsletter is one blank row
            for (int col = 0; col < kScreenCols; ++col) cells_.insert(cells_.end(), {' ', 0x07});
        draw_and_write();
    }

private:
    void draw_and_write() {
        ansilove_ctx ctx;
        ansilove_options options;
        if (library_.init(&ctx, &options) != 0) throw std::runtime_error("libansilove cannot start");
        // The library unmaps its input when it is cleaned up: the cells go
        // to it in a mapping of their own.
        void* map = mmap(nullptr, cells_.size(), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (map == MAP_FAILED) throw std::runtime_error("no memory for the picture");
        std::memcpy(map, cells_.data(), cells_.size());
        ctx.buffer = static_cast<uint8_t*>(map);
        ctx.maplen = ctx.length = cells_.size();
        options.columns = kScreenCols;
        options.font = ANSILOVE_FONT_CP437;
        options.bits = nine_pixels_ ? 9 : 8;
        options.icecolors = true;
        bool drawn = library_.binary(&ctx, &options) == 0 && ctx.png.buffer && ctx.png.length > 0;
        if (drawn) out_.write(std::string_view(reinterpret_cast<const char*>(ctx.png.buffer),
                                               static_cast<size_t>(ctx.png.length)));
        const char* error = drawn ? nullptr : library_.error(&ctx);
        std::string why = error ? error : "it failed";
        library_.clean(&ctx);
        if (!drawn) throw std::runtime_error("libansilove cannot draw the picture: " + why);
    }

    AnsiloveLibrary library_;   // loaded as the export is made: one that cannot be stops it before FILE is read
    ExportOutput& out_;
    bool ice_, nine_pixels_;
    std::optional<uint64_t> page_;
    std::vector<uint8_t> cells_;   // character and attribute, row after row
    uint64_t rows_ = 0;
};

}  // namespace

std::unique_ptr<ExportSink> make_png_export(const ExportContext& context, ExportOutput& out) {
    return std::make_unique<PngExport>(context, out);
}
