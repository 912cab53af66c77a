"""fieldbox for Python: the routines of the shared library, through ctypes.

Each routine keeps its BASIC name and takes its arguments in CALL order, as
a BASIC program passed them, by reference:

    import fieldbox
    from fieldbox import BasicString, Integer

    text = BasicString("hello, world")   # a string of fixed length, 12
    fieldbox.CASESTR(text, 1)            # 1: capitals
    text.value                           # 'HELLO, WORLD'

    words, length = BasicString(80), Integer()   # SPACE$(80), and 0
    fieldbox.SPELLNUMBER(1234, words, length, 0)
    words.cut(length)                    # 'one thousand two hundred and thirty-four'

The arguments:
  - An integer that the routine only reads may be a plain int. One that it
    writes back (out, or in and out) must be an Integer, a variable whose
    .value holds what came back; a plain int there is a TypeError. Integers
    are 16 bits: -32768 to 32767, or up to 65535 where a routine takes the
    value unsigned (it is passed as the same 16 bits).
  - A string the routine only reads may be a str (encoded in code page 437,
    so "\u2554" is the box corner 0xC9), bytes, or a BasicString. One that
    it writes must be a BasicString, whose length no routine changes: make
    it as long as the result beforehand, as BASIC assigns SPACE$(n).
  - A string array (ALLFILES, ALLDIRS, BSORTS) is a StringArray; an integer
    array (BSORTN) an IntegerArray. names[k:] passes the array from its
    element k on, as BASIC passes names$(k + 1). A size list (GRID,
    GRIDSPAN) is a sequence of ints ended by a negative one.
  - A count beyond its array, or a size list with no end, is a ValueError:
    nothing is read or written outside what Python holds.

help(fieldbox.GETSTRD) gives a routine's reference as its C header has it:
each argument's direction and range, its flags, what comes back and the
errors.

LOCATE, PRINT and CLS are locate(), print_at() and cls(). The front end (the
terminal, a window, a web page, none, a script of keys) is chosen by
FIELDBOX_FRONTEND or choose_frontend(); with no terminal a wait for a key
ends as Esc. A window is titled with the script's name, or set_title()'s.
screenshot() saves the screen as a PNG; TestMachine is the test kit, a fresh
emulated PC with scripted keys whose screen a test reads back.

The library is found through FIELDBOX_LIBRARY (its path), next to this file
or in the library folder of the prefix it is installed under (Debian's
/usr/lib/python3/dist-packages beside /usr/lib/x86_64-linux-gnu), or by the
system's search. The functions with their ctypes signatures are in
fieldbox.lib. The library is not re-entrant: the routines here take turns,
one thread at a time.
"""

import collections
import ctypes
import ctypes.util
import datetime
import inspect
import operator
import os
import sysconfig
import textwrap
import threading
from pathlib import Path

from _fieldbox_reference import REFERENCE

__version__ = "1.0.0"

__all__ = [
    "BasicString", "Integer", "StringArray", "IntegerArray", "String", "FrontEndError",
    "locate", "print_at", "cls", "inkey", "wait_key", "reload_library",
    "choose_frontend", "attach_frontend", "detach_frontend", "attached_frontend", "set_title",
    "screenshot", "ScreenshotError", "TestMachine", "MouseState",
    "lib", "library_path",
]

LIBRARY_VARIABLE = "FIELDBOX_LIBRARY"
FRONTEND_VARIABLE = "FIELDBOX_FRONTEND"
ENCODING = "cp437"

# GETSTRD's flags (its exitCode going in) and exit codes (coming out).
RETURN_ON_EXTENDED_KEY = 0x01
DRAW_BRACKETS = 0x02
SHOW_ONLY = 0x04
RETURN_ON_CLICK = 0x08
EXIT_ENTER = 0
EXIT_ESCAPE = -1
EXIT_EXTENDED_KEY = -2
EXIT_ERROR = -3

_SONAME = "libfieldbox.so.1"
_LONGEST_STRING = 0xFFFF


# --- finding the library -------------------------------------------------

def _candidates():
    here = Path(__file__).resolve().parent
    folders = [here]
    # Installed as PREFIX/lib/python3/dist-packages/fieldbox.py (or the
    # version's dist-packages), beside PREFIX/lib, or Debian's
    # PREFIX/lib/x86_64-linux-gnu: the nearest prefix above first.
    multiarch = sysconfig.get_config_var("MULTIARCH")
    for prefix in here.parents[1:4]:
        folders += [prefix / "lib", prefix / "lib64"]
        if multiarch:
            folders.append(prefix / "lib" / multiarch)
    for folder in folders:
        for name in (_SONAME, "libfieldbox.so"):
            if (folder / name).is_file():
                yield str(folder / name)
    yield _SONAME
    found = ctypes.util.find_library("fieldbox")
    if found:
        yield found


