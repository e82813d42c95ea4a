// The context menu of the row and column headers: insert above or below
// (left or right), delete. When the clicked header lies inside the selected
// rows or columns, the menu acts on all of them.

import { colName } from "./geometry.js";

export class HeaderMenu {
  constructor(grid, run) {
    this.grid = grid;
    this.run = run;
    this.menu = document.getElementById("menu");
    this.menu.addEventListener("mousedown", (e) => {
      e.preventDefault();
      const li = e.target.closest("li");
      if (!li) return;
      const action = this.actions[Number(li.dataset.index)];
      this.close();
      this.run(action.op);
    });
    document.addEventListener("mousedown", (e) => { if (!this.menu.contains(e.target)) this.close(); });
    document.addEventListener("keydown", (e) => { if (e.key === "Escape") this.close(); });
  }

  open(hit, clientX, clientY) {
    const sel = this.grid.selection;
    let first, count;
    if (hit.area === "row") {
      const inside = hit.row >= sel.top && hit.row <= sel.bottom;
      first = inside ? sel.top : hit.row;
      count = inside ? sel.bottom - sel.top + 1 : 1;
      const what = count === 1 ? "row" : `${count} rows`;
      const span = count === 1 ? `${first + 1}` : `${first + 1}–${first + count}`;
      this.actions = [
        { label: `Insert ${what} above`, op: { op: "insert_rows", index: first, count } },
        { label: `Insert ${what} below`, op: { op: "insert_rows", index: first + count, count } },
        { label: `Delete ${what} ${span}`, op: { op: "delete_rows", index: first, count } },
      ];
    } else if (hit.area === "col") {
      const inside = hit.col >= sel.left && hit.col <= sel.right;
      first = inside ? sel.left : hit.col;
      count = inside ? sel.right - sel.left + 1 : 1;
      const what = count === 1 ? "column" : `${count} columns`;
      const span = count === 1 ? colName(first) : `${colName(first)}–${colName(first + count - 1)}`;
      this.actions = [
        { label: `Insert ${what} left`, op: { op: "insert_cols", index: first, count } },
        { label: `Insert ${what} right`, op: { op: "insert_cols", index: first + count, count } },
        { label: `Delete ${what} ${span}`, op: { op: "delete_cols", index: first, count } },
      ];
    } else {
      return;
    }
    this.actions = this.actions.filter((a) => a.op.index < (hit.area === "row" ? this.grid.rows.count : this.grid.cols.count));
    this.menu.textContent = "";
    this.actions.forEach((action, index) => {
      const li = document.createElement("li");
      li.setAttribute("role", "menuitem");
      li.dataset.index = index;
      li.textContent = action.label;
      this.menu.appendChild(li);
    });
    this.menu.style.left = clientX + "px";
    this.menu.style.top = clientY + "px";
    this.menu.hidden = false;
  }

  close() { this.menu.hidden = true; }
}
