# Loaded into gdb by `make debug`: puts a breakpoint on every handler of the
# program's window, and at each one prints the control and the event, the
# typed character's code, and every text the handler reads or writes through
# the runtime (Text, selection, Caption, Enabled, the window's title, the
# boxes it opens), then lets the program go on. It only reads the program's
# memory and never calls into it. The texts are std::u32string, which it
# decodes itself rather than rely on a pretty-printer's idea of char32_t.

import re

import gdb

EVENTS = ("Load", "Click", "GotFocus", "CharTyped", "Timer")
HANDLE_TYPES = ("forms::TextBox", "forms::CaptionedControl", "forms::Timer")
# More than any box holds: a longer length is a value read where the program
# has not yet put it.
MOST_CHARACTERS = 1 << 24


def say(line):
    gdb.write(line + "\n")
    gdb.flush()


def reported(stop):
    """A breakpoint's stop that goes on whatever it meets: a value it cannot
    read is told, never a reason to halt the program."""
    def guarded(self):
        try:
            stop(self)
        except (gdb.error, gdb.MemoryError, ValueError) as error:
            say(f"    (not readable here: {error})")
        return False
    return guarded


def quoted(text):
    """A text as a C++ literal spells it, line breaks and all."""
    for plain, escaped in (("\\", "\\\\"), ('"', '\\"'), ("\r", "\\r"), ("\n", "\\n"),
                           ("\t", "\\t")):
        text = text.replace(plain, escaped)
    return '"' + text + '"'


def text_of(value):
    """The characters of a std::u32string, a std::u32string_view or a
    reference to either."""
    if value.type.code == gdb.TYPE_CODE_REF:
        value = value.referenced_value()
    if value.type.strip_typedefs().tag.startswith("std::basic_string_view"):
        address, length = int(value["_M_str"]), int(value["_M_len"])
    else:
        address, length = int(value["_M_dataplus"]["_M_p"]), int(value["_M_string_length"])
    if length == 0:
        return ""
    if not 0 < length <= MOST_CHARACTERS:
        raise gdb.error(f"a text of {length} characters")
    data = gdb.selected_inferior().read_memory(address, 4 * length)
    return bytes(data).decode("utf-32-le", errors="replace")


def read(name):
    return gdb.selected_frame().read_var(name)


def when_returned(then):
    """Calls `then` with the return value once the function the program has
    just entered returns. gdb's own FinishBreakpoint misses returns into a
    caller that is inlined, as handlers and lambdas are in an optimised build,
    so this breaks at the return address and tells calls apart by the stack
    pointer after the return."""
    frame = gdb.newest_frame()
    while frame.type() == gdb.INLINE_FRAME:
        frame = frame.older()
    result = frame.function().type.target() if frame.function() else None
    caller = frame.older()
    address, stack = caller.pc(), int(caller.read_register("sp"))
    if address not in ReturnBreakpoint.placed:
        ReturnBreakpoint.placed[address] = ReturnBreakpoint(address)
    ReturnBreakpoint.placed[address].waiting.append((stack, result, then))


class ReturnBreakpoint(gdb.Breakpoint):
    placed = {}

    def __init__(self, address):
        super().__init__(f"*{address:#x}", internal=True)
        self.waiting = []

    @reported
    def stop(self):
        stack = int(gdb.selected_frame().read_register("sp"))
        for index, (expected, result, then) in enumerate(self.waiting):
            if expected == stack:
                del self.waiting[index]
                then(returned(result))
                break


def returned(result):
    """The value just returned, by the x86-64 calling convention: in rax, and
    for a reference or a class returned in memory, its address there."""
    if result is None or result.code == gdb.TYPE_CODE_VOID:
        return None
    rax = gdb.selected_frame().read_register("rax")
    if result.code == gdb.TYPE_CODE_REF:
        return rax.cast(result.target().pointer()).dereference()
    if result.strip_typedefs().code in (gdb.TYPE_CODE_STRUCT, gdb.TYPE_CODE_UNION):
        return rax.cast(result.pointer()).dereference()
    return rax.cast(result)


def handler_names():
    """Every member function of a window class that is named for a control
    and one of the events, as Command1Click or FormLoad: the handlers."""
    names = set()
    for event in EVENTS:
        listing = gdb.execute(f"info functions -q -n {event}[(]", to_string=True)
        names.update(re.findall(r"\bvoid (\w+::\w+" + event + r")\((?:short&)?\);", listing))
    return sorted(name for name in names if is_window_class(name.split("::")[0]))


def is_window_class(name):
    try:
        fields = gdb.lookup_type(name).fields()
    except gdb.error:
        return False
    return any(field.is_base_class and field.type.name == "forms::Form" for field in fields)


def control_and_event(member):
    """("Command1", "Click") for Command1Click; the window's own handlers are
    named Form and the event, as FormLoad."""
    for event in EVENTS:
        if member.endswith(event) and len(member) > len(event):
            return member[: -len(event)], event
    return member, "?"


