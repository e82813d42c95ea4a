// The virtual grid: draws only the rows and columns in view, from a cache
// of the cells the server sent for the visible rectangle, and asks for that
// rectangle again whenever the view moves or the document changes. It also
// owns the selection (an active cell and a rectangle) and its overlays, the
// outlines of spilled areas, and finding the cell under the mouse.

import { Axis, COL_W, HEAD_H, HEAD_W, ROW_H, cellId, colName } from "./geometry.js";

const CACHE_LIMIT = 40_000;

export class GridView {
  constructor(doc, load) {
    this.el = {
      scroller: document.getElementById("scroller"),
      extent: document.getElementById("extent"),
      stage: document.getElementById("stage"),
      cells: document.getElementById("cells"),
      spills: document.getElementById("spills"),
      selection: document.getElementById("selection"),
      active: document.getElementById("active-cell"),
      colHeads: document.getElementById("col-headers"),
      rowHeads: document.getElementById("row-headers"),
    };
    this.load = load;
    this.rows = new Axis(doc.rows, ROW_H, HEAD_H);
    this.cols = new Axis(doc.cols, COL_W, HEAD_W);
    this.top = 0;
    this.left = 0;
    this.cache = new Map();
    this.spills = [];
    this.active = { row: 0, col: 0 };
    this.anchor = { row: 0, col: 0 };
    this.pool = { cells: [], rowHeads: [], colHeads: [], nRows: 0, nCols: 0 };
    this.loading = false;
    this.reloadWanted = false;
    this.loadedKey = "";
    this.version = -1;
    this.session = doc.session;
    this.listeners = [];
    this.frame = 0;

    this.el.scroller.addEventListener("scroll", () => this.onScroll());
    // The stage clips; the browser scrolls it to show a focused editor near an edge.
    this.el.stage.addEventListener("scroll", () => { this.el.stage.scrollTop = 0; this.el.stage.scrollLeft = 0; });
    for (const el of [this.el.scroller, this.el.stage]) {
      el.addEventListener("wheel", (e) => this.onWheel(e), { passive: false });
    }
    new ResizeObserver(() => this.resize()).observe(this.el.scroller);
    this.resize();
  }

  // -- geometry ----------------------------------------------------------

  resize() {
    const s = this.el.scroller;
    this.rows.viewPx = s.clientHeight;
    this.cols.viewPx = s.clientWidth;
    this.el.extent.style.width = this.cols.extentPx + "px";
    this.el.extent.style.height = this.rows.extentPx + "px";
    this.el.stage.style.width = s.clientWidth + "px";
    this.el.stage.style.height = s.clientHeight + "px";
    this.buildPool();
    this.onScroll();
  }

  get view() {
    return {
      top: this.top,
      left: this.left,
      bottom: Math.min(this.rows.count - 1, this.top + this.rows.visible - 1),
      right: Math.min(this.cols.count - 1, this.left + this.cols.visible - 1),
    };
  }

  get selection() {
    return {
      top: Math.min(this.active.row, this.anchor.row),
      bottom: Math.max(this.active.row, this.anchor.row),
      left: Math.min(this.active.col, this.anchor.col),
      right: Math.max(this.active.col, this.anchor.col),
    };
  }

  onScroll() {
    const top = this.rows.firstAt(this.el.scroller.scrollTop);
    const left = this.cols.firstAt(this.el.scroller.scrollLeft);
    this.top = top;
    this.left = left;
    this.schedule();
    this.fetch();
  }

  // One wheel notch moves whole rows, whatever the scroll scaling.
  onWheel(event) {
    if (event.ctrlKey) return;
    event.preventDefault();
    const unit = event.deltaMode === 1 ? 1 : event.deltaMode === 2 ? this.rows.whole : 1 / ROW_H;
    let dy = event.deltaY * unit, dx = event.deltaX * unit * ROW_H / COL_W;
    if (event.shiftKey && !dx) { dx = dy; dy = 0; }
    const step = (d) => (d === 0 ? 0 : Math.sign(d) * Math.max(1, Math.round(Math.abs(d))));
    this.scrollTo(this.top + step(dy), this.left + step(dx));
  }

