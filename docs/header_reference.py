#!/usr/bin/env python3
"""The reference of the C headers, for what cannot read them: each function's
comment (what it does, each argument with its direction, what comes back, the
errors) taken from include/fieldbox/c/*.h and window/screenshot.h, as the
headers say it, and written out

  - as the Python module's table of docstrings:
        header_reference.py python OUT.py [--check]
    (--check: fail when OUT.py is not what the headers give now);
  - as one manual page a routine, section 3:
        header_reference.py man FOLDER VERSION

The headers stay the one place the text is written.
"""

import re
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
HEADERS = sorted((ROOT / "include/fieldbox/c").glob("*.h")) + [ROOT / "include/fieldbox/window/screenshot.h"]

# A documented declaration: the comment, then the function up to its ";".
_DECLARATION = re.compile(r"/\*\*(?P<comment>(?:(?!\*/).)*?)\*/\s*"
                          r"(?P<declaration>[A-Za-z_][\w \*]*?\b(?P<name>\w+)\((?P<arguments>[^)]*)\);)", re.S)
_ROUTINE = re.compile(r"^[A-Z]+$")
_SUBSYSTEM = re.compile(r"\\addtogroup (\w+)")


def _text(lines):
    return " ".join(" ".join(lines).split())


def _plain(text):
    """The header's text without its markup: `*count` is count."""
    text = re.sub(r"`\*?([^`]*)`", r"\1", text)
    text = re.sub(r" ?As fieldbox::[\w:]+; (\w)", lambda m: " " + m.group(1).upper(), text)
    text = re.sub(r" ?As fieldbox::[\w:]+\.", "", text)
    return " ".join(text.split())


def _parse(comment):
    """The parts of one comment: the summary, the arguments, what comes
    back, the errors."""
    entry = {"summary": [], "arguments": [], "returns": [], "errors": []}
    current = entry["summary"]
    for raw in comment.splitlines():
        line = raw.strip().lstrip("*").strip()
        argument = re.match(r"\\param(?:\[(in|out|in,out)\])?\s+(\w+)\s*(.*)", line)
        if argument:
            direction = argument.group(1) or "in"
            entry["arguments"].append([argument.group(2), direction.replace(",", "/"), [argument.group(3)]])
            current = entry["arguments"][-1][2]
        elif line.startswith("\\return"):
            current = entry["returns"]
            current.append(line[len("\\return"):])
        elif line.startswith("\\par Errors"):
            current = entry["errors"]
        elif line:
            current.append(line)
    return {
        "summary": _plain(_text(entry["summary"])),
        "arguments": [(name, direction, _plain(_text(text))) for name, direction, text in entry["arguments"]],
        "returns": _plain(_text(entry["returns"])),
        "errors": _plain(_text(entry["errors"])),
    }


def reference():
    """Every documented function of the C headers, by name, in the headers'
    order, with its subsystem and its declaration."""
    found = {}
    for header in HEADERS:
        source = header.read_text()
        groups = _SUBSYSTEM.findall(source)
        for match in _DECLARATION.finditer(source):
            entry = _parse(match.group("comment"))
            entry["declaration"] = " ".join(match.group("declaration").split())
            entry["header"] = str(header.relative_to(ROOT / "include"))
            entry["subsystem"] = groups[0] if groups else ""
            found[match.group("name")] = entry
    return found


# --- the Python module's table ---------------------------------------------

def python_table(entries):
    lines = ['"""The reference of the C headers, one entry a function, as',
             "docs/header_reference.py takes it from them: do not edit, run",
             '`docs/header_reference.py python python/_fieldbox_reference.py`."""',
             "", "REFERENCE = {"]
    for name, entry in entries.items():
        lines.append(f"    {name!r}: {{")
        for key in ("summary", "returns", "errors", "header"):
            lines.append(f"        {key!r}: {entry[key]!r},")
        lines.append("        'arguments': [")
        lines.extend(f"            {argument!r}," for argument in entry["arguments"])
        lines.append("        ],")
        lines.append("    },")
    lines.append("}")
    return "\n".join(lines) + "\n"


# --- the manual pages --------------------------------------------------------

_SUBSYSTEM_NAMES = {
    "screen": "Text screen: boxes and grids",
    "picture": "Picture templates",
    "editor": "Field editor",
    "keyboard": "Keyboard: lock keys and indicators",
    "mouse": "Mouse",
    "disk": "Disk listing",
    "text": "Strings and numbers",
    "sound": "Sound",
    "machine": "Machine and printer",
}


def _roff(text):
    """Text safe in a roff line: backslashes escaped, and no line that
    starts with a control character."""
    text = text.replace("\\", "\\e").replace("-", "\\-")
    return "\\&" + text if text[:1] in (".", "'") else text


def _sentence(text):
    return text[:1].upper() + text[1:]


def man_page(name, entry, version):
    lines = [
        f'.TH {name} 3 "" "fieldbox {version}" "fieldbox routines"',
        ".nh",
        ".SH NAME",
        f"{name} \\- {_roff(entry['summary'].split(': ', 1)[-1].split('. ')[0].rstrip('.'))}",
        ".SH SYNOPSIS",
        ".nf",
        ".B #include <fieldbox/fieldbox.h>",
        ".PP",
        f".B {_roff(entry['declaration'])}",
        ".fi",
        ".PP",
        f"From C++: \\fBfieldbox::{name}\\fP in \\fI<fieldbox/fieldbox.hpp>\\fP, the same arguments in",
        "the same order, integers by reference and strings as spans.",
        ".SH DESCRIPTION",
        _roff(_sentence(entry["summary"].split(": ", 1)[-1])),
        ".SH ARGUMENTS",
        "In CALL order, each with its direction: read (in), written (out), or both.",
    ]
    for argument, direction, text in entry["arguments"]:
        lines += [".TP", f"\\fI{argument}\\fP ({direction})", _roff(text)]
    if entry["errors"]:
        lines += [".SH ERRORS", _roff(entry["errors"])]
    lines += [
        ".SH SEE ALSO",
        f"\\fBfieldbox\\fP(3); the group \\(lq{_SUBSYSTEM_NAMES.get(entry['subsystem'], entry['subsystem'])}\\(rq",
        "of the HTML reference, in /usr/share/doc/fieldbox/html, and the porting guide there.",
    ]
    return "\n".join(lines) + "\n"


def main(arguments):
    entries = reference()
    if len(arguments) >= 2 and arguments[0] == "python":
        out = Path(arguments[1])
        text = python_table(entries)
        if "--check" in arguments:
            if not out.is_file() or out.read_text() != text:
                print(f"{out} is not what the headers give: run docs/header_reference.py python {out}",
                      file=sys.stderr)
                return 1
            return 0
        out.write_text(text)
        return 0
    if len(arguments) == 3 and arguments[0] == "man":
        folder = Path(arguments[1])
        folder.mkdir(parents=True, exist_ok=True)
        for name, entry in entries.items():
            if _ROUTINE.match(name):
                (folder / f"{name}.3").write_text(man_page(name, entry, arguments[2]))
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
