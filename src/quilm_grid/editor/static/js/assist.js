// Help while a formula is typed: the completion list (the sheet's
// `complete`) and signature help (the sheet's `signature_help`, with the
// parameter being typed in bold). It follows whichever input is editing;
// the server answers for the text before the caret, in code points.

import { toCodePoints, toUnits } from "./geometry.js";

export class Assist {
  constructor(ask) {
    this.ask = ask;
    this.list = document.getElementById("completion");
    this.help = document.getElementById("signature");
    this.input = null;
    this.items = [];
    this.range = null;
    this.chosen = 0;
    this.asking = false;
    this.again = false;
    this.forced = false;
    this.shownFor = null;  // the text the list was made for
    this.list.addEventListener("mousedown", (e) => {
      const li = e.target.closest("li");
      if (!li) return;
      e.preventDefault();  // keep the input focused
      this.chosen = Number(li.dataset.index);
      this.insert();
    });
  }

  get open() { return !this.list.hidden; }

  // Whether the list still answers the input's text: typing on while the
  // server works leaves the list of an earlier text on screen, and Enter or
  // Tab must not put that list's choice over a range of a text gone by.
  get current() { return this.open && this.input !== null && this.input.value === this.shownFor; }

  // Called after every change of text or caret in `input`.
  update(input, forced = false) {
    this.input = input;
    this.forced = forced || (this.forced && this.open);
    if (!input.value.startsWith("=")) { this.close(); return; }
    if (this.asking) { this.again = true; return; }
    this.asking = true;
    const text = input.value;
    const cursor = toCodePoints(text, input.selectionStart ?? text.length);
    this.ask(text, cursor).then((answer) => {
      if (this.input === input && input.value === text) this.show(answer);
    }).catch(() => this.close()).finally(() => {
      this.asking = false;
      if (this.again) { this.again = false; if (this.input) this.update(this.input); }
    });
  }

  show({ complete, signature }) {
    const typed = complete.replace_end > complete.replace_start;
    this.items = complete.items;
    this.range = [complete.replace_start, complete.replace_end];
    this.shownFor = this.input.value;
    this.list.dataset.text = this.shownFor;  // what the list answers, for a reader of the page
    if (this.items.length && (typed || this.forced)) this.showList();
    else this.hideList();
    this.showSignature(signature);
  }

  showList() {
    this.list.textContent = "";
    this.chosen = Math.min(this.chosen, this.items.length - 1);
    this.items.forEach((item, index) => {
      const li = document.createElement("li");
      li.dataset.index = index;
      li.setAttribute("role", "option");
      li.className = "kind-" + item.kind + (index === this.chosen ? " on" : "");
      const label = document.createElement("span");
      label.className = "label";
      label.textContent = item.label;
      li.appendChild(label);
      if (item.detail) {
        const detail = document.createElement("span");
        detail.className = "detail";
        detail.textContent = item.detail;
        li.appendChild(detail);
      }
      if (item.documentation) li.title = item.documentation;
      this.list.appendChild(li);
    });
    const box = this.input.getBoundingClientRect();
    this.list.style.left = box.left + "px";
    this.list.style.top = box.bottom + 2 + "px";
    this.list.hidden = false;
  }

  showSignature(signature) {
    if (!signature) { this.help.hidden = true; return; }
    const fn = signature.function, active = signature.active_param;
    this.help.textContent = "";
    const line = document.createElement("div");
    const add = (text, className) => {
      const span = document.createElement("span");
      if (className) span.className = className;
      span.textContent = text;
      line.appendChild(span);
      return span;
    };
    add(fn.name + "(");
    const parts = fn.params.map((p) => p.name + (p.optional ? "?" : ""));
    if (fn.variadic) parts.push(fn.variadic.name + ", ...");
    let activeIndex = active;
    if (active >= fn.params.length) activeIndex = fn.variadic ? fn.params.length : -1;
    parts.forEach((text, i) => {
      if (i) add(", ");
      add(text, i === activeIndex ? "param active" : "param");
    });
    add(")");
    this.help.appendChild(line);
    const param = activeIndex >= 0 ? (fn.params[activeIndex] || fn.variadic) : null;
    const about = document.createElement("div");
    about.className = "about";
    about.textContent = param && param.description ? `${param.name}: ${param.description}` : fn.description;
    this.help.appendChild(about);
    const box = this.input.getBoundingClientRect();
    this.help.style.left = box.left + "px";
    this.help.hidden = false;
    const above = box.top - this.help.offsetHeight - 3;  // above the input: the list goes below
    this.help.style.top = (above >= 0 ? above : box.bottom + 3) + "px";
  }

  // Keys while the list is open; true when the key was used here. A list of
  // an earlier text is put away and the key goes on to the editor.
  key(event) {
    if (!this.open) return false;
    if (!this.current) { this.hideList(); return false; }
    if (event.key === "ArrowDown" || event.key === "ArrowUp") {
      const step = event.key === "ArrowDown" ? 1 : -1;
      this.chosen = (this.chosen + step + this.items.length) % this.items.length;
      this.showList();
      this.list.children[this.chosen]?.scrollIntoView({ block: "nearest" });
      return true;
    }
    if (event.key === "Enter" || event.key === "Tab") { this.insert(); return true; }
    if (event.key === "Escape") { this.hideList(); return true; }
    return false;
  }

  // Replaces the typed word with the chosen item's insert text.
  insert() {
    const item = this.items[this.chosen], input = this.input;
    if (!item || !input) return;
    if (!this.current) { this.hideList(); return; }
    const text = input.value;
    const start = toUnits(text, this.range[0]), end = toUnits(text, this.range[1]);
    input.value = text.slice(0, start) + item.insert + text.slice(end);
    const caret = start + item.insert.length;
    input.setSelectionRange(caret, caret);
    this.hideList();
    this.forced = false;
    input.dispatchEvent(new Event("input", { bubbles: true }));
  }

  hideList() { this.list.hidden = true; this.chosen = 0; }

  close() {
    this.hideList();
    this.help.hidden = true;
    this.forced = false;
  }
}
