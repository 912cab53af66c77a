"""The web front end in Debian's headless Chromium: the demo and the entry
form served on a free loopback port, their pages looked at, typed into and
clicked through WebDriver.

    browser_test.py DEMO ENTRY FIELD_PROGRAM
"""

import base64
import os
import sys
import tempfile
import time
import unittest

import harness
from harness import wait_until

DEMO = ENTRY = FIELD_PROGRAM = KEY_COUNTER = None


def fnv_sum(typed):
    """The key counter's sum of the characters it read, in order."""
    total = 2166136261
    for byte in typed:
        total = ((total ^ byte) * 16777619) & 0xFFFFFFFF
    return total


class InChromium(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.browser = harness.Browser()

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()

    def setUp(self):
        self.programs = []

    def tearDown(self):
        self.browser.open("about:blank")
        for program in self.programs:
            program.close()

    def serve(self, path, *arguments):
        program = harness.Program(path, *arguments)
        self.programs.append(program)
        return program

    def show(self, program):
        self.browser.open(program.url)
        wait_until(lambda: self.browser.page("fieldboxPage.ready()"), 20, what="the page to draw the screen")

    def screen_text(self):
        return self.browser.page("fieldboxPage.text()")

    def wait_for_text(self, text, seconds=10):
        return wait_until(lambda: any(text in row for row in self.screen_text()), seconds,
                          what="%r on the page's screen" % text)

    def request_screenshot(self):
        """The PNG the program sends when the page asks for a screenshot."""
        before = self.browser.page("fieldboxPage.screenshots()")
        self.browser.run("document.getElementById('shot').click();")
        wait_until(lambda: self.browser.page("fieldboxPage.screenshots()") > before, 10,
                   what="the program's screenshot")
        return base64.b64decode(self.browser.page("fieldboxPage.lastScreenshot()"))

    def test_the_page_shows_the_demo_as_the_renderer_draws_it(self):
        demo = self.serve(DEMO)
        self.show(demo)
        self.wait_for_text("fieldbox demo")
        # The program's PNG of its screen memory (of the screen the page was
        # last sent) against the canvas as the browser shows it. The clock on
        # the screen ticks each second: each try starts just after a tick,
        # and a tick between the two pictures makes another try.
        for attempt in range(15):
            clock = self.screen_text()[5]
            wait_until(lambda: self.screen_text()[5] != clock, 3, 0.02, what="the clock to tick")
            rendered = harness.read_png(self.request_screenshot())
            shown = harness.read_png(self.browser.canvas_screenshot())
            if shown == rendered:
                break
        self.assertEqual(shown[:2], (720, 400))
        differing = sum(a != b for row_a, row_b in zip(shown[2], rendered[2]) for a, b in zip(row_a, row_b))
        self.assertEqual(differing, 0)

    def test_keys_typed_in_the_entry_form_land_in_the_field(self):
        entry = self.serve(ENTRY)
        self.show(entry)
        self.wait_for_text("Stored as:")
        enter = [("down", "\ue007"), ("up", "\ue007")]
        self.browser.keys("Smith, J.", *enter, "5551234567", *enter)
        self.wait_for_text('"5551234567"')
        rows = self.screen_text()
        self.assertIn('"Smith, J."', rows[15])         # stored: the name as typed
        self.assertIn("(555) 123-4567", rows[6])       # the telephone in its picture, row 7

    def test_the_page_blinks_the_cursor_on_its_own_clock(self):
        entry = self.serve(ENTRY)
        self.show(entry)
        self.wait_for_text("Stored as:")
        # The cell with the cursor, and the sum of its pixels as drawn.
        sample = """
            const canvas = document.getElementById('screen');
            const rows = fieldboxPage.text().length, columns = fieldboxPage.text()[0].length;
            for (let r = 0; r < rows; r++) for (let c = 0; c < columns; c++) {
              if ((fieldboxPage.cell(r, c).flags & 2) === 0) continue;
              const w = canvas.width / columns, h = canvas.height / rows;
              const data = canvas.getContext('2d').getImageData(c * w, r * h, w, h).data;
              let sum = 0;
              for (const v of data) sum += v;
              return [fieldboxPage.frames(), sum];
            }
            return null;"""
        wait_until(lambda: self.browser.run(sample), 10, what="the cursor's cell")
        samples = []
        for _ in range(12):
            samples.append(self.browser.run(sample))
            time.sleep(0.1)
        # Drawn and not drawn, with no message from the program between.
        self.assertGreater(len({s[1] for s in samples}), 1, samples)
        self.assertEqual(len({s[0] for s in samples}), 1, samples)
        self.assertTrue(entry.alive())

    def test_caps_lock_from_the_page_lights_the_indicator(self):
        demo = self.serve(DEMO)
        self.show(demo)
        self.wait_for_text("fieldbox demo")
        self.assertNotIn("CAPS", self.screen_text()[0])
        # The lock state as getModifierState reports it on the page's key
        # events: Chromium's own keyboard has no lock here, so the events
        # carry the state a user's Caps Lock would give them.
        press = ("for (const type of ['keydown', 'keyup']) window.dispatchEvent(new KeyboardEvent(type,"
                 " {code: 'CapsLock', key: 'CapsLock', modifierCapsLock: arguments[0],"
                 " modifierNumLock: arguments[1]}));")
        self.browser.run(press, True, False)
        self.wait_for_text("CAPS")
        self.browser.run(press, True, True)
        wait_until(lambda: "CAPS" in self.screen_text()[0] and "NUM" in self.screen_text()[0], what="CAPS and NUM")
        self.browser.run(press, False, False)
        wait_until(lambda: "CAPS" not in self.screen_text()[0] and "NUM" not in self.screen_text()[0],
                   what="the indicators to go out")

    def test_a_click_lands_on_its_cell(self):
        entry = self.serve(ENTRY)
        self.show(entry)
        self.wait_for_text("Stored as:")
        # The date field (row 9 from 1), its fourth cell: column 23 from 1.
        row, column = 8, 22
        self.browser.click(column * 9 + 4, row * 16 + 8)
        # The cursor stands on the clicked cell, in the field that is the
        # active one now: white on red (the clicked cell itself shows the
        # mouse cursor over it, its colours swapped).
        cursor = "(fieldboxPage.cell(%d, %d).flags & 2) !== 0" % (row, column)
        active = "fieldboxPage.cell(%d, %d).colours === 0x4F" % (row, column - 1)
        wait_until(lambda: self.browser.page(cursor + " && " + active), 10, 0.02,
                   what="the cursor on the clicked cell of the active field")

    def test_esc_ends_the_program_cleanly(self):
        demo = self.serve(DEMO)
        self.show(demo)
        self.wait_for_text("fieldbox demo")
        self.browser.keys(("down", "\ue00c"), ("up", "\ue00c"))
        self.assertEqual(demo.wait(10), 0)
        wait_until(lambda: self.browser.page("fieldboxPage.ended()"), what="the page to say the program ended")


    def test_the_speaker_goes_to_the_page_as_timed_events(self):
        demo = self.serve(DEMO)
        page = harness.Socket(demo.port, "/%s/socket" % demo.token, "http://127.0.0.1:%d" % demo.port)
        self.addCleanup(page.close)
        page.screen_until("fieldbox demo")
        page.send_frame(harness.key_message("F3"))
        # GLISSANDO 200 2000, then 2000 200: tones retuned from the divisor of
        # 200 Hz to that of 2000 Hz and back, in time order, at the pace the
        # program plays them.
        events, started = [], time.monotonic()
        while time.monotonic() - started < 20:
            message = page.messages_until(lambda m: m[0] in (3, 5), 20)
            if message[0] == 3:
                if "played GLISSANDO" in "".join(page.screen.rows()):
                    break
                continue
            at = int.from_bytes(message[3:11], "little")
            for i in range(message[2]):
                event = message[11 + 9 * i:20 + 9 * i]
                at += int.from_bytes(event[0:4], "little")
                events.append((at, event[4], int.from_bytes(event[5:9], "little")))
        divisors = [divisor for _, output, divisor in events if output in (2, 3)]
        self.assertTrue(divisors, "no tone came")
        self.assertEqual(max(divisors), 1193181 // 200)
        self.assertEqual(min(divisors), 1193181 // 2000)
        times = [at for at, _, _ in events]
        self.assertEqual(times, sorted(times))
        self.assertGreater(times[-1] - times[0], 100_000)  # microseconds: played, not dumped

    def test_the_page_plays_the_gunshots_through_web_audio(self):
        demo = self.serve(DEMO)
        self.show(demo)
        self.wait_for_text("fieldbox demo")
        self.browser.keys(("down", "\ue032"), ("up", "\ue032"))  # F2: GUN 2
        wait_until(lambda: self.browser.page("fieldboxPage.audio()") == "running", 10, what="the page's audio")
        self.wait_for_text("played GUN 2")
        wait_until(lambda: self.browser.page("fieldboxPage.soundEvents()") > 0, 10, what="speaker events played")

    def test_a_program_with_no_front_end_code_is_served_when_the_variable_says_so(self):
        port = harness.free_port()
        with tempfile.TemporaryDirectory() as folder:
            result = os.path.join(folder, "result.txt")
            program = harness.Program(FIELD_PROGRAM, result, option=None,
                                      environment={"FIELDBOX_FRONTEND": "web:%d" % port})
            self.programs.append(program)
            self.assertEqual(program.port, port)
            self.assertTrue(program.url.startswith("http://127.0.0.1:%d/" % port))
            self.show(program)
            self.wait_for_text("Name:")
            self.browser.keys("fieldbox", ("down", "\ue007"), ("up", "\ue007"))
            self.assertEqual(program.wait(10), 0, program.stderr())
            with open(result) as answer:
                self.assertEqual(answer.read(), "exit 0 asked 1 field [FIELDBOX]\n")
        wait_until(lambda: self.browser.page("fieldboxPage.ended()"), what="the page to say the program ended")


    def counter(self, folder, *arguments):
        """The key counter served as a page, with no front-end code."""
        result = os.path.join(folder, "result.txt")
        program = harness.Program(KEY_COUNTER, result, *arguments, option=None,
                                  environment={"FIELDBOX_FRONTEND": "web:%d" % harness.free_port()})
        self.programs.append(program)
        return program, result

    def test_a_paste_of_256_kib_from_the_page_arrives_whole_and_in_order(self):
        with tempfile.TemporaryDirectory() as folder:
            # Pasted while the program is busy, so that all of it waits for
            # the program at once.
            program, result = self.counter(folder, "3000")
            self.browser.open(program.url)
            wait_until(lambda: self.browser.page("window.fieldboxPage && fieldboxPage.role() === 1"), 5,
                       what="the page to take control")
            lines, size, seed = [], 0, 20
            while size < 256 * 1024:
                seed = (seed * 1103515245 + 12345) & 0xFFFFFFFF
                line = "".join(chr(32 + (seed >> (i % 16)) % 95) for i in range(1 + seed % 100))
                lines.append(line)
                size += len(line) + 1
            text = ("\n".join(lines) + "\n")[:256 * 1024 - 1] + "\n"
            self.browser.run("const data = new DataTransfer(); data.setData('text/plain', arguments[0]);"
                             "document.dispatchEvent(new ClipboardEvent('paste', {clipboardData: data}));", text)
            # Esc after the paste waits behind it, in the page and in the
            # program, and ends the count.
            self.browser.keys(("down", "\ue00c"), ("up", "\ue00c"))
            self.assertEqual(program.wait(60), 0, program.stderr())
            typed = text.replace("\n", "\r").encode()
            with open(result) as answer:
                self.assertEqual(answer.read(), "keys %d sum %08x\n" % (len(typed), fnv_sum(typed)))

    def test_keys_a_page_sent_before_it_left_are_typed(self):
        with tempfile.TemporaryDirectory() as folder:
            # Busy for six seconds before it reads a key, then ten keys end it.
            program, result = self.counter(folder, "6000", "10")
            started = time.monotonic()
            self.browser.open(program.url)
            wait_until(lambda: self.browser.page("window.fieldboxPage && fieldboxPage.role() === 1"), 5,
                       what="the page to take control")
            self.browser.keys("keysbefore")
            wait_until(lambda: self.browser.page("fieldboxPage.waitingInput() === 0"), 5,
                       what="the page to send its keys")
            self.browser.open("about:blank")
            self.assertTrue(program.alive(), "the program read keys while it was busy")
            self.assertLess(time.monotonic() - started, 6, "the page left after the program was busy")
            self.assertEqual(program.wait(30), 0, program.stderr())
            typed = b"keysbefore"
            with open(result) as answer:
                self.assertEqual(answer.read(), "keys 10 sum %08x\n" % fnv_sum(typed))


if __name__ == "__main__":
    DEMO, ENTRY, FIELD_PROGRAM, KEY_COUNTER = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4]
    unittest.main(argv=sys.argv[:1] + sys.argv[5:], verbosity=2)
