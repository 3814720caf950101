#!/usr/bin/python3
"""Demo FTP service for Osmara: serves the demo data packages read-only on the loopback interface.

Usage:
  serve.py --root DIR --user NAME --password-file FILE [--port N] [--port-file FILE]
           [--watch-stdin] [--quiet] [--rate BYTES_PER_SECOND]

The server binds 127.0.0.1 only. With --port 0 (the default) the system chooses a free port.
The chosen port is printed as the first line on standard output ("PORT <n>") and, with
--port-file, written to that file once the server listens. With --watch-stdin the server ends
when its standard input reaches end of file, so a fixture or script that holds the other end of
a pipe takes the server down with it; SIGTERM and SIGINT end it as well. --rate sends the files no
faster than that many bytes a second, as a slow mobile or satellite link would.

Package names are looked up without regard to letter case: the program asks for the lower-case
form of names like "SFMainN.zip", as the weather service's server allows.

pyftpdlib comes from Debian's python3-pyftpdlib; run this with /usr/bin/python3.
"""
import argparse
import os
import signal
import sys
import threading

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer


class CaseInsensitiveFS(AbstractedFS):
    """Resolves each path component case-insensitively when the exact name does not exist."""

    def ftp2fs(self, ftppath):
        path = super().ftp2fs(ftppath)
        if os.path.lexists(path):
            return path
        root = os.path.realpath(self.root)
        rel = os.path.relpath(path, root)
        if rel.startswith(".."):
            return path
        current = root
        for part in rel.split(os.sep):
            if part in ("", "."):
                continue
            candidate = os.path.join(current, part)
            if not os.path.lexists(candidate):
                try:
                    entries = os.listdir(current)
                except OSError:
                    return path
                lower = part.lower()
                match = next((e for e in sorted(entries) if e.lower() == lower), None)
                if match is None:
                    return path
                candidate = os.path.join(current, match)
            current = candidate
        return current


def main():
    parser = argparse.ArgumentParser(description="Osmara demo FTP service")
    parser.add_argument("--root", required=True, help="directory with the packages")
    parser.add_argument("--user", required=True, help="login name (with its 'sf' prefix)")
    parser.add_argument("--password-file", required=True,
                        help="file whose first line is the password")
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--port-file")
    parser.add_argument("--watch-stdin", action="store_true")
    parser.add_argument("--quiet", action="store_true")
    parser.add_argument("--rate", type=int, default=0, help="bytes per second sent at most (0: no limit)")
    args = parser.parse_args()

    root = os.path.realpath(args.root)
    if not os.path.isdir(root):
        print("serve.py: no such directory: %s" % root, file=sys.stderr)
        return 2
    with open(args.password_file, encoding="utf-8") as f:
        password = f.readline().rstrip("\r\n")
    if not password:
        print("serve.py: empty password file", file=sys.stderr)
        return 2

    authorizer = DummyAuthorizer()
    # Read-only: change directory, list, retrieve.
    authorizer.add_user(args.user, password, root, perm="elr")

    handler = FTPHandler
    handler.authorizer = authorizer
    handler.abstracted_fs = CaseInsensitiveFS
    handler.banner = "Marvek demo FTP service ready."
    handler.auth_failed_timeout = 0.5
    handler.permit_foreign_addresses = False
    handler.passive_ports = None
    if args.rate > 0:
        class SlowLink(ThrottledDTPHandler):
            write_limit = args.rate
        handler.dtp_handler = SlowLink

    if args.quiet:
        import logging
        logging.basicConfig(level=logging.WARNING)

    server = FTPServer(("127.0.0.1", args.port), handler)
    server.max_cons = 32
    port = server.socket.getsockname()[1]

    if args.port_file:
        tmp = args.port_file + ".tmp"
        with open(tmp, "w", encoding="ascii") as f:
            f.write("%d\n" % port)
        os.replace(tmp, args.port_file)
    sys.stdout.write("PORT %d\n" % port)
    sys.stdout.flush()

    stopping = threading.Event()
    # The handlers only raise a flag; the loop below polls in short steps and closes the sockets
    # itself, so no socket is closed under a running poll.
    signal.signal(signal.SIGTERM, lambda *_: stopping.set())
    signal.signal(signal.SIGINT, lambda *_: stopping.set())

    if args.watch_stdin:
        def watch():
            try:
                while sys.stdin.buffer.read(4096):
                    pass
            except (OSError, ValueError):
                pass
            stopping.set()

        threading.Thread(target=watch, daemon=True).start()

    try:
        while not stopping.is_set():
            server.serve_forever(timeout=0.2, blocking=False, handle_exit=False)
    except (KeyboardInterrupt, SystemExit):
        pass
    finally:
        try:
            server.close_all()
        except Exception:
            pass
        if args.port_file:
            try:
                os.remove(args.port_file)
            except OSError:
                pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
