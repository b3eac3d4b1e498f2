#!/usr/bin/env python3
"""Prints, one line each and in the order the X server sends them, the
changes of the core keyboard or of its mapping ("keyboard changed") and the
root window's property changes ("property NAME"), which mark points in time.
Through Xlib by ctypes, so that it needs no Python package besides python3."""

import ctypes
import sys

PROPERTY_NOTIFY = 28
PROPERTY_CHANGE_MASK = 1 << 22
XKB_USE_CORE_KBD = 0x100
# A new keyboard behind the core one (as when another device sends a key)
# and a change of its mapping.
XKB_NEW_KEYBOARD_NOTIFY_MASK = 1 << 0
XKB_MAP_NOTIFY_MASK = 1 << 1


class XkbAnyEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                ("time", ctypes.c_ulong), ("xkb_type", ctypes.c_int)]


class XPropertyEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                ("window", ctypes.c_ulong), ("atom", ctypes.c_ulong)]


class XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("xkb", XkbAnyEvent),
                ("xproperty", XPropertyEvent), ("pad", ctypes.c_long * 24)]


def main():
    x = ctypes.CDLL("libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XkbQueryExtension.argtypes = [ctypes.c_void_p] + [ctypes.POINTER(ctypes.c_int)] * 5
    x.XkbSelectEvents.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]
    x.XDefaultRootWindow.restype = ctypes.c_ulong
    x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
    x.XFlush.argtypes = [ctypes.c_void_p]
    x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(XEvent)]
    x.XGetAtomName.restype = ctypes.c_void_p
    x.XGetAtomName.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x.XFree.argtypes = [ctypes.c_void_p]

    display = x.XOpenDisplay(None)
    if not display:
        sys.exit("keyboard_change_listener: no display")
    opcode, xkb_event, error = ctypes.c_int(), ctypes.c_int(), ctypes.c_int()
    major, minor = ctypes.c_int(1), ctypes.c_int(0)
    if not x.XkbQueryExtension(display, ctypes.byref(opcode), ctypes.byref(xkb_event),
                               ctypes.byref(error), ctypes.byref(major), ctypes.byref(minor)):
        sys.exit("keyboard_change_listener: the X server has no XKB")
    changes = XKB_NEW_KEYBOARD_NOTIFY_MASK | XKB_MAP_NOTIFY_MASK
    x.XkbSelectEvents(display, XKB_USE_CORE_KBD, changes, changes)
    # Selected after the keyboard's changes: a property change reported
    # means that both are.
    x.XSelectInput(display, x.XDefaultRootWindow(display), PROPERTY_CHANGE_MASK)
    x.XFlush(display)

    event = XEvent()
    while True:
        x.XNextEvent(display, ctypes.byref(event))
        if event.type == xkb_event.value:
            print("keyboard changed", flush=True)
        elif event.type == PROPERTY_NOTIFY:
            name = x.XGetAtomName(display, event.xproperty.atom)
            print("property", ctypes.string_at(name).decode(), flush=True)
            x.XFree(name)


if __name__ == "__main__":
    main()
