"""fieldbox-serve --idle: an instance no page has shown for that long is
hung up, as a closed window would be, and one a page shows is left alone.
A minute is the shortest --idle, so this test takes more than one.

    idle_test.py FIELDBOX_SERVE FIELD_PROGRAM
"""

import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "web"))

import harness  # noqa: E402
from harness import wait_until  # noqa: E402
import serve  # noqa: E402
import serve_test  # noqa: E402


class Idle(unittest.TestCase):
    def test_the_instance_no_page_shows_is_hung_up_and_the_shown_one_is_not(self):
        folder = tempfile.mkdtemp(prefix="fieldbox-serve-results-")
        people = serve_test.PEOPLE
        server = serve.Serve(serve_test.SERVE, serve_test.field_program(folder), people, ["--idle", "1"])
        browser = harness.Browser()
        try:
            # Ann's page stays open the whole time; Bob's instance is shown
            # once, by a page that leaves at once.
            serve_test.sign_in(browser, server.base, "ann")
            browser.keys("kept")
            _, bob = serve.sign_in(server.port, "bob", people["bob"][0], source="127.0.0.2")
            self.assertEqual(dict(serve.request(server.port, "GET", "/", {"Cookie": bob})[1]).get("Location"),
                             "/i/2/")
            self.assertEqual(serve.upgrade_status(server.port, "/i/2/socket", bob, source="127.0.0.2"), 101)
            wait_until(lambda: "instance 2 of bob ended" in server.stderr(), 100, step=0.5,
                       what="bob's instance to be hung up")
            log = server.stderr()
            self.assertIn("instance 2 of bob shown on no page for 1 min: hung up", log)
            self.assertNotIn("instance 1 of ann", log)
            # Bob's program saw the hang-up in its field: no result written.
            self.assertFalse(os.path.exists(os.path.join(folder, "bob.txt")))
            # Ann's goes on where she left it.
            serve_test.screen_has(browser, "KEPT")
            browser.keys(*serve_test.ENTER)
            self.assertEqual(serve_test.result(folder, "ann"), "exit 0 asked 1 field [KEPT]\n")
        finally:
            browser.close()
            server.close()
            shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    serve_test.SERVE, serve_test.FIELD_PROGRAM = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
