#!/usr/bin/env python3
"""Lays out the web site again from the build's own arguments, into a folder of its own,
and checks that it is the build's site, byte for byte: the same inputs must give the
same names and contents, or every device would download an unchanged build again.

    same_site.py <build>/make_site.args <build>/site
"""
import filecmp
import os
import subprocess
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))


def listing(folder):
    return sorted(os.path.relpath(os.path.join(d, f), folder) for d, _, files in os.walk(folder) for f in files)


def main():
    arguments, site = sys.argv[1:3]
    with tempfile.TemporaryDirectory(prefix="hororo-site-") as work:
        again = os.path.join(work, "site")
        subprocess.run([sys.executable, os.path.join(here, "..", "make_site.py"), "@" + arguments, "--site", again],
                       check=True, stdout=subprocess.DEVNULL)
        built, made = listing(site), listing(again)
        problems = [f"only in the build's site: {n}" for n in sorted(set(built) - set(made))]
        problems += [f"only in the site laid out again: {n}" for n in sorted(set(made) - set(built))]
        problems += [f"differs: {n}" for n in sorted(set(built) & set(made))
                     if not filecmp.cmp(os.path.join(site, n), os.path.join(again, n), shallow=False)]
    for problem in problems:
        print(problem)
    print(f"{len(built)} files compared, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