  scrollTo(top, left) {
    top = Math.max(0, Math.min(top, this.rows.lastStart));
    left = Math.max(0, Math.min(left, this.cols.lastStart));
    this.el.scroller.scrollTop = this.rows.scrollFor(top);
    this.el.scroller.scrollLeft = this.cols.scrollFor(left);
    if (top !== this.top || left !== this.left) {
      this.top = top;
      this.left = left;
      this.schedule();
      this.fetch();
    }
  }

  // Scrolls as little as needed to show the cell whole.
  reveal(row, col) {
    let top = this.top, left = this.left;
    if (row < top) top = row;
    else if (row >= top + this.rows.whole) top = row - this.rows.whole + 1;
    if (col < left) left = col;
    else if (col >= left + this.cols.whole) left = col - this.cols.whole + 1;
    this.scrollTo(top, left);
  }

  // Where a cell is drawn, relative to the stage, or null when out of view.
  cellBox(row, col) {
    const r = row - this.top, c = col - this.left;
    if (r < 0 || c < 0 || r >= this.rows.visible || c >= this.cols.visible) return null;
    return { x: HEAD_W + c * COL_W, y: HEAD_H + r * ROW_H, w: COL_W, h: ROW_H };
  }

  // What is under a point of the window: {area: "cell"|"row"|"col"|"corner", row, col}.
  hit(clientX, clientY) {
    const box = this.el.stage.getBoundingClientRect();
    const x = clientX - box.left, y = clientY - box.top;
    const col = this.left + Math.floor((x - HEAD_W) / COL_W);
    const row = this.top + Math.floor((y - HEAD_H) / ROW_H);
    if (x < HEAD_W && y < HEAD_H) return { area: "corner", row: -1, col: -1 };
    if (x < HEAD_W) return { area: "row", row: Math.min(row, this.rows.count - 1), col: -1 };
    if (y < HEAD_H) return { area: "col", row: -1, col: Math.min(col, this.cols.count - 1) };
    return { area: "cell", row: Math.min(row, this.rows.count - 1), col: Math.min(col, this.cols.count - 1) };
  }

  // -- selection ---------------------------------------------------------

  select(row, col, extend = false) {
    row = Math.max(0, Math.min(row, this.rows.count - 1));
    col = Math.max(0, Math.min(col, this.cols.count - 1));
    this.active = { row, col };
    if (!extend) this.anchor = { row, col };
    this.reveal(row, col);
    this.schedule();
    for (const listener of this.listeners) listener();
  }

  onSelect(listener) { this.listeners.push(listener); }

  // -- data --------------------------------------------------------------

  key(row, col) { return row * this.cols.count + col; }

  cell(row, col) { return this.cache.get(this.key(row, col)) || null; }

  // Takes the cells the server sent for `view` (the rectangle they cover).
  apply(view, answer) {
    if (answer.session !== this.session) {  // the server restarted: versions count anew
      this.session = answer.session;
      this.version = -1;
      this.cache.clear();
    }
    if (answer.version < this.version) return;
    this.version = answer.version;
    for (let r = view.top; r <= view.bottom; r++) {
      for (let c = view.left; c <= view.right; c++) this.cache.delete(this.key(r, c));
    }
    for (const cell of answer.cells) this.cache.set(this.key(cell.r, cell.c), cell);
    this.spills = answer.spills;
    if (this.cache.size > CACHE_LIMIT) this.trim();
    this.loadedKey = JSON.stringify(view) + "@" + answer.version;
    this.schedule();
    for (const listener of this.listeners) listener();
  }

  trim() {
    const v = this.view;
    for (const [k, cell] of this.cache) {
      if (cell.r < v.top || cell.r > v.bottom || cell.c < v.left || cell.c > v.right) this.cache.delete(k);
    }
  }

  // Reads the visible rectangle; one request at a time, the last view wins.
  async fetch(force = false) {
    if (force) this.loadedKey = "";
    if (this.loading) { this.reloadWanted = true; return; }
    this.loading = true;
    try {
      do {
        this.reloadWanted = false;
        const view = this.view;
        if (this.loadedKey.startsWith(JSON.stringify(view) + "@")) break;
        try {
          this.apply(view, await this.load(view));
        } catch (error) {
          console.warn("reading cells failed:", error);
          break;
        }
      } while (this.reloadWanted);
    } finally {
      this.loading = false;
    }
  }

  // -- drawing -----------------------------------------------------------

