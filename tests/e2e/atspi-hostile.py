#!/usr/bin/python3
# Every method of the AT-SPI text and editable-text interfaces, called as a
# careless or hostile accessibility client would, on the real program's
# edit field and drop-down box text: offsets -2^31, -1, 0, the end, one past
# it, 2^31-1, a start after the end; on an empty text, a text of 10^6
# characters and one of surrogate pairs and right-to-left script. Each call
# must come back (an answer or an error) within the ceiling, the texts must
# read back as the edits left them, and the program must stay small and keep
# answering: a second process (--probe) makes an AT-SPI round trip every
# 100 ms throughout and reports its slowest.
#   atspi-hostile.py PID                 the table, on program PID
#   atspi-hostile.py --probe PID FILE    the responsiveness probe
# Exit status 0 passed, 1 failed. ATSPI_CEILING (seconds, default 0.5).
import os
import signal
import sys
import time
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, Gio, GLib  # noqa: E402

# libatspi marks some of the calls used here deprecated; they are still the
# ones its clients make.
warnings.filterwarnings("ignore", category=DeprecationWarning)

CEILING = float(os.environ.get("ATSPI_CEILING", "0.5"))
HUNG = 10 * CEILING
INT_MIN, INT_MAX = -(2**31), 2**31 - 1
# Peak memory the program may reach, whatever the calls (it starts near 60 MB
# and holds a few copies of a 10^6-character text at times), and how much a
# long text set and replaced again and again may add to what it holds.
MEMORY_CEILING_MB = int(os.environ.get("ATSPI_MEMORY_MB", "600"))
GROWTH_CEILING_MB = int(os.environ.get("ATSPI_GROWTH_MB", "64"))


def find_app(pid, seconds=30):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            try:
                if app is not None and app.get_process_id() == pid:
                    return app
            except GLib.Error:
                pass
        time.sleep(0.2)
    sys.exit(f"FAIL: no accessible application of process {pid}")


def walk(node, depth=0):
    yield node
    if depth > 20:
        return
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            yield from walk(child, depth + 1)


