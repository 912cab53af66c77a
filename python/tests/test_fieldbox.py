"""The Python module against the shared library of the build (found through
FIELDBOX_LIBRARY): wrong calls raise before anything is written, a field is
edited on a script of keys with no terminal, and a few routines give what
they give from C."""
import ctypes
import datetime
import os
import subprocess
import sys
import tempfile
import textwrap
import unittest
from pathlib import Path

import fieldbox
from fieldbox import BasicString, Integer, IntegerArray, StringArray

MODULE = Path(fieldbox.__file__).resolve()


def run_python(code, cwd=None, **environment):
    """Runs code in a fresh interpreter that imports the module, for what is
    fixed once a process has used the library (its C: drive, its front end)."""
    env = dict(os.environ, PYTHONPATH=str(MODULE.parent), **environment)
    return subprocess.run([sys.executable, "-c", textwrap.dedent(code)], cwd=cwd, env=env,
                          capture_output=True, text=True, timeout=60)


class ScriptFile:
    """A script of keys in a file of its own, for choose_frontend("script:FILE")."""

    def __init__(self, steps):
        self.folder = tempfile.TemporaryDirectory()
        self.path = Path(self.folder.name) / "keys.txt"
        self.path.write_text(steps)

    def __enter__(self):
        return f"script:{self.path}"

    def __exit__(self, *fault):
        self.folder.cleanup()


class WrongCalls(unittest.TestCase):
    def test_the_raw_functions_refuse_what_they_would_write_through(self):
        text, mode = BasicString("abc"), Integer(1)
        cases = {
            "an int for an integer": lambda: fieldbox.lib.CASESTR(text, 1),
            "None for an integer": lambda: fieldbox.lib.CASESTR(text, None),
            "a NULL pointer for an integer": lambda: fieldbox.lib.GUN(ctypes.POINTER(ctypes.c_int16)()),
            "a str for a string": lambda: fieldbox.lib.CASESTR("abc", mode),
            "an Integer for a string": lambda: fieldbox.lib.CASESTR(mode, mode),
            "an argument short": lambda: fieldbox.lib.CASESTR(text),
        }
        for what, call in cases.items():
            with self.subTest(what):
                with self.assertRaises((ctypes.ArgumentError, TypeError)):
                    call()
        self.assertEqual(text.value, "abc")
        fieldbox.lib.CASESTR(text, mode)
        fieldbox.lib.CASESTR(ctypes.byref(text.descriptor), ctypes.byref(mode))
        self.assertEqual(text.value, "ABC")

    def test_the_routines_name_the_wrong_argument_and_change_nothing(self):
        words, text, span = BasicString(20), BasicString("abc"), Integer()
        cases = [
            (lambda: fieldbox.SPELLNUMBER(5, words, 0, 0), TypeError, "wordsLength"),
            (lambda: fieldbox.CASESTR("abc", 1), TypeError, "caseText"),
            (lambda: fieldbox.CASESTR(text, True), TypeError, "caseMode"),
            (lambda: fieldbox.CASESTR(text, 70000), ValueError, "caseMode"),
            (lambda: fieldbox.CASESTR(text, "1"), TypeError, "caseMode"),
            (lambda: fieldbox.GETSTRD(text), TypeError, "takes 6 arguments"),
            (lambda: fieldbox.BSORTS(4, StringArray(3, 5), 1), ValueError, "itemCount"),
            (lambda: fieldbox.BSORTS(-1, StringArray(3, 5), 1), ValueError, "65535"),
            (lambda: fieldbox.BSORTS(2, ["b", "a"], 1), TypeError, "strings"),
            (lambda: fieldbox.BSORTN(2, [2, 1], 1), TypeError, "numbers"),
            (lambda: fieldbox.ALLFILES("*.*", 0, StringArray(2, 12), Integer(3), Integer()), ValueError, "fileCount"),
            (lambda: fieldbox.GRIDSPAN([20, 5], span), ValueError, "negative"),
            (lambda: fieldbox.GRIDSPAN(20, span), TypeError, "sizes"),
            (lambda: fieldbox.print_at(1, 1, "a\0b", 7), ValueError, "zero byte"),
            (lambda: fieldbox.locate(1, 1 << 20), ValueError, "column"),
            (lambda: Integer(70000), ValueError, "16 bits"),
            (lambda: BasicString("abcd", 3), ValueError, "do not fit"),
            (lambda: setattr(text, "value", "abcd"), ValueError, "do not fit"),
            (lambda: BasicString("\u20ac"), UnicodeEncodeError, "cp437"),
            (lambda: StringArray(3), TypeError, "length"),
            (lambda: fieldbox.choose_frontend("bogus"), ValueError, "no front end is called"),
            (lambda: fieldbox.choose_frontend(None), TypeError, "str"),
        ]
        for call, error, message in cases:
            with self.subTest(message):
                with self.assertRaisesRegex(error, message):
                    call()
        self.assertEqual((words.value, text.value, span.value), (" " * 20, "abc", 0))


