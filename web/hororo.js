// The script of every page of the site: loads the module (the same for all pages, so the
// browser fetches it once) and the data packages of the program the page names, runs the
// program on the canvas Qt makes inside the page's #screen, and once its window is up
// has the site's worker keep the site for offline use (service-worker.js).
//
// window.hororo tells what the page is doing, for the tests and anyone looking:
//   program  the program the page runs ("kobaru")
//   state    "loading", then "running" once the module runs the program, "shown" once
//            the program's main window is up, "failed" when the module could not run
//   window   the main window's client size as designed {width, height} once shown
//   place    where the main window's client area is shown {x, y, width, height}, in CSS
//            pixels from the screen's top left corner: its design size where that fits
//            the page's viewport, else smaller in its proportions, in the middle
//   screen   the screen's size {width, height}: the page's viewport in whole device pixels
//   windows  the windows shown, each {caption, main, active, modal, client, frame} with
//            its places on the screen ({x, y, width, height}: the client area, and the
//            frame with its caption bar), and for a message box its text and its
//            buttons [{text, rect}]
//   failure  what went wrong, when failed
// and "ended" as the state once the program has ended: a game's page then moves on to
// the launcher's, and the launcher's page says that the pack is closed.
//
// The screen Qt draws on (its canvas, inside #screen) fills the page's viewport, and
// follows it as it changes (a window resized, a tablet turned, the browser's bars
// coming and going); the program fits its windows into it.
(function () {
  "use strict";
  const script = document.currentScript;
  const program = script.dataset.program;
  const page = script.dataset.page;
  // The module's files by their built names, mapped onto the site's names.
  const assets = JSON.parse(script.dataset.assets);
  // The data packages the program reads (make_site.py): fetched at once, beside the module.
  const data = Promise.all(
    JSON.parse(script.dataset.packages).map(function (name) {
      return fetch(name).then(function (response) {
        if (!response.ok) throw new Error("cannot load " + name + " (" + response.status + ")");
        return response.arrayBuffer();
      });
    }),
  );
  const screen = document.getElementById("screen");
  const status = document.getElementById("status");
  // The launcher's page: the site's front page.
  const launcherPage = "index.html";

  const state = {
    program: program,
    state: "loading",
    window: null,
    place: null,
    screen: null,
    windows: [],
    failure: null,
    module: null,
  };
  window.hororo = state;

  function fail(what) {
    if (state.state === "failed") return;
    state.state = "failed";
    state.failure = String(what);
    status.textContent = "うごかせませんでした。ページを よみこみなおしてください。";
    status.hidden = false;
    console.error("hororo: " + state.failure + (what && what.stack ? "\n" + what.stack : ""));
  }

  const config = {
    arguments: [program, page],
    // Qt makes its canvas inside the screen element.
    qtContainerElements: [screen],
    qtFontDpi: 96,
    locateFile: function (name) {
      return assets[name] || name;
    },
    preRun: [
      function (module) {
        // Qt's texts, and the programs' own, in Japanese.
        module.ENV.LANG = "ja_JP.UTF-8";
        module.ENV.LC_ALL = "ja_JP.UTF-8";
        // The program starts once its files are in place.
        module.addRunDependency("hororo-data");
        data
          .then(function (buffers) {
            buffers.forEach(function (buffer) {
              unpack(module.FS, buffer);
            });
            module.removeRunDependency("hororo-data");
          })
          .catch(fail);
      },
    ],
    print: function (text) {
      console.log(text);
    },
    printErr: function (text) {
      console.warn(text);
    },
    // Called by the program as its main window is first shown (platform_web.cpp), with
    // its client size as designed.
    hororoWindowShowing: function (width, height) {
      state.window = { width: width, height: height };
    },
    // Called as windows open, move and close (windowing_web.cpp): the main window is
    // up once it is among them, and the site is then kept for offline use.
    hororoWindows: function (windows) {
      state.windows = windows;
      const main = windows.find(function (w) {
        return w.main;
      });
      if (!main) return;
      state.place = main.client;
      if (state.state === "loading" || state.state === "running") {
        state.state = "shown";
        keepOffline();
      }
      status.hidden = true;
    },
    // Called once the program's main window has closed (おしまい, とじる).
    hororoEnd: function () {
      state.state = "ended";
      if (page !== launcherPage) {
        // A game returns to the launcher, in its place (as on the desktop, where
        // the launcher stays open behind the games it started).
        location.replace(launcherPage);
        return;
      }
      screen.hidden = true;
      document.getElementById("closed").hidden = false;
    },
    onAbort: function (what) {
      fail(what);
    },
    quit: function (code, error) {
      if (code !== 0) fail(error || "exit " + code);
    },
  };
  // The module, under the name emscripten's pages give it: what Qt and the page's script
  // put on it can be reached from outside (the tests resize Qt's screen through it).
  window.Module = config;

  // The screen fills the viewport, in whole device pixels: a canvas whose size in device
  // pixels is not whole (655 CSS pixels at a ratio of 1.5) is drawn stretched by a
  // fraction of a pixel, and everything in it blurs. What is left over (at the right and
  // the bottom, under 4 CSS pixels: at 1.25 one CSS pixel in four ends inside a device
  // pixel) shows the page, which is the colour Qt gives the screen.
  function wholePixels(size, ratio) {
    for (let css = Math.floor(size); css > Math.floor(size) - 8 && css > 0; css--)
      if (Math.abs(css * ratio - Math.round(css * ratio)) < 1e-6) return css;
    return Math.floor(size);
  }
  function fitScreen() {
    const ratio = window.devicePixelRatio || 1;
    const viewport = document.documentElement;
    const width = wholePixels(viewport.clientWidth, ratio);
    const height = wholePixels(viewport.clientHeight, ratio);
    screen.style.width = width + "px";
    screen.style.height = height + "px";
    state.screen = { width: width, height: height };
    // Qt reads the canvas's size on the same events; once it runs, it is told too.
    if (config.qtResizeContainerElement) config.qtResizeContainerElement(screen);
  }
  fitScreen();
  window.addEventListener("resize", fitScreen);
  if (window.visualViewport) window.visualViewport.addEventListener("resize", fitScreen);

  // A data package: a line of JSON naming the files and their sizes, then their bytes.
  function unpack(FS, buffer) {
    const bytes = new Uint8Array(buffer);
    const end = bytes.indexOf(10);
    const header = JSON.parse(new TextDecoder().decode(bytes.subarray(0, end)));
    let offset = end + 1;
    header.files.forEach(function (file) {
      const path = header.folder + "/" + file[0];
      FS.mkdirTree(path.slice(0, path.lastIndexOf("/")));
      FS.writeFile(path, bytes.subarray(offset, offset + file[1]), { canOwn: true });
      offset += file[1];
    });
  }

  // The site's worker keeps every file of the site, so that the pack starts again with
  // no network (registered once the window is up, when what this page needed is in the
  // browser's cache already).
  function keepOffline() {
    if (!("serviceWorker" in navigator)) return;
    navigator.serviceWorker.register("service-worker.js").catch(function (error) {
      console.warn("hororo: no offline use: " + error);
    });
  }

  // Browsers let a page's sound start only with the child's first tap or key: the sound
  // output's audio context (config.hororoAudioContext, made once the window is drawn)
  // waits suspended until then, and is resumed here, inside that tap's own event (as a
  // tablet's browser asks). Later taps resume it again after an interruption.
  function resumeSound() {
    const context = config.hororoAudioContext;
    if (context && context.state !== "running" && context.state !== "closed") context.resume().catch(function () {});
  }
  for (const type of ["pointerdown", "pointerup", "mousedown", "touchstart", "touchend", "keydown", "click"])
    window.addEventListener(type, resumeSound, true);

  function load(name) {
    return new Promise(function (resolve, reject) {
      const element = document.createElement("script");
      element.src = assets[name];
      element.onload = resolve;
      element.onerror = function () {
        reject(new Error("cannot load " + assets[name]));
      };
      document.head.appendChild(element);
    });
  }

  data.catch(fail);
  load("hororo.js")
    .then(function () {
      return createQtAppInstance(config);
    })
    .then(function (module) {
      state.module = module;
      if (state.state === "loading") state.state = "running";
    })
    .catch(fail);
})();
