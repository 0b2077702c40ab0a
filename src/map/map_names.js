// The places' names set again for the zoom shown, for the map's script (map_view.js), which
// comes with this file.

// The names (view's .label texts, each at its dot's data-at, a .tie line just before one set
// apart), set again for the sizes and the box shown, in their order: each beside its dot (and
// the grid on it) at the first of the layout's candidates that lies whole inside the box shown
// and covers nothing set before, else left out (its dot's title still names it); one that then
// stands more than kTieFrom px from its dot is tied to it by a thin line. shapes are the map's
// markers, rings, arrows and dots as its script read them (map_view.js), grids their grids
// (ridedovMarkerGrids), route the route drawn (ridedovRouteView), boxes the box shown
// (ridedovViewBox). Nothing is measured before measure(). Returns
//   measure(f)      the names' boxes read together, at scale f: one layout for all of them
//   rescale(f)      the names at scale f, measured again when f is new
//   declutter(f, markerF, routeBoxes)  the names set for marks at scale f, markers at markerF,
//                   clear of the route's numbers' boxes
function ridedovMapNames(view, shapes, grids, route, boxes) {
  'use strict';
  const { markers, rings, arrows, dots } = shapes;
  const svgNs = 'http://www.w3.org/2000/svg';
  const kTieFrom = 12;
  const kSides = [['right', 'level', 3], ['left', 'level', 3], ['middle', 'above', 3], ['middle', 'below', 3],
    ['right', 'above', 0], ['right', 'below', 0], ['left', 'above', 0], ['left', 'below', 0]];
  const ringAt = new Map(rings.map((r) => [`${r.x} ${r.y}`, r]));
  const labels = [...view.querySelectorAll('.label')].map((el) => {
    const [x, y] = ridedovNumbers(el.getAttribute('data-at'));
    // The thin line that ties a name set apart to its dot, drawn just before it.
    const before = el.previousElementSibling;
    const tie = before && before.classList.contains('tie') ? before : null;
    return { el, x, y, tie, b: null };
  });
  let measuredF = null; // the scale the names' boxes were measured at

  function measure(f) {
    for (const l of labels) l.b = ridedovTextBox(l.el, l.x, l.y);
    measuredF = f;
  }
  // A text's box is measured again at a new scale, which the browser's type sets it at.
  function rescale(f) {
    if (measuredF === null || Math.abs(f - measuredF) > 1e-3) {
      for (const l of labels) l.el.setAttribute('transform', `matrix(${f} 0 0 ${f} ${l.x - f * l.x} ${l.y - f * l.y})`);
      measure(f);
    }
  }
  // What no name may cover: the markers shown, the dots, the route's numbers, the rings and the
  // arrows' heads shown.
  function takenBoxes(f, markerF, routeBoxes) {
    const taken = ridedovBoxGrid(60 * f);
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
    return taken;
  }
  // What name l sits beside: its dot (or ring), and the grid on the dot when it stands there.
  function aroundOf(l, f, markerF) {
    const ring = ringAt.get(`${l.x} ${l.y}`);
    const r = (ring && !ring.el.classList.contains('filtered') ? 8 : 3.5) * f;
    const around = { x0: l.x - r, y0: l.y - r, x1: l.x + r, y1: l.y + r };
    const g = grids.at(l.x, l.y);
    if (!g || g.off) return around;
    const gb = { x0: g.cx - g.hw * markerF, y0: g.cy - g.hh * markerF, x1: g.cx + g.hw * markerF, y1: g.cy + g.hh * markerF };
    if (!(l.x >= gb.x0 - r && l.x <= gb.x1 + r && l.y >= gb.y0 - r && l.y <= gb.y1 + r)) return around;
    return { x0: Math.min(around.x0, gb.x0), y0: Math.min(around.y0, gb.y0), x1: Math.max(around.x1, gb.x1), y1: Math.max(around.y1, gb.y1) };
  }
  // The first side of kSides where a w by h name around `around` is whole in view and free;
  // the first pass keeps off the lines too. Returns { x0, y0, b } or null.
  function sideFor(around, l, w, h, f, free) {
    const box = boxes.box();
    const pad = 0.5 * f;
    for (let pass = 0; pass < 2; pass++) {
      for (const [across, upDown, gapUnits] of kSides) {
        const gap = gapUnits * f;
        const x0 = across === 'right' ? around.x1 + gap : across === 'left' ? around.x0 - gap - w : l.x - w / 2;
        const y0 = upDown === 'level' ? l.y - h / 2 : upDown === 'above' ? around.y0 - gap - h : around.y1 + gap;
        const b = { x0: x0 - pad, y0: y0 - pad, x1: x0 + w + pad, y1: y0 + h + pad };
        const whole = b.x0 >= box.x && b.x1 <= box.x + box.w && b.y0 >= box.y && b.y1 <= box.y + box.h;
        if (whole && free(b, pass)) return { x0, y0, b };
      }
    }
    return null;
  }
  // Name l's tie to its dot, when set apart from it by more than kTieFrom px at s px per unit.
  function tie(l, chosen, w, h, f, s) {
    const nx = Math.min(Math.max(l.x, chosen.x0), chosen.x0 + w);
    const ny = Math.min(Math.max(l.y, chosen.y0), chosen.y0 + h);
    const apart = Math.hypot(nx - l.x, ny - l.y);
    if (apart * s <= kTieFrom) {
      if (l.tie) l.tie.setAttribute('visibility', 'hidden');
      return;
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
  function declutter(f, markerF, routeBoxes) {
    const taken = takenBoxes(f, markerF, routeBoxes);
    const s = boxes.pixels();
    // The arrows shown and the route's legs, which a name keeps off while there are few enough
    // to tell apart.
    const lines = arrows.filter((a) => a.ok && !a.el.classList.contains('filtered')).map((a) => a.line);
    const ends = lines.length <= 500 ? lines.map((el) => [el.x1.baseVal.value, el.y1.baseVal.value, el.x2.baseVal.value, el.y2.baseVal.value]) : [];
    if (ends.length + route.legs.length <= 500) ends.push(...route.legs);
    const onLine = (b) => ends.some(([ax, ay, bx, by]) => ridedovCrosses(ax, ay, bx, by, b));
    const free = (b, pass) => !taken.hits(b) && (pass > 0 || !onLine(b));
    for (const l of labels) {
      const w = (l.b.x1 - l.b.x0) * f;
      const h = (l.b.y1 - l.b.y0) * f;
      const chosen = sideFor(aroundOf(l, f, markerF), l, w, h, f, free);
      l.el.setAttribute('visibility', chosen ? 'visible' : 'hidden');
      if (!chosen) {
        if (l.tie) l.tie.setAttribute('visibility', 'hidden');
        continue;
      }
      taken.add(chosen.b);
      // The text's own box, scaled by f, moved onto the place chosen.
      l.el.setAttribute('transform', `matrix(${f} 0 0 ${f} ${chosen.x0 - f * (l.x + l.b.x0)} ${chosen.y0 - f * (l.y + l.b.y0)})`);
      tie(l, chosen, w, h, f, s);
    }
  }

  return { measure, rescale, declutter };
}
