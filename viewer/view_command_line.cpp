#include "viewer/view_command_line.h"

#include <charconv>
#include <span>

#include "exports/atom_export.h"
#include "viewer/export_formats.h"
#include "exports/gemini_export.h"
#include "viewer/echomail_command.h"

namespace {

struct OptionName {
    unsigned flag;
    const char* name;
};
constexpr OptionName kOptionNames[] = {
    {export_option::utf8, "--utf8"},   {export_option::ice, "--ice"},   {export_option::sauce, "--sauce"},
    {export_option::font9, "--font9"}, {export_option::url, "--url"},   {export_option::pages, "--pages"},
    {export_option::self, "--self"},   {export_option::lang, "--lang"},
};

const char* name_of(unsigned flag) {
    for (const OptionName& o : kOptionNames)
        if (o.flag == flag) return o.name;
    return "?";
}

}  // namespace

std::optional<uint64_t> count_of(const std::string& text) {
    uint64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value == 0) return std::nullopt;
    return value;
}

std::string view_usage() {
    std::string text =
        "Usage: varnok-view [--board NAME] FILE\n"
        "       varnok-view [--board NAME] [--page N] [OPTIONS] --FORMAT OUT FILE\n"
        "       varnok-view [--board NAME] [--page N] [OPTIONS] --for PACKAGE OUT FILE\n"
        "       varnok-view [--board NAME] --check [--for PACKAGE] FILE\n";
    text += kEchomailSynopsis;
    text +=
        "Shows a newsletter display file as a caller sees it on an 80 x 25 screen,\n"
        "or exports it to OUT in one of these formats:\n"
        "\n";
    auto list = [&](std::span<const ExportFormat> formats, int width) {
        for (const ExportFormat& f : formats) {
            std::string option = std::string(f.package.empty() ? f.option : f.package) + (f.package.empty() ? " OUT" : "");
            option.resize(std::max<size_t>(option.size() + 2, static_cast<size_t>(width)), ' ');
            text += "  " + option + std::string(f.help) + "\n";
        }
    };
    list(export_formats(), 16);
    text += "\nor for a BBS package with --for PACKAGE OUT: its codes, its page breaks, and\n"
            "news text that stays text there:\n\n";
    list(export_packages(), 12);
    text +=
        "\n"
        "  --board NAME  the board name for @SYSTEM.BBSNAME@ (default: line 3 of the\n"
        "                VARNOK.CFG beside FILE)\n"
        "  --from DIALECT  FILE's codes: wildcat (the board's own), pcboard, ctrl-a,\n"
        "                pipe or ansi (default: told from the file)\n"
        "  --page N      export page N alone (1 is the newest)\n"
        "  --utf8        with --ansi: UTF-8 text for modern terminals\n"
        "  --ice         bright backgrounds instead of blink (iCE; Ctrl-A E)\n"
        "  --sauce, --no-sauce  with --ansi: add or leave out the SAUCE record\n"
        "                (default: added to CP437, left out of UTF-8)\n"
        "  --url URL     with --atom: the board's news page, the feed's id and link;\n"
        "                with --gemini: the folder of its NEWSLTR.HTM and NEWSLTR.XML\n"
        "  --pages N     with --atom, --gemini, --gopher: the newest N pages\n"
        "                (default: 20 in the feed, all in the others)\n"
        "  --self URL    with --atom: the feed's own address (default: OUT's name\n"
        "                beside --url)\n"
        "  --lang TAG    with --atom: the news's language (default en)\n"
        "  --font9       with --png: the 9-pixel VGA font\n"
        "  --check       report what would show wrong in FILE, one line each as\n"
        "                FILE:LINE:COLUMN: message (exit 0 clean, 1 findings);\n"
        "                with --for PACKAGE also what that package reads otherwise\n";
    text += kEchomailOptions;
    text +=
        "  --help        show this help and exit\n"
        "  --version     show the version and exit\n"
        "FILE \"-\" reads standard input (exports and --check); OUT \"-\" writes standard output.\n"
        "\n"
        "Keys: PgDn, Space or Enter next screen; PgUp previous; Down, Up one row;\n"
        "Home first page; End last page; q or ESC quit.\n"
        "\n"
        "Exit status: 0 done, 1 FILE unreadable or refused, OUT refused or not\n"
        "written, no such page, or no terminal; 2 bad command line. --check: 0\n"
        "clean, 1 findings, 2 bad command line or FILE unreadable, 3 findings not written.\n";
    return text;
}

