#pragma once
// Screen readers and the program's accessible tree (Qt's QAccessible interfaces of its
// windows and controls, with the names, roles and presses the pack gives them).
//
// On the desktop, Qt's own bridge hands the tree to the platform's readers (AT-SPI
// on Linux, UI Automation on Windows): nothing is left to do. Qt 6.4's WebAssembly
// port has no bridge: the web page mirrors the tree into page elements over the
// window's canvas, which the browser's own tree and its readers (ChromeVox,
// VoiceOver) reach (screen_reader_web.cpp, with the page's part in
// web/screen_reader.js). Needs a QGuiApplication; idempotent.
namespace hororo::platform {

void StartScreenReaderSupport();

}  // namespace hororo::platform
