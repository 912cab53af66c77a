#!/usr/bin/env python3
"""A Python program that uses the installed shared library through ctypes
alone: a few routines, then a field edited with GETSTRD on the terminal the
library attaches by itself. What came back is written to RESULT.

    ctypes_field.py LIBRARY RESULT
"""
import ctypes
import sys

library_path, result_path = sys.argv[1], sys.argv[2]
fb = ctypes.CDLL(library_path)


class String(ctypes.Structure):
    """The library's string descriptor: length, then the text's address."""
    _fields_ = [("length", ctypes.c_uint16), ("text", ctypes.c_char_p)]


Int = ctypes.POINTER(ctypes.c_int16)
Str = ctypes.POINTER(String)
for name, arguments in {
    "CASESTR": [Str, Int],
    "SPELLNUMBER": [Int, Str, Int, Int],
    "GETSTRD": [Str, Int, Str, Int, Int, Int],
}.items():
    getattr(fb, name).argtypes = arguments
    getattr(fb, name).restype = None
fb.fieldbox_cls.argtypes = [ctypes.c_int16]
fb.fieldbox_print.argtypes = [ctypes.c_int16, ctypes.c_int16, ctypes.c_char_p, ctypes.c_int16]
fb.fieldbox_locate.argtypes = [ctypes.c_int16, ctypes.c_int16]
for function in (fb.fieldbox_cls, fb.fieldbox_print, fb.fieldbox_locate):
    function.restype = None


def string(text):
    """A fixed-length BASIC string over a buffer of our own."""
    buffer = ctypes.create_string_buffer(text.encode("cp437"), len(text))
    return String(len(text), ctypes.cast(buffer, ctypes.c_char_p)), buffer


title, title_buffer = string("hello from python")
mode = ctypes.c_int16(1)
fb.CASESTR(ctypes.byref(title), ctypes.byref(mode))

words, words_buffer = string(" " * 60)
number, length, ordinal = ctypes.c_int16(1234), ctypes.c_int16(0), ctypes.c_int16(0)
fb.SPELLNUMBER(ctypes.byref(number), ctypes.byref(words), ctypes.byref(length), ctypes.byref(ordinal))
spelled = words_buffer.raw[: length.value].decode("cp437")

fb.fieldbox_cls(0x17)
fb.fieldbox_print(2, 5, title_buffer.raw, 0x1F)
fb.fieldbox_print(4, 5, spelled.encode("cp437"), 0x17)
fb.fieldbox_print(6, 5, b"City:", 0x1F)
fb.fieldbox_locate(6, 12)

field, field_buffer = string(" " * 16)
empty, _ = string("")
content, cursor = ctypes.c_int16(0), ctypes.c_int16(0)
attribute, exit_code = ctypes.c_int16(0x30), ctypes.c_int16(0)
fb.GETSTRD(ctypes.byref(field), ctypes.byref(content), ctypes.byref(empty), ctypes.byref(cursor),
           ctypes.byref(attribute), ctypes.byref(exit_code))

with open(result_path, "w", encoding="utf-8") as result:
    typed = field_buffer.raw[: content.value].decode("cp437")
    result.write(f"exit {exit_code.value} field [{typed}] words [{spelled}]\n")
