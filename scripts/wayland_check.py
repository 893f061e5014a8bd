#!/usr/bin/python3
"""The checks of scripts/wayland_check.sh, run inside its sway session from the run
folder: every main window opens at its size, and then each program's own checks (a
second window that is already open comes to the front with the focus when it is asked
for again). Buttons are pressed through the accessibility bus (there is no pointer or
keyboard); sway's tree tells which window is focused and in which order the floating
windows are stacked.

    wayland_check.py <games.json>

The programs are those the build's games.json lists, as their folders declare them. A
program's own checks are the file its declaration names as WAYLAND_CHECK, copied beside
games.json; it may hold
    OPENS_UNDER = "<caption>"   the window that opens over the main window at start-up
    def check(w, game): ...     its checks, with this module as `w` and its entry of
                                games.json as `game`"""
import importlib.util
import json
import os
import subprocess
import sys
import time

import pyatspi

failures = []


def check(what, ok, seen=""):
    print("%-4s %s%s" % ("ok" if ok else "FAIL", what, "  [%s]" % seen if seen else ""))
    if not ok:
        failures.append(what)


def windows():
    """The windows on sway's screen as (title, focused, (width, height)), bottom to top."""
    tree = json.loads(subprocess.run(["swaymsg", "-t", "get_tree"], capture_output=True, check=True).stdout)
    shown = []

    def walk(node):
        if node.get("pid"):
            rect = node["window_rect"]
            shown.append((node["name"], node["focused"], (rect["width"], rect["height"])))
        for child in node.get("nodes", []) + node.get("floating_nodes", []):
            walk(child)

    walk(tree)
    return shown


def describe(shown):
    return " | ".join("%s%s %dx%d" % ("*" if focused else "", title, *size) for title, focused, size in shown)


def wait_for(condition, seconds=10.0):
    end = time.time() + seconds
    while time.time() < end:
        if condition(windows()):
            return True
        time.sleep(0.2)
    return condition(windows())


def in_front(title):
    """The window is focused and drawn above every other window."""
    return lambda shown: bool(shown) and shown[-1][0] == title and shown[-1][1]


def titled(title):
    return lambda shown: any(t == title for t, _, _ in shown)


def gone(title):
    return lambda shown: not any(t == title for t, _, _ in shown)


def size_of(title):
    return next((size for t, _, size in windows() if t == title), None)


def focus(title):
    subprocess.run(["swaymsg", '[title="^%s$"] focus' % title], capture_output=True, check=True)
    wait_for(in_front(title), 3)


def application(name, seconds=10.0):
    end = time.time() + seconds
    while time.time() < end:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == name:
                return app
        time.sleep(0.2)
    raise RuntimeError("no application %r on the accessibility bus" % name)


def nodes(node):
    yield node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from nodes(child)


def press(app_name, button, index=1):
    """Runs the first action of the index-th button called `button` (-1 the last)."""
    found = [n for n in nodes(application(app_name))
             if n.name == button and n.getRoleName() in ("push button", "radio button", "check box")]
    node = found[index - 1 if index > 0 else index]
    node.queryAction().doAction(0)


def focused_text(app_name):
    for n in nodes(application(app_name)):
        if n.getState().contains(pyatspi.STATE_FOCUSED):
            try:
                text = n.queryText()
                return text.getText(0, text.characterCount)
            except NotImplementedError:
                return None
    return None


def list_items(app_name):
    return sum(1 for n in nodes(application(app_name)) if n.getRoleName() == "list item")


def start(program):
    process = subprocess.Popen(["./" + program], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(0.5)
    return process


def stop(process):
    process.terminate()
    process.wait(10)
    time.sleep(0.5)


def brought_back(program, app, first, second, button, index=1):
    """`second` is open behind `first`: the button of `first` brings it to the front."""
    focus(first)
    check("%s: %s is behind %s" % (program, second, first), wait_for(in_front(first), 3), describe(windows()))
    press(app, button, index)
    check("%s: %s again brings %s to the front with the focus" % (program, button or "the help button", second),
          wait_for(in_front(second), 5), describe(windows()))


def kill(title):
    """Closes the window called `title` through sway."""
    subprocess.run(["swaymsg", '[title="^%s$"] kill' % title], capture_output=True)


declared = {}


def caption_of(program):
    """The main window's caption of a declared program."""
    return declared[program]["caption"]


def help_window(game, button, index=1):
    """The program's help button (the index-th button called `button`, -1 the last)
    opens its help window in front at its size, and brings it back from behind."""
    app, caption = game["title"], game["caption"]
    help_caption = app + " の せつめい"
    p = start(game["program"])
    wait_for(titled(caption))
    press(app, button, index)
    check("%s: the help button opens %s in front" % (game["program"], help_caption), wait_for(in_front(help_caption)),
          describe(windows()))
    check("%s: %s is 960x680" % (game["program"], help_caption), size_of(help_caption) == (960, 680),
          str(size_of(help_caption)))
    brought_back(game["program"], app, caption, help_caption, button, index)
    stop(p)


def load_checks(games_file, game):
    if not game.get("wayland_check"):
        return None
    path = os.path.join(os.path.dirname(os.path.abspath(games_file)), game["wayland_check"])
    found = importlib.util.spec_from_file_location("checks_" + game["program"], path)
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


def main():
    games_file = sys.argv[1]
    with open(games_file, encoding="utf-8") as f:
        games = json.load(f)["programs"]
    declared.update((game["program"], game) for game in games)
    checks = {game["program"]: load_checks(games_file, game) for game in games}

    # Every main window opens focused at its client size, or under the window that its
    # program opens over it at start-up.
    for game in games:
        program, caption, size = game["program"], game["caption"], tuple(game["client_size"])
        under = getattr(checks[program], "OPENS_UNDER", None)
        p = start(program)
        opened = titled(caption) if under else in_front(caption)
        check("%s: %s opens%s" % (program, caption, " under " + under if under else " focused"), wait_for(opened),
              describe(windows()))
        check("%s: %s is %dx%d" % (program, caption, *size), size_of(caption) == size, str(size_of(caption)))
        stop(p)

    # Each program's own checks.
    this = sys.modules[__name__]
    for game in games:
        own = getattr(checks[game["program"]], "check", None)
        if own:
            own(this, game)

    print("%d check(s) failed" % len(failures) if failures else "all checks passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
