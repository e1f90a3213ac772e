#!/usr/bin/env bash
# Proves the README's Quick start on a fresh machine: a minimal Debian of
# this machine's release (debootstrap --variant=minbase, from the Debian
# mirror this machine's apt uses), a clean clone of the repository's
# committed HEAD in it, then both Quick start commands run there as root
# with no terminal, as a new user's first commands would. Prints each
# command's exit status and time and the test command's summary. Then a new
# sysop's path there (--new-sysop, below): the package built and installed,
# a board made with varnok-setup for a new account, an import run as that
# account, and a post followed by what the path unit would start (systemd
# does not run in the chroot: the service's commands are run directly).
# Exits 0 only when all three succeeded. Nothing is kept or reused between
# checks: each starts from a new debootstrap, so a missing install step
# shows.
#   bash tools/fresh-check.sh            (as root; takes a while: see docs/contributing.md)
# VARNOKE_FRESH_CPUS=N runs the check on N processors only (the highest
# numbered), on a shared machine. The whole log is kept in /var/tmp/varnoke-fresh-check-*.log.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)

# The new sysop's path, run inside the chroot after the demo and the tests
# (which built build/ and installed cpack's tools).
new_sysop_path() {
    set -x
    cd "$repo/build"
    cpack -G DEB
    apt-get install -y -qq ./varnoke_*.deb
    varnok-setup /srv/bbs --owner bbs --create-owner --name "Fresh Board" --pages 5
    getent passwd bbs | grep -q ':/srv/bbs:/usr/sbin/nologin$'
    cd /srv/bbs
    printf 'The first news of the board\n' | runuser -u bbs -- ./varnok-post
    runuser -u bbs -- env VARNOKE_SOUND=off ./varnok /I </dev/null >/dev/null
    grep -q 'The first news of the board' NEWS.BBS
    [ "$(stat -c %U NEWS.BBS)" = bbs ]
    printf 'News posted later\n' | runuser -u bbs -- ./varnok-post
    # The clone is root's (/root is closed to bbs): the script comes in on
    # standard input.
    runuser -u bbs -- bash -s /lib/systemd/system/varnoke-import@.service /srv/bbs <"$repo/tools/run-import-unit.sh"
    [ "$(grep -c '@N@@PAUSE@' NEWS.BBS)" = 2 ]
    grep -q 'News posted later' HTTP/NEWSLTR.TXT
    grep -q 'Fresh Board' HTTP/NEWSLTR.HTM
    [ ! -e HTTP/NEWSLTR.XML ]
    set +x
    echo "new sysop's path: board made, imported, posted and published as bbs"
}
if [ "${1:-}" = --new-sysop ]; then
    new_sysop_path
    exit 0
fi

if [ "$(id -u)" != 0 ]; then
    echo "fresh-check: debootstrap and chroot need root" >&2
    exit 1
fi
# debootstrap is the one tool the check needs beyond a Debian base system;
# it is installed here, on the checking machine only.
if ! command -v debootstrap >/dev/null; then
    echo "fresh-check: installing debootstrap" >&2
    apt-get update -qq >&2
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends debootstrap >&2
fi
for tool in debootstrap unshare chroot git; do
    command -v "$tool" >/dev/null || { echo "fresh-check: $tool is not installed" >&2; exit 1; }
done

# Everything mounted for the chroot lives in a mount namespace of its own,
# so no mount can outlive the check or show on this machine's /dev.
if [ "${VARNOKE_FRESH_IN_NAMESPACE:-}" != 1 ]; then
    VARNOKE_FRESH_IN_NAMESPACE=1 exec unshare --mount --propagation private bash "$0" "$@"
fi

# The release and the mirror: this machine's, from os-release and from the
# apt sources (one-line .list files and deb822 .sources files). Prints
# "URI SUITE" for every Debian "deb" entry of this release's suites.
. /etc/os-release
release=${VERSION_CODENAME:?fresh-check: no VERSION_CODENAME in /etc/os-release}
apt_entries() {
    local file
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$file" ] || continue
        sed -e 's/#.*//' -e 's/\[[^]]*\]//' "$file" | awk '$1 == "deb" { print $2, $3 }'
    done
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -f "$file" ] || continue
        # One stanza a paragraph; an entry of Types "deb" gives a line for
        # each of its URIs and Suites.
        awk 'function flush() { if (types ~ /(^| )deb( |$)/ && enabled != "no")
                                    for (u = 1; u <= nu; ++u) for (s = 1; s <= ns; ++s) print uris[u], suites[s]
                                types = ""; nu = ns = 0; enabled = "" }
             /^[ \t]*#/ { next }
             /^[ \t]*$/ { flush(); next }
             { key = tolower($1); sub(/:$/, "", key); $1 = "" ; sub(/^ /, "") }
             key == "types" { types = $0 }
             key == "uris" { nu = split($0, uris, " ") }
             key == "suites" { ns = split($0, suites, " ") }
             key == "enabled" { enabled = tolower($0) }
             END { flush() }' "$file"
    done
}
entries=$(apt_entries | awk -v r="$release" '$2 == r || index($2, r "-") == 1' | sort -u)
mirror=$(awk -v r="$release" '$2 == r { print $1; exit }' <<<"$entries")
[ -n "$mirror" ] || { echo "fresh-check: no apt source for $release in /etc/apt/sources.list*" >&2; exit 1; }