def _load():
    given = os.environ.get(LIBRARY_VARIABLE)
    if given:
        try:
            return ctypes.CDLL(given), given
        except OSError as error:
            raise OSError(f"fieldbox: {LIBRARY_VARIABLE}={given} does not load: {error}") from None
    tried = []
    for candidate in _candidates():
        try:
            return ctypes.CDLL(candidate), candidate
        except OSError as error:
            tried.append(f"{candidate} ({error})")
    raise OSError("fieldbox: the library libfieldbox.so was not found; tried " + "; ".join(tried) +
                  f". Set {LIBRARY_VARIABLE} to its path.")


lib, library_path = _load()
_turns = threading.RLock()


# --- the C binding's types, and argument types that refuse a wrong call ---

class String(ctypes.Structure):
    """The descriptor of a BASIC string, as the C binding takes it."""
    _fields_ = [("length", ctypes.c_uint16), ("text", ctypes.POINTER(ctypes.c_char))]


_INTEGER_POINTER = ctypes.POINTER(ctypes.c_int16)
_STRING_POINTER = ctypes.POINTER(String)


class _IntegerVariable:
    """int16_t *: a c_int16 (an Integer), its byref() or pointer(), or an
    array of c_int16. Never an int or None: the routine writes through it."""

    @classmethod
    def from_param(cls, value):
        if isinstance(value, IntegerArray):
            return value._as_parameter_
        if isinstance(value, (int, float)):
            raise TypeError(f"an integer is passed by reference: give a fieldbox.Integer, not {value!r}")
        if value is None or (isinstance(value, ctypes._Pointer) and not value):
            raise TypeError("an integer is passed by reference, and NULL is no variable: give a fieldbox.Integer")
        return _INTEGER_POINTER.from_param(value)


class _StringVariable:
    """fieldbox_string *: a BasicString or StringArray, a String, its byref()
    or pointer(), or None (an empty string)."""

    @classmethod
    def from_param(cls, value):
        if isinstance(value, (BasicString, StringArray)):
            return value._as_parameter_
        if isinstance(value, (str, bytes, bytearray, int)):
            raise TypeError(f"a string is passed as its descriptor: give a fieldbox.BasicString, not {value!r}")
        return _STRING_POINTER.from_param(value)


# --- the caller's variables ----------------------------------------------

def _integer(value, what):
    try:
        if isinstance(value, bool):
            raise TypeError
        value = operator.index(value)
    except TypeError:
        raise TypeError(f"{what} is a BASIC integer (-1 for true), not {value!r}") from None
    if not -0x8000 <= value <= 0xFFFF:
        raise ValueError(f"{what} is 16 bits: -32768 to 65535, not {value}")
    return value - 0x10000 if value > 0x7FFF else value


def _bytes(text, what):
    if isinstance(text, BasicString):
        return text.raw
    if isinstance(text, str):
        try:
            return text.encode(ENCODING)
        except UnicodeEncodeError as fault:
            raise UnicodeEncodeError(ENCODING, text, fault.start, fault.end,
                                     f"{what} is written in code page 437, which has no such character") from None
    if isinstance(text, (bytes, bytearray)):
        return bytes(text)
    raise TypeError(f"{what} is a text (str, bytes or BasicString), not {text!r}")


class Integer(ctypes.c_int16):
    """A BASIC integer variable, passed by reference: a routine reads it and
    writes it back. .value is signed; .unsigned reads the same 16 bits as 0
    to 65535."""

    def __init__(self, value=0):
        ctypes.c_int16.__init__(self, _integer(value, "an Integer"))

    @property
    def value(self):
        return ctypes.c_int16.value.__get__(self)

    @value.setter
    def value(self, value):
        ctypes.c_int16.value.__set__(self, _integer(value, "an Integer"))

    @property
    def unsigned(self):
        return self.value & 0xFFFF

    def __int__(self):
        return self.value

    __index__ = __int__

    def __eq__(self, other):
        if isinstance(other, (int, ctypes.c_int16)):
            return self.value == int(getattr(other, "value", other))
        return NotImplemented

    __hash__ = None

    def __repr__(self):
        return f"Integer({self.value})"


