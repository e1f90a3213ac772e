// VARNOKE_WEB_HTML: how the web page takes the news. Unset, empty or
// "escaped": as text, "<", ">", "&" and '"' escaped, since anyone who may
// post writes it. "raw": as HTML, for a sysop who writes markup in the news
// and trusts everyone who posts.
#pragma once

inline constexpr const char* kWebHtmlVariable = "VARNOKE_WEB_HTML";

// True for "raw". Ends the run, nothing touched (exit code 1), on any other
// value than those above.
bool web_news_as_html();
