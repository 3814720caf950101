#!/usr/bin/python3
"""Demo FTP service for Osmara: serves the demo data packages read-only on the loopback interface.

Usage:
  serve.py --root DIR --user NAME --password-file FILE [--port N] [--port-file FILE]
           [--watch-stdin] [--quiet] [--rate BYTES_PER_SECOND] [--tls-cert FILE --tls-key FILE]
  serve.py --make-certificate --tls-cert FILE --tls-key FILE

The server binds 127.0.0.1 only. With --port 0 (the default) the system chooses a free port.
The chosen port is printed as the first line on standard output ("PORT <n>") and, with
--port-file, written to that file once the server listens. With --watch-stdin the server ends
when its standard input reaches end of file, so a fixture or script that holds the other end of
a pipe takes the server down with it; SIGTERM and SIGINT end it as well. --rate sends the files no
faster than that many bytes a second, as a slow mobile or satellite link would.

With --tls-cert and --tls-key the server offers TLS (explicit, "AUTH TLS", then "PROT P" for the
data connections) with that certificate and key; a client that does not ask for it is served in
the clear as before. --make-certificate makes a self-signed certificate for 127.0.0.1 and
localhost with its key (the key readable by the user only) when the files are missing or the
certificate runs out within 30 days, and exits; the demo's program directory trusts that
certificate (setting "TLS Zertifikat").

Package names are looked up without regard to letter case: the program asks for the lower-case
form of names like "SFMainN.zip", as the weather service's server allows.

pyftpdlib comes from Debian's python3-pyftpdlib; run this with /usr/bin/python3.
"""
import argparse
import datetime
import ipaddress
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


def certificate_usable(cert_path, key_path):
    """Whether both files are there and the certificate holds for at least 30 more days."""
    from cryptography import x509
    try:
        with open(cert_path, "rb") as f:
            cert = x509.load_pem_x509_certificate(f.read())
        if not os.path.isfile(key_path):
            return False
    except (OSError, ValueError):
        return False
    return cert.not_valid_after - datetime.timedelta(days=30) > datetime.datetime.utcnow()


def write_private(path, data, mode):
    tmp = path + ".tmp"
    fd = os.open(tmp, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, mode)
    with os.fdopen(fd, "wb") as f:
        f.write(data)
    os.chmod(tmp, mode)
    os.replace(tmp, path)


def make_certificate(cert_path, key_path, days=3650):
    """A self-signed certificate for the loopback server: 127.0.0.1, ::1 and localhost."""
    from cryptography import x509
    from cryptography.hazmat.primitives import hashes, serialization
    from cryptography.hazmat.primitives.asymmetric import rsa
    from cryptography.x509.oid import NameOID

    key = rsa.generate_private_key(public_exponent=65537, key_size=2048)
    name = x509.Name([x509.NameAttribute(NameOID.COMMON_NAME, "localhost"),
                      x509.NameAttribute(NameOID.ORGANIZATION_NAME, "Osmara demo FTP service")])
    now = datetime.datetime.utcnow()
    cert = (x509.CertificateBuilder()
            .subject_name(name).issuer_name(name)
            .public_key(key.public_key())
            .serial_number(x509.random_serial_number())
            .not_valid_before(now - datetime.timedelta(days=1))
            .not_valid_after(now + datetime.timedelta(days=days))
            .add_extension(x509.SubjectAlternativeName([
                x509.DNSName("localhost"),
                x509.IPAddress(ipaddress.ip_address("127.0.0.1")),
                x509.IPAddress(ipaddress.ip_address("::1"))]), critical=False)
            .add_extension(x509.BasicConstraints(ca=True, path_length=0), critical=True)
            .sign(key, hashes.SHA256()))
    write_private(key_path, key.private_bytes(serialization.Encoding.PEM, serialization.PrivateFormat.PKCS8,
                                              serialization.NoEncryption()), 0o600)
    write_private(cert_path, cert.public_bytes(serialization.Encoding.PEM), 0o644)


def tls_handler(base, cert_path, key_path):
    """`base` (a subclass of FTPHandler) with TLS offered: the same behaviour, encrypted on request."""
    from pyftpdlib.handlers import TLS_DTPHandler, TLS_FTPHandler

    class HandshakeFirstDTPHandler(TLS_DTPHandler):
        # libcurl begins the data connection's TLS handshake as soon as it has connected, before it
        # sends RETR; pyftpdlib takes bytes on a data connection that has no transfer yet for a
        # closed connection and drops it. The handshake's bytes are read as such.
        def readable(self):
            if self._ssl_accepting:
                return True
            return super().readable()

    bases = (TLS_FTPHandler,) if base is FTPHandler else (base, TLS_FTPHandler)
    handler = type("TLS" + base.__name__, bases, {"dtp_handler": HandshakeFirstDTPHandler})
    handler.certfile = cert_path
    handler.keyfile = key_path
    handler.tls_control_required = False
    handler.tls_data_required = False
    return handler


def main():
    parser = argparse.ArgumentParser(description="Osmara demo FTP service")
    parser.add_argument("--root", help="directory with the packages")
    parser.add_argument("--user", help="login name (with its 'sf' prefix)")
    parser.add_argument("--password-file", help="file whose first line is the password")
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--port-file")
    parser.add_argument("--watch-stdin", action="store_true")
    parser.add_argument("--quiet", action="store_true")
    parser.add_argument("--rate", type=int, default=0, help="bytes per second sent at most (0: no limit)")
    parser.add_argument("--tls-cert", help="PEM certificate: offer TLS with it")
    parser.add_argument("--tls-key", help="PEM private key of --tls-cert")
    parser.add_argument("--make-certificate", action="store_true",
                        help="make --tls-cert and --tls-key unless they are usable, then exit")
    args = parser.parse_args()
    if bool(args.tls_cert) != bool(args.tls_key):
        parser.error("--tls-cert and --tls-key go together")
    if args.make_certificate:
        if not args.tls_cert:
            parser.error("--make-certificate needs --tls-cert and --tls-key")
        if not certificate_usable(args.tls_cert, args.tls_key):
            make_certificate(args.tls_cert, args.tls_key)
            print("made %s" % args.tls_cert)
        return 0
    if not (args.root and args.user and args.password_file):
        parser.error("--root, --user and --password-file are required")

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

    handler = tls_handler(FTPHandler, args.tls_cert, args.tls_key) if args.tls_cert else FTPHandler
    handler.authorizer = authorizer
    handler.abstracted_fs = CaseInsensitiveFS
    handler.banner = "Marvek demo FTP service ready."
    handler.auth_failed_timeout = 0.5
    handler.permit_foreign_addresses = False
    handler.passive_ports = None
    if args.rate > 0:
        # Over TLS the data connections keep their encryption and are slowed down as well.
        bases = (handler.dtp_handler, ThrottledDTPHandler) if args.tls_cert else (ThrottledDTPHandler,)
        handler.dtp_handler = type("SlowLink", bases, {"write_limit": args.rate})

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
