// The marks' sizes for the zoom shown, for the map's script (map_view.js), which comes with this
// file: marks and text keep about their size on screen, a marker is never drawn so small that
// its target is under a finger's, and the markers of each spot, a grid, spread so that none
// covers another's number.

// The markers of each spot, as the layout set them out: a grid that moves and scales as one.
// markers and dots are the map's as its script read them (map_view.js); each marker gains its
// grid, its place shown (dx, dy) and its target (hit), an invisible box under its shape, which
// the sizes set for the screen. view's line.leader elements, one a spot, tie a grid moved away
// to its spot. Returns
//   at(x, y)        the grid of spot (x, y), or undefined
//   place(F, f)     each grid shown at scale F (markers) and f (dots): where the layout put it,
//                   scaled about its spot, when that covers no grid set before; else on the
//                   nearest free spot of rings around its spot, first clear of the other places'
//                   dots, then over them, then farther out; a grid whose markers the filters all
//                   leave out is off, and no grid shown stands clear of its spot without a leader
function ridedovMarkerGrids(view, markers, dots) {
  'use strict';
  const svgNs = 'http://www.w3.org/2000/svg';
  const kGap = 3; // between markers that share a spot, in the map's units
  const grids = new Map();
  for (const mk of markers) {
    const key = `${mk.sx} ${mk.sy}`;
    let g = grids.get(key);
    if (!g) {
      g = { sx: mk.sx, sy: mk.sy, members: [], x0: Infinity, y0: Infinity, x1: -Infinity, y1: -Infinity, low: Infinity, leader: null };
      grids.set(key, g);
    }
    g.members.push(mk);
    g.x0 = Math.min(g.x0, mk.cx - mk.hw - kGap / 2);
    g.x1 = Math.max(g.x1, mk.cx + mk.hw + kGap / 2);
    g.y0 = Math.min(g.y0, mk.cy - mk.hh - kGap / 2);
    g.y1 = Math.max(g.y1, mk.cy + mk.hh + kGap / 2);
    g.low = Math.min(g.low, Number(mk.m));
    mk.grid = g;
    mk.dx = mk.cx;
    mk.dy = mk.cy;
    // A polygon, which no style for the markers' shapes reaches.
    mk.hit = document.createElementNS(svgNs, 'polygon');
    mk.hit.setAttribute('class', 'hit');
    mk.hit.setAttribute('fill', 'none');
    mk.hit.setAttribute('stroke', 'none');
    mk.hit.setAttribute('pointer-events', 'all');
    mk.el.insertBefore(mk.hit, mk.el.querySelector('circle, rect, path'));
  }
  // The most urgent first, as the layout settles them: a grid's lowest number.
  const gridList = [...grids.values()].sort((a, b) => a.low - b.low);
  for (const g of gridList) {
    g.gx = (g.x0 + g.x1) / 2;
    g.gy = (g.y0 + g.y1) / 2;
    g.hw = (g.x1 - g.x0) / 2;
    g.hh = (g.y1 - g.y0) / 2;
    g.cx = g.gx;
    g.cy = g.gy;
  }
  const markerLayer = view.querySelector('#markers') || view;
  for (const el of view.querySelectorAll('.leader')) {
    const [sx, sy] = ridedovNumbers(el.getAttribute('data-s'));
    const g = grids.get(`${sx} ${sy}`);
    if (g && !g.leader) g.leader = el;
    else el.remove();
  }

  // Grid g's place: where the layout put it when free, else the first free spot of the rings.
  function spotOf(g, F, settled, dotBoxes) {
    const hw = g.hw * F;
    const hh = g.hh * F;
    const apart = 1.5 * F;
    const own = (o) => o.d && Math.abs(o.d.x - g.sx) < 0.05 && Math.abs(o.d.y - g.sy) < 0.05;
    const free = (x, y, pass) => {
      const b = { x0: x - hw - apart, y0: y - hh - apart, x1: x + hw + apart, y1: y + hh + apart };
      if (settled.hits(b)) return false;
      return pass > 0 || !dotBoxes.hits({ x0: x - hw, y0: y - hh, x1: x + hw, y1: y + hh }, own);
    };
    const laid = [g.sx + (g.gx - g.sx) * F, g.sy + (g.gy - g.sy) * F];
    if (free(laid[0], laid[1], 1)) return laid;
    const fine = Math.max(10.5 * F, Math.min(hw, hh) / 2);
    const tries = [[0, fine, 12], [1, fine, 40], [1, 2 * Math.max(hw, hh), 4000]];
    for (const [pass, step, rings] of tries) {
      for (let ring = 1; ring <= rings; ring++) {
        for (let cell = 0; cell < 8 * ring; cell++) {
          const [k, j] = ridedovRingCell(ring, cell);
          if (free(g.sx + k * step, g.sy + j * step, pass)) return [g.sx + k * step, g.sy + j * step];
        }
      }
    }
    return laid;
  }
  // A thin line from grid g's spot, when the grid stands off it, to the grid's nearest point.
  function tie(g, F, f) {
    const b = { x0: g.cx - g.hw * F, y0: g.cy - g.hh * F, x1: g.cx + g.hw * F, y1: g.cy + g.hh * F };
    const away = !g.off && (g.sx < b.x0 || g.sx > b.x1 || g.sy < b.y0 || g.sy > b.y1);
    if (!away) {
      if (g.leader) g.leader.setAttribute('visibility', 'hidden');
      return;
    }
    if (!g.leader) {
      g.leader = document.createElementNS(svgNs, 'line');
      g.leader.setAttribute('class', 'leader');
      g.leader.setAttribute('data-s', `${g.sx} ${g.sy}`);
      g.leader.setAttribute('stroke', '#444444');
      markerLayer.insertBefore(g.leader, markerLayer.firstChild);
    }
    g.leader.removeAttribute('transform');
    g.leader.setAttribute('visibility', 'visible');
    g.leader.setAttribute('x1', String(g.sx));
    g.leader.setAttribute('y1', String(g.sy));
    g.leader.setAttribute('x2', String(Math.min(Math.max(g.sx, b.x0), b.x1)));
    g.leader.setAttribute('y2', String(Math.min(Math.max(g.sy, b.y0), b.y1)));
    g.leader.setAttribute('stroke-width', String(f));
  }
  function place(F, f) {
    const settled = ridedovBoxGrid(60 * F);
    const dotBoxes = ridedovBoxGrid(60 * f);
    for (const d of dots) dotBoxes.add({ x0: d.x - (d.r + 1) * f, y0: d.y - (d.r + 1) * f, x1: d.x + (d.r + 1) * f, y1: d.y + (d.r + 1) * f, d });
    for (const g of gridList) {
      g.off = g.members.every((mk) => mk.el.classList.contains('filtered'));
      if (g.off) continue;
      [g.cx, g.cy] = spotOf(g, F, settled, dotBoxes);
      settled.add({ x0: g.cx - g.hw * F, y0: g.cy - g.hh * F, x1: g.cx + g.hw * F, y1: g.cy + g.hh * F });
      const moved = `matrix(${F} 0 0 ${F} ${g.cx - F * g.gx} ${g.cy - F * g.gy})`;
      for (const mk of g.members) {
        mk.el.setAttribute('transform', moved);
        mk.dx = g.cx + (mk.cx - g.gx) * F;
        mk.dy = g.cy + (mk.cy - g.gy) * F;
      }
    }
    for (const g of gridList) tie(g, F, f);
  }

  return { at: (x, y) => grids.get(`${x} ${y}`), place };
}