class BasicString:
    """A BASIC string variable: a buffer of fixed length, which no routine
    changes. BasicString(30) is SPACE$(30); BasicString("abc") holds "abc";
    BasicString("abc", 10) holds it and seven spaces."""

    __slots__ = ("_buffer", "_descriptor")

    def __init__(self, text=0, length=None):
        if isinstance(text, int) and not isinstance(text, bool):
            if length is not None:
                raise TypeError("BasicString(length) or BasicString(text, length)")
            raw = b" " * text if text >= 0 else None
            if raw is None:
                raise ValueError(f"a string's length is 0 to {_LONGEST_STRING}, not {text}")
        else:
            raw = _bytes(text, "a BasicString's text")
            if length is not None:
                if len(raw) > length:
                    raise ValueError(f"{len(raw)} characters do not fit a string of {length}")
                raw = raw.ljust(length, b" ")
        if len(raw) > _LONGEST_STRING:
            raise ValueError(f"a string's length is 0 to {_LONGEST_STRING}, not {len(raw)}")
        self._buffer = ctypes.create_string_buffer(raw, len(raw)) if raw else None
        text_address = ctypes.cast(self._buffer, ctypes.POINTER(ctypes.c_char)) if raw else None
        self._descriptor = String(len(raw), text_address)

    def __len__(self):
        return self._descriptor.length

    @property
    def raw(self):
        """The bytes, all of them."""
        return self._buffer.raw if self._buffer is not None else b""

    @property
    def value(self):
        """The text, all of it, decoded from code page 437."""
        return self.raw.decode(ENCODING)

    @value.setter
    def value(self, text):
        # As LSET: the text from the left, spaces after it.
        raw = _bytes(text, "a BasicString's text")
        if len(raw) > len(self):
            raise ValueError(f"{len(raw)} characters do not fit a string of {len(self)}")
        if self._buffer is not None:
            self._buffer.raw = raw.ljust(len(self), b" ")

    def cut(self, length):
        """The first length characters (LEFT$), as a str: a GETSTRD field
        cut at its content length, the words SPELLNUMBER wrote."""
        length = int(length)
        if length < 0:
            raise ValueError(f"a length is 0 or more, not {length}")
        return self.raw[:length].decode(ENCODING)

    def left(self, length):
        """A new BasicString of the first length bytes (LEFT$): the template
        MAKEPICTURE compiled into a picture's first bytes."""
        length = int(length)
        if length < 0:
            raise ValueError(f"a length is 0 or more, not {length}")
        return BasicString(self.raw[:length])

    @property
    def descriptor(self):
        """The String descriptor, for a call through fieldbox.lib."""
        return self._descriptor

    @property
    def _as_parameter_(self):
        return ctypes.byref(self._descriptor)

    def __str__(self):
        return self.value

    def __repr__(self):
        return f"BasicString({self.value!r})"


class StringArray:
    """A BASIC string array, one BasicString an element, passed as the
    descriptor of its first element: StringArray(20, 12) is DIM a$(1 TO 20)
    with twelve spaces in each; StringArray(["pear", "fig"], 5) holds those
    texts padded to 5. names[k:] is the array from element k on."""

    def __init__(self, items, length=None):
        if isinstance(items, int) and not isinstance(items, bool):
            if length is None:
                raise TypeError("StringArray(count, length): each element's length is needed")
            elements = [BasicString(length) for _ in range(items)]
        else:
            elements = [BasicString(item, length) for item in items]
        if not elements:
            raise ValueError("a string array has at least one element")
        self._elements = elements
        self._descriptors = (String * len(elements))(*(element.descriptor for element in elements))

    def __len__(self):
        return len(self._elements)

    def __getitem__(self, index):
        if isinstance(index, slice):
            start, stop, step = index.indices(len(self))
            if step != 1 or start >= stop:
                raise ValueError("an array is passed from one element on: names[k:] or names[k:m]")
            view = StringArray.__new__(StringArray)
            view._elements = self._elements[start:stop]
            view._descriptors = (String * (stop - start)).from_buffer(self._descriptors,
                                                                      start * ctypes.sizeof(String))
            return view
        return self._elements[index]

    def __setitem__(self, index, text):
        self._elements[index].value = text

    def __iter__(self):
        return iter(self._elements)

    def values(self):
        """Every element's text."""
        return [element.value for element in self._elements]

    @property
    def _as_parameter_(self):
        return ctypes.cast(self._descriptors, _STRING_POINTER)

    def __repr__(self):
        return f"StringArray({self.values()!r})"


class IntegerArray:
    """A BASIC integer array, passed as its first element:
    IntegerArray([5, 3, 9]), or IntegerArray(10) for ten zeros. numbers[k:]
    is the array from element k on."""

    def __init__(self, items):
        if isinstance(items, int) and not isinstance(items, bool):
            items = [0] * items
        values = [_integer(item, "an element of an IntegerArray") for item in items]
        if not values:
            raise ValueError("an integer array has at least one element")
        self._cells = (ctypes.c_int16 * len(values))(*values)

    def __len__(self):
        return len(self._cells)

    def __getitem__(self, index):
        if isinstance(index, slice):
            start, stop, step = index.indices(len(self))
            if step != 1 or start >= stop:
                raise ValueError("an array is passed from one element on: numbers[k:] or numbers[k:m]")
            view = IntegerArray.__new__(IntegerArray)
            view._cells = (ctypes.c_int16 * (stop - start)).from_buffer(self._cells, start * 2)
            return view
        return self._cells[index]

    def __setitem__(self, index, value):
        self._cells[index] = _integer(value, "an element of an IntegerArray")

    def __iter__(self):
        return iter(self._cells)

    def values(self):
        return list(self._cells)

    @property
    def _as_parameter_(self):
        return ctypes.cast(self._cells, _INTEGER_POINTER)

    def __repr__(self):
        return f"IntegerArray({self.values()!r})"