class Routines(unittest.TestCase):
    def test_casestr(self):
        for mode, expected in [(0, "hello, world 1"), (1, "HELLO, WORLD 1"), (2, "HELLO, wORLD 1"),
                               (3, "hello, World 1")]:
            with self.subTest(mode=mode):
                text = BasicString("hello, World 1")
                fieldbox.CASESTR(text, mode)
                self.assertEqual(text.value, expected)

    def test_spellnumber_reports_the_whole_length_and_writes_what_fits(self):
        for number, ordinal, expected in [(1234, 0, "one thousand two hundred and thirty-four"),
                                          (21, 1, "twenty-first"),
                                          (65535, 0, "sixty-five thousand five hundred and thirty-five"),
                                          (-1, 0, "sixty-five thousand five hundred and thirty-five")]:
            with self.subTest(number=number, ordinal=ordinal):
                words, length = BasicString(80), Integer()
                fieldbox.SPELLNUMBER(number, words, length, ordinal)
                self.assertEqual(words.cut(length), expected)
                self.assertEqual(length, len(expected))
        short, length = BasicString(10), Integer()
        fieldbox.SPELLNUMBER(Integer(1234), short, length, 0)
        self.assertEqual((short.value, length.value), ("one       ", 40))

    def test_datestr_writes_today_and_its_length(self):
        forms = {0: "{d:%A}, {d:%B} {d.day}, {d.year}", 1: "{d:%a}, {d:%b} {d.day}, {d.year}"}
        for form, layout in forms.items():
            with self.subTest(form=form):
                before = datetime.date.today()
                date, length = BasicString(40), Integer()
                fieldbox.DATESTR(date, length, form)
                after = datetime.date.today()
                self.assertIn(date.cut(length), {layout.format(d=before), layout.format(d=after)})
                self.assertEqual(date.value[length.value:], " " * (40 - length.value))
        short, length = BasicString("x" * 29), Integer(5)
        fieldbox.DATESTR(short, length, 0)
        self.assertEqual((short.value, length.value), ("x" * 29, 0))

    def test_bsorts_exchanges_the_texts_from_the_element_named(self):
        names = StringArray(["pear", "Apple", "fig", "apple", "\u00e9clair"], 6)
        fieldbox.BSORTS(len(names), names, 1)
        # Signed bytes: 0x82 (é) before the capitals, capitals before small letters.
        self.assertEqual(names.values(), ["\u00e9clair", "Apple ", "apple ", "fig   ", "pear  "])
        fieldbox.BSORTS(len(names), names, 0)
        self.assertEqual(names.values(), ["pear  ", "fig   ", "apple ", "Apple ", "\u00e9clair"])
        letters = StringArray("dcba", 1)
        fieldbox.BSORTS(2, letters[1:], 1)  # BSORTS(2, letters$(2), 1)
        self.assertEqual(letters.values(), ["d", "b", "c", "a"])

    def test_bsortn_and_gridspan_over_integer_arrays(self):
        numbers = IntegerArray([5, -3, 9, 1])
        fieldbox.BSORTN(3, numbers[1:], 1)  # unsigned: -3 is 65533, the largest
        self.assertEqual(numbers.values(), [5, 1, 9, -3])
        span = Integer()
        fieldbox.GRIDSPAN([20, 5, 8, -1, 99], span)
        self.assertEqual(span, 37)

    def test_allfiles_lists_a_folder_in_the_dos_layout(self):
        with tempfile.TemporaryDirectory() as folder:
            for name in ("CONFIG.SYS", "readme", "notes.txt"):
                Path(folder, name).write_text("")
            Path(folder, "SUB").mkdir()
            # The C: drive is the working folder of the process when it
            # first uses the library.
            result = run_python("""
                import fieldbox
                names, count, status = fieldbox.StringArray(5, 12), fieldbox.Integer(5), fieldbox.Integer()
                fieldbox.ALLFILES("*.*", 0, names, count, status)
                fieldbox.BSORTS(count, names, 1)
                print(status.value, count.value, names[:count.value].values())
                few, count = fieldbox.StringArray(2, 12), fieldbox.Integer(2)
                fieldbox.ALLFILES("*.*", 0, few, count, status)
                print(status.value)
                """, cwd=folder)
        self.assertEqual(result.stderr, "")
        self.assertEqual(result.stdout.splitlines(),
                         ["0 3 ['CONFIG  .SYS', 'NOTES   .TXT', 'README      ']", "-2"])


