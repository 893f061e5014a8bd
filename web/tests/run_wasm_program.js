// Runs one test program of the web build (a GoogleTest program built with emscripten as
// a single script, see hororo_web_test) in Debian's headless Chromium, the engine the
// pages run in: its output goes to this program's, and its exit status is this one's.
//
//   node web/tests/run_wasm_program.js <test program .js> [arguments...]
import fs from "node:fs";

import { launchBrowser } from "./harness.js";

const [program, ...args] = process.argv.slice(2);
if (!program) {
  console.error("usage: run_wasm_program.js <test program .js> [arguments...]");
  process.exit(2);
}
const source = fs.readFileSync(program, "utf8");

const browser = await launchBrowser();
let status = 1;
try {
  const tab = await browser.newPage();
  await tab.exposeFunction("hororoTestOutput", (line) => console.log(line));
  tab.on("pageerror", (error) => console.log(`page error: ${error.message}`));
  const ended = new Promise((resolve) => tab.exposeFunction("hororoTestEnded", resolve));
  await tab.goto("about:blank");
  await tab.evaluate((args) => {
    window.Module = {
      arguments: args,
      print: (line) => window.hororoTestOutput(line),
      printErr: (line) => window.hororoTestOutput(line),
      // Called with the program's exit status (it exits when main returns).
      quit: (code) => window.hororoTestEnded(code),
      onAbort: (what) => {
        window.hororoTestOutput(`aborted: ${what}`);
        window.hororoTestEnded(134);
      },
    };
  }, args);
  await tab.addScriptTag({ content: source });
  status = await Promise.race([
    ended,
    new Promise((resolve) => setTimeout(() => resolve("timeout"), 120000)),
  ]);
  if (status === "timeout") {
    console.log("the test program did not end within 120 s");
    status = 1;
  }
} finally {
  await browser.close();
}
process.exit(Number(status));
