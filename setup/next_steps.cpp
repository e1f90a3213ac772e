#include "setup/next_steps.h"

#include "setup/unit_name.h"

namespace {

// cron takes "%" in a command for a line end.
std::string for_crontab(const std::string& text) {
    std::string out;
    for (char c : text) out += c == '%' ? std::string("\\%") : std::string(1, c);
    return out;
}

}  // namespace

std::string next_steps(const std::string& board, const BoardOwner& owner) {
    const std::string dir = shell_word(board);
    const std::string user = shell_word(owner.name);
    const std::string instance = escaped_unit_path(board);
    const std::string service = shell_word("varnoke-import@" + instance + ".service");
    std::string text = "The board is ready in " + board + ", owned by " + owner.name + ":" + owner.group + ".\n\n";
    text += "Write the first page (as root; the account needs no login shell):\n";
    text += "  cd " + dir + " && runuser -u " + user + " -- ./varnok\n";
    text += "Post news from a script (as " + owner.name + " or a member of its group " + owner.group + "):\n";
    text += "  " + shell_word(board + "/varnok-post") + " news.txt\n\n";
    text += "Run the import unattended, either from cron (crontab -u " + user + " -e):\n";
    text += "  15 4 * * *  cd " + for_crontab(dir) +
            " && grep -qs '[^[:space:]]' DISP/IMPORT.* && VARNOKE_SOUND=off ./varnok /I\n";
    text += "or with systemd: every day at 04:15 and soon after news is posted:\n";
    if (owner.name != "bbs") {
        text += "  mkdir -p /etc/systemd/system/" + service + ".d\n";
        text += "  printf '[Service]\\nUser=%s\\nGroup=%s\\n' " + user + " " + shell_word(owner.group) +
                " > /etc/systemd/system/" + service + ".d/owner.conf && systemctl daemon-reload\n";
    }
    text += "  systemctl enable --now " + shell_word("varnoke-import@" + instance + ".timer") + " " +
            shell_word("varnoke-import@" + instance + ".path") + "\n";
    text += "The Atom feed is written once its address is set, in /etc/varnoke/" + instance + ".env:\n";
    text += "  FEED_URL=https://your.board.address/news/\n";
    return text;
}
