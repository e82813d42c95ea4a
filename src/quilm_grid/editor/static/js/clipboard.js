// Copy and paste. Ctrl+C copies the selection through the grid's own clip
// (formulas keep working, relative references shift when pasted) and also
// puts the selection's displayed values on the system clipboard as CSV.
// Ctrl+V pastes that clip when the clipboard still holds what this page
// copied; any other text on the clipboard is pasted as CSV.

import { cellId, rangeText } from "./geometry.js";

const COPY_LIMIT = 100_000;  // as many as the server takes in one range

function csvField(text) {
  return /[",\n\r]/.test(text) ? '"' + text.replaceAll('"', '""') + '"' : text;
}

export class Clipboard {
  constructor(grid, editing, run, notify) {
    this.grid = grid;
    this.notify = notify;
    this.editing = editing;
    this.run = run;
    this.last = null;  // {text, clip: Promise<number|null>}
    document.addEventListener("copy", (e) => this.copy(e));
    document.addEventListener("paste", (e) => this.paste(e));
  }

  owns(event) {
    return !this.editing.active && !document.getElementById("name-box").contains(event.target)
      && event.target !== document.getElementById("formula-bar");
  }

  copy(event) {
    if (!this.owns(event)) return;
    event.preventDefault();
    const sel = this.grid.selection, lines = [];
    if ((sel.bottom - sel.top + 1) * (sel.right - sel.left + 1) > COPY_LIMIT) {
      this.notify(`Copy at most ${COPY_LIMIT.toLocaleString("en")} cells at once.`);
      return;
    }
    for (let r = sel.top; r <= sel.bottom; r++) {
      const fields = [];
      for (let c = sel.left; c <= sel.right; c++) {
        const cell = this.grid.cell(r, c);
        fields.push(csvField(cell ? cell.v : ""));
      }
      lines.push(fields.join(","));
    }
    const text = lines.join("\n") + "\n";
    event.clipboardData.setData("text/plain", text);
    const clip = this.run({ op: "copy", range: rangeText(sel) }).then((a) => (a ? a.clip : null));
    this.last = { text, clip };
  }

  async paste(event) {
    if (!this.owns(event)) return;
    event.preventDefault();
    const text = event.clipboardData.getData("text/plain");
    const { row, col } = this.grid.active;
    const at = cellId(row, col);
    if (this.last && text === this.last.text) {
      const clip = await this.last.clip;
      if (clip !== null) { this.run({ op: "paste", at, clip }); return; }
    }
    if (text) this.run({ op: "paste_csv", at, text });
  }
}
