"""Helpers of the echomail engine test, one subcommand each:

  free-port                     a TCP port on 127.0.0.1 that nobody listens on
  wait-port PORT SECONDS        waits until something listens on PORT
  join-packets OUT PKT...       one packet of the messages of several (the first one's header)
  widen-index JDX OUT           the JAM index as Debian's amd64 jamnntpd reads it (16 bytes an entry)
  article PORT GROUP N          article N of GROUP over NNTP, as it came
  count PORT GROUP              how many articles GROUP has
  page-text FILE                the --text export of a page, its banner left out and its frame's indent
"""
import socket
import sys
import time

HEADER = 58


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        print(s.getsockname()[1])


def wait_port(port, seconds):
    deadline = time.monotonic() + float(seconds)
    while time.monotonic() < deadline:
        try:
            socket.create_connection(("127.0.0.1", int(port)), timeout=1).close()
            return
        except OSError:
            time.sleep(0.05)
    sys.exit("nothing listens on port %s after %s s" % (port, seconds))


def join_packets(out, *packets):
    data = [open(p, "rb").read() for p in packets]
    for p, d in zip(packets, data):
        if not d.endswith(b"\0\0"):
            sys.exit(p + ": no packet end")
    joined = data[0][:-2] + b"".join(d[HEADER:-2] for d in data[1:]) + b"\0\0"
    open(out, "wb").write(joined)


def widen_index(jdx, out):
    # jamnntpd 1.3 as Debian builds it for amd64 steps through the index 16
    # bytes at a time and reads the format's 8 at each step.
    data = open(jdx, "rb").read()
    open(out, "wb").write(b"".join(data[i:i + 8] + bytes(8) for i in range(0, len(data), 8)))


class Nntp:
    def __init__(self, port):
        self.sock = socket.create_connection(("127.0.0.1", int(port)), timeout=5)
        self.file = self.sock.makefile("rwb")
        self.expect("200")

    def expect(self, code, command=None):
        if command:
            self.file.write(command.encode() + b"\r\n")
            self.file.flush()
        line = self.file.readline().decode("latin-1")
        if not line.startswith(code):
            sys.exit("NNTP %s: %s" % (command, line.strip()))
        return line

    def lines(self):
        out = []
        while True:
            line = self.file.readline()
            if not line:
                sys.exit("NNTP: the connection closed in the middle of an article")
            line = line.rstrip(b"\r\n")
            if line == b".":
                return out
            out.append(line[1:] if line.startswith(b"..") else line)

    def close(self):
        self.expect("205", "QUIT")
        self.sock.close()


def article(port, group, number):
    nntp = Nntp(port)
    nntp.expect("211", "GROUP " + group)
    nntp.expect("220", "ARTICLE " + number)
    lines = nntp.lines()
    nntp.close()
    sys.stdout.buffer.write(b"\n".join(lines) + b"\n")


def count(port, group):
    nntp = Nntp(port)
    print(nntp.expect("211", "GROUP " + group).split()[1])
    nntp.close()


def page_text(path):
    rows = open(path, encoding="utf-8", newline="").read().split("\f\r\n")[0].split("\r\n")
    title = next(i for i, r in enumerate(rows) if "Varnoke! for Wildcat 5!" in r)
    rows = [r.rstrip() for r in rows[title + 1:]]
    while rows and not rows[0]:
        rows.pop(0)
    while rows and not rows[-1]:
        rows.pop()
    indent = min(len(r) - len(r.lstrip(" ")) for r in rows if r)
    print("\n".join(r[indent:] for r in rows))


commands = {"free-port": free_port, "wait-port": wait_port, "join-packets": join_packets,
            "widen-index": widen_index, "article": article, "count": count, "page-text": page_text}
if __name__ == "__main__":
    commands[sys.argv[1]](*sys.argv[2:])