# --- the routines --------------------------------------------------------

# Every routine's arguments in CALL order, each with its kind:
#   i  integer the routine reads: an int or an Integer
#   o  integer it writes back (out, or in and out): an Integer
#   s  string it reads: a str, bytes, a BasicString, or None (empty)
#   t  string it writes: a BasicString
#   a  string array: a StringArray
#   n  integer array it writes: an IntegerArray
#   z  size list it reads, ended by a negative element: ints or an IntegerArray
_ROUTINES = """
ALLDIRS      directories:a dirCount:o drive:s dirStatus:o
ALLFILES     fileSpec:s fileAttributes:i fileNames:a fileCount:o fileStatus:o
ALLDRIVES    driveCount:o
CNFGSD       overwriteCursor:o insertCursor:o fillChar:o tabSpaces:o brackets:s
GETSTRD      fieldText:t contentLength:o fieldTemplate:s cursorPosition:o fieldAttribute:o exitCode:o
KEYSTATS     displayMode:i
GETKSTATS    keyFlags:o keyIsOn:o
KEYSDATA     settingsBuffer:t loadSettings:i
CNFKEYS      row:i column:i onText:s onAttribute:i offChar:i offAttribute:i indicator:i
KEYORDER     row:i column:o firstIndicator:i secondIndicator:i thirdIndicator:i fourthIndicator:i gap:i
JRCLICK      clickOn:i
MACHINE      modelByte:o
READP        printer:o
RESETP       printer:o
TVKMOUSE     mouseStatus:o
MCURSORM     showCursor:i
MLOCATIONM   row:o column:o locateMode:i
MCLEARM
MBUTTONM     buttons:o
MPRESSRELM   row:o column:o eventCount:o button:o releases:i coordMode:i
MBOUNDM      topRow:i leftColumn:i rowCount:i columnCount:i
MAKEPICTURE  picture:t compiledLength:o pictureError:o
PICTURELEN   fieldTemplate:s positionCount:o
MERGEPICTURE dataText:t fieldTemplate:s
STRIPPICTURE dataText:t fieldTemplate:s strippedLength:o
MESHPICTURE  dataText:t fieldTemplate:s
BOX          innerHeight:i innerWidth:i boxChars:s attribute:i style:i
GRID         rowHeights:z columnWidths:z gridChars:s attribute:i style:i
GRIDSPAN     sizes:z span:o
SNDON
SNDOFF
GLISSANDO    fromFrequency:i toFrequency:i
GUN          shots:i
CASESTR      caseText:t caseMode:i
CASERANGE    caseText:t startPosition:i charCount:i caseMode:i
SETL         sourceText:s targetText:t
SETR         sourceText:s targetText:t
DATESTR      dateText:t dateLength:o dateForm:i
TIMESTR      timeText:t
SPELLNUMBER  number:i numberWords:t wordsLength:o ordinalForm:i
BSORTN       itemCount:i numbers:n ascending:i
BSORTS       itemCount:i strings:a ascending:i
"""

# Arrays whose count argument says how many elements the routine takes
# (taken unsigned; the disk listings take at least one).
_COUNTED = {
    "ALLDIRS": ("directories", "dirCount", 1),
    "ALLFILES": ("fileNames", "fileCount", 1),
    "BSORTN": ("numbers", "itemCount", 0),
    "BSORTS": ("strings", "itemCount", 0),
}

_KINDS = {
    "i": "an integer it reads (an int or an Integer)",
    "o": "an integer it writes back (a fieldbox.Integer)",
    "s": "a string it reads (str, bytes or BasicString)",
    "t": "a string it writes (a fieldbox.BasicString of the length wanted)",
    "a": "a string array (a fieldbox.StringArray)",
    "n": "an integer array it writes (a fieldbox.IntegerArray)",
    "z": "a size list ended by a negative element (ints or an IntegerArray)",
}