class Running:
    """The handler that runs: its window, and its controls by the address of
    the handles the window holds of them."""

    current = None

    def __init__(self, window):
        self.window = window
        self.names = {}
        if window is None:
            return
        try:
            form = window.dereference()
            for field in form.type.strip_typedefs().fields():
                kind = field.type.strip_typedefs()
                if kind.code not in (gdb.TYPE_CODE_REF, gdb.TYPE_CODE_PTR) or \
                        kind.target().strip_typedefs().name not in HANDLE_TYPES:
                    continue
                handle = form[field.name]
                if kind.code == gdb.TYPE_CODE_REF:
                    handle = handle.referenced_value().address
                self.names[int(handle)] = field.name
        except gdb.error:
            pass

    def name_of(self, handle):
        return self.names.get(int(handle), "(a control)")

    def title(self):
        if self.window is None:
            return "?"
        form = self.window.dereference().cast(gdb.lookup_type("forms::Form"))
        return text_of(form["caption_"])


def window_of(window_class):
    """The window whose handler runs. An optimised build may have inlined the
    handler where `this` is not kept; the callers' frames, or the window an
    earlier handler of the class ran on, tell it then."""
    frame = gdb.selected_frame()
    while frame is not None:
        try:
            window = frame.read_var("this")
            if not window.is_optimized_out and \
                    window.type.strip_typedefs().target().name == window_class:
                windows[window_class] = window
                return window
        except (gdb.error, ValueError, AttributeError):
            pass
        frame = frame.older()
    return windows.get(window_class)


windows = {}


class HandlerBreakpoint(gdb.Breakpoint):
    def __init__(self, name):
        super().__init__(name)
        self.handler = name

    @reported
    def stop(self):
        window_class, member = self.handler.split("::")
        control, event = control_and_event(member)
        where = f"{window_class} (the window)" if control == "Form" else control
        running = Running(window_of(window_class))
        line = f"{where} {event} -> {self.handler}"
        code = None
        if event == "CharTyped":
            code = read("code").referenced_value().address
            line += f"  code {int(code.dereference())}"
        say(line + f"  (title {quoted(running.title())})")
        outer = Running.current
        Running.current = running

        def done(_):
            if code is not None:
                value = int(code.dereference())
                say(f"    code afterwards {value}" + ("  (the character is cancelled)"
                                                      if value == 0 else ""))
            Running.current = outer

        when_returned(done)


class AccessBreakpoint(gdb.Breakpoint):
    """A runtime call that reads or writes what a handler sees; told while a
    handler runs."""

    def __init__(self, spec, tell):
        super().__init__(spec, internal=True)
        self.tell = tell

    @reported
    def stop(self):
        if Running.current is not None:
            self.tell(Running.current)


def as_text(value):
    return quoted(text_of(value))


def as_number(value):
    return str(int(value))


def as_truth(value):
    return "True" if int(value) & 0xFF else "False"


def reads(what, render):
    def tell(running):
        name = running.name_of(read("this"))
        when_returned(lambda value: say(f"    reads  {name}.{what}: {render(value)}"))
    return tell


def writes(what, parameter, render):
    def tell(running):
        say(f"    writes {running.name_of(read('this'))}.{what} = {render(read(parameter))}")
    return tell


def title_written(running):
    say(f"    writes the window's title = {as_text(read('caption'))}")


def message_box(running):
    say(f"    MsgBox {as_text(read('text'))}, style {int(read('style'))}")


def input_box(running):
    say(f"    InputBox {as_text(read('prompt'))}")
    when_returned(lambda value: say(f"    InputBox gives {as_text(value)}"))


ACCESSES = [
    ("forms::TextBox::Text", reads("Text", as_text)),
    ("forms::TextBox::SetText", writes("Text", "text", as_text)),
    ("forms::TextBox::SelStart", reads("SelStart", as_number)),
    ("forms::TextBox::SetSelStart", writes("SelStart", "start", as_number)),
    ("forms::TextBox::SelLength", reads("SelLength", as_number)),
    ("forms::TextBox::SetSelLength", writes("SelLength", "length", as_number)),
    ("forms::CaptionedControl::Caption", reads("Caption", as_text)),
    ("forms::CaptionedControl::SetCaption", writes("Caption", "caption", as_text)),
    ("forms::Timer::Enabled", reads("Enabled", as_truth)),
    ("forms::Timer::SetEnabled", writes("Enabled", "enabled", as_truth)),
    ("forms::Timer::Interval", reads("Interval", as_number)),
    ("forms::Timer::SetInterval", writes("Interval", "milliseconds", as_number)),
    ("forms::Form::SetCaption", title_written),
    ("forms::MsgBox", message_box),
    ("forms::InputBox", input_box),
    ("forms::Beep", lambda running: say("    Beep")),
    ("forms::Form::Unload", lambda running: say("    Unload")),
]


def defined(function):
    """Whether the program holds the function: a program links only the
    runtime calls it makes."""
    try:
        return gdb.lookup_global_symbol(function) is not None or \
            gdb.lookup_symbol(function)[0] is not None
    except gdb.error:
        return False


def main():
    for setting in ("pagination off", "confirm off", "print thread-events off",
                    "print inferior-events off", "debuginfod enabled off",
                    "host-charset UTF-8", "breakpoint pending off"):
        gdb.execute("set " + setting)
    names = handler_names()
    if not names:
        raise gdb.GdbError("No handlers found: the program has no symbols.")
    for name in names:
        HandlerBreakpoint(name)
    for function, tell in ACCESSES:
        if defined(function):
            AccessBreakpoint(function, tell)
    say("Breakpoints on the handlers " + ", ".join(names) + ".")
    # A program that ends ends the session; one stopped by a fault or by
    # Ctrl+C stays under gdb for a look at it.
    gdb.events.exited.connect(
        lambda event: gdb.post_event(lambda: gdb.execute("quit")))


main()
