"""fieldbox-serve for the tests: a server on a free loopback port with a
users file, its standard error read for its address and what it did, and
plain HTTP requests from any loopback address."""

import os
import re
import shutil
import socket
import subprocess
import tempfile
import time
import urllib.parse

from harness import read_answer, wait_until


def hash_password(serve, password):
    done = subprocess.run([serve, "--hash"], input=password + "\n", capture_output=True, text=True, check=True)
    return done.stdout.strip()


class Serve:
    """fieldbox-serve serving program to the people of users, a dict of
    name to (password, admin)."""

    def __init__(self, serve, program, users=None, arguments=(), environment=None, address="127.0.0.1"):
        self.folder = tempfile.mkdtemp(prefix="fieldbox-serve-test-")
        self.errors = open(os.path.join(self.folder, "stderr"), "w+b")
        self.address = address
        command = [serve, "--listen", "%s:0" % address]
        if users is not None:
            path = os.path.join(self.folder, "users")
            with open(path, "w") as file:
                for name, (password, admin) in users.items():
                    file.write("%s:%s%s\n" % (name, hash_password(serve, password), ":admin" if admin else ""))
            command += ["--users", path]
        command += list(arguments) + ["--"] + list(program)
        env = dict(os.environ)
        env.pop("FIELDBOX_FRONTEND", None)
        env.update(environment or {})
        self.process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=self.errors, env=env)
        self.port = int(wait_until(self._port, 20, what="fieldbox-serve's address"))
        self.base = "http://%s:%d" % (address, self.port)

    def stderr(self):
        self.errors.seek(0)
        return self.errors.read().decode("utf-8", "replace")

    def _port(self):
        found = re.search(r"serving .* at http://%s:(\d+)/" % re.escape(self.address), self.stderr())
        if not found and self.process.poll() is not None:
            raise AssertionError("fieldbox-serve ended: " + self.stderr())
        return found and found.group(1)

    def started(self):
        """The instances started so far."""
        return len(re.findall(r"started .* for ", self.stderr()))

    def close(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(20)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.errors.close()
        shutil.rmtree(self.folder, ignore_errors=True)


def request(port, method, path, headers=None, body=b"", source="127.0.0.1", host=None, address="127.0.0.1"):
    """(status, headers as a list of pairs, body) of one request sent from
    the address source to the server at address."""
    connection = socket.create_connection((address, port), timeout=10, source_address=(source, 0))
    lines = ["%s %s HTTP/1.1" % (method, path), "Host: %s" % (host or "%s:%d" % (address, port)), "Connection: close"]
    lines += ["%s: %s" % item for item in (headers or {}).items()]
    if body:
        lines += ["Content-Type: application/x-www-form-urlencoded", "Content-Length: %d" % len(body)]
    connection.sendall(("\r\n".join(lines) + "\r\n\r\n").encode() + body)
    answer = read_answer(connection)
    head, _, rest = answer.partition(b"\r\n\r\n")
    head_lines = head.decode("latin-1").split("\r\n")
    status = int(head_lines[0].split(" ")[1]) if head_lines[0].startswith("HTTP/1.1 ") else 0
    pairs = [tuple(part.strip() for part in line.split(":", 1)) for line in head_lines[1:] if ":" in line]
    return status, pairs, rest


def sign_in(port, name, password, source="127.0.0.1"):
    """(status, the session cookie or None) of a sign-in by HTTP."""
    body = urllib.parse.urlencode({"user": name, "password": password}).encode()
    status, headers, _ = request(port, "POST", "/signin", body=body, source=source)
    for key, value in headers:
        if key.lower() == "set-cookie" and value.startswith("fieldbox_session="):
            return status, value.split(";", 1)[0]
    return status, None


def upgrade_status(port, path, cookie=None, source="127.0.0.1", extra=None):
    """The status a WebSocket upgrade gets."""
    headers = {"Upgrade": "websocket", "Connection": "Upgrade", "Sec-WebSocket-Version": "13",
               "Sec-WebSocket-Key": "dGhlIHNhbXBsZSBub25jZQ==", "Origin": "http://127.0.0.1:%d" % port}
    if cookie:
        headers["Cookie"] = cookie
    headers.update(extra or {})
    connection = socket.create_connection(("127.0.0.1", port), timeout=10, source_address=(source, 0))
    lines = ["GET %s HTTP/1.1" % path, "Host: 127.0.0.1:%d" % port] + ["%s: %s" % i for i in headers.items()]
    connection.sendall(("\r\n".join(lines) + "\r\n\r\n").encode())
    head = b""
    deadline = time.monotonic() + 10
    while b"\r\n" not in head and time.monotonic() < deadline:
        more = connection.recv(4096)
        if not more:
            break
        head += more
    connection.close()
    return int(head.split(b" ", 2)[1]) if head.startswith(b"HTTP/1.1 ") else 0
