// Sizes and addresses of the sheet as the page draws it: fixed row height
// and column width (matching editor.css), A1 ids, and the mapping between a
// scroll offset and the first visible row or column. Browsers cap an
// element's size (tens of millions of pixels), so when the sheet is larger
// than LIMIT_PX the scroll range is scaled: the scroll offset is a fraction
// of the range, and that fraction picks the first row.

export const ROW_H = 24;
export const COL_W = 120;
export const HEAD_W = 64;
export const HEAD_H = 24;
export const LIMIT_PX = 8_000_000;

export function colName(index) {
  let name = "";
  for (let n = index + 1; n > 0; n = Math.floor((n - 1) / 26)) {
    name = String.fromCharCode(65 + ((n - 1) % 26)) + name;
  }
  return name;
}

export function cellId(row, col) {
  return colName(col) + (row + 1);
}

// Zero-based [row, col] of an A1 id, or null.
export function parseId(text) {
  const m = /^\s*([A-Za-z]{1,3})([1-9][0-9]{0,6})\s*$/.exec(text);
  if (!m) return null;
  let col = 0;
  for (const ch of m[1].toUpperCase()) col = col * 26 + (ch.charCodeAt(0) - 64);
  return [Number(m[2]) - 1, col - 1];
}

export function rangeText(rect) {
  return cellId(rect.top, rect.left) + ":" + cellId(rect.bottom, rect.right);
}

// One scroll axis: `count` items of `size` pixels behind a viewport of
// `viewPx` pixels of which `headPx` are the header.
export class Axis {
  constructor(count, size, headPx) {
    this.count = count;
    this.size = size;
    this.headPx = headPx;
    this.viewPx = 0;
  }
  get fullPx() { return this.headPx + this.count * this.size; }
  get extentPx() { return Math.min(this.fullPx, LIMIT_PX); }
  get visible() { return Math.max(1, Math.ceil((this.viewPx - this.headPx) / this.size)); }
  get whole() { return Math.max(1, Math.floor((this.viewPx - this.headPx) / this.size)); }
  get lastStart() { return Math.max(0, this.count - this.whole); }
  get maxScroll() { return Math.max(0, this.extentPx - this.viewPx); }
  firstAt(scroll) {
    if (this.maxScroll === 0) return 0;
    const fraction = Math.min(1, Math.max(0, scroll / this.maxScroll));
    return Math.round(fraction * this.lastStart);
  }
  scrollFor(first) {
    if (this.lastStart === 0) return 0;
    return (Math.min(first, this.lastStart) / this.lastStart) * this.maxScroll;
  }
}

// Positions in formulas are counted in code points; the DOM counts UTF-16 units.
export function toCodePoints(text, unitIndex) {
  return Array.from(text.slice(0, unitIndex)).length;
}

export function toUnits(text, codePointIndex) {
  return Array.from(text).slice(0, codePointIndex).join("").length;
}
