"""fieldbox-serve in Debian's headless Chromium: people sign in and type
into instances of their own, a person's next page finds their instance as
it stands, admins watch, and what has no right to anything gets nothing;
then the same through two servers behind nginx.

    serve_test.py FIELDBOX_SERVE FIELD_PROGRAM
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "web"))

import harness  # noqa: E402
from harness import wait_until  # noqa: E402
import serve  # noqa: E402

SERVE = FIELD_PROGRAM = None
PEOPLE = {"ann": ("ann's secret", False), "bob": ("bob's secret", False), "eve": ("eve's secret", True)}


def field_program(folder):
    """The one-field program, each instance writing its person's result."""
    return ["/bin/sh", "-c", 'exec "$0" "$1/$FIELDBOX_USER.txt"', FIELD_PROGRAM, folder]


ENTER = (("down", "\ue007"), ("up", "\ue007"))


def sign_in(browser, base, name):
    browser.open(base + "/")
    wait_until(lambda: browser.run("return !!document.querySelector('#signin');"), 10, what="the sign-in form")
    browser.run("document.querySelector('[name=user]').value = arguments[0];"
                "document.querySelector('[name=password]').value = arguments[1];"
                "document.querySelector('#signin').submit();", name, PEOPLE[name][0])
    wait_until(lambda: browser.page("fieldboxPage.ready()"), 20, what="the program's page for " + name)


def screen_has(browser, text, seconds=10):
    return wait_until(lambda: any(text in row for row in (browser.page("fieldboxPage.text()") or [])), seconds,
                      what="%r on the page's screen" % text)


def result(folder, name, seconds=10):
    path = os.path.join(folder, name + ".txt")
    wait_until(lambda: os.path.exists(path) and os.path.getsize(path) > 0, seconds, what=name + "'s result")
    with open(path) as answer:
        return answer.read()


