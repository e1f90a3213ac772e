// A display file as pages the viewer can jump between. Page starts are found
// by scanning forward and kept in a bounded index, so any page is reached by
// a short scan from the nearest kept one; only the page on screen is held
// (its summary), never the file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "display/display_input.h"
#include "display/display_scanner.h"
#include "display/page_summary.h"
#include "display/sparse_index.h"

class DisplayDocument {
public:
    DisplayDocument() : page_starts_(16384) {}

    // False with `error` set (a line for the user) when FILE cannot be read.
    // A file in another dialect (`from`, or told from the file) is read
    // converted (display_input.h).
    bool open(const std::string& path, std::optional<std::string> board_name, std::string& error,
              std::optional<DisplayDialect> from = std::nullopt);

    // Page `number`, or the last page when the file has fewer.
    const PageSummary& page(uint64_t number);
    // The last page (scans the file to its end the first time).
    const PageSummary& last_page();

    DisplayScanner& scanner() { return scanner_; }
    // FILE's own (not a converted copy's) identity and time, and its dialect.
    FileIdentity identity() const { return identity_; }
    std::optional<int64_t> modification_time() const { return modified_; }
    DisplayDialect dialect() const { return dialect_; }
    bool ice() const { return ice_; }   // its SAUCE record says iCE

private:
    DisplayScanner scanner_;
    FileIdentity identity_;
    std::optional<int64_t> modified_;
    DisplayDialect dialect_ = DisplayDialect::board;
    bool ice_ = false;
    SparseIndex<ScanPoint> page_starts_;
    uint64_t furthest_ = 0;               // the highest page whose start is known
    ScanPoint furthest_start_;
    std::optional<uint64_t> last_;        // the last page's number, once found
    std::optional<PageSummary> current_;
};
