"""Reads Quobbin's accessible tree through AT-SPI, as a screen reader does:
"window" checks the window, named by its greeting, its buttons in tab
order and the focus on "Werbung"; "ticker LINE" checks that the window is
named by LINE or by what is left of it as it runs out of the title bar.
Exits non-zero with a message on the first mismatch."""

import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tools"))
from accessible_tree import check_window, fail, find_top_level  # noqa: E402

WINDOW_CONTROLS = [
    ("push button", "Werbung", None),
    ("push button", "Command2", None),
]



def check_ticker(line, seconds=10):
    deadline = time.monotonic() + seconds
    names = []
    while time.monotonic() < deadline:
        window = find_top_level("quobbin", "frame", None)
        if window.name and line.endswith(window.name):
            return
        names.append(window.name)
        time.sleep(0.1)
    fail(f"the window is named {names[-1]!r}, no part of {line!r}")


if __name__ == "__main__":
    if sys.argv[1:] == ["window"]:
        check_window("quobbin", " Hallo Leute", WINDOW_CONTROLS, ["Werbung"])
    elif len(sys.argv) == 3 and sys.argv[1] == "ticker":
        check_ticker(sys.argv[2])
    else:
        fail(f"usage: {sys.argv[0]} window|ticker LINE")
