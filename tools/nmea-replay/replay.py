#!/usr/bin/env python3
"""Replays a recorded NMEA log as a network GPS source (NMEA over TCP, as chart plotters and
multiplexers offer it), for trying the map's GPS input without a receiver.

Usage: replay.py LOG [--port 10110] [--interval 0.5] [--loop]

Listens on 127.0.0.1 only. Every client that connects gets the log from its start, one line
every INTERVAL seconds of real time for each RMC sentence (the lines between go out with it),
so a passage recorded every 10 seconds runs 20 times faster at the default interval."""
import argparse
import socket
import threading
import time


def serve(conn, lines, interval, loop):
    with conn:
        while True:
            for line in lines:
                conn.sendall(line)
                if b"RMC" in line:
                    time.sleep(interval)
            if not loop:
                return


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("log")
    ap.add_argument("--port", type=int, default=10110)
    ap.add_argument("--interval", type=float, default=0.5)
    ap.add_argument("--loop", action="store_true")
    args = ap.parse_args()
    with open(args.log, "rb") as f:
        lines = [l for l in f.read().splitlines(keepends=True) if l.strip()]
    srv = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    srv.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    srv.bind(("127.0.0.1", args.port))
    srv.listen()
    print(f"replaying {args.log} on 127.0.0.1:{srv.getsockname()[1]}", flush=True)
    while True:
        conn, _ = srv.accept()
        threading.Thread(target=lambda: _safe(serve, conn, lines, args.interval, args.loop), daemon=True).start()


def _safe(fn, *a):
    try:
        fn(*a)
    except OSError:
        pass


if __name__ == "__main__":
    main()
