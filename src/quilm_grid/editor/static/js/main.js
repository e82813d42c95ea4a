// Starts the page: reads the document's size, builds the grid, the editor,
// completion and signature help, the header menu and the clipboard, wires
// the keyboard and mouse, and follows other windows' changes through the
// server's event stream. Every change goes through `run`, one at a time and
// in order, and its answer brings the visible cells as they are after it.

import { api } from "./api.js";
import { Assist } from "./assist.js";
import { Clipboard } from "./clipboard.js";
import { Editing } from "./editing.js";
import { cellId, parseId, rangeText } from "./geometry.js";
import { GridView } from "./grid_view.js";
import { HeaderMenu } from "./menus.js";

const client = Math.random().toString(36).slice(2) + Date.now().toString(36);
let toastTimer = 0;

function notify(text, isError = false) {
  const toast = document.getElementById("toast");
  toast.textContent = text;
  toast.classList.toggle("error", isError);
  toast.hidden = false;
  clearTimeout(toastTimer);
  toastTimer = setTimeout(() => { toast.hidden = true; }, isError ? 8000 : 3000);
}

function showState(state) {
  document.getElementById("undo").disabled = !state.can_undo;
  document.getElementById("redo").disabled = !state.can_redo;
}

async function boot() {
  const state = await api.state();
  document.getElementById("doc-title").textContent = state.title;
  document.title = state.title + " — quilm editor";
  showState(state);

  const grid = new GridView(state, (view) => api.view(view));
  const assist = new Assist((formula, cursor) => api.assist(formula, cursor));
  let queue = Promise.resolve();

  // One operation at a time, in order; the answer refreshes the view.
  const run = (operation) => {
    const done = queue.then(async () => {
      const view = grid.view;
      try {
        const answer = await api.edit(operation, view, client);
        grid.apply(view, answer);
        showState(answer);
        if (answer.error) notify(answer.error, true);
        grid.fetch();  // when the view moved while the edit was under way
        return answer;
      } catch (error) {
        notify(error.message, true);
        return null;
      }
    });
    queue = done;
    return done;
  };

  const editing = new Editing(grid, assist, (row, col, text) => run({ op: "set", cells: [[cellId(row, col), text]] }));
  const menu = new HeaderMenu(grid, run);
  new Clipboard(grid, editing, run, (text) => notify(text, true));
  grid.onSelect(() => { editing.showValue(); editing.place(); });
  const drawn = grid.draw.bind(grid);
  grid.draw = () => { drawn(); editing.place(); };

  const scroller = grid.el.scroller, stage = grid.el.stage;
  const nameBox = document.getElementById("name-box");
  let dragging = false;

  stage.addEventListener("mousedown", (e) => {
    if (e.target.id === "cell-editor") return;
    e.preventDefault();  // the keyboard stays with the grid, whatever was clicked
    if (editing.active) editing.commit(null);
    scroller.focus({ preventScroll: true });
    const hit = grid.hit(e.clientX, e.clientY);
    if (e.button !== 0 || hit.area !== "cell") return;
    grid.select(hit.row, hit.col, e.shiftKey);
    dragging = true;
  });
  document.addEventListener("mousemove", (e) => {
    if (!dragging) return;
    const hit = grid.hit(e.clientX, e.clientY);
    if (hit.area === "cell") grid.select(hit.row, hit.col, true);
  });
  document.addEventListener("mouseup", () => { dragging = false; });
  stage.addEventListener("dblclick", (e) => {
    if (grid.hit(e.clientX, e.clientY).area === "cell") editing.start(null);
  });
  stage.addEventListener("contextmenu", (e) => {
    const hit = grid.hit(e.clientX, e.clientY);
    if (hit.area !== "row" && hit.area !== "col") return;
    e.preventDefault();
    menu.open(hit, e.clientX, e.clientY);
  });

  scroller.addEventListener("keydown", (e) => {
    if (editing.active || e.target !== scroller) return;
    const { row, col } = grid.active;
    const ctrl = e.ctrlKey || e.metaKey;
    const moves = { ArrowUp: [-1, 0], ArrowDown: [1, 0], ArrowLeft: [0, -1], ArrowRight: [0, 1] };
    if (ctrl && (e.key === "z" || e.key === "Z") && !e.shiftKey) { e.preventDefault(); run({ op: "undo" }); }
    else if (ctrl && (e.key === "y" || e.key === "Y" || ((e.key === "z" || e.key === "Z") && e.shiftKey))) { e.preventDefault(); run({ op: "redo" }); }
    else if (ctrl && e.key === "Home") { e.preventDefault(); grid.select(0, 0); }
    else if (moves[e.key]) {
      e.preventDefault();
      const [dr, dc] = moves[e.key];
      if (ctrl) grid.select(dr > 0 ? grid.rows.count - 1 : dr < 0 ? 0 : row, dc > 0 ? grid.cols.count - 1 : dc < 0 ? 0 : col, e.shiftKey);
      else grid.select(row + dr, col + dc, e.shiftKey);
    } else if (e.key === "PageDown" || e.key === "PageUp") {
      e.preventDefault();
      grid.select(row + (e.key === "PageDown" ? 1 : -1) * grid.rows.whole, col, e.shiftKey);
    } else if (e.key === "Enter" || e.key === "F2") { e.preventDefault(); editing.start(null); }
    else if (e.key === "Tab") { e.preventDefault(); grid.select(row, col + (e.shiftKey ? -1 : 1)); }
    else if (e.key === "Delete" || e.key === "Backspace") { e.preventDefault(); run({ op: "clear", range: rangeText(grid.selection) }); }
    else if (e.key.length === 1 && !ctrl && !e.altKey) { e.preventDefault(); editing.start(e.key); }
  });

  nameBox.addEventListener("keydown", (e) => {
    if (e.key !== "Enter") return;
    e.preventDefault();
    const at = parseId(nameBox.value);
    if (at && at[0] < grid.rows.count && at[1] < grid.cols.count) {
      grid.select(at[0], at[1]);
      scroller.focus({ preventScroll: true });
    } else {
      notify(`Not a cell of this sheet: ${nameBox.value}`, true);
    }
  });
  document.getElementById("undo").addEventListener("click", () => run({ op: "undo" }));
  document.getElementById("redo").addEventListener("click", () => run({ op: "redo" }));

  // Other windows' changes: read the visible cells again.
  const events = new EventSource("/api/events");
  events.onmessage = (message) => {
    const event = JSON.parse(message.data);
    if (event.error) notify(event.error, true);
    if (event.session !== grid.session || (event.client !== client && event.version > grid.version)) {
      grid.fetch(true);
      api.state().then(showState).catch(() => {});
    }
  };
  events.onopen = () => { document.getElementById("status").textContent = "live"; };
  events.onerror = () => { document.getElementById("status").textContent = "reconnecting…"; };

  scroller.focus({ preventScroll: true });
  grid.select(0, 0);
  document.body.dataset.ready = "true";
}

boot().catch((error) => notify("The editor could not start: " + error.message, true));
