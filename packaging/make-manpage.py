#!/usr/bin/env python3
"""Writes the manual page of osmara-tool from its own --help, so that the page lists exactly the
commands the program has.

Usage: make-manpage.py OSMARA-TOOL VERSION OUT"""
import subprocess
import sys


def roff(text):
    return text.replace("\\", "\\e").replace("-", "\\-")


def main():
    tool, version, out = sys.argv[1:4]
    env = {"QT_QPA_PLATFORM": "offscreen", "PATH": "/usr/bin:/bin"}
    lines = subprocess.run([tool, "--help"], check=True, capture_output=True, text=True, env=env).stdout.splitlines()
    commands = [line.strip().split(" ", 1) for line in lines if line.startswith("  ")]
    page = [
        f'.TH OSMARA-TOOL 1 "" "Osmara {version}" "User Commands"',
        ".SH NAME",
        "osmara\\-tool \\- the functions of the Osmara marine-weather program without windows",
        ".SH SYNOPSIS",
        ".B osmara\\-tool",
        ".I command",
        "[\\fIarguments\\fR]",
        ".br",
        ".B osmara\\-tool",
        "\\-\\-help | \\-\\-version",
        ".SH DESCRIPTION",
        "Each command does one thing on the files of an Osmara program directory (settings, data,",
        "routes) as the program does, prints JSON on standard output or writes the file it is asked",
        "for, and exits with a non-zero status and a message on standard error when its input is bad.",
        "An installed program keeps each user's program directory in",
        ".IR ~/.local/share/osmara/ ;",
        "name it with",
        ".BR \\-\\-program\\-dir .",
        ".SH COMMANDS",
    ]
    for parts in commands:
        name = parts[0]
        usage = parts[1] if len(parts) > 1 else ""
        page += [".TP", f".B {roff(name)}", roff(usage) if usage else ""]
    page += [
        ".SH EXIT STATUS",
        "0 on success, 1 when the input or the files are bad, 2 for a usage error.",
        ".SH SEE ALSO",
        ".BR osmara (1)",
        "",
    ]
    with open(out, "w", encoding="utf-8") as f:
        f.write("\n".join(page))


if __name__ == "__main__":
    main()
