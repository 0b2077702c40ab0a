// The map made live: zoom and pan (wheel, trackpad, drag, pinch, double-click or double-tap,
// keys, buttons); the first view fills the SVG's box; text and markers kept a readable size at
// every zoom, each marker a target a finger can hit, the markers' grids spread so that none
// covers another's number, and the names set again beside their dots, whole in view and tied
// by a thin line when set apart, or left out; each quest linked with its row of the list:
// pointing at or focusing either lights the marker, its arrow, its delivery ring and its row,
// and a click or a tap keeps it lit; and a route drawn on the map linked with the list of its
// stops in the same way (ridedovRouteView, in route_view.js, which comes with this script).
// Nothing is measured until the browser has laid the map out, and then only what the zoom
// shown needs.
// It attaches to an SVG that ridedov-map drew (the #map-view group inside it), whose markers
// carry data-m (the number), data-s, data-urgency and their centre and half sizes (data-c,
// data-hw, data-hh), and to a list whose rows carry data-m, data-kind and data-urgency.
//
// ridedovMapView(svg, list, parts) returns the map's one object; list may be null. parts may
// name the elements it drives: { tools, panel, count, route } (each optional; route holds the
// route's stops, li[data-stop], as they are at the call). Nothing else is global.
//   view()          the box shown, { x, y, w, h } in the map's units
//   fit(), zoom(factor, at)  the first view again; a zoom about a point (the middle without one)
//   lit()           the number of the quest lit, or null
//   light(m)        lights quest m while it is pointed at; light(null) the chosen quest again
//   show(m)         chooses quest m: the map moves to it and keeps it lit
//   pin(m)          chooses quest m where the map stands: it stays lit, with its panel, until
//                   another is chosen, Esc, clear() or a click on empty map
//   pinned()        the number of the quest chosen, or null
//   clear()         no quest chosen nor lit
//   shows(m)        whether quest m has a marker the filters leave shown
//   setFilter(keep) shows only the quests whose number keep(m) accepts (null: every quest),
//                   besides the tools' own filters; a quest lit or chosen that goes is cleared
//   stop()          the number of the route's stop lit, or null
//   pinStop(n)      chooses stop n (null: none) as a click on its leg does
//   on(name, listener)  'view' hears each new box, 'lit' each change of the quest lit, 'stop'
//                   each change of the stop lit (a number, or null)
//   remove()        drops every listener it placed outside the SVG, for a map shown no more
function ridedovMapView(svg, list, parts) {
  'use strict';
  const view = svg.querySelector('#map-view') || svg;
  const numbers = (text) => (text || '').trim().split(/\s+/).map(Number);
  const [fx, fy, fw, fh] = numbers(view.getAttribute('data-view'));
  // The frame laid out, and the first view: the frame widened to the proportions of the SVG's box.
  const frame = { x: fx, y: fy, w: fw, h: fh };
  let first = { ...frame };
  const fullWords = numbers(view.getAttribute('data-full'));
  const full = fullWords.length === 4 ? { x: fullWords[0], y: fullWords[1], w: fullWords[2], h: fullWords[3] } : frame;
  const given = parts || {};
  const panel = given.panel || null;
  let box = { ...first };

  // Everything the sizes and the linking need, read once.
  const markers = [...view.querySelectorAll('.quest')].map((el) => {
    const [cx, cy] = numbers(el.getAttribute('data-c'));
    const hw = Number(el.getAttribute('data-hw'));
    const hh = Number(el.getAttribute('data-hh'));
    const [sx, sy] = numbers(el.getAttribute('data-s'));
    const title = el.querySelector('title');
    const kind = el.classList.contains('get') ? 'get' : el.classList.contains('return') ? 'return' : 'raubritter';
    const entry = title ? title.textContent : '';
    return { el, m: el.getAttribute('data-m'), cx, cy, hw, hh, sx, sy, kind, urgency: el.getAttribute('data-urgency'), entry };
  });
  const byNumber = new Map(markers.map((mk) => [mk.m, mk]));
  const rings = [...view.querySelectorAll('.delivery')].map((el) => ({ el, slot: el.getAttribute('data-slot'),
    x: Number(el.getAttribute('cx')), y: Number(el.getAttribute('cy')) }));
  const ringOf = new Map(rings.map((r) => [r.slot, r]));
  const ringAt = new Map(rings.map((r) => [`${r.x} ${r.y}`, r]));
  // An arrow runs from its quest's marker to the ring of its delivery place.
  const arrows = [...view.querySelectorAll('.arrow')].map((el) => {
    const m = el.getAttribute('data-m');
    const to = el.getAttribute('data-to');
    const mk = byNumber.get(m);
    const ring = ringOf.get(to);
    return { el, m, to, cx: mk ? mk.cx : 0, cy: mk ? mk.cy : 0, hw: mk ? mk.hw : 0, hh: mk ? mk.hh : 0,
      tx: ring ? ring.x : 0, ty: ring ? ring.y : 0, ok: Boolean(mk && ring), line: el };
  });
  const dots = [...view.querySelectorAll('.dot')].map((el) => ({ el, x: Number(el.getAttribute('cx')),
    y: Number(el.getAttribute('cy')), r: Number(el.getAttribute('r')) }));
  const leaders = [...view.querySelectorAll('.leader')].map((el) => {
    const [sx, sy] = numbers(el.getAttribute('data-s'));
    return { el, sx, sy };
  });
  // A text's box about its point (x, y), in the map's units.
  function textBox(el, x, y) {
    const b = el.getBBox();
    return { x0: b.x - x, y0: b.y - y, x1: b.x + b.width - x, y1: b.y + b.height - y };
  }
  const labels = [...view.querySelectorAll('.label')].map((el) => {
    const [x, y] = numbers(el.getAttribute('data-at'));
    // The thin line that ties a name set apart to its dot, drawn just before it.
    const before = el.previousElementSibling;
    const tie = before && before.classList.contains('tie') ? before : null;
    // Its box is measured once the browser has laid the map out (measureLabels).
    return { el, x, y, tie, b: null };
  });
  // A row is the element that holds data-m, or the table row around it.
  const held = list ? [...list.querySelectorAll('[data-m]')] : [];
  const rows = held.map((el) => el.closest('tr') || el);
  const dataOf = new Map(rows.map((row, i) => [row, held[i]]));
  const rowOf = new Map(rows.map((row, i) => [held[i].getAttribute('data-m'), row]));

  // What the map tells whoever listens, and the listeners it places outside the SVG, which
  // remove() drops.
  const listeners = { view: [], lit: [], stop: [] };
  const emit = (name, value) => {
    for (const listener of listeners[name]) listener(value);
  };
  const life = new AbortController();
  const bound = { signal: life.signal };
  let removed = false;
  // The route drawn on the map, if any, and the list of its stops.
  const route = ridedovRouteView(view, given.route || null, { changed: (n) => emit('stop', n), bring: (b) => bring(b) }, bound);

  // ---- the view -------------------------------------------------------------------------
  // A map drawn without its legend is the frame alone: its picture can take any proportions,
  // so that a box wider or taller than the frame shows more map, not blank strips.
  const clip = svg.querySelector('clipPath rect');
  const outerAtStart = numbers(svg.getAttribute('viewBox'));
  const bare = outerAtStart.length === 4 && [fx, fy, fw, fh].every((v, i) => Math.abs(v - outerAtStart[i]) < 0.05);
  function frameAs(b) {
    svg.setAttribute('viewBox', `${b.x} ${b.y} ${b.w} ${b.h}`);
    svg.setAttribute('width', String(b.w));
    svg.setAttribute('height', String(b.h));
    if (clip) {
      clip.setAttribute('x', String(b.x));
      clip.setAttribute('y', String(b.y));
      clip.setAttribute('width', String(b.w));
      clip.setAttribute('height', String(b.h));
    }
  }
  // The first view for the box the page gives the SVG now; the box shown keeps its middle and zoom.
  // laid is the SVG's box as the browser laid it out with the frame, when known: the first time,
  // before which a box the page chose keeps its width too.
  function fillBox(laid) {
    if (!bare) return;
    const chosen = laid && (box.w !== first.w || box.x !== first.x || box.y !== first.y);
    if (!laid) frameAs(frame);
    const rect = laid || svg.getBoundingClientRect();
    let next = { ...frame };
    if (rect.width > 0 && rect.height > 0) {
      const a = rect.width / rect.height;
      const a0 = frame.w / frame.h;
      if (a > a0 * 1.002) next = { ...frame, x: frame.x - (frame.h * a - frame.w) / 2, w: frame.h * a };
      else if (a < a0 / 1.002) next = { ...frame, y: frame.y - (frame.w / a - frame.h) / 2, h: frame.w / a };
    }
    frameAs(next);
    const zoomed = chosen ? box.w / next.w : box.w / first.w;
    const cx = box.x + box.w / 2;
    const cy = box.y + box.h / 2;
    first = next;
    box = { x: cx - (first.w * zoomed) / 2, y: cy - (first.h * zoomed) / 2, w: first.w * zoomed, h: first.h * zoomed };
  }
  const kMost = 16; // the nearest zoom, against the first view
  const widest = () => Math.max(full.w, (full.h * first.w) / first.h, first.w) * 1.1;
  function clampBox(b) {
    const w = Math.min(Math.max(b.w, first.w / kMost), widest());
    const h = (w * first.h) / first.w;
    const cx = Math.min(Math.max(b.x + b.w / 2, full.x), full.x + full.w);
    const cy = Math.min(Math.max(b.y + b.h / 2, full.y), full.y + full.h);
    return { x: cx - w / 2, y: cy - h / 2, w, h };
  }
  // The sizes are set again in the next frame, once the map has been laid out (sized): nothing
  // is measured before, so that drawing the map forces no layout of its own.
  let pending = false;
  let sized = false;
  let across = 0; // the picture's width inside the SVG's border, in px, as last laid out
  function schedule() {
    if (pending) return;
    pending = true;
    requestAnimationFrame(() => {
      pending = false;
      if (!removed && sized) resize();
    });
  }
  function setBox(b) {
    box = clampBox(b);
    // The box shown fills the first view's place: a scale and a shift of the group.
    const k = first.w / box.w;
    view.setAttribute('transform', `matrix(${k} 0 0 ${k} ${first.x - k * box.x} ${first.y - k * box.y})`);
    view.setAttribute('data-box', `${box.x} ${box.y} ${box.w} ${box.h}`);
    schedule();
    emit('view', { ...box });
  }
  // Screen pixels per map unit now.
  function pixels() {
    const wide = across || svg.clientWidth || svg.getBoundingClientRect().width;
    const outer = numbers(svg.getAttribute('viewBox'));
    const width = outer.length === 4 ? outer[2] : first.w;
    return (wide / width) * (first.w / box.w) || 1;
  }
  function toMap(clientX, clientY) {
    const m = view.getScreenCTM();
    if (!m) return { x: box.x + box.w / 2, y: box.y + box.h / 2 };
    const p = new DOMPoint(clientX, clientY).matrixTransform(m.inverse());
    return { x: p.x, y: p.y };
  }
  // Zooms by factor about a point of the map (the middle when none is given).
  function zoom(factor, at) {
    const p = at || { x: box.x + box.w / 2, y: box.y + box.h / 2 };
    setBox({ x: p.x - (p.x - box.x) / factor, y: p.y - (p.y - box.y) / factor, w: box.w / factor, h: box.h / factor });
  }
  function pan(dx, dy) {
    setBox({ ...box, x: box.x + dx, y: box.y + dy });
  }
  function fit() {
    setBox({ ...first });
  }
  // Moves the map, as little as it can, so that box b ({ x0, y0, x1, y1 }) is in view with a margin.
  function bring(b) {
    const margin = Math.min(box.w, box.h) * 0.08;
    const [x0, y0, x1, y1] = [b.x0 - margin, b.y0 - margin, b.x1 + margin, b.y1 + margin];
    if (x0 >= box.x && x1 <= box.x + box.w && y0 >= box.y && y1 <= box.y + box.h) return;
    const w = Math.max(box.w, x1 - x0, ((y1 - y0) * first.w) / first.h);
    const h = (w * first.h) / first.w;
    setBox({ x: (x0 + x1) / 2 - w / 2, y: (y0 + y1) / 2 - h / 2, w, h });
  }

  // ---- readable sizes -------------------------------------------------------------------
  // Marks and text keep about their size on screen: f is their scale in map units. A marker is
  // never drawn so small that its cell, and so its target, is under 24 px.
  const kGap = 3; // between markers that share a spot, in the map's units
  const kTarget = 24; // a finger's target, in px
  const kMarkerLeast = kTarget / 21; // px per unit at which a marker's cell (18 + kGap) is a target
  const svgNs = 'http://www.w3.org/2000/svg';
  // The markers of each spot, as the layout set them out: a grid that moves and scales as one.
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
    // The target: an invisible box under the shape, sized for the screen in resize(); a polygon,
    // which no style for the markers' shapes reaches.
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
  for (const ld of leaders) {
    const g = grids.get(`${ld.sx} ${ld.sy}`);
    if (g && !g.leader) g.leader = ld.el;
    else ld.el.remove();
  }
  // Boxes filed by cells, to ask what a box would cover.
  function boxGrid(cell) {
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
      // Whether b overlaps a box filed (but those skip accepts), found as soon as one does.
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
  function ringCell(ring, cell) {
    const side = 2 * ring + 1;
    if (ring === 0) return [0, 0];
    if (cell < side) return [cell - ring, -ring];
    if (cell < 2 * side) return [cell - side - ring, ring];
    const n = cell - 2 * side;
    return [n % 2 === 0 ? -ring : ring, Math.floor(n / 2) - ring + 1];
  }
  // Each grid shown at scale F (markers) and f (dots): where the layout put it, scaled about its
  // spot, when that covers no grid set before; else on the nearest free spot of rings around
  // its spot, first clear of the other places' dots, then over them, then farther out.
  function placeGrids(F, f) {
    const settled = boxGrid(60 * F);
    const dotBoxes = boxGrid(60 * f);
    for (const d of dots) dotBoxes.add({ x0: d.x - (d.r + 1) * f, y0: d.y - (d.r + 1) * f, x1: d.x + (d.r + 1) * f, y1: d.y + (d.r + 1) * f, d });
    const apart = 1.5 * F;
    for (const g of gridList) {
      g.off = g.members.every((mk) => mk.el.classList.contains('filtered'));
      if (g.off) continue;
      const hw = g.hw * F;
      const hh = g.hh * F;
      const at = (x, y) => ({ x0: x - hw, y0: y - hh, x1: x + hw, y1: y + hh });
      const own = (o) => o.d && Math.abs(o.d.x - g.sx) < 0.05 && Math.abs(o.d.y - g.sy) < 0.05;
      const free = (x, y, pass) => {
        const b = at(x, y);
        if (settled.hits({ x0: b.x0 - apart, y0: b.y0 - apart, x1: b.x1 + apart, y1: b.y1 + apart })) return false;
        return pass > 0 || !dotBoxes.hits(b, own);
      };
      let spot = [g.sx + (g.gx - g.sx) * F, g.sy + (g.gy - g.sy) * F];
      if (!free(spot[0], spot[1], 1)) {
        spot = null;
        const fine = Math.max(10.5 * F, Math.min(hw, hh) / 2);
        const tries = [[0, fine, 12], [1, fine, 40], [1, 2 * Math.max(hw, hh), 4000]];
        for (const [pass, step, rings] of tries) {
          for (let ring = 1; ring <= rings && !spot; ring++) {
            for (let cell = 0; cell < 8 * ring && !spot; cell++) {
              const [k, j] = ringCell(ring, cell);
              if (free(g.sx + k * step, g.sy + j * step, pass)) spot = [g.sx + k * step, g.sy + j * step];
            }
          }
          if (spot) break;
        }
        if (!spot) spot = [g.sx + (g.gx - g.sx) * F, g.sy + (g.gy - g.sy) * F];
      }
      [g.cx, g.cy] = spot;
      settled.add(at(g.cx, g.cy));
      const moved = `matrix(${F} 0 0 ${F} ${g.cx - F * g.gx} ${g.cy - F * g.gy})`;
      for (const mk of g.members) {
        mk.el.setAttribute('transform', moved);
        mk.dx = g.cx + (mk.cx - g.gx) * F;
        mk.dy = g.cy + (mk.cy - g.gy) * F;
      }
    }
    // A thin line from each spot whose grid stands off it to the grid's nearest point.
    for (const g of gridList) {
      const b = { x0: g.cx - g.hw * F, y0: g.cy - g.hh * F, x1: g.cx + g.hw * F, y1: g.cy + g.hh * F };
      const away = !g.off && (g.sx < b.x0 || g.sx > b.x1 || g.sy < b.y0 || g.sy > b.y1);
      if (!away) {
        if (g.leader) g.leader.setAttribute('visibility', 'hidden');
        continue;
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
  }
  let lastF = 1;
  let lastMarkerF = 1;
  let stale = true; // sizes to be set again even at the same scale (a filter, a new width)
  let measuredF = null; // the scale the names' boxes were measured at
  // The names' boxes, read together: one layout for all of them.
  function measureLabels(f) {
    for (const l of labels) l.b = textBox(l.el, l.x, l.y);
    measuredF = f;
  }
  let routeBoxes = []; // the route's numbers as last placed, for the names to keep clear of
  function resize() {
    const s = pixels();
    const f = Math.min(Math.max(s, 0.85), 1.6) / s;
    const markerPx = Math.min(Math.max(s, kMarkerLeast), Math.max(1.6, kMarkerLeast));
    const markerF = markerPx / s;
    if (Math.abs(f - lastF) < 1e-3 && Math.abs(markerF - lastMarkerF) < 1e-3 && !stale) {
      declutter(f, markerF); // the same sizes, but names at the view's edge may change
      return;
    }
    lastF = f;
    lastMarkerF = markerF;
    stale = false;
    placeGrids(markerF, f);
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
    // A text's box is measured again at a new scale, which the browser's type sets it at.
    if (measuredF === null || Math.abs(f - measuredF) > 1e-3) {
      for (const l of labels) l.el.setAttribute('transform', `matrix(${f} 0 0 ${f} ${l.x - f * l.x} ${l.y - f * l.y})`);
      measureLabels(f);
    }
    declutter(f, markerF);
  }
  // The places' dots at scale f, filed to ask what a box covers.
  function dotBoxes(f) {
    const grid = boxGrid(60 * f);
    for (const d of dots) grid.add({ x0: d.x - (d.r + 0.5) * f, y0: d.y - (d.r + 0.5) * f, x1: d.x + (d.r + 0.5) * f, y1: d.y + (d.r + 0.5) * f });
    return grid;
  }
  // The boxes of the markers shown, their targets' size at least, filed to ask what a box covers.
  function shownMarkerBoxes(markerF, s) {
    const grid = boxGrid(60 * markerF);
    const least = kTarget / 2 / s;
    for (const mk of markers) {
      if (mk.el.classList.contains('filtered')) continue;
      const hw = Math.max(mk.hw * markerF, least);
      const hh = Math.max(mk.hh * markerF, least);
      grid.add({ x0: mk.dx - hw, y0: mk.dy - hh, x1: mk.dx + hw, y1: mk.dy + hh });
    }
    return grid;
  }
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
  // The names set again for the sizes and the box shown, in their order: each beside its dot
  // (and the grid on it) at the first of the layout's candidates that lies whole inside the box
  // shown and covers nothing set before, else left out (its dot's title still names it); one
  // that then stands more than kTieFrom px from its dot is tied to it by a thin line.
  const kTieFrom = 12;
  // Whether the segment from (ax, ay) to (bx, by) meets the box: an end inside, or a crossing of
  // an edge (the clipped parameter range is not empty).
  function crosses(ax, ay, bx, by, b) {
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
  const kSides = [['right', 'level', 3], ['left', 'level', 3], ['middle', 'above', 3], ['middle', 'below', 3],
    ['right', 'above', 0], ['right', 'below', 0], ['left', 'above', 0], ['left', 'below', 0]];
  function declutter(f, markerF) {
    const taken = boxGrid(60 * f);
    for (const mk of markers) {
      if (mk.el.classList.contains('filtered')) continue;
      // Its number's descent and a margin below and above it.
      const hh = mk.hh + 1.5;
      taken.add({ x0: mk.dx - mk.hw * markerF, y0: mk.dy - hh * markerF, x1: mk.dx + mk.hw * markerF, y1: mk.dy + hh * markerF });
    }
    for (const d of dots) taken.add({ x0: d.x - 3.5 * f, y0: d.y - 3.5 * f, x1: d.x + 3.5 * f, y1: d.y + 3.5 * f });
    for (const b of routeBoxes) taken.add(b);
    for (const r of rings) {
      if (!r.el.classList.contains('filtered')) taken.add({ x0: r.x - 8 * f, y0: r.y - 8 * f, x1: r.x + 8 * f, y1: r.y + 8 * f });
    }
    for (const a of arrows) {
      if (!a.el.classList.contains('filtered') && a.head) taken.add(a.head);
    }
    const pad = 0.5 * f;
    const s = pixels();
    // The arrows shown and the route's legs, which a name keeps off while there are few enough
    // to tell apart.
    const lines = arrows.filter((a) => a.ok && !a.el.classList.contains('filtered')).map((a) => a.line);
    const ends = lines.length <= 500 ? lines.map((el) => [el.x1.baseVal.value, el.y1.baseVal.value, el.x2.baseVal.value, el.y2.baseVal.value]) : [];
    if (ends.length + route.legs.length <= 500) ends.push(...route.legs);
    const onLine = (b) => ends.some(([ax, ay, bx, by]) => crosses(ax, ay, bx, by, b));
    for (const l of labels) {
      const w = (l.b.x1 - l.b.x0) * f;
      const h = (l.b.y1 - l.b.y0) * f;
      const ring = ringAt.get(`${l.x} ${l.y}`);
      const r = (ring && !ring.el.classList.contains('filtered') ? 8 : 3.5) * f;
      let around = { x0: l.x - r, y0: l.y - r, x1: l.x + r, y1: l.y + r };
      const g = grids.get(`${l.x} ${l.y}`);
      if (g && !g.off) {
        const gb = { x0: g.cx - g.hw * markerF, y0: g.cy - g.hh * markerF, x1: g.cx + g.hw * markerF, y1: g.cy + g.hh * markerF };
        // The grid on the dot, when it stands there, is part of what the name sits beside.
        if (l.x >= gb.x0 - r && l.x <= gb.x1 + r && l.y >= gb.y0 - r && l.y <= gb.y1 + r) {
          around = { x0: Math.min(around.x0, gb.x0), y0: Math.min(around.y0, gb.y0), x1: Math.max(around.x1, gb.x1), y1: Math.max(around.y1, gb.y1) };
        }
      }
      let chosen = null;
      for (let pass = 0; pass < 2 && !chosen; pass++) {
        for (const [across, upDown, gapUnits] of kSides) {
          const gap = gapUnits * f;
          const x0 = across === 'right' ? around.x1 + gap : across === 'left' ? around.x0 - gap - w : l.x - w / 2;
          const y0 = upDown === 'level' ? l.y - h / 2 : upDown === 'above' ? around.y0 - gap - h : around.y1 + gap;
          const b = { x0: x0 - pad, y0: y0 - pad, x1: x0 + w + pad, y1: y0 + h + pad };
          const whole = b.x0 >= box.x && b.x1 <= box.x + box.w && b.y0 >= box.y && b.y1 <= box.y + box.h;
          if (whole && !taken.hits(b) && (pass > 0 || !onLine(b))) {
            chosen = { x0, y0, b };
            break;
          }
        }
      }
      l.el.setAttribute('visibility', chosen ? 'visible' : 'hidden');
      if (!chosen) {
        if (l.tie) l.tie.setAttribute('visibility', 'hidden');
        continue;
      }
      taken.add(chosen.b);
      // The text's own box, scaled by f, moved onto the place chosen.
      l.el.setAttribute('transform', `matrix(${f} 0 0 ${f} ${chosen.x0 - f * (l.x + l.b.x0)} ${chosen.y0 - f * (l.y + l.b.y0)})`);
      const nx = Math.min(Math.max(l.x, chosen.x0), chosen.x0 + w);
      const ny = Math.min(Math.max(l.y, chosen.y0), chosen.y0 + h);
      const apart = Math.hypot(nx - l.x, ny - l.y);
      if (apart * s <= kTieFrom) {
        if (l.tie) l.tie.setAttribute('visibility', 'hidden');
        continue;
      }
      if (!l.tie) {
        l.tie = document.createElementNS(svgNs, 'line');
        l.tie.setAttribute('class', 'tie');
        l.tie.setAttribute('stroke', '#444444');
        l.el.parentNode.insertBefore(l.tie, l.el);
      }
      const from = Math.min(3.5 * f, apart);
      l.tie.removeAttribute('transform');
      l.tie.setAttribute('visibility', 'visible');
      l.tie.setAttribute('x1', String(l.x + ((nx - l.x) * from) / apart));
      l.tie.setAttribute('y1', String(l.y + ((ny - l.y) * from) / apart));
      l.tie.setAttribute('x2', String(nx));
      l.tie.setAttribute('y2', String(ny));
      l.tie.setAttribute('stroke-width', String(0.8 * f));
    }
  }

  // ---- gestures -------------------------------------------------------------------------
  svg.classList.add('live');
  view.setAttribute('data-box', `${box.x} ${box.y} ${box.w} ${box.h}`);
  const pointers = new Map();
  let drag = null;
  let lastTap = null;
  // The map takes a pointer only once it drags or pinches: a capture taken at once would send
  // the release to the SVG, and a click on a marker would read as one on empty map.
  const capture = (id) => {
    try {
      if (!svg.hasPointerCapture(id)) svg.setPointerCapture(id);
    } catch {
      // a pointer the browser no longer tracks: followed without capture
    }
  };
  svg.addEventListener('pointerdown', (event) => {
    if (event.button !== 0 && event.pointerType === 'mouse') return;
    pointers.set(event.pointerId, { x: event.clientX, y: event.clientY });
    // The marker pressed on, which the release chooses when the pointer has not moved.
    const marker = event.target.closest ? event.target.closest('.quest') : null;
    const stop = marker ? null : route.stopAt(event.target);
    drag = { moved: false, start: { x: event.clientX, y: event.clientY }, box: { ...box }, two: null, marker, stop };
    if (pointers.size === 2) {
      for (const id of pointers.keys()) capture(id);
      const [a, b] = [...pointers.values()];
      drag.two = { d: Math.hypot(a.x - b.x, a.y - b.y) || 1, box: { ...box }, mid: toMap((a.x + b.x) / 2, (a.y + b.y) / 2) };
    }
  });
  svg.addEventListener('pointermove', (event) => {
    if (!pointers.has(event.pointerId) || !drag) return;
    pointers.set(event.pointerId, { x: event.clientX, y: event.clientY });
    if (pointers.size >= 2 && drag.two) {
      const [a, b] = [...pointers.values()];
      const factor = Math.hypot(a.x - b.x, a.y - b.y) / drag.two.d;
      const o = drag.two.box;
      const p = drag.two.mid;
      setBox({ x: p.x - (p.x - o.x) / factor, y: p.y - (p.y - o.y) / factor, w: o.w / factor, h: o.h / factor });
      drag.moved = true;
      return;
    }
    const dx = event.clientX - drag.start.x;
    const dy = event.clientY - drag.start.y;
    if (!drag.moved && Math.hypot(dx, dy) < 4) return;
    if (!drag.moved) capture(event.pointerId);
    drag.moved = true;
    svg.classList.add('dragging');
    const rect = svg.getBoundingClientRect();
    const per = drag.box.w / ((rect.width * first.w) / (numbers(svg.getAttribute('viewBox'))[2] || first.w));
    setBox({ ...drag.box, x: drag.box.x - dx * per, y: drag.box.y - dy * per });
  });
  const release = (event) => {
    if (!pointers.has(event.pointerId)) return;
    pointers.delete(event.pointerId);
    svg.classList.remove('dragging');
    if (svg.hasPointerCapture && svg.hasPointerCapture(event.pointerId)) svg.releasePointerCapture(event.pointerId);
    const tapped = drag && !drag.moved && event.type === 'pointerup';
    if (pointers.size === 0) {
      if (tapped) tap(event, drag.marker, drag.stop);
      drag = null;
    } else if (drag) {
      const [rest] = [...pointers.values()];
      drag = { moved: true, start: rest, box: { ...box }, two: null };
    }
  };
  svg.addEventListener('pointerup', release);
  svg.addEventListener('pointercancel', release);
  function tap(event, marker, stop) {
    if (marker) {
      select(marker.getAttribute('data-m'), true);
    } else if (stop !== null) {
      route.pin(stop);
    } else if (event.pointerType !== 'mouse') {
      // A second tap soon after and near the first zooms in.
      const now = event.timeStamp;
      if (lastTap && now - lastTap.t < 350 && Math.hypot(event.clientX - lastTap.x, event.clientY - lastTap.y) < 30) {
        zoom(2, toMap(event.clientX, event.clientY));
        lastTap = null;
        return;
      }
      lastTap = { t: now, x: event.clientX, y: event.clientY };
      clearAll();
    } else {
      clearAll();
    }
  }
  // Empty map and Esc: no quest nor stop chosen.
  function clearAll() {
    clear();
    route.clear();
  }
  svg.addEventListener('dblclick', (event) => {
    event.preventDefault();
    zoom(event.shiftKey ? 0.5 : 2, toMap(event.clientX, event.clientY));
  });
  svg.addEventListener('wheel', (event) => {
    event.preventDefault();
    const unit = event.deltaMode === 1 ? 16 : event.deltaMode === 2 ? 400 : 1;
    const factor = Math.exp(-event.deltaY * unit * (event.ctrlKey ? 0.01 : 0.002));
    zoom(factor, toMap(event.clientX, event.clientY));
  }, { passive: false });

  // ---- keys -----------------------------------------------------------------------------
  if (!svg.hasAttribute('tabindex')) svg.setAttribute('tabindex', '0');
  svg.setAttribute('role', 'application');
  svg.setAttribute('aria-roledescription', 'map');
  const titleEl = svg.querySelector('title');
  svg.setAttribute('aria-label', `${titleEl ? titleEl.textContent : 'Map'}. Plus and minus zoom, the arrow keys pan, 0 shows the quests again, Tab visits the markers.`);
  svg.addEventListener('keydown', (event) => {
    if (event.altKey || event.ctrlKey || event.metaKey) return;
    const step = box.w / 8;
    const keys = {
      '+': () => zoom(1.5), '=': () => zoom(1.5), '-': () => zoom(1 / 1.5), _: () => zoom(1 / 1.5),
      0: fit, ArrowLeft: () => pan(-step, 0), ArrowRight: () => pan(step, 0),
      ArrowUp: () => pan(0, -step), ArrowDown: () => pan(0, step), Escape: clearAll,
    };
    const run = keys[event.key];
    if (run) {
      event.preventDefault();
      run();
      return;
    }
    const marker = event.target.closest && event.target.closest('.quest');
    const stop = marker ? null : route.stopAt(event.target);
    if ((marker || stop !== null) && (event.key === 'Enter' || event.key === ' ')) {
      event.preventDefault();
      if (marker) select(marker.getAttribute('data-m'), true);
      else route.pin(stop);
    }
  });

  // ---- linking --------------------------------------------------------------------------
  const kindWord = { get: 'Get', return: 'Return', raubritter: 'Raubritter' };
  for (const mk of markers) {
    mk.el.setAttribute('tabindex', '0');
    mk.el.setAttribute('role', 'button');
    mk.el.setAttribute('aria-label', `${mk.m}, ${kindWord[mk.kind]} quest: ${mk.entry.replace(/\n/g, ' ')}`);
    mk.el.addEventListener('pointerenter', () => light(mk.m));
    mk.el.addEventListener('pointerleave', () => light(null));
    mk.el.addEventListener('focus', () => light(mk.m));
    mk.el.addEventListener('blur', () => light(null));
  }
  for (const row of rows) ridedovLinkRow(row, dataOf.get(row).getAttribute('data-m'), { light, choose, clear }, bound);
  let pinned = null;
  let lit = [];
  let litM = null;
  // Lights quest m, or with null the chosen quest again.
  function light(wanted) {
    const m = wanted === null ? pinned : wanted;
    for (const el of lit) el.classList.remove('lit');
    lit = [];
    const mk = m === null ? null : byNumber.get(m);
    const row = m === null ? null : rowOf.get(m);
    if (mk) lit.push(mk.el);
    if (row) lit.push(row);
    for (const a of arrows) {
      if (a.m !== m) continue;
      lit.push(a.el);
      for (const r of rings) if (r.slot === a.to) lit.push(r.el);
    }
    for (const el of lit) el.classList.add('lit');
    svg.classList.toggle('has-lit', Boolean(mk));
    if (panel) {
      // The panel keeps its place and size, so that nothing below it moves under the pointer.
      panel.hidden = false;
      if (m === null || (!mk && !row)) {
        panel.textContent = 'Point at or focus a marker or a row to read its quest here; click or tap it to keep it here.';
      } else {
        const entry = mk ? mk.entry : (row.querySelector('.entry') || row).textContent;
        const left = row && row.querySelector('.left') ? ` · ${row.querySelector('.left').textContent}` : '';
        const kind = mk ? kindWord[mk.kind] : kindWord[dataOf.get(row).getAttribute('data-kind')] || '';
        panel.textContent = `${m} · ${kind}${left}${mk ? '' : ' · not on the map'}\n${entry}`;
      }
    }
    if (m !== litM) {
      litM = m;
      emit('lit', m);
    }
  }
  function select(m, pin) {
    if (pin) pinned = m;
    light(m);
  }
  function clear() {
    pinned = null;
    light(null);
  }
  // A chosen row: the map shows its quest, near enough to read, and lights it.
  function show(m) {
    const mk = byNumber.get(m);
    if (mk) {
      const w = Math.min(box.w, first.w / 2);
      const h = (w * first.h) / first.w;
      setBox({ x: mk.dx - w / 2, y: mk.dy - h / 2, w, h });
    }
    select(m, true);
  }
  function choose(m) {
    show(m);
    if (svg.scrollIntoView && svg.getBoundingClientRect().bottom < 0) svg.scrollIntoView({ block: 'nearest' });
  }
  document.addEventListener('keydown', (event) => {
    if (event.key !== 'Escape') return;
    if (pinned !== null) clear();
    if (route.pinned() !== null) route.clear();
  }, bound);

  // ---- tools: zoom buttons and filters --------------------------------------------------
  const tools = given.tools || null;
  const count = given.count || null;
  const filters = { get: true, return: true, raubritter: true, overdue: false, soon: false };
  let keep = null; // the filter setFilter gave, by quest number
  function passes(m, kind, urgency) {
    if (keep && !keep(m)) return false;
    if (!filters[kind]) return false;
    if (!filters.overdue && !filters.soon) return true;
    return (filters.overdue && urgency === 'overdue') || (filters.soon && (urgency === 'week' || urgency === 'month'));
  }
  function applyFilters() {
    let shown = 0;
    for (const mk of markers) {
      const on = passes(mk.m, mk.kind, mk.urgency);
      mk.el.classList.toggle('filtered', !on);
      if (on) mk.el.removeAttribute('aria-hidden');
      else mk.el.setAttribute('aria-hidden', 'true');
      mk.el.setAttribute('tabindex', on ? '0' : '-1');
    }
    for (const a of arrows) {
      const mk = byNumber.get(a.m);
      a.el.classList.toggle('filtered', Boolean(mk && mk.el.classList.contains('filtered')));
    }
    for (const r of rings) {
      const any = arrows.some((a) => a.to === r.slot && !a.el.classList.contains('filtered'));
      r.el.classList.toggle('filtered', !any);
    }
    for (const row of rows) {
      const data = dataOf.get(row);
      const on = passes(data.getAttribute('data-m'), data.getAttribute('data-kind'), data.getAttribute('data-urgency'));
      row.classList.toggle('filtered', !on);
      shown += on ? 1 : 0;
    }
    if (count) count.textContent = `${shown} of ${rows.length} quests shown`;
    if ([litM, pinned].some((m) => m !== null && gone(m))) clear();
    stale = true;
    schedule();
  }
  // Whether the filters leave quest m out: its marker, else its row, else the filter given.
  function gone(m) {
    const mk = byNumber.get(m);
    if (mk) return mk.el.classList.contains('filtered');
    const row = rowOf.get(m);
    if (row) return row.classList.contains('filtered');
    return Boolean(keep && !keep(m));
  }
  function shows(m) {
    const mk = byNumber.get(m);
    return Boolean(mk && !mk.el.classList.contains('filtered'));
  }
  function setFilter(accept) {
    keep = accept || null;
    applyFilters();
  }
  if (tools) {
    tools.hidden = false;
    for (const button of tools.querySelectorAll('button[data-zoom]')) {
      button.addEventListener('click', () => {
        const how = button.getAttribute('data-zoom');
        if (how === 'in') zoom(1.5);
        else if (how === 'out') zoom(1 / 1.5);
        else fit();
      }, bound);
    }
    for (const button of tools.querySelectorAll('button[data-filter]')) {
      const name = button.getAttribute('data-filter');
      button.setAttribute('aria-pressed', String(filters[name]));
      button.addEventListener('click', () => {
        filters[name] = !filters[name];
        button.setAttribute('aria-pressed', String(filters[name]));
        applyFilters();
      }, bound);
    }
  }
  // Each new size of the SVG, the first once the browser lays the map out: its sizes set for it.
  const watch = typeof ResizeObserver === 'function' ? new ResizeObserver((entries) => {
    const content = entries[entries.length - 1].contentRect;
    if (removed || !(content.width > 0 && content.height > 0)) return;
    across = content.width;
    if (sized) {
      fillBox();
    } else {
      // Nothing has changed since the layout: the names are measured without another.
      sized = true;
      measureLabels(1);
      const border = entries[entries.length - 1].borderBoxSize;
      fillBox(border && border[0] ? { width: border[0].inlineSize, height: border[0].blockSize } : svg.getBoundingClientRect());
    }
    setBox(box);
    stale = true;
    resize();
  }) : null;
  if (watch) {
    watch.observe(svg);
  } else {
    sized = true;
    fillBox();
  }
  setBox(box);
  light(null);
  if (count) count.textContent = `${rows.length} of ${rows.length} quests shown`;

  const api = {
    view: () => ({ ...box }),
    fit,
    zoom,
    lit: () => litM,
    light: (m) => light(m === null || m === undefined ? null : String(m)),
    show: (m) => show(String(m)),
    pin: (m) => select(String(m), true),
    pinned: () => pinned,
    clear,
    shows: (m) => shows(String(m)),
    setFilter,
    stop: () => route.lit(),
    pinStop: (n) => route.pin(n === null || n === undefined ? null : Number(n)),
    on(name, listener) {
      if (!listeners[name]) throw new Error(`the map has no event ${name}`);
      listeners[name].push(listener);
      return api;
    },
    remove() {
      removed = true;
      life.abort();
      route.forget();
      if (watch) watch.disconnect();
      for (const name of Object.keys(listeners)) listeners[name].length = 0;
    },
  };
  return api;
}

// Links a row of a list with quest m of a map: pointing at or focusing it lights the quest,
// leaving it lights the chosen one again, choosing it (a click that selects no text, Enter,
// space) shows it, Esc clears. to is { light(m), choose(m), clear() }; options reach
// addEventListener (a signal, to drop the listeners).
function ridedovLinkRow(row, m, to, options) {
  if (!row.hasAttribute('tabindex')) row.setAttribute('tabindex', '0');
  row.addEventListener('pointerenter', () => to.light(m), options);
  row.addEventListener('pointerleave', () => to.light(null), options);
  row.addEventListener('focus', () => to.light(m), options);
  row.addEventListener('blur', () => to.light(null), options);
  row.addEventListener('click', () => {
    // A drag that selects a name to copy is not a choice.
    const selection = window.getSelection ? window.getSelection() : null;
    if (!selection || !String(selection)) to.choose(m);
  }, options);
  row.addEventListener('keydown', (event) => {
    if (event.target !== row || event.altKey || event.ctrlKey || event.metaKey) return;
    if (event.key === 'Enter' || event.key === ' ') {
      event.preventDefault();
      to.choose(m);
    } else if (event.key === 'Escape') {
      to.clear();
    }
  }, options);
}
