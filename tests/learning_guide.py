"""Follows docs/learning.md on a copy of the tree, as a learner would: runs
each of its commands in order, applies each of its diffs, drives the windows
the commands open with real X input, and checks every outcome the guide
states: what the window shows (read through AT-SPI), what gdb prints, which
test fails and with what. A command, a diff or an output block in the guide
that this script does not expect at its place fails the test, and so does a
diff whose lines the code no longer holds: the guide cannot go stale.

Usage: learning_guide.py TREE LOGS: TREE is a copy of the tree to change,
LOGS a folder for what the commands print (both made by
learning_guide_test.sh, which runs this on a desktop with an accessibility
bus)."""

import os
import re
import subprocess
import sys
import time
from pathlib import Path

import pyatspi

copy, logs = Path(sys.argv[1]), Path(sys.argv[2])
LOG = logs / "commands.log"


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def wait_for(what, check, seconds=60):
    """Polls `check` until it gives something true, for at most `seconds`."""
    deadline = time.monotonic() + seconds
    while True:
        result = check()
        if result:
            return result
        if time.monotonic() > deadline:
            fail("timed out waiting for " + what)
        time.sleep(0.05)


def blocks(guide):
    """The guide's fenced blocks in order, as (language, text)."""
    return [(match[1], match[2]) for match in
            re.finditer(r"^```(\w+)\n(.*?)^```$", guide, re.S | re.M)]


class Guide:
    def __init__(self, path):
        self.blocks = blocks(path.read_text())
        self.next = 0

    def take(self, language):
        if self.next >= len(self.blocks):
            fail(f"the guide ends where a {language} block was expected")
        found, text = self.blocks[self.next]
        if found != language:
            fail(f"block {self.next + 1} of the guide is {found}, not {language}:\n{text}")
        self.next += 1
        return text

    def command(self, expected):
        """The next block holds the one command `expected`."""
        text = self.take("sh").strip()
        if text.splitlines() != [expected]:
            fail(f"the guide's next commands are\n{text}\nnot\n{expected}")

    def commands(self, expected):
        text = self.take("sh").strip()
        if text.splitlines() != expected:
            fail(f"the guide's next commands are\n{text}\nnot\n" + "\n".join(expected))

    def expect_output(self, output):
        """The next block is output the learner sees: each of its lines stands
        in `output` as a line, with … standing for any text."""
        lines = output.splitlines()
        for shown in self.take("text").splitlines():
            pattern = re.compile("^" + ".*".join(map(re.escape, shown.split("…"))) + "$")
            if not any(pattern.match(line) for line in lines):
                fail(f"the guide shows\n  {shown}\nbut the output holds no such line:\n{output}")

    def apply_diff(self):
        """Applies the next diff block, a file name and hunks split by @@,
        each replacing its - and context lines by its + and context lines."""
        text = self.take("diff")
        header, *body = text.splitlines()
        if not header.startswith("--- "):
            fail("a diff of the guide names no file: " + header)
        path = copy / header[4:]
        code = path.read_text()
        hunk = []
        for line in body + ["@@"]:
            if line.startswith("@@"):
                old = "\n".join(l[1:] for l in hunk if l[:1] in " -") + "\n"
                new = "\n".join(l[1:] for l in hunk if l[:1] in " +") + "\n"
                if code.count(old) != 1:
                    fail(f"{header[4:]} does not hold, once, the lines the guide changes:\n{old}")
                code = code.replace(old, new)
                hunk = []
            else:
                hunk.append(line)
        path.write_text(code)
        # A file edited within the second of the build that read it must
        # still count as changed.
        os.utime(path, (time.time() + 2, time.time() + 2))

    def done(self):
        if self.next != len(self.blocks):
            fail("the guide has blocks this test does not follow, from:\n" +
                 self.blocks[self.next][1])


