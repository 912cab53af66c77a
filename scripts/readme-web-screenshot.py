#!/usr/bin/env python3
"""Makes the README's picture of the web page: the entry form served on a
free loopback port, typed into in Debian's headless Chromium through the web
tests' harness, and the browser's window saved as it shows the page.

    readme-web-screenshot.py ENTRY OUTPUT.png
"""

import base64
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))

import harness  # noqa: E402
from harness import wait_until  # noqa: E402

# The page's canvas, its bar below and the body's margins.
WIDTH, HEIGHT = 736, 441


def main():
    entry, output = sys.argv[1], sys.argv[2]
    program = harness.Program(entry)
    browser = harness.Browser(WIDTH, HEIGHT)
    try:
        # The window's frame is not the page's: the window grows by it.
        inner = browser.run("return [window.innerWidth, window.innerHeight];")
        rect = browser.call("GET", "/window/rect")
        browser.call("POST", "/window/rect", {"width": rect["width"] + WIDTH - inner[0],
                                              "height": rect["height"] + HEIGHT - inner[1]})
        browser.open(program.url)
        wait_until(lambda: browser.page("fieldboxPage.ready()"), 20, what="the page to draw the screen")
        def shows(text):
            return any(text in row for row in browser.page("fieldboxPage.text()") or [])

        wait_until(lambda: shows("Stored as:"), 10, what="the form")
        enter = [("down", "\ue007"), ("up", "\ue007")]
        browser.keys("Ada Lovelace", *enter, "0201555012")
        wait_until(lambda: shows("(020) 155-5012"), 10, what="the telephone typed")
        png = base64.b64decode(browser.call("GET", "/screenshot"))
        width, height, _ = harness.read_png(png)
        if (width, height) != (WIDTH, HEIGHT):
            raise SystemExit("the page was shown %d x %d, not %d x %d" % (width, height, WIDTH, HEIGHT))
        with open(output, "wb") as out:
            out.write(png)
    finally:
        browser.close()
        program.close()


if __name__ == "__main__":
    main()