def _argument(routine, name, kind, value):
    """The value as the routine takes it, or a TypeError that says why not."""
    what = f"{routine}: {name}"
    if kind == "i":
        return value if isinstance(value, ctypes.c_int16) else ctypes.c_int16(_integer(value, what))
    if kind == "o":
        if not isinstance(value, ctypes.c_int16):
            raise TypeError(f"{what} is written back, so it is passed by reference: "
                            f"give a fieldbox.Integer, not {value!r}")
        return value
    if kind == "s":
        if value is None or isinstance(value, BasicString):
            return value
        return BasicString(_bytes(value, what))
    if kind == "t":
        if not isinstance(value, BasicString):
            raise TypeError(f"{what} is written in place: give a fieldbox.BasicString, not {value!r}")
        return value
    if kind == "a":
        if not isinstance(value, StringArray):
            raise TypeError(f"{what} is a string array: give a fieldbox.StringArray, not {value!r}")
        return value
    if kind == "n":
        if not isinstance(value, IntegerArray):
            raise TypeError(f"{what} is sorted in place: give a fieldbox.IntegerArray, not {value!r}")
        return value
    # A size list: the routine reads up to its first negative element.
    if not isinstance(value, IntegerArray):
        if isinstance(value, (str, bytes)) or not hasattr(value, "__iter__"):
            raise TypeError(f"{what} is a size list: give a sequence of ints, not {value!r}")
        value = IntegerArray(value)
    if not any(size < 0 for size in value):
        raise ValueError(f"{what} must end with a negative element, or the routine reads past it")
    return value


def _wrapped(text, indent):
    return textwrap.fill(text, 76, initial_indent=indent, subsequent_indent=indent)


def _routine_doc(routine, arguments):
    """The routine's CALL, then its reference from the C header: what it
    does, each argument with its direction, its Python kind and its text,
    and the errors."""
    names = [name for name, _ in arguments]
    entry = REFERENCE[routine]
    described = {name: (direction, text) for name, direction, text in entry["arguments"]}
    summary = entry["summary"].split(": ", 1)[-1]
    lines = [f"CALL {routine}({', '.join(names)})", "", _wrapped(summary[:1].upper() + summary[1:], "")]
    for name, kind in arguments:
        direction, text = described[name]
        lines += ["", f"  {name} ({direction}): {_KINDS[kind]}", _wrapped(text, "      ")]
    if entry["errors"]:
        lines += ["", "Errors:", _wrapped(entry["errors"], "  ")]
    return "\n".join(lines)


def _make(routine, arguments):
    function = getattr(lib, routine)
    function.argtypes = [_StringVariable if kind in "sta" else _IntegerVariable for _, kind in arguments]
    function.restype = None
    names = [name for name, _ in arguments]
    counted = _COUNTED.get(routine)

    def call(*values):
        if len(values) != len(arguments):
            raise TypeError(f"{routine} takes {len(arguments)} arguments ({', '.join(names) or 'none'}), "
                            f"{len(values)} given")
        passed = [_argument(routine, name, kind, value) for (name, kind), value in zip(arguments, values)]
        if counted:
            array, count, least = counted
            wanted = max(least, passed[names.index(count)].value & 0xFFFF)
            held = len(passed[names.index(array)])
            if wanted > held:
                raise ValueError(f"{routine}: {count} asks for {wanted} elements, and {array} holds {held}")
        with _turns:
            function(*passed)

    call.__name__ = call.__qualname__ = routine
    call.__doc__ = _routine_doc(routine, arguments)
    call.__signature__ = inspect.Signature(
        [inspect.Parameter(name, inspect.Parameter.POSITIONAL_ONLY) for name in names])
    return call


for _line in _ROUTINES.strip().splitlines():
    _routine, *_arguments = _line.split()
    globals()[_routine] = _make(_routine, [tuple(argument.split(":")) for argument in _arguments])
    __all__.append(_routine)
del _line, _routine, _arguments


# --- LOCATE, PRINT and CLS; the values at load ----------------------------

def _signature(name, argtypes, restype=None):
    function = getattr(lib, name)
    function.argtypes = argtypes
    function.restype = restype
    return function


_signature("fieldbox_locate", [ctypes.c_int, ctypes.c_int])
_signature("fieldbox_print", [ctypes.c_int, ctypes.c_int, ctypes.c_char_p, ctypes.c_int])
_signature("fieldbox_print_n", [ctypes.c_int, ctypes.c_int, ctypes.c_char_p, ctypes.c_size_t, ctypes.c_int])
_signature("fieldbox_cls", [ctypes.c_int])
_signature("fieldbox_inkey", [], ctypes.c_int)
_signature("fieldbox_wait_key", [], ctypes.c_int)
_signature("fieldbox_reload_library", [])
_signature("fieldbox_frontend_choose", [ctypes.c_char_p], ctypes.c_int)
_signature("fieldbox_frontend_attach", [], ctypes.c_int)
_signature("fieldbox_frontend_detach", [])
_signature("fieldbox_frontend_attached", [], ctypes.c_char_p)
_signature("fieldbox_frontend_error", [], ctypes.c_char_p)
_signature("fieldbox_frontend_set_title", [ctypes.c_char_p])
# The test kit's program: int (*)(void *context).
_PROGRAM = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p)
# A library built without the screen renderer (no libpng headers) has no
# screenshots.
if hasattr(lib, "fieldbox_screenshot"):
    _signature("fieldbox_screenshot", [ctypes.c_char_p, ctypes.c_char_p, ctypes.c_size_t], ctypes.c_int)
