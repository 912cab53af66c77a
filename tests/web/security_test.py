"""What the web front end refuses, and what it survives: requests without
the secret, with a wrong one, with a Host or an Origin not its own; a
second page while one is in control; oversized, malformed and endless
messages. After each, the program still runs and its own page still works;
at the end Esc ends it cleanly (under the sanitizers: with nothing leaked).

    security_test.py DEMO
"""

import os
import sys
import time
import unittest

import harness
from harness import wait_until

DEMO = None


def wrong_token(token):
    return ("0" if token[0] != "0" else "1") + token[1:]


class Refusals(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.browser = harness.Browser()

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()

    def setUp(self):
        self.demo = harness.Program(DEMO)
        self.own = "http://127.0.0.1:%d" % self.demo.port

    def tearDown(self):
        self.browser.open("about:blank")
        self.demo.close()

    def socket(self, path=None, origin="own", host=None):
        return harness.Socket(self.demo.port, path or "/%s/socket" % self.demo.token,
                              self.own if origin == "own" else origin, host)

    def controller(self):
        """A socket of the tests' own in control: no page holds the program."""
        control = self.socket()
        self.assertEqual(control.status, 101)
        hello = control.messages_until(lambda m: m[0] == 1)
        self.assertEqual(hello[2], 1)
        return control

    def still_serves(self):
        """The program runs, and a page of its own shows its screen and
        gets the keyboard."""
        self.assertTrue(self.demo.alive(), self.demo.stderr())
        self.browser.open(self.demo.url)
        wait_until(lambda: self.browser.page("fieldboxPage.ready()"), 20, what="the page to draw")
        wait_until(lambda: self.browser.page("fieldboxPage.role()") == 1, 10, what="the page to be in control")

    def end_with_escape(self):
        self.browser.keys(("down", "\ue00c"), ("up", "\ue00c"))
        self.assertEqual(self.demo.wait(15), 0, self.demo.stderr())

    def test_no_token_a_wrong_token_a_wrong_host_or_origin_are_refused(self):
        token = self.demo.token
        for path in ("/", "/index.html", "/socket", "/%s/" % wrong_token(token), "/%s/page.js" % wrong_token(token),
                     "/%s" % token, "//%s/" % token, "/%s%s/" % (token, token)):
            status, body = harness.http_status(self.demo.port, path)
            self.assertEqual(status, 403, path)
            self.assertNotIn(b"<canvas", body)
        # A page elsewhere whose name is made to point at the loopback.
        self.assertEqual(harness.http_status(self.demo.port, "/%s/" % token, host="evil.example")[0], 403)
        self.assertEqual(harness.http_status(self.demo.port, "/%s/" % token, method="POST")[0], 405)
        self.assertEqual(harness.http_status(self.demo.port, "/%s/" % token)[0], 200)
        # Sockets: a wrong token, a wrong Origin, none, a wrong Host.
        for path, origin, host in (("/%s/socket" % wrong_token(token), "own", None),
                                   ("/socket", "own", None),
                                   (None, "http://evil.example", None),
                                   (None, "http://localhost:%d" % self.demo.port, None),
                                   (None, None, None),
                                   (None, "http://evil.example:%d" % self.demo.port,
                                    "evil.example:%d" % self.demo.port)):
            refused = self.socket(path, origin, host)
            self.assertEqual(refused.status, 403, (path, origin, host))
            refused.close()
        # In the browser: the address without its secret shows no screen.
        self.browser.open("http://127.0.0.1:%d/%s/" % (self.demo.port, wrong_token(token)))
        self.assertIsNone(self.browser.page("true"))
        self.assertEqual(self.browser.run("return document.querySelectorAll('canvas').length;"), 0)
        self.still_serves()
        self.end_with_escape()

    def test_a_second_page_watches_and_takes_over_when_the_first_goes(self):
        self.browser.open(self.demo.url)
        wait_until(lambda: self.browser.page("fieldboxPage.ready()"), 20, what="the first page")
        self.assertEqual(self.browser.page("fieldboxPage.role()"), 1)
        second = self.socket()
        self.assertEqual(second.status, 101)
        hello = second.messages_until(lambda m: m[0] == 1)
        self.assertEqual(hello[2], 0)  # watching
        second.messages_until(lambda m: m[0] == 3)  # and sent the screen
        # Its keys are dropped: the demo counts none.
        for _ in range(5):
            second.send_frame(harness.key_message("KeyX", "x"))
            second.send_frame(harness.key_message("KeyX", "x", down=False))
        time.sleep(0.5)
        self.assertTrue(any("Keys typed: zero" in row for row in self.browser.page("fieldboxPage.text()")))
        # The first page's keys count.
        self.browser.keys("k")
        wait_until(lambda: any("Keys typed: one" in row for row in self.browser.page("fieldboxPage.text()")),
                   what="the first page's key")
        # The first page goes; the second is in control and its key counts.
        self.browser.open("about:blank")
        second.messages_until(lambda m: m[0] == 7 and m[1] == 1)
        second.send_frame(harness.key_message("KeyX", "x"))
        second.screen_until("Keys typed: two")
        second.close()
        self.still_serves()
        self.end_with_escape()

    def test_a_repeated_host_is_a_bad_request(self):
        host = ("Host: 127.0.0.1:%d\r\n" % self.demo.port).encode()
        request = ("GET /%s/ HTTP/1.1\r\n" % self.demo.token).encode() + host + host + b"\r\n"
        self.assertEqual(harness.http_raw(self.demo.port, request)[0], 400)
        self.assertEqual(harness.http_status(self.demo.port, "/%s/" % self.demo.token)[0], 200)
        self.still_serves()
        self.end_with_escape()

    def test_half_open_connections_without_the_secret_never_keep_a_page_out(self):
        for count in (40, 400):
            with self.subTest(count=count):
                attacker = harness.Attacker(self.demo.port, count)
                try:
                    # Renewed as the server closes them, for longer than the
                    # time it gives one to show the secret.
                    time.sleep(4)
                    started = time.monotonic()
                    self.assertEqual(harness.http_status(self.demo.port, "/%s/" % self.demo.token)[0], 200)
                    page = self.socket()
                    self.assertEqual(page.status, 101)
                    page.close()
                    took = time.monotonic() - started
                    print("with %d held: the page and its socket in %.3f s" % (count, took), file=sys.stderr)
                    self.assertLess(took, 1.0)
                    started = time.monotonic()
                    self.still_serves()
                    took = time.monotonic() - started
                    print("with %d held: the page drawn in Chromium in %.3f s" % (count, took), file=sys.stderr)
                    self.assertLess(took, 1.0)
                finally:
                    attacker.close()
                self.browser.open("about:blank")
        self.still_serves()
        self.end_with_escape()

    def room_again(self):
        page = self.socket()
        page.close()
        return page.status == 101

    def test_more_pages_than_allowed_are_turned_away(self):
        watchers = [self.socket() for _ in range(4)]
        self.assertEqual([w.status for w in watchers], [101] * 4)
        extra = self.socket()
        self.assertEqual(extra.status, 503)
        extra.close()
        for w in watchers:
            w.close()
        wait_until(self.room_again, 10, what="room for a page again")
        self.still_serves()
        self.end_with_escape()

    def test_oversized_malformed_and_endless_messages_leave_the_program_running(self):
        attacks = [
            ("a message past the limit", lambda s: s.send_frame(bytes([4]) + b"x" * 5000)),
            ("a frame claiming 2^62 bytes", lambda s: s.send_frame(b"x" * 16, length=1 << 62)),
            ("an unmasked frame", lambda s: s.send_frame(harness.key_message("KeyA", "a"), masked=False)),
            ("reserved bits", lambda s: s.send_frame(b"\x05", reserved=4)),
            ("an unknown opcode", lambda s: s.send_frame(b"\x05", opcode=3)),
            ("a fragmented control frame", lambda s: s.send_frame(b"", opcode=9, fin=False)),
            ("a continuation with nothing to continue", lambda s: s.send_frame(b"\x05", opcode=0)),
            ("a close with a bad code", lambda s: s.send_frame(b"\x03\xe7", opcode=8)),
            ("text that is not UTF-8", lambda s: s.send_frame(b"\xff\xfe", opcode=1)),
            ("garbage instead of frames", lambda s: s.connection.sendall(os.urandom(4096))),
        ]
        for name, attack in attacks:
            with self.subTest(name):
                s = self.socket()
                self.assertEqual(s.status, 101)
                s.messages_until(lambda m: m[0] == 1)
                attack(s)
                self.assertTrue(s.closed_by_server(10), name + " was not refused")
                s.close()
                self.assertTrue(self.demo.alive(), name + ": " + self.demo.stderr())
        # Malformed messages in good frames are dropped, the socket kept.
        control = self.controller()
        for message in (b"", b"\x00", b"\x01\x01\x00\x40" + b"K" * 64, b"\x03\x09\x00\x00\x00\x00\x00",
                        b"\x04\xc3", os.urandom(200)):
            control.send_frame(message)
        control.send_frame(harness.key_message("KeyZ", "z"))
        control.screen_until("Keys typed: one")
        # A flood of messages: past the allowance they are read in their
        # turn, never dropped, so the key after them is typed, but only once
        # the flood has been read at the allowed rate (400 at once, then 200
        # a second); the socket stays open.
        burst = harness.key_message("ShiftLeft", "Shift", down=False)
        started = time.monotonic()
        for _ in range(1200):
            control.send_frame(burst)
        control.send_frame(harness.key_message("KeyY", "y"))
        control.screen_until("Keys typed: two", 30)
        self.assertGreater(time.monotonic() - started, 3.0, "the flood was not paced")
        self.assertTrue(self.demo.alive(), self.demo.stderr())
        control.close()
        # A connection dropped halfway through a frame, and one that says
        # nothing at all.
        half = self.socket()
        half.connection.sendall(b"\x82\xfe\x10\x00")
        half.close()
        silent = harness.http_status(self.demo.port, "/%s/" % self.demo.token)
        self.assertEqual(silent[0], 200)
        self.still_serves()
        self.end_with_escape()


if __name__ == "__main__":
    DEMO = sys.argv[1]
    unittest.main(argv=sys.argv[:1] + sys.argv[2:], verbosity=2)
