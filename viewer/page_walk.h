// Every page of a display file in order, each scanned once for its summary.
#pragma once

#include <functional>

#include "viewer/display_scanner.h"
#include "viewer/page_summary.h"

void for_each_page(DisplayScanner& scanner, const std::function<void(const PageSummary&)>& visit);
