"""What the web front end's tests drive it with: a program of the project
served on a free loopback port, Debian's headless Chromium through
chromedriver's WebDriver (plain HTTP, through urllib), a PNG reader, and a
WebSocket client of the tests' own that can also send what no browser
would."""

import base64
import json
import os
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.request
import zlib


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_until(test, seconds=10.0, step=0.05, what="the condition"):
    deadline = time.monotonic() + seconds
    while True:
        value = test()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError("timed out waiting for " + what)
        time.sleep(step)


class Program:
    """A program of the project with --web, its standard error read for
    the page's address."""

    def __init__(self, path, *arguments, environment=None, option="--web"):
        self.errors = tempfile.TemporaryFile()
        env = dict(os.environ)
        env.pop("FIELDBOX_FRONTEND", None)
        env.update(environment or {})
        command = [path] + ([option] if option else []) + list(arguments)
        self.process = subprocess.Popen(command, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=self.errors, env=env)
        self.url = wait_until(self._url, 20, what="the page's address on standard error")
        self.port = int(self.url.split(":")[2].split("/")[0])
        self.token = self.url.rstrip("/").rsplit("/", 1)[1]

    def stderr(self):
        self.errors.seek(0)
        return self.errors.read().decode("utf-8", "replace")

    def _url(self):
        for line in self.stderr().splitlines():
            if "served at http://" in line:
                return line.split("served at ", 1)[1].split()[0]
        if self.process.poll() is not None:
            raise AssertionError("the program ended before serving: " + self.stderr())
        return None

    def alive(self):
        return self.process.poll() is None

    def wait(self, seconds=10):
        return self.process.wait(seconds)

    def close(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.errors.close()


# --- the browser ----------------------------------------------------------------


def chromium_path():
    for name in (os.environ.get("FIELDBOX_CHROMIUM"), "chromium", "chromium-browser", "google-chrome"):
        if name and shutil.which(name):
            return shutil.which(name)
    return None


class Browser:
    """Headless Chromium driven through chromedriver."""

    def __init__(self, width=1000, height=700):
        self.profile = tempfile.mkdtemp(prefix="fieldbox-chromium-")
        # A home and caches of its own, empty: every run is a first run, and
        # nothing is shared with the user or with another suite.
        env = dict(os.environ)
        for name, folder in (("HOME", "home"), ("XDG_CACHE_HOME", "cache"), ("XDG_CONFIG_HOME", "config"),
                             ("XDG_DATA_HOME", "data"), ("XDG_RUNTIME_DIR", "runtime")):
            env[name] = os.path.join(self.profile, folder)
            os.makedirs(env[name], mode=0o700)
        self.data = os.path.join(self.profile, "data-dir")
        # The port chromedriver takes from the kernel, as it says on its
        # standard output once it listens.
        self.output = tempfile.TemporaryFile()
        self.driver = subprocess.Popen([shutil.which("chromedriver"), "--port=0"], stdout=self.output,
                                       stderr=subprocess.DEVNULL, env=env)
        self.port = wait_until(self._driver_port, 20, what="chromedriver's port")
        self.base = "http://127.0.0.1:%d" % self.port
        wait_until(self._driver_ready, 20, what="chromedriver")
        arguments = ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                     "--disable-component-update", "--disable-sync", "--disable-quic",
                     "--user-data-dir=" + self.data, "--window-size=%d,%d" % (width, height),
                     "--force-device-scale-factor=1", "--force-color-profile=srgb",
                     "--autoplay-policy=no-user-gesture-required"]
        # Chromium's sandbox will not start as root; a user's browser keeps it.
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            arguments.append("--no-sandbox")
        capabilities = {"capabilities": {"alwaysMatch": {
            "browserName": "chrome",
            "goog:chromeOptions": {"binary": chromium_path(), "args": arguments}}}}
        self.session = self._call("POST", "/session", capabilities)["sessionId"]

    def _driver_port(self):
        self.output.seek(0)
        for line in self.output.read().decode("utf-8", "replace").splitlines():
            if "started successfully on port " in line:
                return int(line.rsplit(" ", 1)[1].rstrip("."))
        if self.driver.poll() is not None:
            raise AssertionError("chromedriver ended before it listened")
        return None

    def _driver_ready(self):
        try:
            with urllib.request.urlopen(self.base + "/status", timeout=2) as answer:
                return json.load(answer)["value"]["ready"]
        except (OSError, ValueError, KeyError):
            return False

    def _call(self, method, path, body=None):
        data = None if body is None else json.dumps(body).encode()
        request = urllib.request.Request(self.base + path, data=data, method=method,
                                         headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(request, timeout=60) as answer:
                return json.load(answer)["value"]
        except urllib.error.HTTPError as failure:
            raise AssertionError("WebDriver %s %s: %s" % (method, path, failure.read().decode()))

    def call(self, method, path, body=None):
        return self._call(method, "/session/" + self.session + path, body)

    def open(self, url):
        self.call("POST", "/url", {"url": url})

    def run(self, script, *arguments):
        return self.call("POST", "/execute/sync", {"script": script, "args": list(arguments)})

    def page(self, expression):
        """The value of an expression over window.fieldboxPage."""
        return self.run("return window.fieldboxPage ? (" + expression + ") : null;")

    def canvas(self):
        return self.call("POST", "/element", {"using": "css selector", "value": "#screen"})

    def canvas_screenshot(self):
        element = self.canvas()
        key = next(iter(element))
        return base64.b64decode(self.call("GET", "/element/%s/screenshot" % element[key]))

    def keys(self, *actions):
        """Key actions: ("down", KEY) and ("up", KEY) pairs, or text."""
        steps = []
        for action in actions:
            if isinstance(action, tuple):
                steps.append({"type": "key" + action[0].capitalize(), "value": action[1]})
            else:
                for character in action:
                    steps += [{"type": "keyDown", "value": character}, {"type": "keyUp", "value": character}]
        self.call("POST", "/actions", {"actions": [{"type": "key", "id": "keyboard", "actions": steps}]})
        self.call("DELETE", "/actions")

    def click(self, x, y):
        """A left click at the canvas's pixel (x, y)."""
        element = self.canvas()
        box = self.run("const b = arguments[0].getBoundingClientRect();"
                       "return [b.width, b.height];", element)
        origin = {"element-6066-11e4-a52e-4f735466cecf": element[next(iter(element))]}
        # Offsets from the element's centre, in CSS pixels.
        dx = int(x - box[0] / 2)
        dy = int(y - box[1] / 2)
        steps = [{"type": "pointerMove", "origin": origin, "x": dx, "y": dy, "duration": 0},
                 {"type": "pointerDown", "button": 0}, {"type": "pause", "duration": 50},
                 {"type": "pointerUp", "button": 0}]
        self.call("POST", "/actions", {"actions": [{"type": "pointer", "id": "mouse",
                                                    "parameters": {"pointerType": "mouse"}, "actions": steps}]})

    def close(self):
        try:
            self.call("DELETE", "")
        except AssertionError:
            pass
        self.driver.terminate()
        try:
            self.driver.wait(10)
        except subprocess.TimeoutExpired:
            self.driver.kill()
        self.output.close()
        shutil.rmtree(self.profile, ignore_errors=True)


# --- PNG ---------------------------------------------------------------------------


def read_png(data):
    """(width, height, rows of (R, G, B) tuples) from an 8-bit RGB or RGBA PNG."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    at, chunks, header = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            chunks += body
        at += 12 + length
    width, height, depth, colour = header[0], header[1], header[2], header[3]
    assert depth == 8 and colour in (2, 6), "a PNG of another kind"
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(chunks)
    stride = width * channels
    previous = bytearray(stride)
    rows = []
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        previous = line
    return width, height, rows


# --- a WebSocket of the tests' own ---------------------------------------------------


class Socket:
    """A client WebSocket that can also break the rules."""

    def __init__(self, port, path, origin, host=None, timeout=5.0):
        self.connection = socket.create_connection(("127.0.0.1", port), timeout=timeout)
        key = base64.b64encode(os.urandom(16)).decode()
        lines = ["GET %s HTTP/1.1" % path, "Host: %s" % (host or "127.0.0.1:%d" % port),
                 "Upgrade: websocket", "Connection: Upgrade", "Sec-WebSocket-Key: " + key,
                 "Sec-WebSocket-Version: 13"]
        if origin is not None:
            lines.append("Origin: " + origin)
        self.connection.sendall(("\r\n".join(lines) + "\r\n\r\n").encode())
        head = b""
        while b"\r\n\r\n" not in head:
            more = self.connection.recv(4096)
            if not more:
                break
            head += more
        self.status = int(head.split(b" ", 2)[1]) if head.startswith(b"HTTP/1.1 ") else 0
        self.screen = Screen()
        self.pending = head.split(b"\r\n\r\n", 1)[1] if b"\r\n\r\n" in head else b""

    def send_frame(self, payload, opcode=2, masked=True, fin=True, reserved=0, length=None):
        first = (0x80 if fin else 0) | reserved << 4 | opcode
        size = len(payload) if length is None else length
        mask_bit = 0x80 if masked else 0
        if size < 126:
            head = struct.pack("!BB", first, mask_bit | size)
        elif size < 65536:
            head = struct.pack("!BBH", first, mask_bit | 126, size)
        else:
            head = struct.pack("!BBQ", first, mask_bit | 127, size)
        if masked:
            mask = os.urandom(4)
            head += mask
            payload = bytes(b ^ mask[i % 4] for i, b in enumerate(payload))
        self.connection.sendall(head + payload)

    def _take(self, count):
        while len(self.pending) < count:
            more = self.connection.recv(65536)
            if not more:
                raise ConnectionError("closed")
            self.pending += more
        taken, self.pending = self.pending[:count], self.pending[count:]
        return taken

    def receive(self):
        """(opcode, payload) of the next frame from the server."""
        first, second = self._take(2)
        size = second & 0x7F
        if size == 126:
            size = struct.unpack("!H", self._take(2))[0]
        elif size == 127:
            size = struct.unpack("!Q", self._take(8))[0]
        return first & 0x0F, self._take(size)

    def messages_until(self, test, seconds=5.0):
        """Receives until a binary message passes test; it is returned. The
        screen the messages draw is kept in self.screen."""
        deadline = time.monotonic() + seconds
        self.connection.settimeout(seconds)
        while time.monotonic() < deadline:
            opcode, payload = self.receive()
            if opcode == 8:
                raise ConnectionError("closed by the server")
            if opcode != 2:
                continue
            self.screen.apply(payload)
            if test(payload):
                return payload
        raise AssertionError("no such message came")

    def screen_until(self, text, seconds=5.0):
        """Receives until the screen shows text."""
        return self.messages_until(lambda m: m[0] == 3 and text in "".join(self.screen.rows()), seconds)

    def closed_by_server(self, seconds=5.0):
        """True once the server closes: a close frame or the end of the stream."""
        deadline = time.monotonic() + seconds
        self.connection.settimeout(seconds)
        try:
            while time.monotonic() < deadline:
                opcode, _ = self.receive()
                if opcode == 8:
                    return True
        except (ConnectionError, OSError):
            return True
        return False

    def close(self):
        self.connection.close()


class Screen:
    """The characters the screen messages draw."""

    def __init__(self):
        self.columns, self.characters = 0, bytearray()

    def apply(self, message):
        if message[0] == 2:
            self.columns = message[1]
            self.characters = bytearray(b" " * (message[1] * message[2]))
        elif message[0] == 3:
            at = 1
            while at + 3 <= len(message):
                index, run = message[at] | message[at + 1] << 8, message[at + 2]
                at += 3
                for _ in range(run):
                    if index < len(self.characters):
                        self.characters[index] = message[at]
                    at += 5 if message[at + 2] & 2 else 3
                    index += 1

    def rows(self):
        return [self.characters[i:i + self.columns].decode("latin-1")
                for i in range(0, len(self.characters), max(self.columns, 1))]


def key_message(code, key="", down=True, locks=0, held=0):
    """The page's key message."""
    flags = (1 if down else 0) | held
    code_bytes, key_bytes = code.encode(), key.encode()
    return bytes([1, flags, locks, len(code_bytes)]) + code_bytes + bytes([len(key_bytes)]) + key_bytes


def read_answer(connection):
    """All a server sends on connection until it closes (or fails), then closed."""
    answer = b""
    try:
        while True:
            more = connection.recv(65536)
            if not more:
                break
            answer += more
    except OSError:
        pass
    connection.close()
    return answer


def status_and_body(answer):
    """The status of an HTTP answer (0 when it is none) and its body."""
    if not answer.startswith(b"HTTP/1.1 "):
        return 0, answer
    return int(answer.split(b" ", 2)[1]), answer.split(b"\r\n\r\n", 1)[-1]


def http_raw(port, request):
    """The status and body of the answer to request, bytes sent as they are."""
    connection = socket.create_connection(("127.0.0.1", port), timeout=5)
    connection.sendall(request)
    answer = read_answer(connection)
    return status_and_body(answer)


# Holds count connections to a port open, each sending the start of a
# request and never the rest (half of them a request line cut short, half a
# request line without the secret and headers without their end), and opens
# each again as soon as the server closes it. Run as another user where the
# tests run as root: nothing of the server's is shared with it.
ATTACKER = r"""
import os, selectors, socket, sys, time
port, count = int(sys.argv[1]), int(sys.argv[2])
starts = [b"GET /", b"GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n"]
chooser = selectors.DefaultSelector()
opened = 0
def hold(n):
    global opened
    s = socket.create_connection(("127.0.0.1", port))
    s.sendall(starts[n % 2])
    chooser.register(s, selectors.EVENT_READ, n)
    opened += 1
for n in range(count):
    hold(n)
print("holding", count, flush=True)
while True:
    for key, _ in chooser.select(1):
        try:
            gone = key.fileobj.recv(4096) == b""
        except OSError:
            gone = True
        if gone:
            chooser.unregister(key.fileobj)
            key.fileobj.close()
            hold(key.data)
"""


class Attacker:
    """count half-open connections without the secret, held and renewed."""

    def __init__(self, port, count):
        other = os.geteuid() == 0

        def as_another_user():
            if other:
                os.setgroups([])
                os.setgid(65534)
                os.setuid(65534)
        # The system's Python, which another user may run.
        python = "/usr/bin/python3" if os.path.exists("/usr/bin/python3") else sys.executable
        self.output = tempfile.TemporaryFile()
        self.process = subprocess.Popen([python, "-c", ATTACKER, str(port), str(count)],
                                        stdout=self.output, stderr=subprocess.STDOUT, preexec_fn=as_another_user)
        wait_until(self._holding, 20, what="%d connections held" % count)

    def _holding(self):
        self.output.seek(0)
        said = self.output.read().decode("utf-8", "replace")
        if self.process.poll() is not None:
            raise AssertionError("the attacker ended: " + said)
        return "holding" in said

    def close(self):
        self.process.kill()
        self.process.wait()
        self.output.close()


def http_status(port, path, host=None, headers=None, method="GET"):
    connection = socket.create_connection(("127.0.0.1", port), timeout=5)
    lines = ["%s %s HTTP/1.1" % (method, path), "Host: %s" % (host or "127.0.0.1:%d" % port), "Connection: close"]
    lines += ["%s: %s" % item for item in (headers or {}).items()]
    connection.sendall(("\r\n".join(lines) + "\r\n\r\n").encode())
    answer = read_answer(connection)
    return status_and_body(answer)
