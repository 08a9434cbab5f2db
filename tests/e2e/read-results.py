#!/usr/bin/python3
# Prints what the window of the application named NAME shows for its last
# calculation, as limitcalc-cli prints it, read over AT-SPI: the resulting
# impedance and the total power (each caption ending in "= " joined with the
# value label after it), then the three readouts (the labels after the
# CALCULAR button).
#   read-results.py NAME
import sys

import pyatspi


def objects(node):
    yield node
    for child in node:
        if child is not None:
            yield from objects(child)


def main(name):
    apps = [app for app in pyatspi.Registry.getDesktop(0) if app is not None and app.name == name]
    if len(apps) != 1:
        sys.exit(f"read-results.py: {len(apps)} applications named {name}")
    seen = [(node.getRoleName(), node.name) for node in objects(apps[0])]
    lines = []
    for (role, text), (_, value) in zip(seen, seen[1:]):
        if role == "label" and text.endswith("= "):
            lines.append(text + value)
    buttons = [i for i, (role, text) in enumerate(seen) if role == "push button" and text == "CALCULAR"]
    if len(lines) != 2 or len(buttons) != 1:
        sys.exit(f"read-results.py: the window's value labels or CALCULAR not found in {seen}")
    lines += [text for _, text in seen[buttons[0] + 1 : buttons[0] + 4]]
    print("\n".join(lines))


main(sys.argv[1])
