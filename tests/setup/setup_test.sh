#!/usr/bin/env bash
# The built varnok-setup as a sysop runs it: a board for a new account
# (numeric ids, or one made with --create-owner), then a post and the
# import service's commands run as that account publish the news; a board
# is never made twice; --update-links makes only the links; what another
# account planted in the directory is neither followed nor replaced; bad
# names and command lines are refused before anything is made.
source "$(dirname "$0")/../tmux/lib.sh"

chmod 755 "$VK_TMP"   # the new accounts reach their boards in it
# The programs, the service and the script that runs its commands, where the
# new accounts can reach them (a clone under /root is closed to them).
PROGRAMS=$VK_TMP/programs
mkdir -p "$PROGRAMS"
for name in varnok varnok-view varnok-post varnok-setup VARNOK.HLP; do
    cp "$(dirname "$VK_BINARY")/$name" "$PROGRAMS/" || vk_fail "cannot copy $name"
done
cp "$VARNOKE_SOURCE_DIR/packaging/varnoke-import@.service" "$VARNOKE_SOURCE_DIR/tools/run-import-unit.sh" "$PROGRAMS/"
SETUP=$PROGRAMS/varnok-setup
SERVICE=$PROGRAMS/varnoke-import@.service
RUN_UNIT=$PROGRAMS/run-import-unit.sh

# An id that no account and no group has.
unused_id() {
    local id
    for ((id = 47000 + RANDOM % 1000; ; id++)); do
        getent passwd "$id" >/dev/null || getent group "$id" >/dev/null || { echo "$id"; return; }
    done
}

# Runs a command as uid:gid $1 with no other groups.
as_account() {
    local ids=$1; shift
    setpriv --reuid "${ids%%:*}" --regid "${ids##*:}" --clear-groups "$@"
}

# The checks of a board that varnok-setup made for uid:gid $2.
check_board() {
    local board=$1 ids=$2 name
    for name in . DISP HTTP; do
        [ "$(stat -c '%u:%g %a %F' "$board/$name")" = "$ids 2775 directory" ] ||
            vk_fail "$name: $(stat -c '%u:%g %a %F' "$board/$name"), want $ids 2775 directory"
    done
    for name in VARNOK.CFG VKSTART.HTM VKEND.HTM HTTP/index.html; do
        [ "$(stat -c '%u:%g %a %F' "$board/$name")" = "$ids 664 regular file" ] ||
            vk_fail "$name: $(stat -c '%u:%g %a %F' "$board/$name"), want $ids 664 regular file"
    done
    for name in varnok varnok-view varnok-post VARNOK.HLP; do
        [ "$(readlink "$board/$name")" = "$PROGRAMS/$name" ] || vk_fail "$name links to $(readlink "$board/$name")"
        [ "$(stat -c '%u:%g' "$board/$name")" = "$ids" ] || vk_fail "the link $name is not $ids's"
    done
    cmp -s "$board/VKSTART.HTM" "$VARNOKE_SOURCE_DIR/docs/VKSTART.HTM.sample" || vk_fail "VKSTART.HTM is not the sample"
    cmp -s "$board/VKEND.HTM" "$VARNOKE_SOURCE_DIR/docs/VKEND.HTM.sample" || vk_fail "VKEND.HTM is not the sample"
}

