// Editing one cell: the in-cell editor and the formula bar show the same
// text while editing (the cell's raw text, or what was typed over it); when
// not editing, the formula bar shows the active cell's displayed value. Keys
// go first to the completion list when it is open, then Enter and Tab commit
// and move, Escape cancels.

import { cellId } from "./geometry.js";

export class Editing {
  constructor(grid, assist, commit) {
    this.grid = grid;
    this.assist = assist;
    this.commitCell = commit;
    this.cellInput = document.getElementById("cell-editor");
    this.bar = document.getElementById("formula-bar");
    this.at = null;  // {row, col} while editing
    for (const input of [this.cellInput, this.bar]) {
      input.addEventListener("input", () => this.typed(input));
      input.addEventListener("keydown", (e) => this.keydown(e, input));
      input.addEventListener("keyup", (e) => {
        if (["ArrowLeft", "ArrowRight", "Home", "End"].includes(e.key)) this.assist.update(input);
      });
      input.addEventListener("click", () => { if (this.at) this.assist.update(input); });
    }
    this.bar.addEventListener("focus", () => { if (!this.at) this.start(null, "bar"); });
    this.cellInput.addEventListener("blur", () => this.leftInputs());
    this.bar.addEventListener("blur", () => this.leftInputs());
  }

  get active() { return this.at !== null; }

  // Starts editing the active cell with `text`, or with its raw text when null.
  start(text, where = "cell") {
    const { row, col } = this.grid.active;
    const cell = this.grid.cell(row, col);
    this.at = { row, col };
    this.original = cell && cell.raw !== undefined ? cell.raw : "";
    const value = text === null ? this.original : text;
    this.cellInput.value = value;
    this.bar.value = value;
    this.place();
    this.cellInput.hidden = false;
    const input = where === "bar" ? this.bar : this.cellInput;
    input.focus();
    input.setSelectionRange(value.length, value.length);
    this.assist.update(input);
  }

  // Keeps the in-cell editor over its cell as the view moves.
  place() {
    if (!this.at) return;
    const box = this.grid.cellBox(this.at.row, this.at.col);
    const input = this.cellInput;
    if (!box) { input.style.visibility = "hidden"; return; }
    const room = this.grid.el.stage.clientWidth;
    const width = Math.min(room, Math.max(box.w + 2, 8 * input.value.length + 16));
    input.style.visibility = "visible";
    input.style.left = Math.max(0, Math.min(box.x - 1, room - width)) + "px";
    input.style.top = box.y - 1 + "px";
    input.style.width = width + "px";
    input.style.height = box.h + 2 + "px";
  }

  typed(input) {
    const other = input === this.bar ? this.cellInput : this.bar;
    other.value = input.value;
    this.place();
    this.assist.update(input);
  }

  keydown(event, input) {
    if (!this.at) return;
    if (this.assist.key(event)) { event.preventDefault(); return; }
    if (event.key === " " && event.ctrlKey) {
      event.preventDefault();
      this.assist.update(input, true);
    } else if (event.key === "Enter") {
      event.preventDefault();
      this.commit(event.shiftKey ? [-1, 0] : [1, 0]);
    } else if (event.key === "Tab") {
      event.preventDefault();
      this.commit(event.shiftKey ? [0, -1] : [0, 1]);
    } else if (event.key === "Escape") {
      event.preventDefault();
      this.cancel();
    }
  }

  // Writes the text (when it changed) and moves the active cell by `move`.
  commit(move = null) {
    if (!this.at) return;
    const { row, col } = this.at, text = this.cellInput.value;
    this.finish();
    if (text !== this.original) this.commitCell(row, col, text);
    if (move) this.grid.select(row + move[0], col + move[1]);
    else this.showValue();
  }

  cancel() {
    this.finish();
    this.showValue();
  }

  finish() {
    this.at = null;
    this.assist.close();
    this.cellInput.hidden = true;
    document.getElementById("scroller").focus({ preventScroll: true });
  }

  // Focus left both inputs (a click elsewhere on the page): keep what was typed.
  leftInputs() {
    setTimeout(() => {
      const focused = document.activeElement;
      if (this.at && focused !== this.cellInput && focused !== this.bar) this.commit(null);
    }, 0);
  }

  // Outside editing, the formula bar shows the displayed value (an error's
  // whole text, which the cell shortens to its code).
  showValue() {
    if (this.at) return;
    const { row, col } = this.grid.active;
    const cell = this.grid.cell(row, col);
    this.bar.value = !cell ? "" : cell.k === "e" ? cell.tip : cell.v;
    document.getElementById("name-box").value = cellId(row, col);
  }
}
