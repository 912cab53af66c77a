"""fieldbox-serve beside shellinabox (shellinaboxd), each serving the entry
form to many people on this machine: memory per instance, the processor
time of all of them together while they wait, and the time from a key sent
by a page to the screen that shows it, with every person typing.

    serve_bench.py FIELDBOX_SERVE ENTRY SHELLINABOXD [OLD_ENTRY] [--people N]

Run by hand through bench/serve.sh, which builds the programs and fetches
shellinaboxd. Everything listens on free loopback ports; the client is one
Python process whose own time is not counted.
"""

import argparse
import asyncio
import base64
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time
import urllib.parse

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))

from harness import Screen, free_port  # noqa: E402

TICKS = os.sysconf("SC_CLK_TCK")
PASSWORD = "bench password"


# --- processes ------------------------------------------------------------------


def tree(root):
    """root and every process under it."""
    children = {}
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % name) as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
            children.setdefault(int(fields[1]), []).append(int(name))
        except OSError:
            continue
    out, todo = [], [root]
    while todo:
        pid = todo.pop()
        out.append(pid)
        todo += children.get(pid, [])
    return out


def ticks(pids):
    total = 0
    for pid in pids:
        try:
            with open("/proc/%d/stat" % pid) as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
            total += int(fields[11]) + int(fields[12])
        except OSError:
            pass
    return total


def pss_kib(pids):
    total = 0
    for pid in pids:
        try:
            with open("/proc/%d/smaps_rollup" % pid) as rollup:
                for line in rollup:
                    if line.startswith("Pss:"):
                        total += int(line.split()[1])
        except OSError:
            pass
    return total


async def idle_cpu(pids_of, seconds):
    """Percent of one core the processes took over seconds, the client's
    loop running meanwhile (its pages read what comes, or poll)."""
    pids = pids_of()
    before = ticks(pids)
    await asyncio.sleep(seconds)
    return 100.0 * (ticks(pids) - before) / TICKS / seconds


# --- HTTP and WebSocket, by hand -------------------------------------------------


async def http(port, method, path, headers=None, body=b""):
    reader, writer = await asyncio.open_connection("127.0.0.1", port)
    lines = ["%s %s HTTP/1.1" % (method, path), "Host: 127.0.0.1:%d" % port, "Connection: close"]
    lines += ["%s: %s" % item for item in (headers or {}).items()]
    if method == "POST":
        lines += ["Content-Type: application/x-www-form-urlencoded", "Content-Length: %d" % len(body)]
    writer.write(("\r\n".join(lines) + "\r\n\r\n").encode() + body)
    answer = await reader.read()
    writer.close()
    head, _, rest = answer.partition(b"\r\n\r\n")
    return head.decode("latin-1"), rest


async def websocket(port, path, headers):
    reader, writer = await asyncio.open_connection("127.0.0.1", port)
    key = base64.b64encode(os.urandom(16)).decode()
    lines = ["GET %s HTTP/1.1" % path, "Host: 127.0.0.1:%d" % port, "Upgrade: websocket", "Connection: Upgrade",
             "Sec-WebSocket-Key: " + key, "Sec-WebSocket-Version: 13", "Origin: http://127.0.0.1:%d" % port]
    lines += ["%s: %s" % item for item in headers.items()]
    writer.write(("\r\n".join(lines) + "\r\n\r\n").encode())
    head = await reader.readuntil(b"\r\n\r\n")
    if b" 101 " not in head.split(b"\r\n", 1)[0]:
        raise RuntimeError("no WebSocket: " + head.decode("latin-1"))
    return reader, writer


def frame(payload):
    mask = os.urandom(4)
    size = len(payload)
    head = bytes([0x82, 0x80 | size]) if size < 126 else bytes([0x82, 0xFE]) + size.to_bytes(2, "big")
    return head + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(payload))


async def receive(reader):
    first, second = await reader.readexactly(2)
    size = second & 0x7F
    if size == 126:
        size = int.from_bytes(await reader.readexactly(2), "big")
    elif size == 127:
        size = int.from_bytes(await reader.readexactly(8), "big")
    return first & 0x0F, await reader.readexactly(size)


def key(code, text, down):
    code, text = code.encode(), text.encode()
    return frame(bytes([1, 1 if down else 0, 0, len(code)]) + code + bytes([len(text)]) + text)


# --- a person at the entry form ----------------------------------------------------


class Person:
    """Types a letter and rubs it out, in turn, each KEY_INTERVAL; a key's
    time is until the screen shows the field with or without it."""

    def __init__(self):
        self.latencies = []
        self.missed = 0
        self.pending = None  # (sent at, the field should hold a letter)

    def shows(self, field):
        if self.pending and (("a" in field) == self.pending[1]):
            self.latencies.append(time.monotonic() - self.pending[0])
            self.pending = None

    async def type(self, send, seconds, interval):
        letter = True
        end = time.monotonic() + seconds
        await asyncio.sleep(interval * (hash(id(self)) % 1000) / 1000)
        while time.monotonic() < end:
            if self.pending:
                self.missed += 1
            self.pending = (time.monotonic(), letter)
            await send(letter)
            letter = not letter
            await asyncio.sleep(interval)
        await asyncio.sleep(1)
        if self.pending:
            self.missed += 1


