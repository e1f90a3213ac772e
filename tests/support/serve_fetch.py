#!/usr/bin/env python3
"""Serves a folder with a real Gemini or gopher server on a loopback port,
fetches from it as a client does over the socket, stops the server and
writes what came back to standard output.

usage: serve_fetch.py gemini FOLDER SCRATCH PATH
         molly-brown serves FOLDER over TLS (a throw-away self-signed
         certificate made with openssl in SCRATCH); prints the response to
         gemini://localhost:PORT/PATH, its header line included.
       serve_fetch.py gopher FOLDER SELECTOR
         gophernicus, started for the connection as inetd starts it (the
         accepted socket its standard input and output), serves FOLDER;
         prints the response to SELECTOR.

Everything is bounded in time; the servers started are stopped on every
way out. Exit status 1 with a line on standard error when something fails.
"""
import os
import socket
import ssl
import subprocess
import sys
import time

DEADLINE = 20.0   # seconds for a server to come up and answer


def read_all(sock):
    sock.settimeout(DEADLINE)
    data = b""
    while True:
        chunk = sock.recv(65536)
        if not chunk:
            return data
        data += chunk


def stop(proc):
    if proc.poll() is None:
        proc.terminate()
        try:
            proc.wait(timeout=5)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def gemini(folder, scratch, path):
    cert, key = os.path.join(scratch, "cert.pem"), os.path.join(scratch, "key.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                    "-nodes", "-keyout", key, "-out", cert, "-days", "1", "-subj", "/CN=localhost"],
                   check=True, capture_output=True, timeout=DEADLINE)
    # The port is free when chosen, but another program may take it before
    # molly-brown binds it: then molly-brown ends, and another port is tried.
    for _ in range(5):
        port = free_port()
        conf = os.path.join(scratch, "molly.conf")
        with open(conf, "w") as f:
            f.write('Port = %d\nHostname = "localhost"\nCertPath = "%s"\nKeyPath = "%s"\nDocBase = "%s"\n'
                    'AccessLog = "%s"\nErrorLog = "%s"\n'
                    % (port, cert, key, folder, os.path.join(scratch, "access.log"),
                       os.path.join(scratch, "error.log")))
        proc = subprocess.Popen(["molly-brown", "-c", conf], stdin=subprocess.DEVNULL,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            sock = connect_when_up(proc, port)
            if sock is None:
                continue
            context = ssl.SSLContext(ssl.PROTOCOL_TLS_CLIENT)
            context.check_hostname = False
            context.verify_mode = ssl.CERT_NONE   # the throw-away certificate
            with context.wrap_socket(sock, server_hostname="localhost") as tls:
                tls.sendall(("gemini://localhost:%d/%s\r\n" % (port, path)).encode())
                return read_all(tls)
        finally:
            stop(proc)
    raise RuntimeError("molly-brown did not come up on a loopback port")


def connect_when_up(proc, port):
    """A connection to the server once it listens; None when it has ended."""
    end = time.monotonic() + DEADLINE
    while time.monotonic() < end:
        if proc.poll() is not None:
            return None
        try:
            return socket.create_connection(("127.0.0.1", port), timeout=DEADLINE)
        except ConnectionRefusedError:
            time.sleep(0.02)
    raise RuntimeError("molly-brown did not listen within %d s" % DEADLINE)


def gopher(folder, selector):
    with socket.socket() as listener:
        listener.bind(("127.0.0.1", 0))
        listener.listen(1)
        port = listener.getsockname()[1]
        with socket.create_connection(("127.0.0.1", port), timeout=DEADLINE) as client:
            listener.settimeout(DEADLINE)
            conn, _ = listener.accept()
            # -nf: no footer of the server's own under the menu; -ns: no
            # syslog; -nm: no shared memory, which would keep its count of
            # hits (and throttle) from one run of the test to the next; -nr
            # only where the test runs as root, which gophernicus refuses
            # without it.
            command = ["gophernicus", "-r", folder, "-h", "localhost", "-p", str(port), "-nf", "-ns", "-nv", "-nm"]
            if os.geteuid() == 0:
                command.append("-nr")
            with conn:
                proc = subprocess.Popen(command, stdin=conn, stdout=conn, stderr=subprocess.DEVNULL)
            try:
                client.sendall(selector.encode() + b"\r\n")
                data = read_all(client)
                proc.wait(timeout=DEADLINE)
                return data
            finally:
                stop(proc)


def main():
    try:
        if sys.argv[1] == "gemini":
            data = gemini(*sys.argv[2:5])
        else:
            data = gopher(*sys.argv[2:4])
    except Exception as e:   # one line for the test's message
        print("serve_fetch: %s" % e, file=sys.stderr)
        return 1
    sys.stdout.buffer.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
