#!/usr/bin/env bash
# The Debian package: cpack builds it from the build tree, dpkg installs it
# on a scratch root (a dpkg database of its own, holding only the packages
# it depends on as this machine has them), the installed programs run from
# there (--version, and /H from a board that the packaged varnok-setup
# made), systemd finds its units, verifies them and rates the import
# service's exposure at 2.0 at most, and a purge leaves nothing behind but
# dpkg's own database. lintian checks the .deb of the build as it ships.
source "$(dirname "$0")/../tmux/lib.sh"

build=$(realpath "$VK_BUILD_DIR")
command -v dpkg >/dev/null || { echo "SKIP: no dpkg on this machine"; exit 77; }
as_root=()
if [ "$(id -u)" != 0 ]; then
    command -v fakeroot >/dev/null || { echo "SKIP: dpkg on a scratch root needs root or fakeroot"; exit 77; }
    as_root=(fakeroot)
fi

(cd "$build" && cpack -G DEB -B "$VK_TMP/cpack" >"$VK_TMP/cpack.log" 2>&1) || vk_fail "cpack failed: $(tail -5 "$VK_TMP/cpack.log")"
deb=$(ls "$VK_TMP"/cpack/varnoke_*.deb 2>/dev/null | head -n 1)
[ -f "$deb" ] || vk_fail "cpack made no .deb"

# varnok-view draws its pictures through libansilove, which it opens itself
# (no program is linked with it, so dpkg-shlibdeps cannot see it): the
# package depends on it as the library's own package asks.
dpkg-deb -f "$deb" Depends | grep -qE '(^|, )libansilove[0-9]+ \(>= [0-9.]+\)' ||
    vk_fail "the package does not depend on libansilove: $(dpkg-deb -f "$deb" Depends)"

