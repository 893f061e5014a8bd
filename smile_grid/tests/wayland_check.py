"""mirubo under sway: its help button (BitBtn1, which has a caption of its own) opens
the help window in front at its size and brings it back from behind."""


def check(w, game):
    w.help_window(game, "BitBtn1", 1)