class InChromium(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.browsers = [harness.Browser(), harness.Browser()]

    @classmethod
    def tearDownClass(cls):
        for browser in cls.browsers:
            browser.close()

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="fieldbox-serve-results-")
        self.server = serve.Serve(SERVE, field_program(self.folder), PEOPLE)

    def tearDown(self):
        for browser in self.browsers:
            browser.call("DELETE", "/cookie")
            browser.open("about:blank")
        self.server.close()
        shutil.rmtree(self.folder, ignore_errors=True)

    def test_two_people_type_into_their_own_instances(self):
        ann, bob = self.browsers
        sign_in(ann, self.server.base, "ann")
        sign_in(bob, self.server.base, "bob")
        ann.keys("apples", *ENTER)
        bob.keys("pears", *ENTER)
        self.assertEqual(result(self.folder, "ann"), "exit 0 asked 1 field [APPLES]\n")
        self.assertEqual(result(self.folder, "bob"), "exit 0 asked 1 field [PEARS]\n")
        self.assertEqual(self.server.started(), 2)

    def test_a_new_page_of_the_same_person_finds_the_half_typed_field_and_finishes_it(self):
        first, second = self.browsers
        sign_in(first, self.server.base, "ann")
        first.keys("half")
        wait_until(lambda: first.page("fieldboxPage.waitingInput() === 0"), 5, what="the page to send its keys")
        # The page goes at once, as a lost connection would take it.
        first.open("about:blank")
        # A sign-in from another machine, with no cookie of the first.
        sign_in(second, self.server.base, "ann")
        screen_has(second, "HALF")
        self.assertEqual(second.page("fieldboxPage.role()"), 1)
        second.keys("way", *ENTER)
        self.assertEqual(result(self.folder, "ann"), "exit 0 asked 1 field [HALFWAY]\n")
        self.assertEqual(self.server.started(), 1)

    def test_a_second_page_watches_until_it_takes_over(self):
        first, second = self.browsers
        sign_in(first, self.server.base, "ann")
        sign_in(second, self.server.base, "ann")
        self.assertEqual(second.page("fieldboxPage.role()"), 0)
        second.keys("x")
        first.keys("one")
        screen_has(second, "ONE")
        second.run("document.getElementById('take').click();")
        wait_until(lambda: second.page("window.fieldboxPage && fieldboxPage.role() === 1"), 10,
                   what="the second page to take control")
        wait_until(lambda: first.page("fieldboxPage.role()") == 0, 10, what="the first page to watch")
        second.keys("two", *ENTER)
        self.assertEqual(result(self.folder, "ann"), "exit 0 asked 1 field [ONETWO]\n")

    def test_an_admin_watches_a_clerks_instance_and_types_nothing_into_it(self):
        clerk, admin = self.browsers
        sign_in(clerk, self.server.base, "bob")
        clerk.keys("ledger")
        sign_in(admin, self.server.base, "eve")
        admin.open(self.server.base + "/admin")
        rows = admin.run("return [...document.querySelectorAll('#instances tr')].map(r => r.innerText);")
        self.assertTrue(any(row.startswith("bob\t") for row in rows), rows)
        admin.run("[...document.querySelectorAll('#instances tr')].find(r => r.innerText.startsWith('bob'))"
                  ".querySelector('a').click();")
        wait_until(lambda: admin.page("fieldboxPage.ready()"), 20, what="the watched screen")
        screen_has(admin, "LEDGER")
        self.assertEqual(admin.page("fieldboxPage.role()"), 0)
        admin.keys("zzz")
        clerk.keys("s", *ENTER)
        self.assertEqual(result(self.folder, "bob"), "exit 0 asked 1 field [LEDGERS]\n")
        # A clerk sees no list.
        clerk.open(self.server.base + "/admin")
        self.assertIn("for admins", clerk.run("return document.body.innerText;"))

    def test_no_sign_in_a_wrong_password_and_a_cookie_after_sign_out_get_nothing(self):
        port = self.server.port
        sign_in(self.browsers[0], self.server.base, "ann")
        # No sign-in: the instance's page sends to the form, its socket is refused.
        status, headers, _ = serve.request(port, "GET", "/i/1/")
        self.assertEqual((status, dict(headers).get("Location")), (303, "/"))
        self.assertEqual(serve.upgrade_status(port, "/i/1/socket"), 403)
        # A wrong password: no session, and the next try is slowed.
        self.assertEqual(serve.sign_in(port, "bob", "guess"), (401, None))
        self.assertEqual(serve.sign_in(port, "bob", PEOPLE["bob"][0])[0], 429)
        # A cookie used after its sign-out, from another address, gets the
        # sign-in form and no socket.
        # (From another address: the failure above slows this one's too.)
        status, cookie = serve.sign_in(port, "ann", PEOPLE["ann"][0], source="127.0.0.3")
        self.assertEqual(status, 303)
        self.assertEqual(serve.upgrade_status(port, "/i/1/socket", cookie), 101)
        self.assertEqual(serve.request(port, "POST", "/signout", {"Cookie": cookie})[0], 303)
        for source in ("127.0.0.1", "127.0.0.2"):
            status, _, body = serve.request(port, "GET", "/", {"Cookie": cookie}, source=source)
            self.assertEqual(status, 200)
            self.assertIn(b'id="signin"', body)
            self.assertEqual(serve.upgrade_status(port, "/i/1/socket", cookie, source=source), 403)
        # A Host that is not this server's gets nothing either.
        self.assertEqual(serve.request(port, "GET", "/", host="rebound.example:%d" % port)[0], 403)

    def test_the_session_cookie_is_http_only_and_same_site_strict(self):
        status, headers, _ = serve.request(
            self.server.port, "POST", "/signin", body=b"user=ann&password=ann%27s+secret")
        self.assertEqual(status, 303)
        cookies = [value for key, value in headers if key.lower() == "set-cookie"]
        session = next(c for c in cookies if c.startswith("fieldbox_session="))
        self.assertIn("HttpOnly", session)
        self.assertIn("SameSite=Strict", session)
        self.assertNotIn("Secure", session)
        status, headers, _ = serve.request(self.server.port, "POST", "/signin",
                                           {"X-Forwarded-Proto": "https"}, b"user=ann&password=ann%27s+secret")
        self.assertIn("Secure", next(v for k, v in headers if v.startswith("fieldbox_session=")))


