#!/usr/bin/python3
"""The checks of scripts/wayland_check.sh, run inside its sway session from the run
folder: every window opens at its size, and a second window that is already open
comes to the front with the focus when it is asked for again. Buttons are pressed
through the accessibility bus (there is no pointer or keyboard); sway's tree tells
which window is focused and in which order the floating windows are stacked."""
import json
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


def main():
    programs = {
        "haguni": ("ホロロ起動メニュー", "ホロロ　Ver1.10", (646, 517)),
        "zunaku": ("ずなくり", "ずなくり Ver 2.00", (690, 484)),
        "pokkeri": ("ポッケリ", "ポッケリ　Ver2.00", (714, 760)),
        "dorimen": ("ﾄﾞﾘﾒﾝ", "ドリメン  Ver2.00", (735, 513)),
        "kobaru": ("コバル", "コバル Ver 2.00", (803, 312)),
        "fusaro": ("フサロ", "フサロ Ver 2.00", (720, 533)),
        "mirubo": ("ミルボ", "ミルボ Ver 2.00", (750, 760)),
    }

    # Every main window opens focused at its client size (zunaku's problem dialog opens
    # over it, and is checked below).
    for program, (_, caption, size) in programs.items():
        p = start(program)
        opened = titled(caption) if program == "zunaku" else in_front(caption)
        check("%s: %s opens%s" % (program, caption, "" if program == "zunaku" else " focused"), wait_for(opened),
              describe(windows()))
        check("%s: %s is %dx%d" % (program, caption, *size), size_of(caption) == size, str(size_of(caption)))
        stop(p)

    # pokkeri: the how-to window, shown, brought back from behind, hidden and shown again.
    p = start("pokkeri")
    wait_for(titled("ポッケリ　Ver2.00"))
    press("ポッケリ", "やりかた")
    check("pokkeri: やりかた opens ポッケリの説明 in front", wait_for(in_front("ポッケリの説明")), describe(windows()))
    check("pokkeri: ポッケリの説明 is 430x358", size_of("ポッケリの説明") == (430, 358), str(size_of("ポッケリの説明")))
    brought_back("pokkeri", "ポッケリ", "ポッケリ　Ver2.00", "ポッケリの説明", "やりかた")
    press("ポッケリ", "やりかた")
    check("pokkeri: やりかた while it is in front leaves it there",
          wait_for(in_front("ポッケリの説明"), 3), describe(windows()))
    check("pokkeri: the how-to list still has its 19 lines", list_items("ポッケリ") == 19, str(list_items("ポッケリ")))
    press("ポッケリ", "もどる")
    check("pokkeri: もどる hides it", wait_for(gone("ポッケリの説明")), describe(windows()))
    press("ポッケリ", "やりかた")
    check("pokkeri: やりかた shows it again in front", wait_for(in_front("ポッケリの説明")), describe(windows()))
    stop(p)

    # zunaku: the problem dialog at start-up, brought back from behind, and accepted.
    p = start("zunaku")
    check("zunaku: the problem dialog opens in front at start-up", wait_for(in_front("もんだいえらび")),
          describe(windows()))
    check("zunaku: もんだいえらび is 480x532", size_of("もんだいえらび") == (480, 532), str(size_of("もんだいえらび")))
    brought_back("zunaku", "ずなくり", "ずなくり Ver 2.00", "もんだいえらび", "あたらしいもんだい")
    check("zunaku: the number box has the keyboard focus again", focused_text("ずなくり") == "10",
          repr(focused_text("ずなくり")))
    press("ずなくり", "これにきめます")
    check("zunaku: これにきめます closes the dialog and the table has the focus",
          wait_for(lambda shown: gone("もんだいえらび")(shown) and in_front("ずなくり Ver 2.00")(shown)),
          describe(windows()))
    stop(p)

    # The help windows of the three games with a help button.
    for program, button, index in (("kobaru", "", -1), ("fusaro", "", -1), ("mirubo", "BitBtn1", 1)):
        app, caption, _ = programs[program]
        help_caption = app + " の せつめい"
        p = start(program)
        wait_for(titled(caption))
        press(app, button, index)
        check("%s: the help button opens %s in front" % (program, help_caption), wait_for(in_front(help_caption)),
              describe(windows()))
        check("%s: %s is 960x680" % (program, help_caption), size_of(help_caption) == (960, 680),
              str(size_of(help_caption)))
        brought_back(program, app, caption, help_caption, button, index)
        stop(p)

    # haguni starts a game, whose window opens in front.
    p = start("haguni")
    wait_for(titled("ホロロ　Ver1.10"))
    press("ホロロ起動メニュー", "ポッケリ")
    press("ホロロ起動メニュー", "上でえらんだソフトをうごかす")
    check("haguni: ポッケリ starts pokkeri in front", wait_for(in_front("ポッケリ　Ver2.00")), describe(windows()))
    subprocess.run(["swaymsg", '[title="^ポッケリ　Ver2.00$"] kill'], capture_output=True)
    stop(p)

    print("%d check(s) failed" % len(failures) if failures else "all checks passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