def find_texts(app, seconds=30):
    """The edit field of the impedance and the drop-down box's text field,
    once the start-up reveal has shown them."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        field = box_text = None
        for node in walk(app):
            try:
                if node.get_editable_text_iface() is None:
                    continue
                name = node.get_name()
                parent = node.get_parent()
                showing = node.get_state_set().contains(Atspi.StateType.SHOWING)
            except GLib.Error:
                continue
            if not showing:
                continue
            if name == "Impedância nominal (Ohms)":
                field = node
            elif parent is not None and parent.get_role() == Atspi.Role.COMBO_BOX:
                if parent.get_name() == "Equipamento":
                    box_text = node
        if field is not None and box_text is not None:
            return {"edit field": field, "drop-down text": box_text}
        time.sleep(0.3)
    sys.exit("FAIL: the edit field or the drop-down box's text was not found")


def probe(pid, out):
    """An AT-SPI round trip every 100 ms; the slowest one written at the end."""
    Atspi.set_timeout(60000, 60000)
    app = find_app(pid)
    target = find_texts(app)["edit field"]
    slowest = 0.0
    stop = []
    signal.signal(signal.SIGTERM, lambda *_: stop.append(1))
    with open(out + ".ready", "w"):
        pass
    while not stop:
        start = time.monotonic()
        try:
            target.get_text_iface().get_text(0, 1)
        except GLib.Error:
            pass
        slowest = max(slowest, time.monotonic() - start)
        time.sleep(0.1)
    with open(out, "w") as f:
        f.write(f"{slowest:.3f}\n")


failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print(f"FAIL: {what}")


def timed(what, call):
    """Runs one call; an AT-SPI error is an answer too. Returns (ok, value)."""
    start = time.monotonic()
    try:
        value, ok = call(), True
    except GLib.Error as error:
        value, ok = error, False
    took = time.monotonic() - start
    check(took <= CEILING, f"{what}: answered after {took:.2f} s (ceiling {CEILING} s)")
    if took > HUNG:
        # A program that took this long on one call is hung (or near it):
        # the calls after it would only wait too.
        print(f"FAIL: the program hung on {what}")
        sys.exit(1)
    return ok, value


def status_mb(pid, field):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1]) // 1024
    return 0


def peak_mb(pid):
    return status_mb(pid, "VmHWM")


# The texts: empty, 10^6 characters, surrogate pairs among Hebrew and Arabic
# (right to left) and Latin.
TEXTS = {
    "empty": "",
    "10^6 characters": "8" * 10**6,
    "surrogates and right-to-left": "8 \U0001d11e שלום \U0001f600 مرحبا 12,5 \U0001f3b5",
}


def utf16_length(text):
    return len(text.encode("utf-16-le")) // 2


def wrong_arguments(controls):
    """Calls whose arguments are not those of their signature, sent raw on the
    accessibility bus: each refused at once, the program still answering."""
    session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    address = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress",
                                None, GLib.VariantType("(s)"), 0, 5000, None).unpack()[0]
    bus = Gio.DBusConnection.new_for_address_sync(
        address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT |
        Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
    calls = [
        ("org.a11y.atspi.EditableText", "InsertText", GLib.Variant("(i)", (0,))),
        ("org.a11y.atspi.EditableText", "DeleteText", None),
        ("org.a11y.atspi.Text", "GetText", None),
        ("org.a11y.atspi.Text", "SetSelection", GLib.Variant("(s)", ("x",))),
        ("org.a11y.atspi.Text", "GetRangeExtents", GLib.Variant("(ii)", (0, INT_MAX))),
    ]
    for control, node in controls.items():
        for interface, member, args in calls:
            what = f"{control}: {member}{args.get_type_string() if args else '()'}"
            ok, _ = timed(what, lambda: bus.call_sync(node.app.bus_name, node.path, interface,
                                                      member, args, None, 0,
                                                      int(HUNG * 1000), None))
            check(not ok, f"{what} was answered as if its arguments were right")
        ok, _ = timed(f"{control}: GetText after the wrong calls",
                      lambda: node.get_text_iface().get_text(0, -1))
        check(ok, f"{control}: no answer after the wrong calls")


def run_table(pid):
    Atspi.set_timeout(int(HUNG * 1000), int(HUNG * 1000))
    app = find_app(pid)
    controls = find_texts(app)
    for control, node in controls.items():
        text = node.get_text_iface()
        edit = node.get_editable_text_iface()
        for text_name, base in TEXTS.items():
            where = f"{control}, {text_name}"
            ok, _ = timed(f"{where}: SetTextContents", lambda: edit.set_text_contents(base))
            check(ok, f"{where}: SetTextContents failed")
            end = utf16_length(base)
            ok, count = timed(f"{where}: GetCharacterCount", text.get_character_count)
            check(ok and count == end, f"{where}: {count} characters, not {end}")
            ok, whole = timed(f"{where}: GetText(0, -1)", lambda: text.get_text(0, -1))
            check(ok and whole == base, f"{where}: GetText(0, -1) is not the text set")

            offsets = [INT_MIN, -1, 0, end, end + 1, INT_MAX]
            pairs = [(INT_MIN, INT_MAX), (0, end), (end, 0), (INT_MAX, INT_MIN), (-1, -1),
                     (end + 1, INT_MAX), (0, INT_MAX), (INT_MIN, 0)]
            read_only = []
            for o in offsets:
                read_only += [
                    (f"SetCaretOffset({o})", lambda o=o: text.set_caret_offset(o)),
                    (f"GetCharacterAtOffset({o})", lambda o=o: text.get_character_at_offset(o)),
                    (f"GetTextAttributes({o})", lambda o=o: text.get_text_attributes(o)),
                    (f"GetAttributeRun({o})", lambda o=o: text.get_attribute_run(o, True)),
                    (f"GetTextAttributeValue({o})",
                     lambda o=o: text.get_text_attribute_value(o, "weight")),
                    (f"GetCharacterExtents({o})",
                     lambda o=o: text.get_character_extents(o, Atspi.CoordType.SCREEN)),
                    (f"GetSelection({o})", lambda o=o: text.get_selection(o)),
                    (f"RemoveSelection({o})", lambda o=o: text.remove_selection(o)),
                ]
                for kind in (Atspi.TextBoundaryType.CHAR, Atspi.TextBoundaryType.WORD_START,
                             Atspi.TextBoundaryType.SENTENCE_START,
                             Atspi.TextBoundaryType.LINE_START):
                    read_only += [
                        (f"GetTextBeforeOffset({o}, {kind.value_nick})",
                         lambda o=o, k=kind: text.get_text_before_offset(o, k)),
                        (f"GetTextAtOffset({o}, {kind.value_nick})",
                         lambda o=o, k=kind: text.get_text_at_offset(o, k)),
                        (f"GetTextAfterOffset({o}, {kind.value_nick})",
                         lambda o=o, k=kind: text.get_text_after_offset(o, k)),
                    ]
                read_only.append((f"GetStringAtOffset({o})",
                                  lambda o=o: text.get_string_at_offset(
                                      o, Atspi.TextGranularity.WORD)))
            for s, e in pairs:
                read_only += [
                    (f"GetText({s}, {e})", lambda s=s, e=e: text.get_text(s, e)),
                    (f"GetRangeExtents({s}, {e})",
                     lambda s=s, e=e: text.get_range_extents(s, e, Atspi.CoordType.WINDOW)),
                    (f"SetSelection(0, {s}, {e})", lambda s=s, e=e: text.set_selection(0, s, e)),
                    (f"AddSelection({s}, {e})", lambda s=s, e=e: text.add_selection(s, e)),
                    (f"SetSelection({INT_MAX}, {s}, {e})",
                     lambda s=s, e=e: text.set_selection(INT_MAX, s, e)),
                    (f"ScrollSubstringTo({s}, {e})",
                     lambda s=s, e=e: text.scroll_substring_to(s, e, Atspi.ScrollType.ANYWHERE)),
                    (f"ScrollSubstringToPoint({s}, {e})",
                     lambda s=s, e=e: text.scroll_substring_to_point(
                         s, e, Atspi.CoordType.SCREEN, 10, 10)),
                    (f"CopyText({s}, {e})", lambda s=s, e=e: edit.copy_text(s, e)),
                ]
            read_only += [
                ("GetCaretOffset", text.get_caret_offset),
                ("GetNSelections", text.get_n_selections),
                ("GetDefaultAttributes", text.get_default_attributes),
                ("GetOffsetAtPoint", lambda: text.get_offset_at_point(
                    INT_MAX, INT_MIN, Atspi.CoordType.SCREEN)),
                ("GetBoundedRanges", lambda: text.get_bounded_ranges(
                    0, 0, INT_MAX, INT_MAX, Atspi.CoordType.SCREEN,
                    Atspi.TextClipType.NONE, Atspi.TextClipType.NONE)),
            ]
            for what, call in read_only:
                timed(f"{where}: {what}", call)
            # None of those changes the text.
            ok, whole = timed(f"{where}: GetText(0, -1)", lambda: text.get_text(0, -1))
            check(ok and whole == base, f"{where}: the reading calls changed the text")
            ok, ranges = timed(f"{where}: GetRangeExtents of the whole text",
                               lambda: text.get_range_extents(0, end, Atspi.CoordType.SCREEN))
            check(ok and (end == 0 or ranges.width > 0),
                  f"{where}: the whole text has no extent")
            if end > 0:
                # A range of one character is that character's rectangle, in
                # screen and in window coordinates alike.
                for coords in (Atspi.CoordType.SCREEN, Atspi.CoordType.WINDOW):
                    one = text.get_range_extents(0, 1, coords)
                    char = text.get_character_extents(0, coords)
                    check((one.x, one.y, one.width, one.height) ==
                          (char.x, char.y, char.width, char.height),
                          f"{where}: range (0, 1) is at {one.x},{one.y} {one.width}x{one.height}, "
                          f"its character at {char.x},{char.y} {char.width}x{char.height} "
                          f"({coords.value_nick})")

            # The edits, each from the text as set, with what it must leave.
            def clamp(o):
                return min(max(o, 0), end)

            def units(s):
                return s.encode("utf-16-le")

            def from_units(b):
                return b.decode("utf-16-le", errors="surrogatepass")

            def removed(s, e):
                s, e = sorted((clamp(s), clamp(e)))
                b = units(base)
                return from_units(b[: 2 * s] + b[2 * e:])

            def inserted(o, piece):
                b = units(base)
                return from_units(b[: 2 * clamp(o)] + units(piece) + b[2 * clamp(o):])

            edits = []
            for s, e in pairs:
                edits += [
                    (f"DeleteText({s}, {e})", lambda s=s, e=e: edit.delete_text(s, e),
                     removed(s, e)),
                    (f"CutText({s}, {e})", lambda s=s, e=e: edit.cut_text(s, e), removed(s, e)),
                ]
            for o in offsets:
                edits += [
                    (f"InsertText({o}, 'yz', 2^31-1)",
                     lambda o=o: edit.insert_text(o, "yz", INT_MAX), inserted(o, "yz")),
                    (f"InsertText({o}, 'yz', -2^31)",
                     lambda o=o: edit.insert_text(o, "yz", INT_MIN), base),
                    (f"InsertText({o}, 'yz', 1)", lambda o=o: edit.insert_text(o, "yz", 1),
                     inserted(o, "y")),
                    (f"PasteText({o})", lambda o=o: edit.paste_text(o), None),
                ]
            for what, call, expected in edits:
                edit.set_text_contents(base)
                timed(f"{where}: {what}", call)
                ok, after = timed(f"{where}: GetText after {what}", lambda: text.get_text(0, -1))
                if expected is not None:
                    check(ok and after == expected,
                          f"{where}: {what} left {str(after)[:40]!r}..., not {expected[:40]!r}...")
            check(peak_mb(pid) <= MEMORY_CEILING_MB,
                  f"{where}: the program grew to {peak_mb(pid)} MB")

        # A long text set and replaced again and again: the program does not
        # keep what came before (an undo history of every character).
        long_text = "8" * 10**6

        def replace_long(i):
            edit.set_text_contents(long_text)
            timed(f"{control}: deleting the long text ({i})",
                  lambda: edit.delete_text(0, INT_MAX))
            timed(f"{control}: inserting the long text ({i})",
                  lambda: edit.insert_text(0, long_text, len(long_text)))

        replace_long(0)
        before = status_mb(pid, "VmRSS")
        for i in range(1, 9):
            replace_long(i)
        grown = status_mb(pid, "VmRSS") - before
        check(grown <= GROWTH_CEILING_MB,
              f"{control}: replacing a long text 8 times added {grown} MB "
              f"(ceiling {GROWTH_CEILING_MB} MB)")
        edit.set_text_contents("8")

    wrong_arguments(controls)
    print(f"peak memory of the program: {peak_mb(pid)} MB")
    if failures:
        print(f"FAIL: {len(failures)} check(s) failed")
        return 1
    return 0


if __name__ == "__main__":
    if sys.argv[1] == "--probe":
        probe(int(sys.argv[2]), sys.argv[3])
    else:
        sys.exit(run_table(int(sys.argv[1])))