// Every mark's size for the box shown: shapes are the map's markers, byNumber, rings, arrows and
// dots as its script read them (map_view.js), grids their grids (ridedovMarkerGrids), names the
// places' names (ridedovMapNames), route the route drawn (ridedovRouteView), boxes the box shown
// (ridedovViewBox). Returns
//   resize()        the sizes for the zoom shown, set again only at a new scale (but the names,
//                   which the box shown decides too) or once stale
//   stale()         the sizes to be set again at the next resize even at the same scale (a
//                   filter, a new width)
function ridedovMapSizes(view, shapes, grids, names, route, boxes) {
  'use strict';
  const { markers, byNumber, rings, arrows, dots } = shapes;
  const kTarget = 24; // a finger's target, in px
  const kMarkerLeast = kTarget / 21; // px per unit at which a marker's cell (18 + its gap) is a target
  let lastF = 1;
  let lastMarkerF = 1;
  let stale = true;
  let routeBoxes = []; // the route's numbers as last placed, for the names to keep clear of

  // The places' dots at scale f, filed to ask what a box covers.
  function dotBoxes(f) {
    const grid = ridedovBoxGrid(60 * f);
    for (const d of dots) grid.add({ x0: d.x - (d.r + 0.5) * f, y0: d.y - (d.r + 0.5) * f, x1: d.x + (d.r + 0.5) * f, y1: d.y + (d.r + 0.5) * f });
    return grid;
  }
  // The boxes of the markers shown, their targets' size at least, filed to ask what a box covers.
  function shownMarkerBoxes(markerF, s) {
    const grid = ridedovBoxGrid(60 * markerF);
    const least = kTarget / 2 / s;
    for (const mk of markers) {
      if (mk.el.classList.contains('filtered')) continue;
      const hw = Math.max(mk.hw * markerF, least);
      const hh = Math.max(mk.hh * markerF, least);
      grid.add({ x0: mk.dx - hw, y0: mk.dy - hh, x1: mk.dx + hw, y1: mk.dy + hh });
    }
    return grid;
  }
  // An arrow from its marker's edge to just before its ring, and its head's box.
  function drawArrow(a, markerF, f) {
    const mk = byNumber.get(a.m);
    const cx = mk ? mk.dx : a.cx;
    const cy = mk ? mk.dy : a.cy;
    const dx = a.tx - cx;
    const dy = a.ty - cy;
    const d = Math.hypot(dx, dy);
    if (d === 0 || !a.line || !a.ok) return;
    const ux = dx / d;
    const uy = dy / d;
    const hw = a.hw * markerF;
    const hh = a.hh * markerF;
    const out = Math.min(ux === 0 ? Infinity : hw / Math.abs(ux), uy === 0 ? Infinity : hh / Math.abs(uy));
    const tip = Math.max(d - 8.5 * f, out);
    a.line.setAttribute('x1', cx + ux * out);
    a.line.setAttribute('y1', cy + uy * out);
    a.line.setAttribute('x2', cx + ux * tip);
    a.line.setAttribute('y2', cy + uy * tip);
    // The head, as the line's marker draws it: 5 line widths long, for the names to keep clear of.
    const head = 8 * f;
    const hx = cx + ux * (tip - head / 2);
    const hy = cy + uy * (tip - head / 2);
    a.head = { x0: hx - head * 0.75, y0: hy - head * 0.75, x1: hx + head * 0.75, y1: hy + head * 0.75 };
  }
  // f is the scale of marks and text in map units; markerF the markers', never under a target.
  function resize() {
    const s = boxes.pixels();
    const f = Math.min(Math.max(s, 0.85), 1.6) / s;
    const markerPx = Math.min(Math.max(s, kMarkerLeast), Math.max(1.6, kMarkerLeast));
    const markerF = markerPx / s;
    if (Math.abs(f - lastF) < 1e-3 && Math.abs(markerF - lastMarkerF) < 1e-3 && !stale) {
      names.declutter(f, markerF, routeBoxes); // the same sizes, but names at the view's edge may change
      return;
    }
    lastF = f;
    lastMarkerF = markerF;
    stale = false;
    grids.place(markerF, f);
    routeBoxes = route.resize(markerF, f, s, shownMarkerBoxes(markerF, s), dotBoxes(f));
    // The target, in the marker's own units: at least kTarget px each way, within its cell.
    const least = kTarget / 2 / markerPx;
    for (const mk of markers) {
      const hw = Math.max(mk.hw, least);
      const hh = Math.max(mk.hh, least);
      const [x0, y0, x1, y1] = [mk.cx - hw, mk.cy - hh, mk.cx + hw, mk.cy + hh];
      mk.hit.setAttribute('points', `${x0},${y0} ${x1},${y0} ${x1},${y1} ${x0},${y1}`);
    }
    for (const d of dots) d.el.setAttribute('r', String(d.r * f));
    for (const r of rings) {
      r.el.setAttribute('r', String(7 * f));
      r.el.setAttribute('stroke-width', String(2 * f));
    }
    const lines = view.querySelector('#lines');
    if (lines) {
      lines.setAttribute('stroke-width', String(1.6 * f));
      lines.setAttribute('stroke-dasharray', `${6 * f} ${3 * f}`);
    }
    for (const a of arrows) drawArrow(a, markerF, f);
    names.rescale(f);
    names.declutter(f, markerF, routeBoxes);
  }

  return {
    resize,
    stale() {
      stale = true;
    },
  };
}
