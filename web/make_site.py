#!/usr/bin/env python3
"""Lays out the pack's static web site.

    make_site.py --site DIR --module hororo.js --programs games.json
                 --data F,G,... --fonts F,... --translations F,... --qt-conf qt.conf
                 --icons DIR --web-icons DIR --web web/ [--licenses F=NAME,...]
    make_site.py @ARGUMENTS-FILE [--site DIR ...]

(the build writes its arguments, one a line, to a file: a later option overrides one
read from it, so that the tests lay out the same site again, or one that differs).

The site holds:
  - a page for each program of the pack (web/page.html.in), with its icon: the launcher's is
    index.html, each game's <program>.html. Every page loads the same module, which
    runs the program the page names, and the data packages its program reads;
  - the module (hororo.js, hororo.wasm), the page script (web/hororo.js) and style;
  - the data packages: the programs' working folder /hororo, split by the programs that
    read each file (as each declares its data files and help file), so that a page
    loads only what its program reads and no file is downloaded twice. "data" holds what
    every page needs: the fonts in fonts/, Qt's Japanese texts in translations/,
    qt.conf, a file of each page's name (the programs the launcher starts), and any data
    file no program declares; "data-<program>-..." the files only those programs read (a
    picture's copy at twice the pixels, "name@2x.jpg", with the picture).
    A package is one line of JSON naming its files and their sizes, then their bytes;
    the page's script puts them into the module's file system (web/hororo.js);
  - the web app's manifest (manifest.webmanifest: the pack as an app named after the
    launcher, which it starts, with the launcher's icons) and the icons a home screen
    takes (icon-*, tile-*, maskable-*), which every page names with iOS's own tags;
  - the offline worker (service-worker.js: web/service_worker.js after a line naming every
    file of the site with the SHA-256 of its contents), which keeps them for offline use;
  - licenses/: the licences of what the site carries;
  - next to every file that compresses, its brotli (.br) and gzip (.gz) forms, which
    the server sends to browsers that accept them.

Every file but the pages, the manifest, the worker and the licences carries a hash of its
contents in its name (hororo.1a2b3c4d5e.wasm), so that a server may let browsers keep them
for good. The same inputs lay out the same site, byte for byte. The folder is laid out anew
each time: nothing of an earlier build stays in it.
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
COMPRESSED = (".html", ".js", ".wasm", ".data", ".css", ".json", ".webmanifest", ".txt", ".svg")
# The page round a program's window, the grey Qt's screen shows beside its windows
# (web/page.css): the splash of the installed app, and the colour of its title bar.
PAGE_COLOUR = "#333333"
# The launcher's icons the manifest names: the hicolor sizes the build draws, with the two
# sizes installs ask for; the opaque tiles at 60 % (Android's and ChromeOS's masks) and
# iOS's home screen tile at 80 % (see the data generator's Tile).
APP_ICON_SIZES = (48, 64, 128, 192, 256, 512)
WEB_ICON_SIZES = (192, 512)
MASKABLE_SIZES = (192, 512)
TOUCH_ICON_SIZE = 180


def page_name(program, launcher):
    """The page of a program: the launcher is the site's front page."""
    return "index.html" if program == launcher else f"{program}.html"


def digest(data):
    return hashlib.sha256(data).hexdigest()


def hashed_name(data, stem, suffix):
    return f"{stem}.{digest(data)[:10]}{suffix}"


