"""Reads Vandrel's accessible tree through AT-SPI, as a screen reader does:
"window" checks the window's controls in reading order, their names and
where the focus is; "box" types "a", checks the box that opens and the
window's activation as told to a screen reader while the box opens and
closes (the window deactivated, the box activated, then the window
activated again), and closes the box with Return. Exits
non-zero with a message on the first mismatch."""

import os
import subprocess
import sys
import time

from gi.repository import GLib
import pyatspi

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tools"))
from accessible_tree import check_message_box, check_window, fail  # noqa: E402

# The button, then the labels by their TabIndex.
WINDOW_CONTROLS = [
    ("push button", "Ende", None),
    ("label", "1. Auslesen von Tastatureingaben. Mit einem  Steuerelement muss KeyPreview "
     "auf True stehen.", None),
    ("label", "2. Prüfen  mit Haltepunkt.", None),
    ("label", "Taste drücken !!", None),
]


def watch_box():
    check_window("vandrel", "Form1", WINDOW_CONTROLS, ["Ende"])
    seen = []
    loop = GLib.MainLoop()

    def on_window_event(event):
        if event.host_application is None or event.host_application.name != "vandrel":
            return
        try:
            role = event.source.getRoleName()
        except GLib.GError:
            role = "closed"  # The box is gone by the time its deactivation is read.
        seen.append((event.type.split(":")[1], role, event.any_data))
        if seen[-1] == ("activate", "alert", "Vandrel"):
            GLib.idle_add(close_box)
        if seen[-1] == ("activate", "frame", "Form1"):
            # Whatever else the closing tells comes right after it.
            GLib.timeout_add(500, loop.quit)

    def close_box():
        check_message_box("vandrel", "Vandrel", "Taste a Gedrückt", None)
        subprocess.run(["xdotool", "key", "Return"], check=True)
        return False

    def give_up():
        loop.quit()
        return False

    pyatspi.Registry.registerEventListener(on_window_event, "window:activate",
                                           "window:deactivate")
    subprocess.run(["xdotool", "key", "a"], check=True)
    GLib.timeout_add_seconds(30, give_up)
    loop.run()
    # The toolkit tells some changes twice; a screen reader takes the
    # repetition for what it is. Told activated while the box opens or is
    # open, or deactivated once it has closed, the window would lose the
    # screen reader's attention.
    closed = [i for i, event in enumerate(seen) if event[0] == "deactivate" and
              event[2] == "Vandrel"]
    window = [(i, event[0]) for i, event in enumerate(seen) if event[2] == "Form1"]
    if (("activate", "alert", "Vandrel") not in seen or len(closed) != 1
            or any(i < closed[0] and told != "deactivate" for i, told in window)
            or any(i > closed[0] and told != "activate" for i, told in window)
            or window[-1][1] != "activate"):
        fail(f"as the box opened and closed the screen reader was told {seen}")

CHECKS = {"window": lambda: check_window("vandrel", "Form1", WINDOW_CONTROLS, ["Ende"]),
          "box": watch_box}

if __name__ == "__main__":
    if len(sys.argv) != 2 or sys.argv[1] not in CHECKS:
        fail(f"usage: {sys.argv[0]} {'|'.join(CHECKS)}")
    CHECKS[sys.argv[1]]()
