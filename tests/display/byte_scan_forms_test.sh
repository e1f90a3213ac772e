#!/usr/bin/env bash
# Every vector form of the byte scans gives the same exports and the same
# --check findings as the portable form, on files made of what the scans
# look for: codes cut by CRs and by the buffer's edges, "@"s that are text,
# tabs, control bytes, long lines, long pages and a Ctrl-Z.
#   byte_scan_forms_test.sh VARNOK-VIEW
set -u
viewer=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
python3 - "$work" <<'PY'
import random, sys
random.seed(3)
pieces = [b"@0F@", b"@1Fone ", b"@CLS@", b"@N@@PAUSE@\r\n", b"@SYSTEM.BBSNAME@", b"@0\rF@", b"@C\rLS@", b"@@",
          b"@ZZ@", b"@7 ", b"user@bbs.example ", b"\t", b"\r\n", b"\n", b"\x01\x1b\x7f", b"\xb0\xdb\xff\x00",
          b"<&>\"", b"text " * 7, b"x" * 85, b"|12~`"]
for name, size in (("mixed.bbs", 300000), ("small.bbs", 3000)):
    out = b"".join(random.choice(pieces) for _ in range(size // 6))
    open(f"{sys.argv[1]}/{name}", "wb").write(out + b"\x1aafter")
open(f"{sys.argv[1]}/long.bbs", "wb").write(b"".join(b"@%02X@row %d\r\n" % (i % 256, i) for i in range(6000)))
PY
run_all() {   # FORM DIR
    mkdir -p "$2"
    for f in "$work"/*.bbs; do
        b=$(basename "$f")
        for format in --html --ansi --pcboard --ctrl-a --pipe --text --json; do
            VARNOKE_BYTE_SCAN=$1 "$viewer" --board "Forms Board" $format "$2/$b$format" "$f" || echo "$format failed" >>"$2/errors"
        done
        VARNOKE_BYTE_SCAN=$1 "$viewer" --utf8 --ansi "$2/$b.utf8" "$f"
        VARNOKE_BYTE_SCAN=$1 "$viewer" --url http://bbs.example/ --atom "$2/$b.atom" "$f"
        VARNOKE_BYTE_SCAN=$1 "$viewer" --check "$f" >"$2/$b.check"
        echo "check $?" >>"$2/$b.check"
    done
}
run_all portable "$work/portable"
for form in sse2 avx2; do
    run_all $form "$work/$form"
    if diff -r "$work/portable" "$work/$form" >/dev/null; then
        echo "PASS: the $form form gives what the portable form gives"
    else
        echo "FAIL: the $form form differs from the portable form:"; diff -rq "$work/portable" "$work/$form" | head
        failed=1
    fi
done
exit $failed
