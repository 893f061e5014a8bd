// The page's accessibility tree as the browser itself builds it for screen readers
// (Chromium's, through the DevTools protocol: Accessibility.getFullAXTree), and what a
// reader does with it: find a node by its role and name, see where it lies, press it.
//
//   const tree = await AccessibilityTree.of(program);   // a ProgramPage (harness.js)
//   const start = tree.find("button", "はじめる");
//   await tree.press(start);                             // as a reader's activation
//   const box = await tree.windowBox(start);             // [x, y, width, height] in the window
//
// Nodes: { role, name, value, description, checked, focused, disabled, readonly,
// children, backendNodeId }; the nodes the browser leaves out of its tree for readers
// (ignored ones) are skipped, their children standing in their place.

const squeezed = (text) => text.replace(/[ \t\n\f\r]+/g, " ");

export class AccessibilityTree {
  constructor(program, session, root) {
    this.program = program;
    this.session = session;
    this.root = root;
  }

  static async session(program) {
    if (!program.axSession) program.axSession = await program.tab.createCDPSession();
    return program.axSession;
  }

  // The tree as it is now.
  static async of(program) {
    const session = await AccessibilityTree.session(program);
    const { nodes } = await session.send("Accessibility.getFullAXTree");
    const byId = new Map(nodes.map((n) => [n.nodeId, n]));
    const build = (raw) => {
      const children = [];
      for (const id of raw.childIds || []) {
        const child = byId.get(id);
        if (!child) continue;
        const built = build(child);
        if (child.ignored) children.push(...built.children);
        else children.push(built);
      }
      const properties = Object.fromEntries((raw.properties || []).map((p) => [p.name, p.value.value]));
      return {
        role: raw.role?.value,
        name: raw.name?.value ?? "",
        value: raw.value?.value,
        description: raw.description?.value ?? "",
        checked: properties.checked,
        focused: properties.focused === true,
        disabled: properties.disabled === true,
        readonly: properties.readonly === true,
        backendNodeId: raw.backendDOMNodeId,
        children,
      };
    };
    const root = nodes.find((n) => !n.parentId);
    return new AccessibilityTree(program, session, build(root));
  }

  // Waits until `check(tree)` holds (returns, or resolves to, something truthy),
  // polling the tree; returns what it returned. Fails with the last tree's outline when it does not.
  static async until(program, check, { timeout = 5000, what = "the tree to change" } = {}) {
    const end = Date.now() + timeout;
    let tree;
    for (;;) {
      tree = await AccessibilityTree.of(program);
      const result = await check(tree);
      if (result) return result;
      if (Date.now() > end) throw new Error(`waited in vain for ${what}:\n${tree.outline()}\n${program.log()}`);
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
  }

  // Every node below `from`, in the tree's order.
  all(from = this.root) {
    const out = [];
    const walk = (node) => {
      for (const child of node.children) {
        out.push(child);
        walk(child);
      }
    };
    walk(from);
    return out;
  }

  // The nodes of a role (and a name, or a name matching a RegExp) below `from`. Names
  // compare as the browser makes them: a run of ASCII spaces is one space.
  findAll(role, name, from = this.root) {
    const wanted = typeof name === "string" ? squeezed(name) : name;
    return this.all(from).filter(
      (n) =>
        n.role === role && (wanted === undefined || (wanted instanceof RegExp ? wanted.test(n.name) : n.name === wanted)),
    );
  }

  // The one node of a role and name; fails when there is none or more than one.
  find(role, name, from = this.root) {
    const found = this.findAll(role, name, from);
    if (found.length !== 1)
      throw new Error(`${found.length} nodes ${role} ${JSON.stringify(String(name))} in:\n${this.outline(from)}`);
    return found[0];
  }

  focused() {
    return this.all().find((n) => n.focused && n.role !== "RootWebArea");
  }

  // The text a node shows as static text (a label's).
  texts(from = this.root) {
    return this.findAll("StaticText", undefined, from).map((n) => n.name);
  }

  // A reader's activation of the node: a click on its element (what a reader sends;
  // the element lets the pointer through, so nothing else reaches it).
  async press(node) {
    const { object } = await this.session.send("DOM.resolveNode", { backendNodeId: node.backendNodeId });
    await this.session.send("Runtime.callFunctionOn", {
      objectId: object.objectId,
      functionDeclaration: "function () { this.click(); }",
    });
  }

  // Where the node's element lies, in the page's coordinates: [x, y, width, height].
  async pageBox(node) {
    const { model } = await this.session.send("DOM.getBoxModel", { backendNodeId: node.backendNodeId });
    const xs = model.border.filter((_, i) => i % 2 === 0);
    const ys = model.border.filter((_, i) => i % 2 === 1);
    return [Math.min(...xs), Math.min(...ys), Math.max(...xs) - Math.min(...xs), Math.max(...ys) - Math.min(...ys)];
  }

  // Where it lies in the program's window (its canvas), in the window's pixels.
  async windowBox(node) {
    const [x, y, width, height] = await this.pageBox(node);
    const window = await this.program.windowBox();
    return [x - window.x, y - window.y, width, height];
  }

  outline(from = this.root, depth = 0) {
    const line = (n) =>
      `${"  ".repeat(depth)}${n.role} ${JSON.stringify(n.name)}` +
      (n.value !== undefined ? ` = ${JSON.stringify(n.value)}` : "") +
      (n.checked !== undefined ? ` checked=${n.checked}` : "") +
      (n.focused ? " focused" : "");
    return [line(from), ...from.children.map((c) => this.outline(c, depth + 1))].join("\n");
  }
}
