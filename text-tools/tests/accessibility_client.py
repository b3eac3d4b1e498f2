"""Reads Morlingo's accessible tree through AT-SPI, as a screen reader does,
and checks what it would announce: one check per argument, "window",
"readout" or "input"; "controls" checks the window but not where the focus
is, for a compositor without a keyboard; "hit" checks that Text1 holds the
search hit "Bier" as its selection while "Suchen" has the focus; "edits"
edits the text boxes through EditableText as assistive technology that
types for a user does, past every limit and within them, and "input_edits"
the open input box's field the same way, each refused edit answered false
and ringing the bell; "ende" presses the button "Ende" as a screen reader
does; "text NAME" prints the text of a text box. With PROGRAM_PID set, only the Morlingo of that process is read.
Exits non-zero with a message on the first mismatch."""

import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tools"))
from accessible_tree import (check_message_box, check_window as check_controls, fail,  # noqa: E402
                             find_top_level as find_program_top_level, focused_names,
                             showing_children, text_of)

SENTENCE = "Was gibt es schon Besseres als gutes Essen und ein wohlschmeckendes Bier."
TEXT3_START = "  Text \nFenster\n  zum \nTexten\n"
READOUT_OF_8 = ("die Länge von Label1.caption\nwird ausgelesen sie ist \n >  8 <  "
                "Buchstaben  lang. \nÜbergabe in Label1 nach Return.\n"
                " Auf die neue Anzeige  achten !!")
PROMPT = "Geben Sie den Suchtext ein:"

# Every control of the window as (role, name, text of a text box), in the
# order a screen reader goes through them: those that take the focus in tab
# order, then the others by their TabIndex. The labels, frames and buttons go
# by their captions, the text boxes by the frame around them or by a name of
# their own.
WINDOW_CONTROLS = [
    ("text", "Text zum Durchsuchen", SENTENCE),
    ("text", "Test mit Tab", TEXT3_START),
    ("text", "Hinweistext", " Dies ist eine Textsuchmaschine"),
    ("push button", "Suchen", None),
    ("push button", "Ende", None),
    ("text", "Liest nur Zahlen", "12345 DM"),
    ("panel", " Test mit Tab", None),
    ("panel", "Liest nur Zahlen", None),
    ("label", " ", None),
]
# Where "Bier" stands in the sentence, counted from 0.
HIT_START, HIT_END = 68, 72


def find_top_level(role, name):
    return find_program_top_level("morlingo", role, name)


def check_window(focused_at_start=True):
    check_controls("morlingo", "Text formatieren", WINDOW_CONTROLS,
                   ["Text zum Durchsuchen"] if focused_at_start else None)


def check_readout():
    check_message_box("morlingo", "Länge auslesen", READOUT_OF_8, "Stopp")


def check_input():
    box = find_top_level("dialog", "Morlingo")
    if box.description == PROMPT:
        fail("the input box holds its prompt in its description as well")
    parts = showing_children(box)
    fields = [part for part in parts if part.getRoleName() == "text"]
    if [(field.name, text_of(field)) for field in fields] != [(PROMPT, "")]:
        fail(f"the input box's fields are {[(f.name, text_of(f)) for f in fields]}")
    labels = [part.name for part in parts if part.getRoleName() == "label"]
    if labels != [PROMPT]:
        fail(f"the input box's labels are {labels}")
    buttons = sorted(b.name for part in parts if part.getRoleName() == "panel"
                     for b in showing_children(part) if b.getRoleName() == "push button")
    if buttons != ["Abbrechen", "OK"]:
        fail(f"the input box's buttons are {buttons}")


def check_hit():
    window = find_top_level("frame", "Text formatieren")
    controls = showing_children(window)
    focused = focused_names(controls)
    if focused != ["Suchen"]:
        fail(f"focused after the search: {focused}, not Suchen")
    text1 = [control for control in controls
             if control.getRoleName() == "text" and control.name == "Text zum Durchsuchen"][0]
    text = text1.queryText()
    selections = [tuple(text.getSelection(i)) for i in range(text.getNSelections())]
    if selections != [(HIT_START, HIT_END)]:
        fail(f"Text1's selections are {selections}, not [({HIT_START}, {HIT_END})]")
    if text.caretOffset != HIT_END:
        fail(f"Text1's caret is at {text.caretOffset}, not {HIT_END}")


def text_box(name):
    window = find_top_level("frame", "Text formatieren")
    for control in showing_children(window):
        if control.getRoleName() == "text" and control.name == name:
            return control
    fail(f"no text box {name!r} in the window")


class Bells:
    """The bells the X server has rung, as the test's bell watch writes them
    to the file BELL_LOG, one line each."""

    def __init__(self):
        self.path = os.environ["BELL_LOG"]

    def count(self):
        with open(self.path, encoding="utf-8") as log:
            return sum(1 for line in log if line.strip() == "bell")

    def wait_for(self, expected, seconds=30):
        deadline = time.monotonic() + seconds
        while self.count() < expected and time.monotonic() < deadline:
            time.sleep(0.05)
        if self.count() < expected:
            fail(f"{self.count()} bells rang, not {expected}")


