"""mirubo under sway: its help button (named ヘルプ for screen readers, as every
game's help button is) opens the help window in front at its size and brings it back
from behind."""


def check(w, game):
    w.help_window(game, "ヘルプ", 1)