_signature("fieldbox_test_new", [], ctypes.c_void_p)
_signature("fieldbox_test_free", [ctypes.c_void_p])
_signature("fieldbox_test_key", [ctypes.c_void_p, ctypes.c_char_p], ctypes.c_int)
_signature("fieldbox_test_type", [ctypes.c_void_p, ctypes.c_char_p])
_signature("fieldbox_test_click", [ctypes.c_void_p, ctypes.c_int, ctypes.c_int])
_signature("fieldbox_test_idle", [ctypes.c_void_p, ctypes.c_uint])
_signature("fieldbox_test_set_clock", [ctypes.c_void_p] + [ctypes.c_int] * 7, ctypes.c_int)
_signature("fieldbox_test_set_locks", [ctypes.c_void_p] + [ctypes.c_int] * 4)
_signature("fieldbox_test_locks_later", [ctypes.c_void_p] + [ctypes.c_int] * 4)
_signature("fieldbox_test_locks", [ctypes.c_void_p] + [ctypes.POINTER(ctypes.c_int)] * 4)
_signature("fieldbox_test_run", [ctypes.c_void_p, _PROGRAM, ctypes.c_void_p], ctypes.c_int)
_signature("fieldbox_test_row", [ctypes.c_void_p, ctypes.c_int, ctypes.c_char_p, ctypes.c_size_t], ctypes.c_size_t)
_signature("fieldbox_test_cell", [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.POINTER(ctypes.c_uint8),
                                  ctypes.POINTER(ctypes.c_uint8)], ctypes.c_int)
_signature("fieldbox_test_cursor", [ctypes.c_void_p] + [ctypes.POINTER(ctypes.c_int)] * 3)
_signature("fieldbox_test_mouse", [ctypes.c_void_p, ctypes.c_void_p])
_signature("fieldbox_test_replay", [ctypes.c_void_p, ctypes.c_char_p, _PROGRAM, ctypes.c_void_p], ctypes.c_int)
_signature("fieldbox_test_report", [ctypes.c_void_p], ctypes.c_char_p)


def locate(row, column):
    """LOCATE: the text cursor, where BOX, GRID and GETSTRD draw; from 1."""
    with _turns:
        lib.fieldbox_locate(_integer(row, "locate: row"), _integer(column, "locate: column"))


def print_at(row, column, text, attribute):
    """PRINT at a place, in an attribute (COLOR); the cursor stays."""
    raw = _bytes(text, "print_at: text")
    if b"\0" in raw:
        raise ValueError("print_at: the text holds a zero byte, where it would end")
    with _turns:
        lib.fieldbox_print(_integer(row, "print_at: row"), _integer(column, "print_at: column"), raw,
                           _integer(attribute, "print_at: attribute"))


def cls(attribute):
    """CLS: the screen blank in an attribute, the cursor at row 1, column 1."""
    with _turns:
        lib.fieldbox_cls(_integer(attribute, "cls: attribute"))


def inkey():
    """INKEY$: the waiting key as (character, scan code), taken; None when
    no key waits. An extended key has character 0."""
    with _turns:
        key = lib.fieldbox_inkey()
    return None if key < 0 else (key & 0xFF, key >> 8)


def wait_key():
    """Waits for a key and takes it: (character, scan code). With no input
    to be had the wait ends as Esc, (27, 1)."""
    with _turns:
        key = lib.fieldbox_wait_key()
    return key & 0xFF, key >> 8


def reload_library():
    """Every table and setting of the library back to its value at load."""
    with _turns:
        lib.fieldbox_reload_library()


# --- the front end --------------------------------------------------------

class FrontEndError(RuntimeError):
    """A front end that could not be had."""


def _reason():
    return lib.fieldbox_frontend_error().decode(errors="replace")


def choose_frontend(name):
    """The front end for the next need: "auto", "terminal", "window",
    "web", "web:PORT", "web:ADDRESS:PORT", "none" or "script:FILE".
    FIELDBOX_FRONTEND, when set, overrides it. A name the library does not
    know is a ValueError, whose message is the library's, with the names."""
    if not isinstance(name, str):
        raise TypeError(f"a front end is named by a str, not {name!r}")
    with _turns:
        if lib.fieldbox_frontend_choose(os.fsencode(name)) != 0:
            raise ValueError(_reason())


def attach_frontend():
    """Attaches the front end in force now; FrontEndError if it cannot be
    had (the machine then runs with none)."""
    with _turns:
        if lib.fieldbox_frontend_attach() != 0:
            raise FrontEndError(_reason())


def detach_frontend():
    """Puts the terminal back as it was, so that what the program prints
    next is seen; the next need attaches a front end again."""
    with _turns:
        lib.fieldbox_frontend_detach()


