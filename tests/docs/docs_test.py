"""The docs as a reader meets them.

- docs/*.md hold at most 10,000 words in all;
- every fenced block says what it is (sh, bash, text ...), and every link to
  a file of the repository, and to a heading of a page, leads somewhere;
- as root: with the programs installed as docs/new-board.md installs them, in
  a scratch directory standing for / and with a numeric id for the account
  bbs, every `sh` block of README.md and docs/*.md runs as written, in order
  (the walk-through first: its varnok-setup makes the board, owned by bbs),
  and so does the command of the `crontab` block, as the board's account,
  publishing the news posted before it.

Run: python3 tests/docs/docs_test.py <source-dir> <build-dir>
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile

WORD_BUDGET = 10000
BOARD_UID = 4201  # the account bbs, by number only: no account is made
FENCE = re.compile(r"^```(\S*)")


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def pages(source):
    docs = os.path.join(source, "docs")
    names = sorted(n for n in os.listdir(docs) if n.endswith(".md"))
    # The walk-through first: it makes the board the others' commands use.
    names.sort(key=lambda n: n != "new-board.md")
    paths = [os.path.join(docs, n) for n in names]
    return paths[:1] + [os.path.join(source, "README.md")] + paths[1:]


def blocks(path):
    """(info string, text, first line) of each fenced block of the page."""
    found, info, lines, start = [], None, [], 0
    with open(path, encoding="utf-8") as page:
        for number, line in enumerate(page, 1):
            match = FENCE.match(line)
            if info is None and match:
                info, lines, start = match.group(1), [], number
            elif info is not None and line.startswith("```"):
                found.append((info, "".join(lines), start))
                info = None
            elif info is not None:
                lines.append(line)
    if info is not None:
        fail(f"{path}:{start}: a fenced block that never ends")
    return found


def slug(heading):
    """The anchor a heading gets where the pages are read."""
    text = re.sub(r"[`*_]", "", heading.strip().lower())
    text = re.sub(r"[^\w\- ]", "", text)
    return text.replace(" ", "-")


def anchors(path):
    result, in_block = set(), False
    with open(path, encoding="utf-8") as page:
        for line in page:
            if line.startswith("```"):
                in_block = not in_block
            elif not in_block and line.startswith("#"):
                result.add(slug(line.lstrip("#")))
    return result


def check_words(source):
    total = 0
    for path in pages(source):
        if os.path.basename(os.path.dirname(path)) == "docs":
            with open(path, encoding="utf-8") as page:
                total += len(page.read().split())
    if total > WORD_BUDGET:
        fail(f"docs/*.md hold {total} words, more than {WORD_BUDGET}")
    print(f"PASS: docs/*.md hold {total} words of at most {WORD_BUDGET}")


def check_blocks_and_links(source):
    link = re.compile(r"\]\(([^)\s]+)\)")
    checked = 0
    for path in pages(source):
        for info, _, start in blocks(path):
            if not info:
                fail(f"{path}:{start}: a fenced block without its kind (sh runs, bash or text is shown)")
        in_block = False
        with open(path, encoding="utf-8") as page:
            for number, line in enumerate(page, 1):
                if line.startswith("```"):
                    in_block = not in_block
                if in_block:
                    continue
                for target in link.findall(line):
                    if re.match(r"[a-z]+:", target):
                        continue
                    file_part, _, anchor = target.partition("#")
                    target_path = os.path.normpath(os.path.join(os.path.dirname(path), file_part)) if file_part else path
                    if not os.path.exists(target_path):
                        fail(f"{path}:{number}: the link {target} leads to no file")
                    if anchor and target_path.endswith(".md") and anchor not in anchors(target_path):
                        fail(f"{path}:{number}: the link {target} leads to no heading of {file_part or 'this page'}")
                    checked += 1
    print(f"PASS: every fenced block says its kind; {checked} links lead to their files and headings")


def install_programs(build, scratch):
    """The build installed as docs/new-board.md installs it; the board's place."""
    programs = os.path.join(scratch, "opt", "varnoke")
    subprocess.run(["cmake", "--install", build, "--prefix", programs], check=True, stdout=subprocess.DEVNULL)
    os.makedirs(os.path.join(scratch, "srv"))
    return programs, os.path.join(scratch, "srv", "bbs")


def as_written_here(text, programs, board):
    """The block with the scratch board for /srv/bbs and the account's number for bbs."""
    # The board's account is only a number here: varnok-setup makes no account.
    text = re.sub(r"^varnok-setup (\S+) --owner bbs --create-owner", rf"{programs}/varnok-setup \1 --owner {BOARD_UID}",
                  text, flags=re.M)
    text = text.replace("/srv/bbs", board)
    text = text.replace("runuser -u bbs --", f"setpriv --reuid={BOARD_UID} --regid={BOARD_UID} --clear-groups --")
    return text.replace("bbs:bbs", f"{BOARD_UID}:{BOARD_UID}")


def run_block(command, scratch, where, user=None):
    env = {"PATH": "/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin", "HOME": os.path.join(scratch, "home"),
           "LANG": "C.UTF-8"}
    prefix = ["setpriv", f"--reuid={BOARD_UID}", f"--regid={BOARD_UID}", "--clear-groups"] if user else []
    shell = ["sh", "-c"] if user else ["bash", "-e", "-o", "pipefail", "-c"]
    result = subprocess.run(prefix + shell + [command], cwd=scratch, env=env, stdin=subprocess.DEVNULL,
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=300)
    if result.returncode != 0:
        fail(f"{where}: exit {result.returncode}:\n{command}\n{result.stdout.decode(errors='replace')}")


def check_commands(source, build):
    if os.geteuid() != 0:
        print("SKIP: the commands need root, to run them as the board's account")
        return
    scratch = tempfile.mkdtemp(prefix="varnoke-docs-")
    os.chmod(scratch, 0o755)
    try:
        os.makedirs(os.path.join(scratch, "home"))
        programs, board = install_programs(build, scratch)
        ran = 0
        for path in pages(source):
            for info, text, start in blocks(path):
                where = f"{os.path.relpath(path, source)}:{start}"
                if info == "sh":
                    run_block(as_written_here(text, programs, board), scratch, where)
                    ran += 1
                elif info == "crontab":
                    for line in as_written_here(text, programs, board).splitlines():
                        command = line.split(None, 5)[5]
                        post = f"echo 'News for the morning run' | {board}/varnok-post"
                        run_block(post, scratch, where + " (the post before the cron line)", user=True)
                        run_block(command, scratch, where, user=True)
                        with open(os.path.join(board, "NEWS.BBS"), "rb") as news:
                            if b"News for the morning run" not in news.read():
                                fail(f"{where}: the cron line did not publish the news posted before it")
                        ran += 1
            if path.endswith("new-board.md"):
                made = os.path.join(board, "VARNOK.CFG")
                if not os.path.exists(made) or os.stat(made).st_uid != BOARD_UID:
                    fail("docs/new-board.md: its sh blocks made no board owned by the board's account")
        if ran == 0:
            fail("no sh block was found to run")
        print(f"PASS: {ran} runnable blocks of README.md and docs/*.md ran as written on a board made as documented")
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def main():
    if len(sys.argv) != 3:
        fail("usage: docs_test.py <source-dir> <build-dir>")
    source, build = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    check_words(source)
    check_blocks_and_links(source)
    check_commands(source, build)


main()
