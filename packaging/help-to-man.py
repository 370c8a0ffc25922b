#!/usr/bin/env python3
"""Writes the manual page lustrafel(6) from the program's --help.

    help-to-man.py PROGRAM VERSION DATE OUT.6.gz

runs PROGRAM --help and writes the page compressed as Debian wants it (the
same bytes every time: no name or time in the gzip header).

The help is the one source: its usage lines become the synopsis, the
paragraphs before the first section the description, and each section (a
line ending in ':') a section of the page whose entries (a term, two blanks
or more, its text; longer lines continue below the text) become tagged
paragraphs. Nothing else is read, so the page and --help cannot drift.
"""
import gzip
import re
import subprocess
import sys


def roff(text):
    text = text.replace("\\", "\\e").replace("-", "\\-")
    return "\\&" + text if text[:1] in (".", "'") else text


def entries(lines):
    """(term, text) pairs of a section's indented lines."""
    out = []
    for line in lines:
        m = re.match(r"^  (\S(?:.*?\S)?)(?: {2,}(\S.*))?$", line)
        if m and not line.startswith("   "):
            out.append([m.group(1), m.group(2) or ""])
        elif out and line.strip():
            out[-1][1] = (out[-1][1] + " " + line.strip()).strip()
    return out


def main():
    if len(sys.argv) != 5:
        sys.exit("usage: help-to-man.py PROGRAM VERSION DATE OUT.6.gz")
    program, version, date, target = sys.argv[1:]
    lines = subprocess.run([program, "--help"], check=True, capture_output=True, text=True).stdout.splitlines()
    i = 0
    synopsis = []
    while i < len(lines) and lines[i].strip():
        synopsis.append(re.sub(r"^usage: lustrafel\s*", "", lines[i]).strip())
        i += 1
    description, paragraph = [], []
    sections = []
    for line in lines[i:]:
        heading = re.match(r"^([A-Z][A-Za-z ]*):$", line)
        if heading:
            sections.append((heading.group(1), []))
        elif sections:
            sections[-1][1].append(line)
        elif line.strip():
            paragraph.append(line.strip())
        elif paragraph:
            description.append(" ".join(paragraph))
            paragraph = []
    if paragraph:
        description.append(" ".join(paragraph))
    if not synopsis or not description or not sections:
        sys.exit("help-to-man.py: the help has no usage, description or sections")

    out = [
        '.TH LUSTRAFEL 6 "%s" "lustrafel %s" "Games"' % (date, version),
        ".SH NAME",
        "lustrafel \\- " + roff("clean up a ballroom, then decorate it and take a photo"),
        ".SH SYNOPSIS",
        ".B lustrafel",
        roff(" ".join(synopsis)),
        ".SH DESCRIPTION",
    ]
    for n, text in enumerate(description):
        if n:
            out.append(".PP")
        out.append(roff(text))
    for title, body in sections:
        out.append(".SH " + title.upper())
        for term, text in entries(body):
            out += [".TP", ".B " + roff(term), roff(text)]
    page = ("\n".join(out) + "\n").encode()
    with open(target, "wb") as raw, gzip.GzipFile(filename="", mode="wb", fileobj=raw, mtime=0, compresslevel=9) as z:
        z.write(page)


main()
