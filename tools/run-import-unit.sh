#!/usr/bin/env bash
# Runs what varnoke-import@<board>.service runs, in order, where systemd is
# not the init (a chroot, a container): its ExecCondition= (a day without
# news ends here, status 0), ExecStartPre=, ExecStart= and ExecStartPost=
# lines in the board's directory, with %f and %i filled in, the unit's
# Environment= values (NEWSLETTER and FEED_URL from the environment when set
# there, as /etc/varnoke/<instance>.env would set them), and $$ and ${VAR}
# as systemd reads them. Run it as the board's account; the unit's sandbox
# is not made.
#   tools/run-import-unit.sh SERVICE_FILE BOARD_DIR [--no-settle]
# --no-settle leaves out the path unit's settle time (the sleep among the
# ExecCondition= lines). ExecStart='s SuccessExitStatus= counts as success.
set -euo pipefail
unit=${1:?usage: $0 SERVICE_FILE BOARD_DIR [--no-settle]}
board=$(realpath "${2:?usage: $0 SERVICE_FILE BOARD_DIR [--no-settle]}")
settle=${3:-}
instance=$(systemd-escape --path "$board" 2>/dev/null || printf '%s' "${board#/}" | sed 's|-|\\x2d|g; s|/|-|g')
cd "$board"

# The unit's Environment= words (NAME=VALUE, no quotes in ours), each kept
# when the caller's environment sets that name already.
while IFS= read -r line; do
    for assignment in ${line#Environment=}; do
        name=${assignment%%=*}
        [ -n "${!name+set}" ] || export "$assignment"
    done
done < <(grep '^Environment=' "$unit")

success=$(sed -n 's/^SuccessExitStatus=//p' "$unit")

# One Exec line as systemd expands it: specifiers, then ${NAME}, then $$.
expand() {
    local text=$1 name
    text=${text//%f/$board}
    text=${text//%i/$instance}
    for name in VARNOKE_SOUND NEWSLETTER FEED_URL; do text=${text//\$\{$name\}/${!name-}}; done
    printf '%s' "${text//\$\$/\$}"
}

# The unit's lines of one key, in order; each command's standard input is
# /dev/null, as under systemd (and this script may itself come on standard
# input).
run_lines() {
    local key=$1 line status lines=()
    mapfile -t lines < <(grep "^$key=" "$unit")
    for line in ${lines[@]+"${lines[@]}"}; do
        line=$(expand "${line#"$key"=}")
        [ "$settle" = --no-settle ] && [[ $line == */sleep\ * ]] && continue
        status=0
        eval "$line" </dev/null || status=$?
        [ "$status" = 0 ] || [[ $key == ExecStart && " $success " == *" $status "* ]] || return "$status"
    done
}

if ! run_lines ExecCondition; then
    echo "run-import-unit: no news to import: skipped, as the unit's condition says"
    exit 0
fi
run_lines ExecStartPre
run_lines ExecStart
run_lines ExecStartPost
