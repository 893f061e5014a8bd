"""pokkeri under sway: the how-to window, shown by やりかた, brought back from behind,
left in front by a second やりかた, hidden by もどる and shown again."""


def check(w, game):
    program, app, caption = game["program"], game["title"], game["caption"]
    p = w.start(program)
    w.wait_for(w.titled(caption))
    w.press(app, "やりかた")
    w.check("pokkeri: やりかた opens ポッケリの説明 in front", w.wait_for(w.in_front("ポッケリの説明")), w.describe(w.windows()))
    w.check("pokkeri: ポッケリの説明 is 430x358", w.size_of("ポッケリの説明") == (430, 358), str(w.size_of("ポッケリの説明")))
    w.brought_back(program, app, caption, "ポッケリの説明", "やりかた")
    w.press(app, "やりかた")
    w.check("pokkeri: やりかた while it is in front leaves it there",
            w.wait_for(w.in_front("ポッケリの説明"), 3), w.describe(w.windows()))
    w.check("pokkeri: the how-to list still has its 19 lines", w.list_items(app) == 19, str(w.list_items(app)))
    w.press(app, "もどる")
    w.check("pokkeri: もどる hides it", w.wait_for(w.gone("ポッケリの説明")), w.describe(w.windows()))
    w.press(app, "やりかた")
    w.check("pokkeri: やりかた shows it again in front", w.wait_for(w.in_front("ポッケリの説明")), w.describe(w.windows()))
    w.stop(p)