head_commit=$(git -C "$repo" rev-parse HEAD)
log=$(mktemp /var/tmp/varnoke-fresh-check-XXXXXX.log)
root=$(mktemp -d /var/tmp/varnoke-fresh-root-XXXXXX)
# The root of a Debian system is open to every account (mktemp made it
# 0700): the tests run programs as other accounts, which need /lib.
chmod 755 "$root"
cpus=()
if [ -n "${VARNOKE_FRESH_CPUS:-}" ]; then
    last=$(($(nproc --all) - 1))
    cpus=(taskset -c "$((last - VARNOKE_FRESH_CPUS + 1 < 0 ? 0 : last - VARNOKE_FRESH_CPUS + 1))-$last")
fi

mounts=()
cleanup() {
    local i pid
    # Whatever the commands left running in the chroot (a tmux server of a
    # failed test) goes first.
    for pid in $(ls /proc | grep -E '^[0-9]+$'); do
        [ "$(readlink "/proc/$pid/root" 2>/dev/null)" = "$root" ] && kill -9 "$pid" 2>/dev/null
    done
    for ((i = ${#mounts[@]} - 1; i >= 0; --i)); do
        umount -l "${mounts[i]}" 2>/dev/null || true
    done
    # Only the chroot's own file system: nothing mounted below it is followed.
    rm -rf --one-file-system "$root"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP
mount_in_root() { # TARGET MOUNT-ARGUMENTS...
    local target=$root/$1
    shift
    mount "$@" "$target"
    mounts+=("$target")
}

started=$(date +%s)
elapsed() { echo "$(( $(date +%s) - $1 )) s"; }
echo "fresh-check: commit $head_commit, Debian $release from $mirror"
echo "fresh-check: debootstrap --variant=minbase into $root (log: $log)"
step=$(date +%s)
debootstrap --variant=minbase "$release" "$root" "$mirror" >>"$log" 2>&1 ||
    { echo "fresh-check: debootstrap failed; the end of $log:"; tail -n 20 "$log"; exit 1; }
echo "fresh-check: base system made in $(elapsed "$step")"

# The chroot's apt takes this machine's Debian suites (the release, its
# updates and security) from the same mirrors, and nothing else.
awk '{ print "deb", $1, $2, "main" }' <<<"$entries" >"$root/etc/apt/sources.list"
cp /etc/resolv.conf "$root/etc/resolv.conf"

# The kernel's file systems the tests use: tmux and the tests' shells need
# /dev and a pty instance of their own, flock and the sanitizers /proc, the
# POSIX shared memory and the fuzz runs /dev/shm.
mount_in_root proc -t proc proc
mount_in_root sys -t sysfs sysfs
mount_in_root dev --bind /dev
mount_in_root dev/pts -t devpts -o newinstance,ptmxmode=0666,mode=0620 devpts
mount_in_root dev/ptmx --bind "$root/dev/pts/ptmx"
mount_in_root dev/shm -t tmpfs -o mode=1777 tmpfs

git clone -q --no-hardlinks "$repo" "$root/root/varnoke"
git -C "$root/root/varnoke" checkout -q --detach "$head_commit"

# Runs one Quick start command in the clone, as root, with no terminal (no
# controlling tty, standard input from /dev/null) and the environment of a
# fresh root login. Prints its exit status and time.
statuses=()
run_in_root() {
    local command=$1 status=0 begun
    begun=$(date +%s)
    echo "fresh-check: running '$command' in the chroot"
    echo "===== $command" >>"$log"
    setsid -w "${cpus[@]}" chroot "$root" /usr/bin/env -i HOME=/root USER=root LOGNAME=root SHELL=/bin/bash \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        bash -c "cd /root/varnoke && $command" </dev/null >>"$log" 2>&1 || status=$?
    echo "fresh-check: '$command' exited with $status after $(elapsed "$begun")"
    statuses+=("$status")
}
run_in_root "bash tools/demo.sh"
demo_tail=$(sed -n '/^===== bash tools\/demo.sh/,/^===== /p' "$log" | grep -v '^=====' | tail -n 3)
run_in_root "bash tools/test.sh"
run_in_root "bash tools/fresh-check.sh --new-sysop"

echo "fresh-check: the demo's last lines:"
sed 's/^/  /' <<<"$demo_tail"
echo "fresh-check: the test command's failures and summary:"
grep -E '^[0-9]+% tests passed|The following tests|\((Skipped|Disabled)\)$|^\s+[0-9]+ - .*\((Failed|Timeout|Not Run|SEGFAULT|Subprocess aborted)\)|^Summary:' "$log" | sed 's/^/  /' || true
echo "fresh-check: the new sysop's path's last lines:"
sed -n '/^===== bash tools\/fresh-check.sh --new-sysop/,$p' "$log" | tail -n 4 | sed 's/^/  /'
echo "fresh-check: whole check took $(elapsed "$started"); log kept in $log"
if [ "${statuses[0]}" = 0 ] && [ "${statuses[1]}" = 0 ] && [ "${statuses[2]}" = 0 ]; then
    echo "fresh-check: PASS (demo exit 0, tests exit 0, new sysop's path exit 0)"
else
    echo "fresh-check: FAIL (demo exit ${statuses[0]}, tests exit ${statuses[1]}, new sysop's path exit ${statuses[2]})"
    exit 1
fi
