// Boxes in the map's units, for the map's script (map_view.js), which comes with this file: the
// numbers an attribute holds, boxes filed by cells, the cells of rings around a spot, a
// segment's crossing of a box and a text's box. A box is { x0, y0, x1, y1 }.

// The numbers of an attribute's text, split at spaces.
function ridedovNumbers(text) {
  return (text || '').trim().split(/\s+/).map(Number);
}

// Boxes filed by cells of side cell, to ask what a box would cover: add(b) files b, hits(b, skip)
// tells whether b overlaps a box filed (but those skip accepts).
function ridedovBoxGrid(cell) {
  const cells = new Map();
  // A cell's key as a number, for cells up to 2^20 from the origin each way: more than any
  // map spans.
  const key = (i, j) => (i + 1048576) * 2097152 + (j + 1048576);
  return {
    add(b) {
      for (let j = Math.floor(b.y0 / cell); j <= Math.floor(b.y1 / cell); j++) {
        for (let i = Math.floor(b.x0 / cell); i <= Math.floor(b.x1 / cell); i++) {
          const list = cells.get(key(i, j));
          if (list) list.push(b);
          else cells.set(key(i, j), [b]);
        }
      }
    },
    // Found as soon as one box overlaps.
    hits(b, skip) {
      for (let j = Math.floor(b.y0 / cell); j <= Math.floor(b.y1 / cell); j++) {
        for (let i = Math.floor(b.x0 / cell); i <= Math.floor(b.x1 / cell); i++) {
          for (const o of cells.get(key(i, j)) || []) {
            if (o.x0 < b.x1 && b.x0 < o.x1 && o.y0 < b.y1 && b.y0 < o.y1 && !(skip && skip(o))) return true;
          }
        }
      }
      return false;
    },
  };
}

// Cell `cell` of ring `ring` around the middle, as steps [across, down]: the top row, the
// bottom row, then the columns between, left and right by turns.
function ridedovRingCell(ring, cell) {
  const side = 2 * ring + 1;
  if (ring === 0) return [0, 0];
  if (cell < side) return [cell - ring, -ring];
  if (cell < 2 * side) return [cell - side - ring, ring];
  const n = cell - 2 * side;
  return [n % 2 === 0 ? -ring : ring, Math.floor(n / 2) - ring + 1];
}

// Whether the segment from (ax, ay) to (bx, by) meets box b: an end inside, or a crossing of
// an edge (the clipped parameter range is not empty).
function ridedovCrosses(ax, ay, bx, by, b) {
  let t0 = 0;
  let t1 = 1;
  const dx = bx - ax;
  const dy = by - ay;
  for (const [p, q] of [[-dx, ax - b.x0], [dx, b.x1 - ax], [-dy, ay - b.y0], [dy, b.y1 - ay]]) {
    if (p === 0) {
      if (q < 0) return false;
    } else {
      const t = q / p;
      if (p < 0) t0 = Math.max(t0, t);
      else t1 = Math.min(t1, t);
      if (t0 > t1) return false;
    }
  }
  return true;
}

// A text's box about its point (x, y), in the map's units, as the browser lays it out.
function ridedovTextBox(el, x, y) {
  const b = el.getBBox();
  return { x0: b.x - x, y0: b.y - y, x1: b.x + b.width - x, y1: b.y + b.height - y };
}
