"""zunaku under sway: the problem dialog opens over the card table at start-up, is
brought back from behind by あたらしいもんだい with the number box focused, and これにきめます
closes it and leaves the table in front."""

OPENS_UNDER = "もんだいえらび"


def check(w, game):
    program, app, caption = game["program"], game["title"], game["caption"]
    p = w.start(program)
    w.check("zunaku: the problem dialog opens in front at start-up", w.wait_for(w.in_front("もんだいえらび")),
            w.describe(w.windows()))
    w.check("zunaku: もんだいえらび is 480x532", w.size_of("もんだいえらび") == (480, 532), str(w.size_of("もんだいえらび")))
    w.brought_back(program, app, caption, "もんだいえらび", "あたらしいもんだい")
    w.check("zunaku: the number box has the keyboard focus again", w.focused_text(app) == "10",
            repr(w.focused_text(app)))
    w.press(app, "これにきめます")
    w.check("zunaku: これにきめます closes the dialog and the table has the focus",
            w.wait_for(lambda shown: w.gone("もんだいえらび")(shown) and w.in_front(caption)(shown)),
            w.describe(w.windows()))
    w.stop(p)