root=$VK_TMP/root
admin=$root/var/lib/dpkg
mkdir -p "$admin/info" "$admin/updates" "$admin/triggers"
: >"$admin/status"
# The scratch database knows the packages the .deb depends on, so dpkg
# checks the Depends line instead of being told to ignore it.
for dep in $(dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/(.*//; s/|.*//; s/ //g'); do
    dpkg-query -s "$dep" >>"$admin/status" 2>/dev/null || vk_fail "dependency $dep is not installed here"
    echo >>"$admin/status"
    # They own no files here.
    : >"$admin/info/$dep.list"
    : >"$admin/info/$dep:$(dpkg --print-architecture).list"
done
dpkg_root() { "${as_root[@]}" dpkg --root="$root" --log=/dev/null "$@"; }

dpkg_root -i "$deb" >"$VK_TMP/install.log" 2>&1 || vk_fail "dpkg -i failed: $(cat "$VK_TMP/install.log")"
grep -qi 'warning\|error' "$VK_TMP/install.log" && vk_fail "dpkg -i complained: $(cat "$VK_TMP/install.log")"
for f in usr/lib/varnoke/varnok usr/lib/varnoke/varnok-view usr/lib/varnoke/varnok-post usr/lib/varnoke/varnok-setup \
         usr/lib/varnoke/VARNOK.HLP usr/share/man/man1/varnok.1.gz usr/share/man/man1/varnok-view.1.gz \
         usr/share/man/man1/varnok-post.1.gz usr/share/man/man1/varnok-setup.1.gz lib/systemd/system/varnoke-import@.path \
         usr/share/doc/varnoke/examples/VARNOK.CFG usr/share/doc/varnoke/examples/VKSTART.HTM \
         usr/share/doc/varnoke/examples/VKEND.HTM lib/systemd/system/varnoke-import@.service \
         lib/systemd/system/varnoke-import@.timer usr/share/doc/varnoke/README.md \
         usr/share/doc/varnoke/changelog.gz usr/share/doc/varnoke/copyright; do
    [ -f "$root/$f" ] || vk_fail "the package did not install /$f"
done
[ "$(readlink "$root/usr/bin/varnok-view")" = ../lib/varnoke/varnok-view ] || vk_fail "/usr/bin/varnok-view is no link to the program"
[ "$(readlink "$root/usr/bin/varnok-post")" = ../lib/varnoke/varnok-post ] || vk_fail "/usr/bin/varnok-post is no link to the program"
[ "$(readlink "$root/usr/bin/varnok-setup")" = ../lib/varnoke/varnok-setup ] || vk_fail "/usr/bin/varnok-setup is no link to the program"
if readelf -S "$root/usr/lib/varnoke/varnok" | grep -q '\.debug_info'; then vk_fail "the packaged varnok is not stripped"; fi

version=$("$root/usr/lib/varnoke/varnok" --version) || vk_fail "varnok --version failed"
[ "$version" = "varnok $(sed -n 's/^project(Varnoke VERSION \([0-9.]*\).*/\1/p' "$VARNOKE_SOURCE_DIR/CMakeLists.txt")" ] ||
    vk_fail "varnok --version said: $version"
"$root/usr/bin/varnok-view" --version | grep -q '^varnok-view ' || vk_fail "varnok-view --version from /usr/bin failed"
"$root/usr/bin/varnok-post" --version | grep -q '^varnok-post ' || vk_fail "varnok-post --version from /usr/bin failed"
printf '@1E@News\r\n@N@@PAUSE@\r\n' >"$VK_TMP/NEWS.BBS"
"$root/usr/bin/varnok-view" --png "$VK_TMP/news.png" "$VK_TMP/NEWS.BBS" && [ -s "$VK_TMP/news.png" ] ||
    vk_fail "varnok-view --png from /usr/bin drew no picture"
# Every man page names the version in its footer.
for page in varnok varnok-view varnok-post varnok-setup; do
    zcat "$root/usr/share/man/man1/$page.1.gz" | head -n 1 | grep -qi "^\.TH $page 1 .*\"Varnoke $(dpkg-deb -f "$deb" Version)\"" ||
        vk_fail "the man page $page(1) does not carry the version: $(zcat "$root/usr/share/man/man1/$page.1.gz" | head -n 1)"
done
# The changelog's newest entry is this version.
top=$(zcat "$root/usr/share/doc/varnoke/changelog.gz" | head -n 1)
[ "$top" = "varnoke ($(dpkg-deb -f "$deb" Version)) unstable; urgency=medium" ] ||
    vk_fail "the changelog's newest entry is not this version: $top"

# The man page's systemd example finds the units as the package installs
# them (systemctl on the scratch root enables the timer and the path unit
# for /srv/bbs).
if command -v systemctl >/dev/null; then
    for unit in timer:timers path:paths; do
        systemctl --root="$root" enable "varnoke-import@srv-bbs.${unit%%:*}" >"$VK_TMP/systemctl.log" 2>&1 ||
            vk_fail "systemctl enable of the man page's ${unit%%:*} unit failed: $(cat "$VK_TMP/systemctl.log")"
        [ -L "$root/etc/systemd/system/${unit##*:}.target.wants/varnoke-import@srv-bbs.${unit%%:*}" ] ||
            vk_fail "systemctl enable made no ${unit##*:}.target link: $(cat "$VK_TMP/systemctl.log")"
        systemctl --root="$root" disable "varnoke-import@srv-bbs.${unit%%:*}" >/dev/null 2>&1
    done
    rm -rf "$root/etc"
fi

# A board as the packaged varnok-setup makes one: links to the programs in
# /usr/lib/varnoke/ of the scratch root.
board=$VK_TMP/board
"$root/usr/bin/varnok-setup" "$board" --owner "$(id -u)" >"$VK_TMP/setup.log" 2>&1 ||
    vk_fail "varnok-setup from the package failed: $(cat "$VK_TMP/setup.log")"
[ "$(readlink "$board/varnok")" = "$root/usr/lib/varnoke/varnok" ] || vk_fail "the board's varnok links to $(readlink "$board/varnok")"

# The units of an instance for that board, as the package installs them:
# systemd-analyze verifies them (the programs the service runs are there)
# and rates the service's exposure at 2.0 at most (its threshold is in
# tenths).
if command -v systemd-analyze >/dev/null; then
    instance=$(systemd-escape --path "$board")
    units=("varnoke-import@$instance.service" "varnoke-import@$instance.timer" "varnoke-import@$instance.path")
    SYSTEMD_UNIT_PATH=$root/lib/systemd/system: systemd-analyze verify --man=no "${units[@]}" >"$VK_TMP/verify.log" 2>&1 ||
        vk_fail "systemd-analyze verify found faults: $(cat "$VK_TMP/verify.log")"
    SYSTEMD_UNIT_PATH=$root/lib/systemd/system: systemd-analyze security --offline=yes --threshold=20 "${units[0]}" \
        >"$VK_TMP/security.log" 2>&1 || vk_fail "the service's exposure is above 2.0: $(grep -E '✗|Overall' "$VK_TMP/security.log")"
    vk_log "$(grep Overall "$VK_TMP/security.log")"
else
    vk_log "no systemd-analyze here: the units are not verified"
fi
vk_open_window deb "$board"
vk_run "VARNOKE_SOUND=off ./varnok /H; echo EXIT=\$?"
vk_wait_for "Usage:  VARNOKE [/Q]" || vk_fail "varnok /H from the package showed no usage box"
code=$(vk_exit_code) || vk_fail "varnok /H did not end"
[ "$code" = 0 ] || vk_fail "varnok /H ended with $code, want 0"

# lintian: no error and no warning; the info tags are the ones below, each
# for its reason, so that a new one shows. A sanitizer build is no shipped
# build (no hardening flags), so only the build as it ships is checked.
#   spare-manual-page: varnok is started through each board's link, never
#     from the PATH, yet it has its man page.
#   spelling-error-in-binary: "nott" is two error texts the linker stored
#     one after the other ("...not a regular file" and "...not a ...").
expected_info="spare-manual-page spelling-error-in-binary"
if grep -q '^VARNOKE_SANITIZE:BOOL=ON' "$build/CMakeCache.txt"; then
    vk_log "sanitizer build: lintian not run"
else
    command -v lintian >/dev/null || vk_fail "lintian is not installed (tools/setup-deps.sh installs it)"
    lintian --display-info --tag-display-limit 0 "$deb" >"$VK_TMP/lintian.log" 2>"$VK_TMP/lintian.err" ||
        vk_fail "lintian failed or found errors: $(cat "$VK_TMP/lintian.log" "$VK_TMP/lintian.err")"
    grep -E '^[EW]: ' "$VK_TMP/lintian.log" && vk_fail "lintian errors or warnings: $(grep -E '^[EW]: ' "$VK_TMP/lintian.log")"
    found_info=$(sed -n 's/^I: varnoke[^:]*: \([^ ]*\).*/\1/p' "$VK_TMP/lintian.log" | sort -u | paste -sd' ')
    [ "$found_info" = "$expected_info" ] ||
        vk_fail "lintian's info tags are \"$found_info\", want \"$expected_info\": $(cat "$VK_TMP/lintian.log")"
fi

dpkg_root --purge varnoke >"$VK_TMP/purge.log" 2>&1 || vk_fail "dpkg --purge failed: $(cat "$VK_TMP/purge.log")"
left=$(cd "$root" && find . -mindepth 1 -not -path './var' -not -path './var/lib' -not -path './var/lib/dpkg*')
[ -z "$left" ] || vk_fail "the purge left: $left"
dpkg-query --admindir="$admin" -W varnoke >/dev/null 2>&1 && vk_fail "dpkg still lists varnoke after the purge"
vk_pass "the .deb installs on a scratch root, varnok --version and /H run from it, and it purges cleanly"