class Limits(unittest.TestCase):
    def test_a_full_server_says_so_and_sigterm_hangs_up_and_waits(self):
        folder = tempfile.mkdtemp(prefix="fieldbox-serve-results-")
        server = serve.Serve(SERVE, field_program(folder), PEOPLE, ["--max", "1"])
        try:
            port = server.port
            _, ann = serve.sign_in(port, "ann", PEOPLE["ann"][0])
            _, bob = serve.sign_in(port, "bob", PEOPLE["bob"][0], source="127.0.0.2")
            status, headers, _ = serve.request(port, "GET", "/", {"Cookie": ann})
            self.assertEqual((status, dict(headers).get("Location")), (303, "/i/1/"))
            status, _, body = serve.request(port, "GET", "/", {"Cookie": bob})
            self.assertEqual(status, 503)
            self.assertIn(b"The server is full", body)
            # Ann again: her own instance, not another.
            self.assertEqual(dict(serve.request(port, "GET", "/", {"Cookie": ann})[1]).get("Location"), "/i/1/")
            self.assertEqual(serve.upgrade_status(port, "/i/1/socket", ann), 101)
            self.assertEqual(serve.request(port, "GET", "/readyz")[0], 200)
            server.process.terminate()
            self.assertEqual(server.process.wait(20), 0, server.stderr())
            self.assertIn("instance 1 of ann ended", server.stderr())
            # The program saw the hang-up in its field: no result written.
            self.assertFalse(os.path.exists(os.path.join(folder, "ann.txt")))
        finally:
            server.close()
            shutil.rmtree(folder, ignore_errors=True)


    def test_the_instances_are_hung_up_when_the_server_dies(self):
        folder = tempfile.mkdtemp(prefix="fieldbox-serve-results-")
        # Its sockets' folder in the test's: a server killed leaves it.
        server = serve.Serve(SERVE, field_program(folder), PEOPLE, ["--run-dir", os.path.join(folder, "run")])
        try:
            _, ann = serve.sign_in(server.port, "ann", PEOPLE["ann"][0])
            self.assertEqual(serve.request(server.port, "GET", "/", {"Cookie": ann})[0], 303)
            pid = int(wait_until(lambda: re.search(r"process (\d+)\)", server.stderr()), 10).group(1))
            self.assertTrue(os.path.exists("/proc/%d" % pid))
            server.process.kill()
            server.process.wait(10)
            wait_until(lambda: not os.path.exists("/proc/%d" % pid) or
                       open("/proc/%d/stat" % pid).read().rsplit(")", 1)[1].split()[0] == "Z", 10,
                       what="the instance to end with its server")
        finally:
            server.close()
            shutil.rmtree(folder, ignore_errors=True)

    def test_another_instance_up_to_per_person(self):
        folder = tempfile.mkdtemp(prefix="fieldbox-serve-results-")
        server = serve.Serve(SERVE, field_program(folder), PEOPLE, ["--per-person", "2"])
        try:
            port = server.port
            _, ann = serve.sign_in(port, "ann", PEOPLE["ann"][0])
            self.assertEqual(dict(serve.request(port, "GET", "/", {"Cookie": ann})[1]).get("Location"), "/i/1/")
            self.assertIn(b'action="/new"', serve.request(port, "GET", "/i/1/", {"Cookie": ann})[2])
            status, headers, _ = serve.request(port, "POST", "/new", {"Cookie": ann})
            self.assertEqual((status, dict(headers).get("Location")), (303, "/i/2/"))
            status, _, body = serve.request(port, "POST", "/new", {"Cookie": ann})
            self.assertEqual(status, 503)
            self.assertIn(b"2 of the 2 instances", body)
            # Another person's instance is not hers to open.
            _, bob = serve.sign_in(port, "bob", PEOPLE["bob"][0], source="127.0.0.2")
            self.assertEqual(serve.upgrade_status(port, "/i/1/socket", bob), 404)
            self.assertEqual(serve.upgrade_status(port, "/i/1/watch/socket", bob), 404)
            self.assertEqual(server.started(), 2)
        finally:
            server.close()
            shutil.rmtree(folder, ignore_errors=True)