test_a_board_for_a_new_account_publishes_as_that_account() {
    [ "$(id -u)" = 0 ] || { vk_log "SKIP: a board for another account needs root"; return; }
    local id board out instance
    id=$(unused_id)
    board=$VK_TMP/my-bbs
    out=$("$SETUP" "$board" --owner "$id" --name $'Caf\xc3\xa9 \xc2\xbd Board' --pages 3) || vk_fail "varnok-setup failed: $out"
    check_board "$board" "$id:$id"
    # The name in CP437, the reserved lines, CR LF.
    [ "$(od -An -c "$board/VARNOK.CFG" | tr -s ' ')" = "$(printf 'reserved\r\nNEWS.BBS\r\nCaf\202 \253 Board\r\n0\r\n3\r\n' | od -An -c | tr -s ' ')" ] ||
        vk_fail "VARNOK.CFG: $(od -c "$board/VARNOK.CFG")"
    # The next steps, with the board's path and the unit names filled in.
    instance=$(systemd-escape --path "$board" 2>/dev/null || echo "${board#/}" | sed 's|-|\\x2d|g; s|/|-|g')
    [ "$instance" = "$(echo "${board#/}" | sed 's|-|\\x2d|g; s|/|-|g')" ] || vk_fail "the test's own escape is wrong: $instance"
    grep -qF "15 4 * * *  cd $board && grep -qs '[^[:space:]]' DISP/IMPORT.* && VARNOKE_SOUND=off ./varnok /I" <<<"$out" ||
        vk_fail "no cron line for the board: $out"
    grep -qF "systemctl enable --now 'varnoke-import@$instance.timer' 'varnoke-import@$instance.path'" <<<"$out" ||
        vk_fail "no systemctl line for the instance $instance: $out"
    grep -qF "User=%s\\nGroup=%s\\n' $id $id" <<<"$out" || vk_fail "no drop-in for the account $id: $out"

    # A post and the service's commands as the account: a day without news
    # is skipped, news is published, the feed waits for its address.
    out=$(cd "$board" && as_account "$id:$id" env -i PATH="$PATH" bash "$RUN_UNIT" "$SERVICE" . --no-settle 2>&1) ||
        vk_fail "the service without news failed: $out"
    grep -q "skipped" <<<"$out" || vk_fail "the service without news was not skipped: $out"
    printf 'First news of the new board\n' | as_account "$id:$id" "$board/varnok-post" || vk_fail "varnok-post as the account failed"
    out=$(cd "$board" && as_account "$id:$id" env -i PATH="$PATH" bash "$RUN_UNIT" "$SERVICE" . --no-settle 2>&1) ||
        vk_fail "the service's commands failed: $out"
    grep -q "First news of the new board" "$board/NEWS.BBS" || vk_fail "the news did not reach NEWS.BBS"
    [ "$(stat -c %u "$board/NEWS.BBS")" = "$id" ] || vk_fail "NEWS.BBS is not the account's"
    grep -qF 'Caf&#233; &#189; Board' "$board/HTTP/NEWSLTR.HTM" || vk_fail "the web page lacks the board's name"
    grep -qF 'href="index.html"' "$board/HTTP/NEWSLTR.HTM" || vk_fail "the web page does not end with the template's link"
    grep -qF 'href="NEWSLTR.HTM"' "$board/HTTP/index.html" || vk_fail "index.html does not link to the web page"
    for f in HTTP/NEWSLTR.TXT HTTP/NEWSLTR.JSN DISP/NEWSLTR.PCB DISP/NEWSLTR.MSG DISP/NEWSLTR.PIP; do
        [ -s "$board/$f" ] || vk_fail "the service wrote no $f"
    done
    [ -e "$board/HTTP/NEWSLTR.XML" ] && vk_fail "the feed was written without its address"
    printf 'Second news\n' | as_account "$id:$id" "$board/varnok-post" || vk_fail "the second post failed"
    out=$(cd "$board" && as_account "$id:$id" env -i PATH="$PATH" FEED_URL=https://news.invalid/bbs/ \
              bash "$RUN_UNIT" "$SERVICE" . --no-settle 2>&1) || vk_fail "the run with a feed failed: $out"
    grep -qF '<id>https://news.invalid/bbs/</id>' "$board/HTTP/NEWSLTR.XML" || vk_fail "the feed does not carry its address"

    # Made once: a second setup is refused and changes nothing.
    local before
    before=$(cd "$board" && ls -l --time-style=+%s.%N VARNOK.CFG NEWS.BBS; md5sum VARNOK.CFG NEWS.BBS)
    out=$("$SETUP" "$board" --owner "$id" --name Other 2>&1) && vk_fail "a second setup of the board succeeded"
    grep -q "holds a board already" <<<"$out" || vk_fail "the refusal does not say why: $out"
    [ "$before" = "$(cd "$board" && ls -l --time-style=+%s.%N VARNOK.CFG NEWS.BBS; md5sum VARNOK.CFG NEWS.BBS)" ] ||
        vk_fail "the refused setup changed the board"

    # --update-links: the links again, given to the board's owner; nothing else.
    ln -sfn /nonexistent/varnok "$board/varnok"
    rm "$board/varnok-view"
    out=$("$SETUP" "$board" --update-links 2>&1) || vk_fail "--update-links failed: $out"
    check_board "$board" "$id:$id"
    [ "$before" = "$(cd "$board" && ls -l --time-style=+%s.%N VARNOK.CFG NEWS.BBS; md5sum VARNOK.CFG NEWS.BBS)" ] ||
        vk_fail "--update-links changed more than the links"
    out=$("$SETUP" "$VK_TMP" --update-links 2>&1) && vk_fail "--update-links made links in a directory without a board"
    grep -q "holds no board" <<<"$out" || vk_fail "--update-links without a board: $out"
    vk_pass "a board for a new account: owned and moded, published as the account, never made twice, links updated"
}

test_what_another_account_put_there_is_not_followed() {
    [ "$(id -u)" = 0 ] || { vk_log "SKIP: other accounts' files need root"; return; }
    local id other dir out
    id=$(unused_id)
    other=$((id + 1))
    # A link planted where a template goes, and one where DISP/ goes: the
    # template is kept (its target untouched), DISP/ refused.
    dir=$VK_TMP/planted
    mkdir -p "$dir" "$VK_TMP/outside"
    echo precious >"$VK_TMP/outside/file"
    ln -s "$VK_TMP/outside/file" "$dir/VKSTART.HTM"
    ln -s "$VK_TMP/outside" "$dir/DISP"
    chown -h "$other:$other" "$dir/VKSTART.HTM" "$dir/DISP"
    out=$("$SETUP" "$dir" --owner "$id" 2>&1) && vk_fail "a DISP that is a link was taken: $out"
    grep -q "DISP is no directory" <<<"$out" || vk_fail "the refusal of the DISP link does not say why: $out"
    [ ! -e "$dir/VARNOK.CFG" ] || vk_fail "a refused setup left a VARNOK.CFG"
    rm "$dir/DISP"
    out=$("$SETUP" "$dir" --owner "$id" 2>&1) || vk_fail "setup beside a planted template link failed: $out"
    grep -q "VKSTART.HTM was there and is kept" <<<"$out" || vk_fail "the kept template is not named: $out"
    [ "$(cat "$VK_TMP/outside/file")" = precious ] && [ "$(stat -c %u "$VK_TMP/outside/file")" = 0 ] ||
        vk_fail "the planted link's target was written or given away"
    [ "$(stat -c %u "$dir/VKSTART.HTM")" = "$other" ] || vk_fail "the planted link was replaced or given away"

    # Another account's directory is its own to make a board of.
    dir=$VK_TMP/theirs
    mkdir "$dir" && chown "$other:$other" "$dir"
    out=$("$SETUP" "$dir" --owner "$id" 2>&1) && vk_fail "a board was made in another account's directory"
    grep -q "belongs to uid $other" <<<"$out" || vk_fail "the refusal does not name the owner: $out"
    [ -z "$(ls -A "$dir")" ] || vk_fail "the refused directory got files"
    "$SETUP" "$dir" --owner "$other" >/dev/null || vk_fail "the directory's own account was refused"

    # A program file where a link goes, and DOS names of another case.
    for name in varnok disp VarNok.Cfg; do
        dir=$VK_TMP/in-the-way-$name
        mkdir "$dir" && : >"$dir/$name"
        out=$("$SETUP" "$dir" --owner "$id" 2>&1) && vk_fail "a board was made over $name: $out"
        [ ! -e "$dir/VARNOK.CFG" ] && [ ! -e "$dir/DISP" ] || vk_fail "setup over $name made files"
    done
    vk_pass "planted links are neither followed nor replaced; another account's directory and names in the way refused"
}

test_bad_names_and_command_lines() {
    local dir=$VK_TMP/never out code
    local long
    long=$(printf 'x%.0s' {1..79})
    # The board name: exit 1, a reason, nothing made.
    while IFS='|' read -r name why; do
        out=$("$SETUP" "$dir" --owner "$(id -u)" --name "$(printf '%b' "$name")" 2>&1)
        code=$?
        [ "$code" = 1 ] && grep -q "$why" <<<"$out" || vk_fail "name '$name': exit $code, $out (want: $why)"
        [ ! -e "$dir" ] || vk_fail "name '$name' made the directory"
    done <<EOF2
tab\there|control character
$long|79 characters long
\xe6\x97\xa5\xe6\x9c\xac|cannot show
\xff\xfe|no UTF-8
\x20\x20|empty
trailing |ends in a blank
\xe2\x94\x9c\xe2\x8c\x90|read as UTF-8
EOF2
    # A 78-character name is taken whole.
    "$SETUP" "$dir" --owner "$(id -u)" --name "${long:1}" >/dev/null || vk_fail "a 78-character name was refused"
    [ "$(sed -n 3p "$dir/VARNOK.CFG")" = "${long:1}"$'\r' ] || vk_fail "the 78-character name is not line 3"
    # The command line: exit 2 and a reason.
    while IFS='|' read -r args why; do
        # shellcheck disable=SC2086
        out=$("$SETUP" $args 2>&1)
        code=$?
        [ "$code" = 2 ] && grep -q -- "$why" <<<"$out" || vk_fail "'$args': exit $code, $out (want: $why)"
    done <<EOF2
--owner 0|give the board's directory
$VK_TMP/x|--owner names the account
$VK_TMP/x --owner 0 --pages 10000|--pages needs a number
$VK_TMP/x --owner 0 --pages -1|--pages needs a number
$VK_TMP/x --owner 0 --frobnicate|unknown option --frobnicate
$VK_TMP/x $VK_TMP/y --owner 0|give one board directory
$VK_TMP/x --owner 0:|--owner needs an account
EOF2
    "$SETUP" --help | grep -q '^Usage: varnok-setup DIR --owner' || vk_fail "--help printed no usage"
    "$SETUP" --version | grep -q '^varnok-setup [0-9]' || vk_fail "--version printed no version"
    vk_pass "bad board names (exit 1, nothing made) and bad command lines (exit 2) refused with their reason"
}

test_create_owner_makes_a_system_account() {
    [ "$(id -u)" = 0 ] && command -v useradd >/dev/null && command -v userdel >/dev/null ||
        { vk_log "SKIP: --create-owner needs root and useradd"; return; }
    local name="vkset$$" board=$VK_TMP/created out
    out=$("$SETUP" "$board" --owner "$name" --create-owner 2>&1)
    local code=$?
    # The account goes again whatever the checks find.
    local entry
    entry=$(getent passwd "$name")
    userdel "$name" >/dev/null 2>&1
    getent group "$name" >/dev/null && groupdel "$name" >/dev/null 2>&1
    [ "$code" = 0 ] || vk_fail "--create-owner failed: $out"
    IFS=: read -r _ _ uid gid _ home shell <<<"$entry"
    [ "$home" = "$board" ] && [[ "$shell" == */nologin ]] || vk_fail "the account is $entry"
    [ "$uid" -lt 1000 ] || vk_fail "the account $entry is no system account"
    check_board "$board" "$uid:$gid"
    out=$("$SETUP" "$VK_TMP/other" --owner root --create-owner 2>&1) && vk_fail "--create-owner took an account that exists"
    grep -q "exists already" <<<"$out" || vk_fail "--create-owner of root: $out"
    vk_pass "--create-owner makes a system account without a login shell, home the board, that owns the board"
}

test_a_board_for_a_new_account_publishes_as_that_account
test_what_another_account_put_there_is_not_followed
test_bad_names_and_command_lines
test_create_owner_makes_a_system_account