std::optional<ViewCommand> parse_view_command(const std::vector<std::string>& args, std::string& error) {
    ViewCommand command;
    bool check = false;
    const ExportFormat* package = nullptr;
    std::vector<std::string> files;
    bool options = true;
    auto value_of = [&](size_t& i, const std::string& name, std::string& into) {
        if (i + 1 >= args.size()) {
            error = name + " needs a value";
            return false;
        }
        into = args[++i];
        return true;
    };
    auto count_value = [&](size_t& i, const std::string& name, std::optional<uint64_t>& into) {
        std::string text;
        if (!value_of(i, name, text)) return false;
        into = count_of(text);
        if (!into) error = name + " needs a number of 1 or more, not \"" + text + "\"";
        return into.has_value();
    };
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (!options || a.empty() || a[0] != '-' || a == "-") {
            files.push_back(a);
        } else if (a == "--") {
            options = false;
        } else if (a == "--help") {
            command.action = ViewCommand::Action::help;
            return command;
        } else if (a == "--version") {
            command.action = ViewCommand::Action::version;
            return command;
        } else if (a == "--board") {
            std::string name;
            if (!value_of(i, a, name)) return std::nullopt;
            command.board_name = name;   // in the locale's encoding: board_name_argument reads it
        } else if (const ExportFormat* format = find_export_format(a)) {
            if (command.format) {
                error = "give one export format, not " + std::string(command.format->option) + " and " + a;
                return std::nullopt;
            }
            if (!value_of(i, a, command.output)) return std::nullopt;
            command.format = format;
            command.action = ViewCommand::Action::export_file;
        } else if (a == "--for") {
            std::string name;
            if (!value_of(i, a, name)) return std::nullopt;
            package = find_export_package(name);
            if (!package) {
                error = "unknown package \"" + name + "\" (packages:";
                for (const ExportFormat& f : export_packages()) error += " " + std::string(f.package);
                error += ")";
                return std::nullopt;
            }
        } else if (a == "--check") {
            check = true;
        } else if (a == "--page") {
            if (!count_value(i, a, command.page)) return std::nullopt;
        } else if (a == "--utf8") {
            command.options.utf8 = true;
            command.options_given |= export_option::utf8;
        } else if (a == "--ice") {
            command.options.ice = true;
            command.options_given |= export_option::ice;
        } else if (a == "--font9") {
            command.options.font9 = true;
            command.options_given |= export_option::font9;
        } else if (a == "--sauce" || a == "--no-sauce") {
            command.options.sauce = a == "--sauce";
            command.options_given |= export_option::sauce;
        } else if (a == "--url") {
            std::string url;
            if (!value_of(i, a, url)) return std::nullopt;
            command.options.url = url;
            command.options_given |= export_option::url;
        } else if (a == "--from") {
            std::string name;
            if (!value_of(i, a, name)) return std::nullopt;
            command.from = dialect_named(name);
            if (!command.from) {
                error = "--from needs a dialect: " + std::string(kDialectNames) + ", not \"" + name + "\"";
                return std::nullopt;
            }
        } else if (a == "--self" || a == "--lang") {
            std::string value;
            if (!value_of(i, a, value)) return std::nullopt;
            (a == "--self" ? command.options.self : command.options.lang) = value;
            command.options_given |= a == "--self" ? export_option::self : export_option::lang;
        } else if (a == "--pages") {
            if (!count_value(i, a, command.options.pages)) return std::nullopt;
            command.options_given |= export_option::pages;
        } else {
            error = "unknown option " + a;
            return std::nullopt;
        }
    }
    if (package && check) {
        command.check_for = package;
    } else if (package) {
        if (command.format) {
            error = "give one export format, not " + std::string(command.format->option) + " and " + std::string(package->option);
            return std::nullopt;
        }
        if (files.size() < 2) {
            error = std::string(files.empty() ? "--for PACKAGE needs OUT and FILE" : "--for PACKAGE needs OUT before FILE");
            return std::nullopt;
        }
        command.format = package;
        command.action = ViewCommand::Action::export_file;
        command.output = files[0];
        files.erase(files.begin());
    }
    if (files.size() != 1) {
        error = files.empty() ? "no display file given" : "give one display file";
        return std::nullopt;
    }
    command.file = files[0];
    unsigned accepts = command.format ? command.format->accepts : 0;
    std::string format = command.format ? std::string(command.format->option) : "an export format";
    for (const OptionName& o : kOptionNames) {
        if ((command.options_given & o.flag) && !(accepts & o.flag)) {
            error = std::string(o.flag == export_option::sauce && command.options.sauce == false ? "--no-sauce" : o.name) +
                    " does not go with " + (command.format ? format : "viewing") +
                    (o.flag == export_option::utf8 ? " (--utf8 goes with --ansi)" : "");
            return std::nullopt;
        }
        if (command.format && (command.format->needs & o.flag) && !(command.options_given & o.flag)) {
            error = format + " needs " + name_of(o.flag);
            return std::nullopt;
        }
    }
    if (check && command.format) {
        error = "--check writes no export: give it FILE alone";
        return std::nullopt;
    }
    if (check && command.from) {
        error = "--check reads the board's own codes: --from goes with viewing and the exports";
        return std::nullopt;
    }
    if (check) command.action = ViewCommand::Action::check;
    if (command.options.url) {
        std::string problem = feed_url_problem(*command.options.url);
        if (problem.empty() && command.format->make == make_gemini_export) problem = gemini_url_problem(*command.options.url);
        if (!problem.empty()) {
            error = problem;
            return std::nullopt;
        }
    }
    if (command.options.self) {
        std::string problem = feed_url_problem(*command.options.self);
        if (!problem.empty()) {
            error = "--self" + problem.substr(5);
            return std::nullopt;
        }
    } else if (command.options.url) {
        command.options.self = derived_self_url(*command.options.url, command.output);
    }
    if (command.options.lang) {
        std::string problem = feed_language_problem(*command.options.lang);
        if (!problem.empty()) {
            error = problem;
            return std::nullopt;
        }
    }
    if (command.page && !command.format) {
        error = "--page goes with an export format";
        return std::nullopt;
    }
    if (command.action == ViewCommand::Action::view && command.file == "-") {
        error = "viewing needs a file; \"-\" (standard input) is for the exports";
        return std::nullopt;
    }
    return command;
}
