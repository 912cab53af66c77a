#!/usr/bin/env python3
"""The installed surface is what a program or its tests call, and all of it
is in the reference: every installed header is documented (Doxygen, run over
the installed headers alone with the reference's settings, finds nothing
undocumented), and every name the shared library exports is declared in an
installed header (a name exported but declared only in the library's own
sources is an internal that leaked).

    surface.py PREFIX
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile

# The namespaces a name may stand in; what follows them is the name itself.
NAMESPACES = {"fieldbox", "kit", "window", "web", "console", "testing", "frontend", "basic", "session"}


def installed_headers(prefix):
    root = os.path.join(prefix, "include")
    found = []
    for folder, _, files in os.walk(root):
        found += [os.path.join(folder, f) for f in files if f.endswith((".h", ".hpp"))]
    return sorted(found)


def undocumented(prefix, headers):
    """Doxygen's warnings over the installed headers alone, with the
    reference's settings (export.h, which holds only the marks, aside)."""
    faults = [h for h in headers if not re.search(r"^(///|/\*\*) \\file", open(h).read(), re.M)]
    faults = ["%s: no \\file comment" % os.path.relpath(h, prefix) for h in faults]
    doxygen = shutil.which("doxygen")
    if doxygen is None:
        return faults + ["doxygen is not installed (scripts/install-deps.sh installs it)"]
    with tempfile.TemporaryDirectory() as out:
        settings = {
            "INPUT": os.path.join(prefix, "include"),
            "RECURSIVE": "YES",
            "FILE_PATTERNS": "*.h *.hpp",
            "OUTPUT_DIRECTORY": out,
            "EXCLUDE": os.path.join(prefix, "include", "fieldbox", "export.h"),
            "GENERATE_HTML": "YES",
            "GENERATE_LATEX": "NO",
            "HAVE_DOT": "NO",
            "EXTRACT_ALL": "NO",
            "EXTRACT_PRIVATE": "NO",
            "DISTRIBUTE_GROUP_DOC": "YES",
            "WARN_IF_UNDOCUMENTED": "YES",
            "WARN_IF_DOC_ERROR": "YES",
            "WARN_IF_INCOMPLETE_DOC": "YES",
            "WARN_NO_PARAMDOC": "YES",
            "QUIET": "YES",
            "ENABLE_PREPROCESSING": "YES",
            "MACRO_EXPANSION": "YES",
            "EXPAND_ONLY_PREDEF": "YES",
            "PREDEFINED": '"FIELDBOX_API_BEGIN=" "FIELDBOX_API_END=" "FIELDBOX_INTERNAL="',
            "JAVADOC_AUTOBRIEF": "YES",
            "QT_AUTOBRIEF": "YES",
            "FULL_PATH_NAMES": "YES",
            "STRIP_FROM_PATH": prefix,
        }
        config = os.path.join(out, "Doxyfile")
        with open(config, "w") as f:
            f.writelines("%s = %s\n" % item for item in settings.items())
        run = subprocess.run([doxygen, config], capture_output=True, text=True, cwd=out)
        faults += [line for line in run.stderr.splitlines() if "warning:" in line or "error:" in line]
    return faults


def exported_names(library):
    lines = subprocess.run(["nm", "-D", "--defined-only", library], capture_output=True, text=True,
                           check=True).stdout.splitlines()
    symbols = [line.split()[-1] for line in lines if len(line.split()) >= 3]
    mangled = sorted({s.split("@")[0] for s in symbols if s.startswith("_Z")})
    plain = subprocess.run(["c++filt"], input="\n".join(mangled), capture_output=True, text=True,
                           check=True).stdout.splitlines()
    c_names = sorted({s.split("@")[0] for s in symbols if re.match(r"^[A-Za-z_]\w*(@|$)", s) and not
                      s.startswith("_Z") and s != "FIELDBOX_1"})
    return plain, c_names


def own_name(demangled):
    """The first part of a C++ name that is no namespace: the class or the
    function a symbol belongs to."""
    name = re.sub(r"^(typeinfo name for|typeinfo for|vtable for|VTT for|guard variable for) ", "", demangled)
    name = name.split("(")[0]
    name = re.sub(r"\[abi:[^\]]*\]", "", name)
    depth, parts, part = 0, [], ""
    for c in name:
        if c == "<":
            depth += 1
        elif c == ">":
            depth -= 1
        elif c == ":" and depth == 0:
            if part:
                parts.append(part)
            part = ""
            continue
        elif depth == 0:
            part += c
    if part:
        parts.append(part)
    parts = [p.strip() for p in parts]
    for p in parts:
        if p not in NAMESPACES:
            return re.sub(r"^operator.*", "operator", p.split(" ")[-1])
    return parts[-1] if parts else name


def main():
    prefix = sys.argv[1]
    headers = installed_headers(prefix)
    text = "".join(open(h).read() for h in headers)
    faults = undocumented(prefix, headers)
    libraries = [os.path.join(d, f) for d, _, fs in os.walk(prefix) for f in fs if re.match(r"libfieldbox\.so\.\d+\.", f)]
    plain, c_names = exported_names(libraries[0])
    for demangled in plain:
        name = own_name(demangled)
        if name != "operator" and not re.search(r"\b%s\b" % re.escape(name), text):
            faults.append("exported but declared in no installed header: " + demangled)
    for name in c_names:
        if not re.search(r"\b%s\b" % re.escape(name), text):
            faults.append("exported but declared in no installed header: " + name)
    for fault in faults:
        print("FAIL: surface: " + fault, file=sys.stderr)
    if faults:
        sys.exit(1)
    print("surface: %d installed headers, all documented; %d C++ and %d C names exported, all declared in them"
          % (len(headers), len(plain), len(c_names)))


if __name__ == "__main__":
    main()