class Recording(unittest.TestCase):
    def test_each_instance_is_recorded_owner_only_and_replays(self):
        folder = tempfile.mkdtemp(prefix="fieldbox-serve-results-")
        records = os.path.join(folder, "records")
        server = serve.Serve(SERVE, field_program(folder), PEOPLE, ["--record", records])
        browser = harness.Browser()
        try:
            sign_in(browser, server.base, "ann")
            browser.keys("recorded", *ENTER)
            self.assertEqual(result(folder, "ann"), "exit 0 asked 1 field [RECORDED]\n")
            wait_until(lambda: "instance 1 of ann ended" in server.stderr(), 10, what="the instance to end")
            self.assertEqual(os.stat(records).st_mode & 0o777, 0o700)
            files = os.listdir(records)
            self.assertEqual(len(files), 1)
            self.assertTrue(files[0].startswith("ann-") and files[0].endswith("-1.txt"), files)
            os.remove(os.path.join(folder, "ann.txt"))
            env = {k: v for k, v in os.environ.items() if not k.startswith("FIELDBOX_")}
            env["FIELDBOX_REPLAY"] = os.path.join(records, files[0])
            replay = subprocess.run([FIELD_PROGRAM, os.path.join(folder, "ann.txt")], env=env,
                                    stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
            self.assertEqual(replay.returncode, 0, replay.stderr)
            self.assertEqual(result(folder, "ann"), "exit 0 asked 1 field [RECORDED]\n")
        finally:
            browser.close()
            server.close()
            shutil.rmtree(folder, ignore_errors=True)


def outside_address():
    """An IPv4 address of this machine that is not the loopback's, or None."""
    try:
        names = subprocess.run(["hostname", "-I"], capture_output=True, text=True, check=True).stdout.split()
    except (OSError, subprocess.CalledProcessError):
        return None
    for name in names:
        if "." in name and not name.startswith("127."):
            return name
    return None


class TrustedHeader(unittest.TestCase):
    def test_a_proxy_on_the_loopback_names_the_person(self):
        with tempfile.TemporaryDirectory() as folder:
            server = serve.Serve(SERVE, field_program(folder), None, ["--trust-header", "X-Remote-User"])
            try:
                port = server.port
                self.assertEqual(serve.request(port, "GET", "/")[0], 403)
                status, headers, _ = serve.request(port, "GET", "/", {"X-Remote-User": "ann"})
                self.assertEqual((status, dict(headers).get("Location")), (303, "/i/1/"))
                self.assertEqual(serve.upgrade_status(port, "/i/1/socket", extra={"X-Remote-User": "ann"}), 101)
                self.assertEqual(serve.upgrade_status(port, "/i/1/socket", extra={"X-Remote-User": "bob"}), 404)
                self.assertEqual(serve.request(port, "GET", "/", {"X-Remote-User": "../etc"})[0], 403)
            finally:
                server.close()

    def test_the_header_from_a_peer_that_is_not_the_loopback_gets_nothing(self):
        outside = outside_address()
        if outside is None:
            self.skipTest("this machine has no address but the loopback's")
        with tempfile.TemporaryDirectory() as folder:
            server = serve.Serve(SERVE, field_program(folder), None, ["--trust-header", "X-Remote-User"],
                                 address=outside)
            try:
                # Sent from this machine's own outside address: a peer that
                # is not the loopback, as a person beside the proxy would be.
                status, headers, body = serve.request(server.port, "GET", "/", {"X-Remote-User": "ann"},
                                                      source=outside, address=outside)
                # The address is the server's own: what is refused is the peer.
                self.assertEqual((status, body), (403, b"fieldbox-serve: sign in through the proxy in front\n"))
                self.assertEqual(server.started(), 0)
            finally:
                server.close()


NGINX_CONFIG = """
worker_processes 1;
daemon off;
pid {dir}/nginx.pid;
error_log {dir}/error.log;
events {{ worker_connections 256; }}
http {{
  access_log off;
  client_body_temp_path {dir}/body;
  proxy_temp_path {dir}/proxy;
  fastcgi_temp_path {dir}/fastcgi;
  uwsgi_temp_path {dir}/uwsgi;
  scgi_temp_path {dir}/scgi;
  map $http_upgrade $connection_upgrade {{ default upgrade; '' close; }}
  upstream fieldbox_any {{ server 127.0.0.1:{a}; server 127.0.0.1:{b}; }}
  upstream fieldbox_a {{ server 127.0.0.1:{a}; }}
  upstream fieldbox_b {{ server 127.0.0.1:{b}; }}
  map $cookie_fieldbox_server $fieldbox_pool {{ default fieldbox_any; a fieldbox_a; b fieldbox_b; }}
  server {{
    listen 127.0.0.1:{port};
    location / {{
      proxy_pass http://$fieldbox_pool;
      proxy_http_version 1.1;
      proxy_set_header Upgrade $http_upgrade;
      proxy_set_header Connection $connection_upgrade;
      proxy_set_header Host $http_host;
      proxy_set_header X-Real-IP $remote_addr;
      proxy_read_timeout 1h;
    }}
  }}
}}
"""


@unittest.skipUnless(shutil.which("nginx") or os.path.exists("/usr/sbin/nginx"), "nginx is not installed")
class BehindNginx(unittest.TestCase):
    def test_every_page_of_a_person_reaches_the_server_that_holds_the_instance(self):
        folder = tempfile.mkdtemp(prefix="fieldbox-nginx-")
        port = harness.free_port()
        origin = ["--origin", "http://127.0.0.1:%d" % port]
        servers = [serve.Serve(SERVE, field_program(folder), PEOPLE, ["--name", name] + origin) for name in "ab"]
        with open(os.path.join(folder, "nginx.conf"), "w") as config:
            config.write(NGINX_CONFIG.format(dir=folder, a=servers[0].port, b=servers[1].port, port=port))
        nginx = subprocess.Popen([shutil.which("nginx") or "/usr/sbin/nginx", "-c", folder + "/nginx.conf",
                                  "-e", folder + "/error.log"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        browser = harness.Browser()
        try:
            wait_until(lambda: serve.request(port, "GET", "/healthz")[0] == 200, 10, what="nginx")
            base = "http://127.0.0.1:%d" % port
            sign_in(browser, base, "ann")
            browser.keys("sticky")
            screen_has(browser, "STICKY")
            # Four loads more: without the cookie's routing half of them
            # would reach the server without the session.
            for _ in range(4):
                browser.open(base + "/")
                wait_until(lambda: browser.page("fieldboxPage.ready()"), 20, what="the page again")
                screen_has(browser, "STICKY")
            browser.keys(*ENTER)
            self.assertEqual(result(folder, "ann"), "exit 0 asked 1 field [STICKY]\n")
            self.assertEqual(sorted(s.started() for s in servers), [0, 1])
        finally:
            browser.close()
            nginx.terminate()
            nginx.wait(10)
            for server in servers:
                server.close()
            shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    SERVE, FIELD_PROGRAM = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