class Site:
    """The site's folder as it is written: every file once, by its name in the site."""

    def __init__(self, folder):
        self.folder = folder
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        self.files = {}

    def add(self, name, data):
        path = os.path.join(self.folder, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
        self.files[name] = digest(data)
        return name

    def add_hashed(self, data, stem, suffix):
        return self.add(hashed_name(data, stem, suffix), data)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def package(files):
    """A data package of {path in the working folder: bytes}: a line of JSON naming the
    files and their sizes, in the order their bytes follow it."""
    names = sorted(files)
    header = {"folder": WORKING_FOLDER, "files": [[name, len(files[name])] for name in names]}
    line = json.dumps(header, ensure_ascii=False, separators=(",", ":")).encode("utf-8") + b"\n"
    return line + b"".join(files[name] for name in names)


def data_packages(args, programs, pages):
    """The data packages, {stem: {path: bytes}}, and the stems each program loads."""
    data_files = {os.path.basename(p): p for p in args.data.split(",")}
    # Which programs read each file, as they declare it.
    readers = {name: [] for name in data_files}
    for program in programs:
        declared = list(program["data_files"]) + ([program["help_file"]] if program["help_file"] else [])
        for name in declared:
            if name not in readers:
                sys.exit(f"make_site.py: {program['program']} declares {name}, which is not among the data files")
            readers[name].append(program["program"])

    core = {}
    for path in args.fonts.split(","):
        core["fonts/" + os.path.basename(path)] = read(path)
    for path in args.translations.split(","):
        core["translations/" + os.path.basename(path)] = read(path)
    core["qt.conf"] = read(args.qt_conf)
    # The programs the launcher starts by their file names: one file of each page's
    # name (see platform::NativeProgramName). A page opens the program, so the file
    # only needs to be there.
    for page in pages:
        core[page] = f"{page}\n".encode("utf-8")

    # A picture at twice the pixels ("r7@2x.jpg" beside "r7.jpg", common/forms/picture_box.h)
    # is read by the programs that read the picture it stands beside.
    for name in readers:
        stem, dot, suffix = name.rpartition(".")
        beside = stem[:-len("@2x")] + dot + suffix if stem.endswith("@2x") else None
        if not readers[name] and beside in readers:
            readers[name] = readers[beside]

    packages = {"data": core}
    for name, path in data_files.items():
        stem = "-".join(["data"] + readers[name]) if readers[name] else "data"
        packages.setdefault(stem, {})[name] = read(path)
    loads = {
        p["program"]: ["data"] + [stem for stem in packages if stem != "data" and p["program"] in stem.split("-")[1:]]
        for p in programs
    }
    return packages, loads


def compress(path):
    """Writes path.br and path.gz beside path."""
    subprocess.run(["brotli", "--force", "--best", "--output=" + path + ".br", path], check=True)
    with open(path, "rb") as source, open(path + ".gz", "wb") as target:
        with gzip.GzipFile(filename="", mode="wb", fileobj=target, compresslevel=9, mtime=0) as packed:
            shutil.copyfileobj(source, packed)


def sent_size(site, name):
    """What a browser that takes brotli downloads for a file of the site."""
    path = os.path.join(site, name)
    return os.path.getsize(path + ".br" if os.path.exists(path + ".br") else path)


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0], fromfile_prefix_chars="@")
    for option in ("site", "module", "programs", "data", "fonts", "translations", "qt-conf", "icons", "web-icons",
                   "web"):
        parser.add_argument("--" + option, required=True)
    parser.add_argument("--licenses", default="")
    return parser.parse_args()


