"""haguni under sway: a row and the start button start the game of that row, whose
window opens in front (row 10 of its fixed rows, ポッケリ, starts pokkeri)."""


def check(w, game):
    started = w.caption_of("pokkeri")
    p = w.start(game["program"])
    w.wait_for(w.titled(game["caption"]))
    w.press(game["title"], "ポッケリ")
    w.press(game["title"], "上でえらんだソフトをうごかす")
    w.check("haguni: ポッケリ starts pokkeri in front", w.wait_for(w.in_front(started)), w.describe(w.windows()))
    w.kill(started)
    w.stop(p)
