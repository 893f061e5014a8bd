"""fusaro under sway: its help button (a speed button without a caption: the last
button without a name) opens the help window in front at its size and brings it back
from behind."""


def check(w, game):
    w.help_window(game, "", -1)