def main():
    args = parse_arguments()

    # The programs as their folders declare them (the build's games.json).
    with open(args.programs, encoding="utf-8") as f:
        pack = json.load(f)
    programs, launcher = pack["programs"], pack["launcher"]
    pages = [page_name(p["program"], launcher) for p in programs]
    launcher_declaration = next(p for p in programs if p["program"] == launcher)

    site = Site(args.site)
    # The module's script fetches its files by their built names through the page's
    # script, which maps them onto the site's names (locateFile).
    module_js = args.module
    module_wasm = os.path.splitext(module_js)[0] + ".wasm"
    assets = {
        "hororo.js": site.add_hashed(read(module_js), "hororo", ".js"),
        "hororo.wasm": site.add_hashed(read(module_wasm), "hororo", ".wasm"),
    }
    loader = site.add_hashed(read(os.path.join(args.web, "hororo.js")), "page", ".js")
    style = site.add_hashed(read(os.path.join(args.web, "page.css")), "page", ".css")

    packages, loads = data_packages(args, programs, pages)
    package_names = {stem: site.add_hashed(package(files), stem, ".data") for stem, files in packages.items()}

    def icon(program, size):
        folder = args.web_icons if size in WEB_ICON_SIZES else args.icons
        path = os.path.join(folder, "hicolor", f"{size}x{size}", "apps", f"{program}.png")
        return site.add_hashed(read(path), f"icon-{program}-{size}", ".png")

    def tile(kind, percent, size):
        path = os.path.join(args.web_icons, "tiles", str(percent), f"{size}x{size}", f"{launcher}.png")
        return site.add_hashed(read(path), f"{kind}-{launcher}-{size}", ".png")

    # The pack as an installable app: the launcher, under the pack's name, from the site's
    # folder (every address relative to the manifest, so the site works from any folder).
    icons = [{"src": icon(launcher, size), "sizes": f"{size}x{size}", "type": "image/png"} for size in APP_ICON_SIZES]
    icons += [{"src": tile("maskable", 60, size), "sizes": f"{size}x{size}", "type": "image/png", "purpose": "maskable"}
              for size in MASKABLE_SIZES]
    touch_icon = tile("tile", 80, TOUCH_ICON_SIZE)
    app_name = launcher_declaration["name_ja"]
    manifest = {
        "id": "./",
        "name": app_name,
        "short_name": app_name,
        "description": launcher_declaration["comment_ja"],
        "lang": "ja",
        "dir": "ltr",
        "start_url": "./",
        "scope": "./",
        "display": "standalone",
        "background_color": PAGE_COLOUR,
        "theme_color": PAGE_COLOUR,
        "categories": ["education", "games", "kids"],
        "icons": icons,
    }
    site.add("manifest.webmanifest", (json.dumps(manifest, ensure_ascii=False, indent=2) + "\n").encode("utf-8"))

    with open(os.path.join(args.web, "page.html.in"), encoding="utf-8") as f:
        template = f.read()
    for program, page in zip(programs, pages):
        data = [package_names[stem] for stem in loads[program["program"]]]
        text = template
        for key, value in (("TITLE", program["title"]), ("PROGRAM", program["program"]), ("PAGE", page),
                           ("LOADER", loader), ("STYLE", style),
                           ("ICON", icon(program["program"], 48)), ("APP_NAME", app_name),
                           ("TOUCH_ICON", touch_icon), ("COLOUR", PAGE_COLOUR),
                           ("ASSETS", json.dumps(assets, sort_keys=True)), ("PACKAGES", json.dumps(data))):
            text = text.replace("@" + key + "@", html.escape(value, quote=True))
        site.add(page, text.encode("utf-8"))

    if args.licenses:
        for entry in args.licenses.split(","):
            path, name = entry.split("=")
            site.add("licenses/" + name, read(path))

    # The offline worker, last: it names every other file of the site.
    files = dict(sorted(site.files.items()))
    build = digest(json.dumps(files).encode("utf-8"))[:16]
    worker = (f"// Made by make_site.py: every file of the site, with the SHA-256 of its contents.\n"
              f"const SITE_BUILD = {json.dumps(build)};\n"
              f"const SITE_FILES = {json.dumps(files, indent=0)};\n").encode("utf-8")
    site.add("service-worker.js", worker + read(os.path.join(args.web, "service_worker.js")))

    for name in site.files:
        if name.endswith(COMPRESSED):
            compress(os.path.join(site.folder, name))

    print(f"site laid out in {site.folder}: {len(pages)} pages, {len(site.files)} files")
    shared = sum(sent_size(site.folder, n) for n in (loader, style, *assets.values()))
    for program, page in zip(programs, pages):
        own = sum(sent_size(site.folder, package_names[s]) for s in loads[program["program"]])
        print(f"  {page}: {shared + own + sent_size(site.folder, page)} bytes in brotli with the module and its data")
    print(f"  every file once: {sum(sent_size(site.folder, n) for n in site.files)} bytes in brotli")


if __name__ == "__main__":
    main()