  schedule() {
    if (this.frame) return;
    this.frame = requestAnimationFrame(() => { this.frame = 0; this.draw(); });
  }

  buildPool() {
    const nRows = this.rows.visible, nCols = this.cols.visible;
    if (nRows === this.pool.nRows && nCols === this.pool.nCols) return;
    const make = (parent, className, count) => {
      parent.textContent = "";
      const made = [];
      for (let i = 0; i < count; i++) {
        const div = document.createElement("div");
        div.className = className;
        parent.appendChild(div);
        made.push(div);
      }
      return made;
    };
    this.pool = {
      nRows, nCols,
      rowHeads: make(this.el.rowHeads, "head row", nRows),
      colHeads: make(this.el.colHeads, "head col", nCols),
      cells: make(this.el.cells, "cell", nRows * nCols),
    };
    this.pool.rowHeads.forEach((d, i) => { d.style.top = i * ROW_H + "px"; });
    this.pool.colHeads.forEach((d, j) => { d.style.left = j * COL_W + "px"; });
    this.pool.cells.forEach((d, n) => {
      d.style.top = Math.floor(n / nCols) * ROW_H + "px";
      d.style.left = (n % nCols) * COL_W + "px";
    });
  }

  draw() {
    const { nRows, nCols } = this.pool;
    const sel = this.selection;
    for (let i = 0; i < nRows; i++) {
      const row = this.top + i, head = this.pool.rowHeads[i];
      head.textContent = row < this.rows.count ? String(row + 1) : "";
      head.dataset.row = row;
      head.classList.toggle("on", row >= sel.top && row <= sel.bottom);
    }
    for (let j = 0; j < nCols; j++) {
      const col = this.left + j, head = this.pool.colHeads[j];
      head.textContent = col < this.cols.count ? colName(col) : "";
      head.dataset.col = col;
      head.classList.toggle("on", col >= sel.left && col <= sel.right);
    }
    for (let i = 0; i < nRows; i++) {
      for (let j = 0; j < nCols; j++) {
        const div = this.pool.cells[i * nCols + j];
        const row = this.top + i, col = this.left + j;
        const cell = this.cell(row, col);
        const text = cell ? cell.v : "";
        if (div.textContent !== text) div.textContent = text;
        const className = cell ? "cell k-" + cell.k : "cell";
        if (div.className !== className) div.className = className;
        const tip = cell && cell.tip ? cell.tip : "";
        if (div.title !== tip) div.title = tip;
        div.dataset.id = cellId(row, col);
      }
    }
    this.drawSpills();
    this.drawSelection(sel);
  }

  drawSpills() {
    const layer = this.el.spills;
    layer.textContent = "";
    const v = this.view;
    for (const s of this.spills) {
      const bottom = s.r + s.rows - 1, right = s.c + s.cols - 1;
      if (bottom < v.top || s.r > v.bottom || right < v.left || s.c > v.right) continue;
      const div = document.createElement("div");
      div.className = "spill";
      div.dataset.anchor = cellId(s.r, s.c);
      div.style.top = (s.r - this.top) * ROW_H + "px";
      div.style.left = (s.c - this.left) * COL_W + "px";
      div.style.width = s.cols * COL_W + 1 + "px";
      div.style.height = s.rows * ROW_H + 1 + "px";
      layer.appendChild(div);
    }
  }

  drawSelection(sel) {
    const place = (el, top, left, rows, cols, pad) => {
      el.style.top = (top - this.top) * ROW_H - pad + "px";
      el.style.left = (left - this.left) * COL_W - pad + "px";
      el.style.width = cols * COL_W + 2 * pad + 1 + "px";
      el.style.height = rows * ROW_H + 2 * pad + 1 + "px";
    };
    const multi = sel.bottom > sel.top || sel.right > sel.left;
    this.el.selection.hidden = !multi;
    if (multi) place(this.el.selection, sel.top, sel.left, sel.bottom - sel.top + 1, sel.right - sel.left + 1, 0);
    const box = this.cellBox(this.active.row, this.active.col);
    this.el.active.hidden = !box;
    if (box) {
      this.el.active.style.top = box.y - 1 + "px";
      this.el.active.style.left = box.x - 1 + "px";
      this.el.active.style.width = box.w + 1 + "px";
      this.el.active.style.height = box.h + 1 + "px";
    }
  }
}