class FieldboxPage(Person):
    def __init__(self, port, name):
        super().__init__()
        self.port, self.name = port, name
        self.screen, self.row = Screen(), None

    async def open(self):
        body = urllib.parse.urlencode({"user": self.name, "password": PASSWORD}).encode()
        head, _ = await http(self.port, "POST", "/signin", body=body)
        self.cookie = re.search(r"fieldbox_session=[0-9a-f]+", head).group(0)
        head, _ = await http(self.port, "GET", "/", {"Cookie": self.cookie})
        self.path = re.search(r"Location: (\S+)", head).group(1)
        await self.connect()

    async def connect(self):
        self.reader, self.writer = await websocket(self.port, self.path + "socket", {"Cookie": self.cookie})
        self.task = asyncio.ensure_future(self.read())

    async def read(self):
        try:
            while True:
                opcode, message = await receive(self.reader)
                if opcode == 8:
                    return
                if opcode == 2 and message:
                    self.apply(message)
        except (asyncio.IncompleteReadError, ConnectionError):
            return

    def apply(self, message):
        self.screen.apply(message)
        if message[0] != 3:
            return
        columns, characters = self.screen.columns, self.screen.characters
        if self.row is None:
            found = characters.decode("latin-1").find("Name")
            if found >= 0:
                self.row = found // columns
        if self.row is not None:
            start = self.row * columns + 19
            self.shows(characters[start:start + 30].decode("latin-1"))

    async def send(self, letter):
        code, text = ("KeyA", "a") if letter else ("Backspace", "Backspace")
        self.writer.write(key(code, text, True) + key(code, text, False))

    async def close(self):
        self.writer.close()
        self.task.cancel()


class ShellInABoxPage(Person):
    def __init__(self, port):
        super().__init__()
        self.port, self.session, self.screen = port, None, ""

    async def open(self):
        root = urllib.parse.quote("http://127.0.0.1:%d/" % self.port, safe="")
        _, body = await http(self.port, "POST", "/?", body=("width=80&height=25&rooturl=" + root).encode())
        self.session = re.search(r'"session":"([^"]+)"', body.decode()).group(1)
        self.task = asyncio.ensure_future(self.poll())

    async def poll(self):
        while True:
            try:
                _, body = await http(self.port, "POST", "/?",
                                     body=("width=80&height=25&session=" + self.session).encode())
            except (ConnectionError, OSError):
                await asyncio.sleep(0.1)
                continue
            if b'"session":"' not in body:
                return  # the session is closed
            if b'"data":"' in body and not body.endswith(b'"data":""}') and self.pending:
                # The terminal is written only when the screen changes.
                self.latencies.append(time.monotonic() - self.pending[0])
                self.pending = None

    async def send(self, letter):
        await http(self.port, "POST", "/?", body=("width=80&height=25&session=%s&keys=%s" % (
            self.session, "61" if letter else "7F")).encode())

    async def close(self):
        self.task.cancel()


# --- the runs ------------------------------------------------------------------------


def percentile(values, p):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(len(ordered) * p / 100))] * 1000 if ordered else float("nan")


async def open_all(pages, at_once=16):
    for start in range(0, len(pages), at_once):
        await asyncio.gather(*(page.open() for page in pages[start:start + at_once]))


async def typing(pages, seconds, interval):
    await asyncio.gather(*(page.type(page.send, seconds, interval) for page in pages))
    latencies = [x for page in pages for x in page.latencies]
    missed = sum(page.missed for page in pages)
    return latencies, missed


def report(name, values):
    print("  %-44s %s" % (name, values), flush=True)


async def run_fieldbox(args, environment):
    folder = tempfile.mkdtemp(prefix="fieldbox-serve-bench-")
    hashed = subprocess.run([args.serve, "--hash"], input=PASSWORD + "\n", capture_output=True, text=True,
                            check=True).stdout.strip()
    with open(folder + "/users", "w") as users:
        for i in range(args.people):
            users.write("p%d:%s\n" % (i, hashed))
    port = free_port()
    server = subprocess.Popen([args.serve, "--listen", "127.0.0.1:%d" % port, "--users", folder + "/users",
                               "--max", str(args.people + 10), "--run-dir", folder + "/run", "--", args.entry],
                              stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                              env=environment)
    await asyncio.sleep(0.5)
    pages = [FieldboxPage(port, "p%d" % i) for i in range(args.people)]
    try:
        await open_all(pages)
        await asyncio.sleep(args.settle)
        pids = tree(server.pid)
        print("fieldbox-serve, %d instances of the entry form (%d processes)" % (args.people, len(pids) - 1))
        memory = pss_kib(pids) / 1024 / args.people
        report("memory per instance (PSS, fieldbox-serve's share in)", "%.2f MB" % memory)
        report("idle CPU, every page open and shown", "%.2f %% of a core" % await idle_cpu(
            lambda: tree(server.pid), args.idle))
        latencies, missed = await typing(pages, args.typing, 1 / args.rate)
        report("key to screen, %d keys a second each" % args.rate,
               "p50 %.2f ms, p99 %.2f ms, %d keys, %d not shown in time" % (
                   percentile(latencies, 50), percentile(latencies, 99), len(latencies), missed))
        await asyncio.gather(*(page.close() for page in pages))
        await asyncio.sleep(args.settle)
        report("idle CPU, no page open", "%.2f %% of a core" % await idle_cpu(lambda: tree(server.pid), args.idle))
        return percentile(latencies, 99), memory
    finally:
        server.send_signal(signal.SIGTERM)
        server.wait(30)
        shutil.rmtree(folder, ignore_errors=True)


