// The newsletter as an Atom 1.0 feed (RFC 4287), one entry per page, the
// newest first: the entry's title is the board's name and the page's date,
// `updated` that date at 00:00 local time (the newsletter file's time for a
// page without varnok's title line), the content the page's plain text, the
// link the board's page given with --url. An entry's id comes from what the
// page shows (pages that show the same counted from the bottom), so it stays
// the same when newer pages come on top.
#pragma once

#include <ctime>
#include <memory>
#include <optional>
#include <string>

#include "exports/export_sink.h"

// Empty when `url` can be the feed's id and link; otherwise why not.
std::string feed_url_problem(const std::string& url);

// Empty when `tag` is a well-formed language tag (BCP 47) for the feed's
// xml:lang; otherwise why not.
std::string feed_language_problem(const std::string& tag);
// The feed's own address for its rel="self" link without --self: OUT's file
// name beside --url's page (https://bbs.example/news/ and news.xml give
// https://bbs.example/news/news.xml); nothing for standard output, a
// descriptor, or a URL with no path to go beside.
std::optional<std::string> derived_self_url(const std::string& url, const std::string& out);

// `t` in local time as RFC 3339 writes it: 2026-12-24T00:00:00+01:00.
std::string rfc3339_local(std::time_t t);
// Midnight of `date` in local time, RFC 3339.
std::string rfc3339_local_midnight(const NewsDate& date);

// The feed's language without --lang: the news is the board's, in whatever
// language it was written.
inline constexpr const char* kFeedLanguage = "en";

// The newest so many pages without --pages.
inline constexpr uint64_t kFeedPages = 20;

std::unique_ptr<ExportSink> make_atom_export(const ExportContext& context, ExportOutput& out);
