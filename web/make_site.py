#!/usr/bin/env python3
"""Lays out the pack's static web site.

    make_site.py --site DIR --stage DIR --module hororo.js --programs games.json
                 --data F,G,... --fonts F,... --translations F,... --qt-conf qt.conf
                 --icons DIR --web web/ --file-packager file_packager.py [--licenses F=NAME,...]

The site holds:
  - a page for each program of the pack (web/page.html.in), with its icon: the launcher's is
    index.html, each game's <program>.html. Every page loads the same module, which
    runs the program the page names;
  - the module (hororo.js, hororo.wasm), the data package (data.js, data.data: the
    programs' working folder /hororo with the data and help files, the fonts in
    fonts/, Qt's Japanese texts in translations/, qt.conf, and a file of each page's
    name, the programs the launcher starts) and the page script (web/hororo.js).
    Each under a name that carries a hash of its contents (hororo.1a2b3c4d.wasm), so
    that a server may let browsers keep them for good; only the pages change in place;
  - next to every file that compresses, its brotli (.br) and gzip (.gz) forms, which
    the server sends to browsers that accept them;
  - licenses/: the licences of what the site carries.

The folder is laid out anew each time: nothing of an earlier build stays in it.
"""
import argparse
import gzip
import hashlib
import html
import json
import os
import shutil
import subprocess
import sys

# Where the module's main looks for the programs' working folder (web/main.cpp).
WORKING_FOLDER = "/hororo"
# The files that are sent compressed, by their endings.
COMPRESSED = (".html", ".js", ".wasm", ".data", ".css", ".json", ".txt", ".svg")


def page_name(program, launcher):
    """The page of a program: the launcher is the site's front page."""
    return "index.html" if program == launcher else f"{program}.html"


def hashed_name(path, stem, suffix):
    with open(path, "rb") as f:
        digest = hashlib.sha256(f.read()).hexdigest()[:10]
    return f"{stem}.{digest}{suffix}"


def stage_data(args, stage, pages):
    """The programs' working folder, as the module's file system will hold it."""
    folder = os.path.join(stage, WORKING_FOLDER.strip("/"))
    shutil.rmtree(stage, ignore_errors=True)
    os.makedirs(os.path.join(folder, "fonts"))
    os.makedirs(os.path.join(folder, "translations"))
    for path in args.data.split(","):
        shutil.copy(path, folder)
    for path in args.fonts.split(","):
        shutil.copy(path, os.path.join(folder, "fonts"))
    for path in args.translations.split(","):
        shutil.copy(path, os.path.join(folder, "translations"))
    shutil.copy(args.qt_conf, os.path.join(folder, "qt.conf"))
    # The programs the launcher starts by their file names: one file of each page's
    # name (see platform::NativeProgramName). A page opens the program, so the file
    # only needs to be there.
    for page in pages:
        with open(os.path.join(folder, page), "w", encoding="utf-8") as f:
            f.write(f"{page}\n")
    return folder


def package_data(args, folder, out_dir):
    data = os.path.join(out_dir, "data.data")
    js = os.path.join(out_dir, "data.js")
    subprocess.run(
        [sys.executable, args.file_packager, data, "--preload", f"{folder}@{WORKING_FOLDER}", f"--js-output={js}",
         "--no-node"],
        check=True, stdout=subprocess.DEVNULL)
    return data, js


def compress(path):
    """Writes path.br and path.gz beside path."""
    subprocess.run(["brotli", "--force", "--best", "--output=" + path + ".br", path], check=True)
    with open(path, "rb") as source, open(path + ".gz", "wb") as target:
        with gzip.GzipFile(filename="", mode="wb", fileobj=target, compresslevel=9, mtime=0) as packed:
            shutil.copyfileobj(source, packed)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    for option in ("site", "stage", "module", "programs", "data", "fonts", "translations", "qt-conf", "icons", "web",
                   "file-packager"):
        parser.add_argument("--" + option, required=True)
    parser.add_argument("--licenses", default="")
    args = parser.parse_args()

    # The programs as their folders declare them (the build's games.json).
    with open(args.programs, encoding="utf-8") as f:
        pack = json.load(f)
    programs, launcher = pack["programs"], pack["launcher"]
    pages = [page_name(p["program"], launcher) for p in programs]

    folder = stage_data(args, args.stage, pages)
    data, data_js = package_data(args, folder, args.stage)

    site = args.site
    shutil.rmtree(site, ignore_errors=True)
    os.makedirs(site)
    module_js = args.module
    module_wasm = os.path.splitext(module_js)[0] + ".wasm"
    # The module's script fetches its files by their built names through the page's
    # script, which maps them onto the site's names (locateFile).
    assets = {}
    for built, stem, suffix in ((module_js, "hororo", ".js"), (module_wasm, "hororo", ".wasm"),
                                (data_js, "data", ".js"), (data, "data", ".data")):
        name = hashed_name(built, stem, suffix)
        shutil.copy(built, os.path.join(site, name))
        assets[stem + suffix] = name
    loader = hashed_name(os.path.join(args.web, "hororo.js"), "page", ".js")
    shutil.copy(os.path.join(args.web, "hororo.js"), os.path.join(site, loader))
    style = hashed_name(os.path.join(args.web, "page.css"), "page", ".css")
    shutil.copy(os.path.join(args.web, "page.css"), os.path.join(site, style))

    with open(os.path.join(args.web, "page.html.in"), encoding="utf-8") as f:
        template = f.read()
    for program, page in zip(programs, pages):
        # The program's own icon, as the desktop's menu shows it.
        icon_file = os.path.join(args.icons, f"{program['program']}.png")
        icon = hashed_name(icon_file, "icon-" + program["program"], ".png")
        shutil.copy(icon_file, os.path.join(site, icon))
        text = template
        for key, value in (("TITLE", program["title"]), ("PROGRAM", program["program"]), ("PAGE", page),
                           ("LOADER", loader), ("STYLE", style), ("ICON", icon), ("ASSETS", json.dumps(assets, sort_keys=True))):
            text = text.replace("@" + key + "@", html.escape(value, quote=True))
        with open(os.path.join(site, page), "w", encoding="utf-8") as f:
            f.write(text)

    if args.licenses:
        os.makedirs(os.path.join(site, "licenses"))
        for entry in args.licenses.split(","):
            path, name = entry.split("=")
            shutil.copy(path, os.path.join(site, "licenses", name))

    for name in sorted(os.listdir(site)):
        path = os.path.join(site, name)
        if os.path.isfile(path) and name.endswith(COMPRESSED):
            compress(path)
    total = sum(os.path.getsize(os.path.join(site, n)) for n in os.listdir(site) if os.path.isfile(os.path.join(site, n)))
    print(f"site laid out in {site}: {len(pages)} pages, {total} bytes with the compressed copies")


if __name__ == "__main__":
    main()