# The environment of commands that open no window of the guide's: without the
# accessibility bus this test reads the windows through, as tests that read
# through AT-SPI start one of their own.
PLAIN = {name: value for name, value in os.environ.items()
         if name not in ("DBUS_SESSION_BUS_ADDRESS", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON")}


def run(command, expected_status=0):
    """Runs a command that ends by itself in the copy; gives its output."""
    began = time.monotonic()
    result = subprocess.run(command, shell=True, cwd=copy, stdin=subprocess.DEVNULL, env=PLAIN,
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    with LOG.open("a") as log:
        log.write(f"$ {command}\n{result.stdout}\n")
    print(f"{command}: {time.monotonic() - began:.0f} s", flush=True)
    if result.returncode != expected_status:
        fail(f"{command} ended with {result.returncode}, not {expected_status}:\n"
             + result.stdout[-6000:])
    return result.stdout


class Started:
    """A command that opens a window: runs until the window is used and closed."""

    def __init__(self, command):
        self.command = command
        self.output_path = logs / "started.log"
        self.output = self.output_path.open("w")
        self.began = time.monotonic()
        self.process = subprocess.Popen(command, shell=True, cwd=copy, stdin=subprocess.DEVNULL,
                                        stdout=self.output, stderr=subprocess.STDOUT)

    def told(self):
        return self.output_path.read_text()

    def window(self, title, seconds):
        """Waits for the window titled `title`, a build taking `seconds` at most."""
        def shown():
            if self.process.poll() is not None:
                fail(f"{self.command} ended before its window showed:\n{self.told()[-6000:]}")
            return visible_window(title)
        return wait_for(f"the window \"{title}\" of {self.command}", shown, seconds)

    def ended(self):
        status = wait_for(f"{self.command} to end", lambda: self.process.poll() is not None)
        self.output.close()
        with LOG.open("a") as log:
            log.write(f"$ {self.command}\n{self.told()}\n")
        print(f"{self.command}: {time.monotonic() - self.began:.0f} s", flush=True)
        if self.process.returncode != 0:
            fail(f"{self.command} ended with {self.process.returncode}:\n{self.told()[-6000:]}")
        return self.told()


def xdotool(*arguments):
    return subprocess.run(["xdotool", *arguments], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                          text=True).stdout.strip()


def visible_window(title):
    for window in xdotool("search", "--onlyvisible", "--name", "^" + re.escape(title) + "$").split():
        if xdotool("getwindowname", window) == title:
            return window
    return None


def activate(window):
    xdotool("windowactivate", "--sync", window)
    wait_for(f"window {window} to be active", lambda: xdotool("getactivewindow") == window)


def click(window, x, y):
    activate(window)
    xdotool("mousemove", "--window", window, str(x), str(y), "click", "1")


def answer_box(title, typed=None):
    box = wait_for(f"the box \"{title}\"", lambda: visible_window(title))
    activate(box)
    if typed:
        xdotool("type", "--delay", "20", typed)
    xdotool("key", "Return")
    wait_for(f"the box \"{title}\" to close", lambda: visible_window(title) is None)


def controls_shown(program, title):
    """The window's controls as AT-SPI reads them: (role, name) to the place
    and size in pixels within the client area."""
    def window():
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            application = desktop.getChildAtIndex(i)
            if application is None or application.name != program:
                continue
            for j in range(application.childCount):
                top = application.getChildAtIndex(j)
                if top is not None and top.name == title:
                    return top
        return None
    top = wait_for(f"{program}'s window through AT-SPI", window)
    origin = top.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    shown = {}
    for i in range(top.childCount):
        child = top.getChildAtIndex(i)
        box = child.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        shown[(child.getRoleName(), child.name)] = (box.x - origin.x, box.y - origin.y,
                                                   box.width, box.height)
    return shown


def expect_controls(program, title, expected):
    shown = controls_shown(program, title)
    for control, place in expected.items():
        if control not in shown:
            fail(f"{program}'s window shows no {control}; it shows {sorted(shown)}")
        if place is not None and shown[control] != place:
            fail(f"{control} stands at {shown[control]}, not at {place}")


# Vandrel's button "E n d e ", from its place 176,144 and size 121x49.
VANDREL_END = (176 + 60, 144 + 24)
VANDREL_LABELS = {("label", "1. Auslesen von Tastatureingaben. Mit einem  Steuerelement muss "
                   "KeyPreview auf True stehen."): (192, 16, 105, 65),
                  ("label", "2. Prüfen  mit Haltepunkt."): (192, 96, 89, 25)}


def run_vandrel(guide, expected_controls, seconds=120):
    """`make run APP=vandrel`: checks the window's controls, then ends it."""
    guide.command("make run APP=vandrel")
    started = Started("make run APP=vandrel")
    window = started.window("Form1", seconds)
    expect_controls("vandrel", "Form1", {**VANDREL_LABELS, **expected_controls})
    click(window, *VANDREL_END)
    return started.ended()


def debug_vandrel(guide, expected_output):
    guide.command("make debug APP=vandrel")
    started = Started("make debug APP=vandrel")
    window = started.window("Form1", 120)
    if expected_output == "key a":
        activate(window)
        xdotool("key", "--clearmodifiers", "a")
        answer_box("Vandrel")
    click(window, *VANDREL_END)
    guide.expect_output(started.ended())


def expect_every_stored_text(guide_text):
    """The guide's table of texts holds, in quotes, every caption and text the
    three windows set (a screen reader's names aside) and every text they put
    into a box, each line of a text on its own."""
    windows = ["text-tools/textformate.cpp", "key-readout/form1.cpp",
               "title-ticker/werbung.cpp"]
    # A literal, or literals in a row that C++ joins: after an assignment,
    # as a box's first argument or as its title, the last.
    literals = r'((?:U"[^"]*"\s*)+)'
    stored = re.compile(r"(?<!\.name) = " + literals + r"|(?:MsgBox|InputBox)\(" + literals +
                        r"|, " + literals + r"\);")
    for window in windows:
        for match in stored.finditer((copy / window).read_text()):
            joined = next(group for group in match.groups() if group is not None)
            text = "".join(re.findall(r'U"([^"]*)"', joined))
            for line in filter(None, text.split("\\r\\n")):
                if f'"{line}"' not in guide_text:
                    fail(f'the guide\'s table of texts lacks "{line}" of {window}')


def main():
    # Before the guide changes any of them.
    expect_every_stored_text((copy / "docs" / "learning.md").read_text())
    guide = Guide(copy / "docs" / "learning.md")

    # 1. The first run builds everything.
    run_vandrel(guide, {("label", "Taste drücken !!"): (16, 96, 129, 41),
                        ("push button", "Ende"): (176, 144, 121, 49)}, seconds=3600)

    # 2. Vandrel and a Morlingo search under gdb.
    debug_vandrel(guide, "key a")
    guide.command("make debug APP=morlingo")
    started = Started("make debug APP=morlingo")
    window = started.window("Text formatieren", 120)
    click(window, 24 + 32, 160 + 16)  # "Suchen"
    answer_box("Morlingo", "Bier")
    wait_for("the search's selection", lambda: "SelLength = 4" in started.told())
    click(window, 96 + 32, 160 + 16)  # "Ende"
    guide.expect_output(started.ended())

    # 3. A caption changed, and seen seconds later.
    guide.apply_diff()
    began = time.monotonic()
    run_vandrel(guide, {("label", "Drück eine Taste!"): (16, 96, 129, 41)})
    print(f"rebuilt and started after a one-file change in {time.monotonic() - began:.0f} s")

    # 4. The window test holds the stored texts; with the caption back, it passes.
    tests = "ctest --test-dir build -R vandrel -E screen_reader --output-on-failure"
    guide.commands(["make", tests])
    run("make")
    guide.expect_output(run(tests, expected_status=8))
    guide.apply_diff()
    guide.commands(["make", tests])
    run("make")
    guide.expect_output(run(tests))

    # 5. A second label, at its place.
    guide.apply_diff()
    run_vandrel(guide, {("label", "Zweites Label"): (16, 152, 129, 25)})

    # 6. A new handler bound to the button's GotFocus.
    guide.apply_diff()
    guide.apply_diff()
    run_vandrel(guide, {("label", "Command1 hat den Fokus"): (16, 152, 129, 25)})
    debug_vandrel(guide, "start")

    guide.done()
    print("the guide followed to its end")


main()