async def run_shellinabox(args, environment):
    port = free_port()
    user = subprocess.run(["id", "-un"], capture_output=True, text=True).stdout.strip()
    group = subprocess.run(["id", "-gn"], capture_output=True, text=True).stdout.strip()
    server = subprocess.Popen([args.shellinaboxd, "-t", "-p", str(port), "--localhost-only", "--disable-utmp-logging",
                               "-q", "-s", "/:%s:%s:/tmp:%s" % (user, group, args.entry)],
                              stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                              env=environment)
    await asyncio.sleep(0.5)
    pages = [ShellInABoxPage(port) for _ in range(args.people)]
    try:
        await open_all(pages)
        await asyncio.sleep(args.settle)
        pids = tree(server.pid)
        print("shellinaboxd, %d sessions of the entry form in its terminal (%d processes)" % (
            args.people, len(pids) - 1))
        memory = pss_kib(pids) / 1024 / args.people
        report("memory per session (PSS, shellinaboxd's share in)", "%.2f MB" % memory)
        # Each page keeps its long poll open, as shellinabox's page does.
        report("idle CPU, every page open (polling)", "%.2f %% of a core" % await idle_cpu(
            lambda: tree(server.pid), args.idle))
        latencies, missed = await typing(pages, args.typing, 1 / args.rate)
        report("key to screen, %d keys a second each" % args.rate,
               "p50 %.2f ms, p99 %.2f ms, %d keys, %d not shown in time" % (
                   percentile(latencies, 50), percentile(latencies, 99), len(latencies), missed))
        return percentile(latencies, 99), memory
    finally:
        await asyncio.gather(*(page.close() for page in pages), return_exceptions=True)
        rest = tree(server.pid)[1:]
        server.send_signal(signal.SIGTERM)
        server.wait(30)
        for pid in rest:
            try:
                os.kill(pid, signal.SIGKILL)
            except OSError:
                pass


async def run_by_hand(entry, args, environment, label):
    """The issue's measure: the entry form started by hand with the web
    front end, no page connected."""
    programs = [subprocess.Popen([entry], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL, env=dict(environment, FIELDBOX_FRONTEND="web"))
                for _ in range(args.people)]
    try:
        await asyncio.sleep(args.settle + 2)
        pids = [p.pid for p in programs]
        print("%d entry forms started by hand, FIELDBOX_FRONTEND=web, no page (%s)" % (args.people, label))
        report("memory per instance (PSS)", "%.2f MB" % (pss_kib(pids) / 1024 / args.people))
        report("idle CPU", "%.2f %% of a core" % await idle_cpu(lambda: pids, args.idle))
    finally:
        for program in programs:
            program.terminate()
        for program in programs:
            program.wait(10)


async def run(args):
    environment = {k: v for k, v in os.environ.items() if not k.startswith("FIELDBOX_")}
    environment["TERM"] = "xterm"
    print("%d people on %d cores; the client's own time is not counted" % (args.people, os.cpu_count()), flush=True)
    if args.old_entry and not args.only:
        await run_by_hand(args.old_entry, args, environment, "before: the pump's 20 ms wait")
    if not args.only:
        await run_by_hand(args.entry, args, environment, "after: GETSTRD's wait for input alone")
    fieldbox = await run_fieldbox(args, environment) if args.only != "shellinabox" else (1, 1)
    shellinabox = await run_shellinabox(args, environment) if args.only != "fieldbox" else (1, 1)
    print("ratios, fieldbox-serve to shellinaboxd: key-to-screen p99 %.2f, memory per instance %.2f" % (
        fieldbox[0] / shellinabox[0], fieldbox[1] / shellinabox[1]))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("serve")
    parser.add_argument("entry")
    parser.add_argument("shellinaboxd")
    parser.add_argument("old_entry", nargs="?")
    parser.add_argument("--people", type=int, default=200)
    parser.add_argument("--rate", type=float, default=5)
    parser.add_argument("--idle", type=float, default=20)
    parser.add_argument("--typing", type=float, default=20)
    parser.add_argument("--settle", type=float, default=3)
    parser.add_argument("--only", choices=("fieldbox", "shellinabox"))
    args = parser.parse_args()
    for name in ("serve", "entry", "shellinaboxd", "old_entry"):
        if getattr(args, name):
            setattr(args, name, os.path.abspath(getattr(args, name)))
    asyncio.run(run(args))


if __name__ == "__main__":
    sys.exit(main())
