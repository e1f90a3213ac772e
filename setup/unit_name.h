// The name of a board's systemd units: the board's directory escaped as
// `systemd-escape --path` escapes it.
#pragma once

#include <string>

// `/srv/bbs` gives "srv-bbs"; a "-" in the path gives "\x2d", and every
// byte but letters, digits, ":", "_" and a "." that does not start the name
// is written "\xNN". `absolute_path` starts with "/".
std::string escaped_unit_path(const std::string& absolute_path);

// A word for a POSIX shell: in single quotes unless it needs none.
std::string shell_word(const std::string& text);