def set_contents(text):
    return lambda box: box.queryEditableText().setTextContents(text)


def insert(offset, text, length):
    return lambda box: box.queryEditableText().insertText(offset, text, length)


def delete(start, end):
    return lambda box: box.queryEditableText().deleteText(start, end)


def cut(start, end):
    return lambda box: box.queryEditableText().cutText(start, end)


def paste(offset):
    return lambda box: box.queryEditableText().pasteText(offset)


def run_edits(edits):
    """Makes each edit of (box, edit, answer, text) and checks the answer and
    the text after it: one answered false must leave the box as it was and
    ring the bell once, one answered true must not ring it."""
    bells = Bells()
    expected_bells = bells.count()
    for box, edit, answer, expected in edits:
        name = box.name
        got = edit(box)
        if got is not answer:
            fail(f"{name!r} answered {got!r}, not {answer!r}; it holds {text_of(box)[:80]!r}")
        if text_of(box) != expected:
            fail(f"{name!r} holds {text_of(box)[:80]!r}, not {expected[:80]!r}")
        if not answer:
            expected_bells += 1
            bells.wait_for(expected_bells)
    # The bell of the last edit, which is refused, rings after any of those
    # before it.
    if bells.count() != expected_bells:
        fail(f"{bells.count()} bells rang, not {expected_bells}")


def check_edits():
    """Each edit is taken as a paste of its text: one past MaxLength or a
    box's limit leaves the box as it was, and the single-line amount field
    takes lines joined with a blank. InsertText's length never adds
    characters: a longer one inserts the text as it is, a shorter one only
    that many of its first characters."""
    text1, text3, amount = (text_box(name) for name in
                            ("Text zum Durchsuchen", "Test mit Tab", "Liest nur Zahlen"))
    run_edits([
        (text3, set_contents("A" * 62), False, TEXT3_START),
        (text1, set_contents("A" * 1048580), False, SENTENCE),
        (amount, set_contents("1" * 40000), False, "12345 DM"),
        (text3, insert(0, "ABC", 3), False, TEXT3_START),
        (amount, insert(0, "ab\ncd\u2028ef", 8), True, "ab cd ef12345 DM"),
        (amount, delete(0, 9), True, "2345 DM"),
        (amount, insert(0, "xy", 10), True, "xy2345 DM"),
        (amount, insert(0, "\U0001F600uvw", 1), True, "\U0001F600xy2345 DM"),
        (text3, set_contents("kurz\nund"), True, "kurz\nund"),
        # The emoji takes two of the toolkit's units.
        (amount, cut(0, 4), True, "2345 DM"),
        (text3, paste(8), True, "kurz\nund\U0001F600xy"),
        (text3, paste(0), False, "kurz\nund\U0001F600xy"),
        (text1, insert(0, "Bier? ", 6), True, "Bier? " + SENTENCE),
        (text3, insert(0, "!", 1), False, "kurz\nund\U0001F600xy"),
    ])


def check_input_edits():
    """The input box's field takes as much as a single-line text box from
    outside as from the keyboard, its lines joined."""
    box = find_top_level("dialog", "Morlingo")
    field = [part for part in showing_children(box) if part.getRoleName() == "text"][0]
    run_edits([
        (field, set_contents("x" * 32768), False, ""),
        (field, set_contents("Essen\nund"), True, "Essen und"),
        (field, insert(9, "y" * 32759, 32759), False, "Essen und"),
        (field, insert(9, "y" * 32758, 32758), True, "Essen und" + "y" * 32758),
        (field, insert(0, "z", 1), False, "Essen und" + "y" * 32758),
    ])


def press_ende():
    window = find_top_level("frame", "Text formatieren")
    buttons = [control for control in showing_children(window)
               if control.getRoleName() == "push button" and control.name == "Ende"]
    if len(buttons) != 1:
        fail(f"{len(buttons)} buttons Ende")
    buttons[0].queryAction().doAction(0)


def print_text(name):
    """Prints the text of the window's text box of that accessible name."""
    print(text_of(text_box(name)))


CHECKS = {"window": check_window, "controls": lambda: check_window(focused_at_start=False),
          "readout": check_readout, "input": check_input, "hit": check_hit,
          "edits": check_edits, "input_edits": check_input_edits, "ende": press_ende}

if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "text":
        print_text(sys.argv[2])
        sys.exit(0)
    if len(sys.argv) != 2 or sys.argv[1] not in CHECKS:
        fail(f"usage: {sys.argv[0]} {'|'.join(CHECKS)}")
    CHECKS[sys.argv[1]]()