def attached_frontend():
    """"terminal", "window", "web", "script", "none", "replay", or "" before
    the first need."""
    return lib.fieldbox_frontend_attached().decode()


def set_title(title):
    """The title of the window the front end opens, in place of the
    script's name; "" goes back to the name. FIELDBOX_TITLE, when set,
    overrides it."""
    if not isinstance(title, str):
        raise TypeError(f"a title is a str, not {title!r}")
    raw = title.encode()
    if b"\0" in raw:
        raise ValueError("set_title: the title holds a zero byte, where it would end")
    with _turns:
        lib.fieldbox_frontend_set_title(raw)


# --- screenshots ------------------------------------------------------------

class ScreenshotError(OSError):
    """A screenshot that could not be made: no font, no libpng, a file that
    cannot be written."""


_ERROR_ROOM = 512


def screenshot(path):
    """Writes a PNG of the screen of the machine in force (the default one,
    or a TestMachine's), drawn as the window draws it. Needs libpng and a
    font with the PC's characters (unifont or console-setup-linux);
    ScreenshotError says which is missing."""
    if not hasattr(lib, "fieldbox_screenshot"):
        raise ScreenshotError("fieldbox: this library was built without the screen renderer (libpng-dev was missing)")
    error = ctypes.create_string_buffer(_ERROR_ROOM)
    with _turns:
        failed = lib.fieldbox_screenshot(os.fsencode(path), error, _ERROR_ROOM) != 0
    if failed:
        raise ScreenshotError(error.value.decode(errors="replace"))


# --- the test kit -------------------------------------------------------------

MouseState = collections.namedtuple("MouseState", "installed visible x y buttons row column")
MouseState.__doc__ = """The mouse driver as a test reads it: installed and visible (bools), x
and y in driver coordinates (0 to 639, 0 to 199), the buttons (bit 0 left,
bit 1 right, bit 2 middle), and the text cell under the pointer (from 1)."""


class _MouseRecord(ctypes.Structure):
    _fields_ = [("installed", ctypes.c_int), ("visible", ctypes.c_int), ("x", ctypes.c_uint16),
                ("y", ctypes.c_uint16), ("buttons", ctypes.c_uint16), ("row", ctypes.c_int),
                ("column", ctypes.c_int)]


