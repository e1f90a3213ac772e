#include "app/web_page_setting.h"

#include <cstdlib>
#include <string>

#include "run/run_end.h"

bool web_news_as_html() {
    const char* text = std::getenv(kWebHtmlVariable);
    const std::string value = text ? text : "";
    if (value.empty() || value == "escaped") return false;
    if (value == "raw") return true;
    end_untouched(exit_code::failed, "varnok: " + std::string(kWebHtmlVariable) + " is \"" + value +
                                         "\"; it must be \"escaped\" (the default) or \"raw\"");
}
