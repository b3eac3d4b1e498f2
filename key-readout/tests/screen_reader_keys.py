"""Stands in for a screen reader on the AT-SPI bus: it listens to every key
the program gets, holding each for a moment before it lets the program have
it, as a screen reader does that decides whether a key is its own, and it
writes the text of every box titled "Vandrel" that becomes active to the
file named by its first argument, one line each. It writes "ready" there once
it listens. Every key it hears it writes to the file named by its second
argument, a line each: "pressed" or "released", the key's text and the time
in milliseconds at which the program reported it, as the program gives it."""

import sys
import time

import pyatspi

HOLD_SECONDS = 0.03

log = open(sys.argv[1], "a", buffering=1, encoding="utf-8")
heard = open(sys.argv[2], "a", buffering=1, encoding="utf-8")


def hold_key(event):
    kind = "pressed" if event.type == pyatspi.KEY_PRESSED_EVENT else "released"
    heard.write(f"{kind} {event.event_string} {event.timestamp}\n")
    time.sleep(HOLD_SECONDS)
    return False  # The key is the program's.


def label_texts(accessible):
    texts = []
    if accessible.getRole() == pyatspi.ROLE_LABEL and accessible.name:
        texts.append(accessible.name)
    for i in range(accessible.childCount):
        child = accessible.getChildAtIndex(i)
        if child is not None:
            texts.extend(label_texts(child))
    return texts


def note_box(event):
    box = event.source
    if box.name != "Vandrel":
        return
    # The box's text may reach the bus a moment after the box itself.
    for _ in range(100):
        texts = label_texts(box)
        if texts:
            log.write(" ".join(texts) + "\n")
            return
        time.sleep(0.02)
    log.write("a box without text\n")


pyatspi.Registry.registerKeystrokeListener(
    hold_key, kind=(pyatspi.KEY_PRESSED_EVENT, pyatspi.KEY_RELEASED_EVENT),
    synchronous=True, preemptive=True)
pyatspi.Registry.registerEventListener(note_box, "window:activate")
log.write("ready\n")
pyatspi.Registry.start()
