"""Reads Morlingo's accessible tree through AT-SPI, as a screen reader does,
and checks what it would announce: one check per argument, "window",
"readout" or "input"; "controls" checks the window but not where the focus
is, for a compositor without a keyboard; "hit" checks that Text1 holds the
search hit "Bier" as its selection while "Suchen" has the focus; "edits"
edits the text boxes through EditableText as assistive technology that
types for a user does, past every limit and within them; "ende" presses the
button "Ende" as a screen reader does; "text NAME" prints the text of a text
box. With MORLINGO_PID set, only the Morlingo of that process is read.
Exits non-zero with a message on the first mismatch."""

import os
import sys
import time

import pyatspi

SENTENCE = "Was gibt es schon Besseres als gutes Essen und ein wohlschmeckendes Bier."
TEXT3_START = "  Text \nFenster\n  zum \nTexten\n"
READOUT_OF_8 = ("die Länge von Label1.caption\nwird ausgelesen sie ist \n >  8 <  "
                "Buchstaben  lang. \nÜbergabe in Label1 nach Return.\n"
                " Auf die neue Anzeige  achten !!")
PROMPT = "Geben Sie den Suchtext ein:"

# Every control of the window as (role, name, text of a text box), in the
# order a screen reader goes through them: those that take the focus in tab
# order, then the others in table order. The labels, frames and buttons go by
# their captions, the text boxes by the frame around them or by a name of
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


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def text_of(accessible):
    try:
        return accessible.queryText().getText(0, -1)
    except NotImplementedError:
        return None


def showing(accessible):
    return accessible.getState().contains(pyatspi.STATE_SHOWING)


def showing_children(accessible):
    children = [accessible.getChildAtIndex(i) for i in range(accessible.childCount)]
    return [child for child in children if child is not None and showing(child)]


def find_top_level(role, name, seconds=10):
    """The program's showing top-level object of that role and name, polled
    for, since the program registers and builds its tree in its own time."""
    deadline = time.monotonic() + seconds
    while True:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            application = desktop.getChildAtIndex(i)
            if application is None or application.name != "morlingo":
                continue
            if "MORLINGO_PID" in os.environ and \
                    application.get_process_id() != int(os.environ["MORLINGO_PID"]):
                continue
            for top in showing_children(application):
                if top.getRoleName() == role and top.name == name:
                    return top
        if time.monotonic() > deadline:
            fail(f"no {role} {name!r} of morlingo within {seconds} s")
        time.sleep(0.1)


def check_window(focused_at_start=True):
    window = find_top_level("frame", "Text formatieren")
    controls = showing_children(window)
    found = [(control.getRoleName(), control.name,
              text_of(control) if control.getRoleName() == "text" else None)
             for control in controls]
    if found != WINDOW_CONTROLS:
        fail(f"the window's controls are\n  {found}\nnot\n  {WINDOW_CONTROLS}")
    for control in controls:
        focusable = control.getState().contains(pyatspi.STATE_FOCUSABLE)
        if focusable != (control.getRoleName() in ("text", "push button")):
            fail(f"{control.getRoleName()} {control.name!r} focusable: {focusable}")
    if not focused_at_start:
        return
    focused = [control.name for control in controls
               if control.getState().contains(pyatspi.STATE_FOCUSED)]
    if focused != ["Text zum Durchsuchen"]:
        fail(f"focused at start: {focused}, not Text1")


def check_readout():
    box = find_top_level("alert", "Länge auslesen")
    if box.description != READOUT_OF_8:
        fail(f"the readout is described as {box.description!r}")
    parts = sorted((part.getRoleName(), part.name) for part in showing_children(box))
    expected = sorted([("image", "Stopp"), ("label", READOUT_OF_8), ("panel", "")])
    if parts != expected:
        fail(f"the readout shows {parts}, not {expected}")
    buttons = [part for part in showing_children(box) if part.getRoleName() == "panel"][0]
    names = [(b.getRoleName(), b.name) for b in showing_children(buttons)]
    if names != [("push button", "OK")]:
        fail(f"the readout's buttons are {names}")


def check_input():
    box = find_top_level("dialog", "Morlingo")
    if box.description != PROMPT:
        fail(f"the input box is described as {box.description!r}")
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
    focused = [control.name for control in controls
               if control.getState().contains(pyatspi.STATE_FOCUSED)]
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


def check_edits():
    """Each edit is taken as a paste of its text: one past MaxLength or a
    box's limit leaves the box as it was, and the single-line amount field
    takes lines joined with a blank."""
    text1, text3, amount = (text_box(name) for name in
                            ("Text zum Durchsuchen", "Test mit Tab", "Liest nur Zahlen"))
    refused = [
        (text3, lambda box: box.queryEditableText().setTextContents("A" * 62), TEXT3_START),
        (text1, lambda box: box.queryEditableText().setTextContents("A" * 1048580), SENTENCE),
        (amount, lambda box: box.queryEditableText().setTextContents("1" * 40000), "12345 DM"),
        (text3, lambda box: box.queryEditableText().insertText(0, "ABC", 3), TEXT3_START),
    ]
    for box, edit, expected in refused:
        edit(box)
        if text_of(box) != expected:
            fail(f"{box.name!r} took a refused edit: {text_of(box)[:80]!r}")
    accepted = [
        (amount, lambda box: box.queryEditableText().insertText(0, "ab\ncd\u2028ef", 8),
         "ab cd ef12345 DM"),
        (amount, lambda box: box.queryEditableText().deleteText(0, 9), "2345 DM"),
        (text3, lambda box: box.queryEditableText().setTextContents("kurz\nund"),
         "kurz\nund"),
        (text1, lambda box: box.queryEditableText().insertText(0, "Bier? ", 6),
         "Bier? " + SENTENCE),
    ]
    for box, edit, expected in accepted:
        edit(box)
        if text_of(box) != expected:
            fail(f"{box.name!r} holds {text_of(box)[:80]!r}, not {expected!r}")


def press_ende():
    window = find_top_level("frame", "Text formatieren")
    buttons = [control for control in showing_children(window)
               if control.getRoleName() == "push button" and control.name == "Ende"]
    if len(buttons) != 1:
        fail(f"{len(buttons)} buttons Ende")
    buttons[0].queryAction().doAction(0)


def print_text(name):
    """Prints the text of the window's text box of that accessible name."""
    window = find_top_level("frame", "Text formatieren")
    for control in showing_children(window):
        if control.getRoleName() == "text" and control.name == name:
            print(text_of(control))
            return
    fail(f"no text box {name!r} in the window")


CHECKS = {"window": check_window, "controls": lambda: check_window(focused_at_start=False),
          "readout": check_readout, "input": check_input, "hit": check_hit,
          "edits": check_edits, "ende": press_ende}

if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "text":
        print_text(sys.argv[2])
        sys.exit(0)
    if len(sys.argv) != 2 or sys.argv[1] not in CHECKS:
        fail(f"usage: {sys.argv[0]} {'|'.join(CHECKS)}")
    CHECKS[sys.argv[1]]()