class Field(unittest.TestCase):
    def edit(self, field, template, steps):
        used, cursor, attribute, code = Integer(), Integer(), Integer(0x30), Integer()
        with ScriptFile(steps) as front_end:
            fieldbox.choose_frontend(front_end)
            fieldbox.cls(0x17)
            fieldbox.locate(6, 12)
            fieldbox.GETSTRD(field, used, template, cursor, attribute, code)
            self.assertEqual(fieldbox.attached_frontend(), "script")
            fieldbox.detach_frontend()
        return used, code

    def test_a_field_typed_on_a_script_comes_back_with_the_fill_character(self):
        field = BasicString(16)
        used, code = self.edit(field, "", "text Leeds\nkey Enter\n")
        self.assertEqual((code.value, used.value), (fieldbox.EXIT_ENTER, 5))
        self.assertEqual(field.cut(used), "Leeds")
        self.assertEqual(field.value, "Leeds" + "_" * 11)

    def test_a_field_under_a_picture_and_its_digits_stripped(self):
        picture, length, problem = BasicString(" (999) 999-9999"), Integer(), Integer()
        fieldbox.MAKEPICTURE(picture, length, problem)
        self.assertEqual((problem.value, length.value), (0, 14))
        template = picture.left(length)
        field = BasicString(14)
        used, code = self.edit(field, template, "text 5551234567\nkey Enter\n")
        self.assertEqual((code.value, field.value), (fieldbox.EXIT_ENTER, "(555) 123-4567"))
        fieldbox.STRIPPICTURE(field, template, length)
        self.assertEqual(field.cut(length), "5551234567")

    def test_the_environment_chooses_the_script_and_its_end_is_esc(self):
        with ScriptFile("text Ada\n") as front_end:
            result = run_python("""
                import fieldbox
                field, used, cursor, attribute, code = fieldbox.BasicString(10), *(fieldbox.Integer() for _ in range(4))
                fieldbox.GETSTRD(field, used, None, cursor, attribute, code)
                print(code.value, attribute.value, repr(field.cut(used)), fieldbox.attached_frontend())
                """, FIELDBOX_FRONTEND=front_end)
        self.assertEqual(result.stdout, "-1 27 'Ada' script\n")
        self.assertIn("has run out", result.stderr)


