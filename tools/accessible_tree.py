"""What the AT-SPI clients of the tests share: finding a program's windows
and boxes as a screen reader does, and reading their parts."""

import os
import sys
import time

import pyatspi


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


def focused_names(accessibles):
    return [accessible.name for accessible in accessibles
            if accessible.getState().contains(pyatspi.STATE_FOCUSED)]


def find_top_level(program, role, name, seconds=10):
    """The program's showing top-level object of that role and name (any
    name for None), polled for, since the program registers and builds its
    tree in its own time. With PROGRAM_PID set, only the program of that
    process counts, for a test that runs it twice."""
    deadline = time.monotonic() + seconds
    pid = os.environ.get("PROGRAM_PID")
    while True:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            application = desktop.getChildAtIndex(i)
            if application is None or application.name != program:
                continue
            if pid is not None and application.get_process_id() != int(pid):
                continue
            for top in showing_children(application):
                if top.getRoleName() == role and name in (None, top.name):
                    return top
        if time.monotonic() > deadline:
            fail(f"no {role} {name!r} of {program} within {seconds} s")
        time.sleep(0.1)


def check_message_box(program, title, text, icon):
    """A message box as a screen reader finds it: an alert named by its title
    whose label holds its text, the text nowhere else (so that it is read
    once), the icon named by what it stands for (or none), and one button
    OK."""
    box = find_top_level(program, "alert", title)
    if box.description == text:
        fail(f"the box {title!r} holds its text in its description as well")
    parts = sorted((part.getRoleName(), part.name) for part in showing_children(box))
    expected = sorted([("label", text), ("panel", "")] + ([("image", icon)] if icon else []))
    if parts != expected:
        fail(f"the box {title!r} shows {parts}, not {expected}")
    buttons = [part for part in showing_children(box) if part.getRoleName() == "panel"][0]
    names = [(b.getRoleName(), b.name) for b in showing_children(buttons)]
    if names != [("push button", "OK")]:
        fail(f"the buttons of the box {title!r} are {names}")


def check_window(program, title, controls, focused):
    """The window's controls in reading order as (role, name, text of a text
    box), which of them take the focus, and which has it."""
    window = find_top_level(program, "frame", title)
    shown = showing_children(window)
    found = [(control.getRoleName(), control.name,
              text_of(control) if control.getRoleName() == "text" else None)
             for control in shown]
    if found != controls:
        fail(f"the window's controls are\n  {found}\nnot\n  {controls}")
    for control in shown:
        focusable = control.getState().contains(pyatspi.STATE_FOCUSABLE)
        if focusable != (control.getRoleName() in ("text", "push button")):
            fail(f"{control.getRoleName()} {control.name!r} focusable: {focusable}")
    if focused is not None and focused_names(shown) != focused:
        fail(f"focused: {focused_names(shown)}, not {focused}")
    return shown
