// The page's part of the accessible tree's mirror (common/platform/screen_reader_web.cpp):
// an element for each control of the program's windows, laid over the control on the
// canvas Qt draws, named and in the role and state Qt gives it, which the browser's own
// accessibility tree, and the screen readers that read it (ChromeVox, VoiceOver), reach.
// Part of the module (linked in with --pre-js): `Module` is the module being made.
//
// The elements are transparent and let every tap and click through to the canvas, so
// the game plays as without them. What a reader does reaches the program:
// - a reader's press (a click event on an element: only a reader or a script can
//   click an element that lets the pointer through) presses the control through its
//   accessible action;
// - the element of the control that has Qt's focus takes the page's focus; keys typed
//   there go on to the canvas, so Tab, the arrows and Enter reach the program as from
//   the canvas; and a reader that puts the page's focus on an element gives the
//   control Qt's focus;
// - text put into a text box's element without keys (a reader's editing, an input
//   method, dictation) becomes the text of the program's text box.
// Once a reader has pressed or focused an element, the elements take the pointer too,
// so that touch exploration (a finger on the screen with VoiceOver or ChromeVox) finds
// them, and a click on one is its press; this holds for the rest of the visit.
//
// Module.hororoMirror.stats counts the updates and the time they took, for the
// benchmarks (bench/web_screen_reader.mjs).
Module["hororoMirror"] = (function () {
  "use strict";
  const READER_KEY = "hororo-screen-reader";
  const elements = new Map(); // node id → element
  const stats = { updates: 0, nodes: 0, walkMs: 0, pageMs: 0, lastWalkMs: 0, lastPageMs: 0 };
  let root = null;
  let canvas = null;
  let focusing = false; // the page's focus moves because Qt's did
  let lastFocused = null; // the element that had the page's focus last

  function readerSeen() {
    try {
      return sessionStorage.getItem(READER_KEY) === "1";
    } catch (e) {
      return false;
    }
  }

  // A reader drives the page: the elements take the pointer from now on.
  function readerHere() {
    if (root.classList.contains("reader")) return;
    root.classList.add("reader");
    try {
      sessionStorage.setItem(READER_KEY, "1");
    } catch (e) {
      // Storage may be refused; this page still knows.
    }
  }

  function style() {
    const sheet = document.createElement("style");
    sheet.textContent =
      ".hororo-mirror{position:absolute;left:0;top:0;width:100%;height:100%;pointer-events:none}" +
      ".hororo-mirror [data-node]{position:absolute;box-sizing:border-box;margin:0;padding:0;border:0;" +
      "background:transparent;color:transparent;caret-color:transparent;outline:none;overflow:hidden;" +
      "font-size:1px;line-height:1;white-space:nowrap;pointer-events:none;resize:none}" +
      ".hororo-mirror [data-node]::selection{background:transparent}" +
      // A smaller text box makes iOS zoom into the page when it takes the focus.
      ".hororo-mirror input[data-node],.hororo-mirror textarea[data-node]{font-size:16px}" +
      ".hororo-mirror.reader [data-node]:not([data-container]){pointer-events:auto}";
    document.head.appendChild(sheet);
  }

  function start() {
    const screen = Module["qtContainerElements"][0];
    canvas = screen.querySelector("canvas");
    style();
    root = document.createElement("div");
    root.className = "hororo-mirror";
    if (readerSeen()) root.classList.add("reader");
    screen.appendChild(root);
    root.addEventListener("click", onClick);
    root.addEventListener("focusin", onFocus);
    root.addEventListener("keydown", onKey);
    root.addEventListener("keyup", onKey);
    root.addEventListener("input", onInput);
    root.addEventListener("compositionstart", onInput);
    root.addEventListener("compositionend", onInput);
    // A reader's press arrives as a click; what comes before it is not for the canvas.
    for (const type of ["pointerdown", "pointerup", "mousedown", "mouseup", "dblclick", "contextmenu"])
      root.addEventListener(type, function (event) {
        if (nodeOf(event.target)) event.preventDefault();
      });
  }

  function nodeOf(target) {
    const element = target && target.closest ? target.closest("[data-node]") : null;
    return element && root.contains(element) ? element : null;
  }

  function onClick(event) {
    const element = nodeOf(event.target);
    if (!element) return;
    event.preventDefault();
    readerHere();
    if (element.dataset.pressable === "1") Module["hororoMirrorPress"](Number(element.dataset.node));
    // A click on a text box puts the focus there, as on the canvas.
    else if (element.hasAttribute("tabindex") && document.activeElement !== element) element.focus();
  }

  function onFocus(event) {
    const element = nodeOf(event.target);
    // The element that had the focus takes it again as the page comes back to the
    // front: that is no reader's doing.
    if (!element || focusing || element === lastFocused) return;
    lastFocused = element;
    readerHere();
    Module["hororoMirrorFocus"](Number(element.dataset.node));
  }

  // Keys typed on an element go on to the canvas, where Qt hears them; what Qt takes
  // does nothing more on the page (Tab does not move the page's focus, Space does not
  // scroll). Keys of an input method's composition stay with the element.
  function onKey(event) {
    if (!canvas || event.isComposing || event.key === "Process" || !nodeOf(event.target)) return;
    const copy = new KeyboardEvent(event.type, {
      key: event.key,
      code: event.code,
      location: event.location,
      repeat: event.repeat,
      ctrlKey: event.ctrlKey,
      shiftKey: event.shiftKey,
      altKey: event.altKey,
      metaKey: event.metaKey,
      keyCode: event.keyCode,
      charCode: event.charCode,
      which: event.which,
      bubbles: true,
      cancelable: true,
    });
    if (!canvas.dispatchEvent(copy)) event.preventDefault();
    event.stopPropagation();
  }

  // What an input method composes reaches the program once it is committed; meanwhile
  // the element keeps it, whatever the program's box shows.
  function onInput(event) {
    const element = nodeOf(event.target);
    if (!element || element.dataset.editable !== "1") return;
    if (event.type === "compositionstart") {
      element.dataset.composing = "1";
      return;
    }
    if (event.type === "compositionend") delete element.dataset.composing;
    else if (event.isComposing || element.dataset.composing) return;
    Module["hororoMirrorEdit"](Number(element.dataset.node), element.value);
  }

  const CONTAINERS = new Set(["region", "dialog", "alertdialog", "group", "radiogroup", "list", "tree"]);

  function make(node) {
    let element;
    if (node.role === "textbox") {
      element = document.createElement(node.multiLine ? "textarea" : "input");
      if (!node.multiLine) element.type = "text";
      element.autocomplete = "off";
      element.setAttribute("autocapitalize", "off");
      element.setAttribute("autocorrect", "off");
      element.spellcheck = false;
      // The games bring their own keypads: no keyboard of the device's over them.
      element.inputMode = "none";
    } else {
      element = document.createElement("div");
      if (node.role !== "text") element.setAttribute("role", node.role);
    }
    element.dataset.node = String(node.id);
    element.id = "hororo-node-" + node.id;
    if (CONTAINERS.has(node.role)) element.dataset.container = "";
    elements.set(node.id, element);
    return element;
  }

  function attribute(element, name, value) {
    if (value === null || value === undefined || value === "" || value === false) {
      if (element.hasAttribute(name)) element.removeAttribute(name);
    } else if (element.getAttribute(name) !== String(value)) {
      element.setAttribute(name, String(value));
    }
  }

  function show(element, node) {
    if (node.role === "text") {
      if (element.textContent !== node.name) element.textContent = node.name;
    } else {
      attribute(element, "aria-label", node.name);
    }
    attribute(element, "aria-description", node.description);
    if (node.role === "checkbox" || node.role === "radio") attribute(element, "aria-checked", String(node.checked));
    attribute(element, "aria-disabled", node.disabled && "true");
    attribute(element, "aria-modal", (node.role === "dialog" || node.role === "alertdialog") && node.modal && "true");
    attribute(element, "tabindex", (node.focusable || node.pressable) && "-1");
    element.dataset.pressable = node.pressable && !node.disabled ? "1" : "0";
    if (node.role === "textbox") {
      element.readOnly = node.readOnly;
      element.disabled = node.disabled;
      element.dataset.editable = !node.readOnly && !node.disabled ? "1" : "0";
      if (element.value !== node.value && !element.dataset.composing) element.value = node.value;
    } else if (node.role === "alertdialog") {
      // The box's message, which a reader reads as the box opens.
      attribute(element, "aria-description", node.value);
    }
    const s = element.style;
    s.left = node.x + "%";
    s.top = node.y + "%";
    s.width = node.w + "%";
    s.height = node.h + "%";
  }

  function focus(id) {
    const element = elements.get(id);
    if (!element || !element.isConnected) return;
    // Never from outside the program (the browser's own bars, another part of the page).
    const active = document.activeElement;
    if (active && active !== document.body && active !== canvas && !root.contains(active)) return;
    if (active === element) return;
    focusing = true;
    try {
      element.focus({ preventScroll: true });
      lastFocused = element;
    } finally {
      focusing = false;
    }
  }

  // One batch of changes from the program: elements changed or new, those gone, the
  // children of an element in order (the page's root, 0, holds the windows), and the
  // element that takes the focus.
  function apply(update) {
    const began = performance.now();
    if (!root) start();
    const focused = document.activeElement;
    const hadFocus = focused !== root && root.contains(focused);
    for (const id of update.removed) {
      const element = elements.get(id);
      if (element) element.remove();
      elements.delete(id);
    }
    for (const node of update.nodes) show(elements.get(node.id) || make(node), node);
    // Only the elements out of their place move: an element that moves loses the focus.
    for (const [parentId, children] of update.orders) {
      const parent = parentId === 0 ? root : elements.get(parentId);
      if (!parent) continue;
      let next = parent.firstElementChild;
      for (const id of children) {
        const child = elements.get(id);
        if (!child) continue;
        if (child === next) next = next.nextElementSibling;
        else parent.insertBefore(child, next);
      }
    }
    if (update.focus !== undefined) focus(update.focus);
    // The element with the focus moved or went: it takes the focus again, or the
    // canvas does (so keys still reach the program).
    if (hadFocus && !root.contains(document.activeElement)) {
      focusing = true;
      try {
        if (focused.isConnected) focused.focus({ preventScroll: true });
        else if (canvas) canvas.focus({ preventScroll: true });
      } finally {
        focusing = false;
      }
    }
    const pageMs = performance.now() - began;
    stats.updates += 1;
    stats.nodes += update.nodes.length;
    stats.walkMs += update.walkMs;
    stats.pageMs += pageMs;
    stats.lastWalkMs = update.walkMs;
    stats.lastPageMs = pageMs;
  }

  return { apply: apply, stats: stats };
})();