class TestMachine:
    """The test kit: a fresh emulated PC put in force as the platform (mode
    3, 80 x 25, the library at its values at load), keys by name and text,
    clicks on cells, the clock and the lock keys scripted; the program's own
    function run on it; the screen, the cursor and the mouse read back; a
    recording replayed.

        with fieldbox.TestMachine() as machine:
            machine.type("smith")
            machine.key("Enter")
            machine.run(ask_for_name)
            assert "SMITH" in machine.row(3)

    One machine is in force at a time, the last one made, until it is
    closed; the default machine is then in force again. Making one puts the
    library's own state back to its values at load, not the program's: a
    test that runs a function again must set the function's own variables up
    again (a picture compiled in place by MAKEPICTURE, say)."""

    # Not a test case, for pytest's collection of the tests that import it.
    __test__ = False

    def __init__(self):
        with _turns:
            self._machine = lib.fieldbox_test_new()
        if not self._machine:
            raise MemoryError("fieldbox: no memory for a test machine")

    def close(self):
        """Frees the machine; the default machine is in force again."""
        if self._machine:
            with _turns:
                lib.fieldbox_test_free(self._machine)
            self._machine = None

    def __enter__(self):
        return self

    def __exit__(self, *fault):
        self.close()

    def __del__(self):
        # At the interpreter's exit the module may be gone before the machine.
        try:
            self.close()
        except (AttributeError, TypeError):
            pass

    def _handle(self):
        if not self._machine:
            raise ValueError("the test machine is closed")
        return self._machine

    def key(self, name):
        """A key by its name for the script: "Enter", "Esc", "F1",
        "Ctrl+Left", "Alt+X". A name no key has is a ValueError."""
        with _turns:
            if lib.fieldbox_test_key(self._handle(), name.encode()) != 0:
                raise ValueError(f"no key is called {name!r}")

    def type(self, text):
        """Each character of the text on its key of the US layout."""
        raw = _bytes(text, "type: text")
        if b"\0" in raw:
            raise ValueError("type: the text holds a zero byte, where it would end")
        with _turns:
            lib.fieldbox_test_type(self._handle(), raw)

    def click(self, row, column):
        """A left click on a text cell, from 1 as LOCATE counts."""
        with _turns:
            lib.fieldbox_test_click(self._handle(), int(row), int(column))

    def idle(self, polls):
        """Looks at the keyboard that find nothing."""
        with _turns:
            lib.fieldbox_test_idle(self._handle(), int(polls))

    def set_clock(self, moment):
        """The clock, fixed at a datetime.datetime (a PC gives the years
        1980 to 2099)."""
        if not isinstance(moment, datetime.datetime):
            raise TypeError(f"the clock is set to a datetime.datetime, not {moment!r}")
        with _turns:
            lib.fieldbox_test_set_clock(self._handle(), moment.year, moment.month, moment.day, moment.hour,
                                        moment.minute, moment.second, moment.microsecond // 10000)

    def set_locks(self, caps=False, num=False, scroll=False, insert=False):
        """The lock keys now, and the insert mode as Ins toggles it."""
        with _turns:
            lib.fieldbox_test_set_locks(self._handle(), bool(caps), bool(num), bool(scroll), bool(insert))

    def locks_later(self, caps=False, num=False, scroll=False, insert=False):
        """The lock keys as the script reaches this step."""
        with _turns:
            lib.fieldbox_test_locks_later(self._handle(), bool(caps), bool(num), bool(scroll), bool(insert))

    def locks(self):
        """The lock keys now: a dict of caps, num, scroll and insert."""
        values = [ctypes.c_int() for _ in range(4)]
        with _turns:
            lib.fieldbox_test_locks(self._handle(), *(ctypes.byref(v) for v in values))
        return dict(zip(("caps", "num", "scroll", "insert"), (bool(v.value) for v in values)))

    def _call(self, run, program):
        """Runs program() through the C kit's callback; what it raises is
        raised again here, once the kit has returned."""
        if not callable(program):
            raise TypeError(f"the program is a function, not {program!r}")
        outcome = {}

        def body(_context):
            try:
                result = program()
                outcome["result"] = result
                return _integer(result if result is not None else 0, "the program's result")
            except BaseException as fault:  # carried across the C frames
                outcome["fault"] = fault
                return 0

        callback = _PROGRAM(body)
        with _turns:
            status = run(callback)
        if "fault" in outcome:
            raise outcome["fault"]
        return status, outcome.get("result")

    def run(self, program):
        """Runs program() with the script as its input; returns what it
        returned."""
        _, result = self._call(lambda callback: lib.fieldbox_test_run(self._handle(), callback, None), program)
        return result

    def row(self, row):
        """A row of the screen as text, each cell as the PC draws it; "" for
        a row off the page."""
        room = 1024
        text = ctypes.create_string_buffer(room)
        with _turns:
            lib.fieldbox_test_row(self._handle(), int(row), text, room)
        return text.value.decode("utf-8")

    def cell(self, row, column):
        """A cell: (character code, attribute); a ValueError off the page."""
        character, attribute = ctypes.c_uint8(), ctypes.c_uint8()
        with _turns:
            if lib.fieldbox_test_cell(self._handle(), int(row), int(column), ctypes.byref(character),
                                      ctypes.byref(attribute)) != 0:
                raise ValueError(f"row {row}, column {column} is off the page")
        return character.value, attribute.value

    def cursor(self):
        """The text cursor of the active page: (row, column, visible)."""
        row, column, visible = ctypes.c_int(), ctypes.c_int(), ctypes.c_int()
        with _turns:
            lib.fieldbox_test_cursor(self._handle(), ctypes.byref(row), ctypes.byref(column),
                                     ctypes.byref(visible))
        return row.value, column.value, bool(visible.value)

    def mouse(self):
        """The mouse driver's state, a MouseState."""
        record = _MouseRecord()
        with _turns:
            lib.fieldbox_test_mouse(self._handle(), ctypes.byref(record))
        return MouseState(bool(record.installed), bool(record.visible), record.x, record.y, record.buttons,
                          record.row, record.column)

    def replay(self, path, program):
        """Replays a recording into the machine while program() runs, and
        compares its checkpoints: 0 when all was equal, 1 for a replay with
        faults, -1 for a recording that could not be read; report() says
        more."""
        status, _ = self._call(
            lambda callback: lib.fieldbox_test_replay(self._handle(), os.fsencode(path), callback, None), program)
        return status

    def report(self):
        """What went wrong: the last replay's faults, or why its recording
        could not be read, or the script's faults; "" when nothing did."""
        with _turns:
            return lib.fieldbox_test_report(self._handle()).decode(errors="replace")


# --- the public data, the library's own objects ---------------------------

CFUNCTIONS = (ctypes.c_char * 3).in_dll(lib, "CFUNCTIONS")
EFLEN = ctypes.c_uint8.in_dll(lib, "EFLEN")
CFCODES = (ctypes.c_uint8 * 3).in_dll(lib, "CFCODES")
STR = (ctypes.c_char * 80).in_dll(lib, "STR")
ACTIVET = ctypes.c_uint8.in_dll(lib, "ACTIVET")
ZWAIT = ctypes.c_uint8.in_dll(lib, "ZWAIT")
ZSEG = ctypes.c_uint16.in_dll(lib, "ZSEG")
__all__ += ["CFUNCTIONS", "EFLEN", "CFCODES", "STR", "ACTIVET", "ZWAIT", "ZSEG"]