class TestKit(unittest.TestCase):
    def ask_for_name(self):
        """A port's function: a label and a name field in capitals."""
        name, used, cursor, attribute, code = BasicString(12), Integer(), Integer(), Integer(0x1F), Integer()
        fieldbox.print_at(3, 2, "Name:", 0x07)
        fieldbox.locate(3, 8)
        fieldbox.GETSTRD(name, used, self.template, cursor, attribute, code)
        return code.value

    def setUp(self):
        picture, length, problem = BasicString(" UUUUUUUUUUUU"), Integer(), Integer()
        fieldbox.MAKEPICTURE(picture, length, problem)
        self.template = picture.left(length)

    def test_a_function_runs_on_scripted_keys_and_its_screen_is_read_back(self):
        with fieldbox.TestMachine() as machine:
            machine.type("ada l")
            machine.key("Enter")
            self.assertEqual(machine.run(self.ask_for_name), fieldbox.EXIT_ENTER)
            # The capitals' class refuses the space.
            self.assertEqual(machine.row(3)[:20], " Name: ADAL________ ")
            self.assertEqual(machine.cell(3, 8), (ord("A"), 0x1F))
            self.assertEqual(machine.cursor()[:2], (3, 12))
            self.assertTrue(machine.mouse().installed)
            self.assertEqual(machine.report(), "")
            with self.assertRaisesRegex(ValueError, "off the page"):
                machine.cell(26, 1)
            with self.assertRaisesRegex(ValueError, "no key"):
                machine.key("NoSuchKey")

    def test_what_the_function_raises_comes_out_of_run(self):
        with fieldbox.TestMachine() as machine, self.assertRaises(ZeroDivisionError):
            machine.run(lambda: 1 // 0)

    def test_each_machine_starts_the_library_at_its_values_at_load(self):
        fill = Integer(ord("."))
        fieldbox.CNFGSD(Integer(), Integer(), fill, Integer(-1), "")
        with fieldbox.TestMachine() as machine:
            machine.key("Enter")
            machine.run(self.ask_for_name)
            self.assertIn("Name: ____________", machine.row(3))

    def test_a_screenshot_of_the_machine_in_force(self):
        with fieldbox.TestMachine() as machine, tempfile.TemporaryDirectory() as folder:
            machine.run(lambda: fieldbox.print_at(1, 1, "shot", 0x1F))
            path = Path(folder, "screen.png")
            fieldbox.screenshot(path)
            self.assertEqual(path.read_bytes()[:8], b"\x89PNG\r\n\x1a\n")
            with self.assertRaises(fieldbox.ScreenshotError):
                fieldbox.screenshot(Path(folder, "no-such-folder", "screen.png"))


class Reference(unittest.TestCase):
    def test_help_gives_the_c_headers_flags_exit_codes_and_errors(self):
        text = fieldbox.GETSTRD.__doc__
        for words in ("CALL GETSTRD(fieldText, contentLength", "0x04 only draw", "-2 extended key",
                      "exitCode (in/out)", "Errors:", "3 (a \"#\" template)"):
            with self.subTest(words):
                self.assertIn(words, " ".join(text.split()))
        self.assertIn("4 the template would not fit", " ".join(fieldbox.MAKEPICTURE.__doc__.split()))

    def test_the_version_is_the_projects(self):
        self.assertEqual(fieldbox.__version__, os.environ.get("FIELDBOX_VERSION", fieldbox.__version__))

    def test_a_title_is_a_string_without_zero_bytes(self):
        fieldbox.set_title("Customers")
        fieldbox.set_title("")
        with self.assertRaises(TypeError):
            fieldbox.set_title(None)
        with self.assertRaises(ValueError):
            fieldbox.set_title("a\0b")


class Finding(unittest.TestCase):
    def test_the_library_is_found_beside_the_module_or_under_its_prefix(self):
        library = Path(fieldbox.library_path).resolve()
        for layout in ("", "lib/python3/dist-packages", "lib/python3.11/dist-packages"):
            with self.subTest(layout=layout or "the same folder"), tempfile.TemporaryDirectory() as root:
                module = Path(root, layout, "fieldbox.py")
                module.parent.mkdir(parents=True, exist_ok=True)
                module.write_bytes(MODULE.read_bytes())
                reference = MODULE.with_name("_fieldbox_reference.py")
                module.with_name(reference.name).write_bytes(reference.read_bytes())
                copy = Path(root, "lib" if layout else "", "libfieldbox.so.1")
                copy.parent.mkdir(exist_ok=True)
                copy.symlink_to(library)
                env = {k: v for k, v in os.environ.items() if k != fieldbox.LIBRARY_VARIABLE}
                result = subprocess.run([sys.executable, "-c", "import fieldbox; print(fieldbox.library_path)"],
                                        cwd=module.parent, env=env, capture_output=True, text=True, timeout=60)
                found = Path(result.stdout.strip())
                self.assertEqual((found.parent.resolve(), found.name), (copy.parent.resolve(), copy.name), result.stderr)

    def test_a_library_named_that_does_not_load_is_said(self):
        result = run_python("import fieldbox", FIELDBOX_LIBRARY="/nowhere/libfieldbox.so")
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("FIELDBOX_LIBRARY=/nowhere/libfieldbox.so does not load", result.stderr)


if __name__ == "__main__":
    unittest.main()
