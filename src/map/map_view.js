// The map made live: zoom and pan (wheel, trackpad, drag, pinch, double-click or double-tap,
// keys, buttons); the first view fills the SVG's box; text and markers kept a readable size at
// every zoom, each marker a target a finger can hit, the markers' grids spread so that none
// covers another's number, and the names set again beside their dots, whole in view and tied
// by a thin line when set apart, or left out; each quest linked with its row of the list:
// pointing at or focusing either lights the marker, its arrow, its delivery ring and its row,
// and a click or a tap keeps it lit; and a route drawn on the map linked with the list of its
// stops in the same way. Nothing is measured until the browser has laid the map out, and then
// only what the zoom shown needs.
// Its parts come with this script, each a file of its own, and the only names beside
// ridedovMapView are theirs:
//   view_box.js      ridedovViewBox, the box shown: the first view, zoom, pan, bring into view
//   map_boxes.js     ridedovNumbers, ridedovBoxGrid, ridedovRingCell, ridedovCrosses,
//                    ridedovTextBox: an attribute's numbers, and boxes filed, rings, crossings
//   map_sizes.js     ridedovMarkerGrids, ridedovMapSizes: the markers' grids and every mark's
//                    size for the zoom shown
//   map_names.js     ridedovMapNames, the places' names set again beside their dots
//   map_input.js     ridedovMapInput, ridedovMapKeys, ridedovZoomButtons: the pointer, the keys
//                    and the zoom buttons
//   quest_links.js   ridedovQuestLinks, ridedovLinkRow: the quests lit and chosen, and their rows
//   map_filters.js   ridedovMapFilters, the quests shown
//   route_view.js    ridedovRouteView, the route's legs linked with the list of its stops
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
  const given = parts || {};
  // What the map tells whoever listens, and the listeners it places outside the SVG, which
  // remove() drops.
  const listeners = { view: [], lit: [], stop: [] };
  const emit = (name, value) => {
    for (const listener of listeners[name]) listener(value);
  };
  const life = new AbortController();
  const bound = { signal: life.signal };
  let removed = false;
  const boxes = ridedovViewBox(svg, view, (box) => {
    schedule();
    emit('view', { ...box });
  });

  // Everything the sizes and the linking need, read once.
  const markers = [...view.querySelectorAll('.quest')].map((el) => {
    const [cx, cy] = ridedovNumbers(el.getAttribute('data-c'));
    const hw = Number(el.getAttribute('data-hw'));
    const hh = Number(el.getAttribute('data-hh'));
    const [sx, sy] = ridedovNumbers(el.getAttribute('data-s'));
    const title = el.querySelector('title');
    const kind = el.classList.contains('get') ? 'get' : el.classList.contains('return') ? 'return' : 'raubritter';
    const entry = title ? title.textContent : '';
    return { el, m: el.getAttribute('data-m'), cx, cy, hw, hh, sx, sy, kind, urgency: el.getAttribute('data-urgency'), entry };
  });
  const byNumber = new Map(markers.map((mk) => [mk.m, mk]));
  const rings = [...view.querySelectorAll('.delivery')].map((el) => ({ el, slot: el.getAttribute('data-slot'),
    x: Number(el.getAttribute('cx')), y: Number(el.getAttribute('cy')) }));
  const ringOf = new Map(rings.map((r) => [r.slot, r]));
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
  const shapes = { markers, byNumber, rings, arrows, dots };
  // A row is the element that holds data-m, or the table row around it.
  const held = list ? [...list.querySelectorAll('[data-m]')] : [];
  const rows = held.map((el) => el.closest('tr') || el);
  const table = {
    rows,
    dataOf: new Map(rows.map((row, i) => [row, held[i]])),
    rowOf: new Map(rows.map((row, i) => [held[i].getAttribute('data-m'), row])),
  };

  // The route drawn on the map, if any, and the list of its stops.
  const route = ridedovRouteView(view, given.route || null, { changed: (n) => emit('stop', n), bring: (b) => boxes.bring(b) }, bound);
  const grids = ridedovMarkerGrids(view, markers, dots);
  const names = ridedovMapNames(view, shapes, grids, route, boxes);
  const sizes = ridedovMapSizes(view, shapes, grids, names, route, boxes);

  // The sizes are set again in the next frame, once the map has been laid out (sized): nothing
  // is measured before, so that drawing the map forces no layout of its own.
  let pending = false;
  let sized = false;
  function schedule() {
    if (pending) return;
    pending = true;
    requestAnimationFrame(() => {
      pending = false;
      if (!removed && sized) sizes.resize();
    });
  }

  svg.classList.add('live');
  const start = boxes.box();
  view.setAttribute('data-box', `${start.x} ${start.y} ${start.w} ${start.h}`);
  // Empty map and Esc: no quest nor stop chosen.
  const clearAll = () => {
    links.clear();
    route.clear();
  };
  ridedovMapInput(svg, boxes, route, { pin: (m) => links.pin(m), clear: clearAll });
  const links = ridedovQuestLinks(svg, shapes, table, given.panel || null, boxes, route, { lit: (m) => emit('lit', m) }, bound);
  const tools = given.tools || null;
  if (tools) ridedovZoomButtons(tools, boxes, bound);
  const filters = ridedovMapFilters(shapes, table, tools, given.count || null, links, () => {
    sizes.stale();
    schedule();
  }, bound);

  // Each new size of the SVG, the first once the browser lays the map out: its sizes set for it.
  const watch = typeof ResizeObserver === 'function' ? new ResizeObserver((entries) => {
    const content = entries[entries.length - 1].contentRect;
    if (removed || !(content.width > 0 && content.height > 0)) return;
    boxes.laidOut(content.width);
    if (sized) {
      boxes.fill();
    } else {
      // Nothing has changed since the layout: the names are measured without another.
      sized = true;
      names.measure(1);
      const border = entries[entries.length - 1].borderBoxSize;
      boxes.fill(border && border[0] ? { width: border[0].inlineSize, height: border[0].blockSize } : svg.getBoundingClientRect());
    }
    boxes.set(boxes.box());
    sizes.stale();
    sizes.resize();
  }) : null;
  if (watch) {
    watch.observe(svg);
  } else {
    sized = true;
    boxes.fill();
  }
  boxes.set(boxes.box());
  links.light(null);

  const api = {
    view: () => ({ ...boxes.box() }),
    fit: boxes.fit,
    zoom: boxes.zoom,
    lit: links.lit,
    light: (m) => links.light(m === null || m === undefined ? null : String(m)),
    show: (m) => links.show(String(m)),
    pin: (m) => links.pin(String(m)),
    pinned: links.pinned,
    clear: links.clear,
    shows: (m) => filters.shows(String(m)),
    setFilter: filters.setFilter,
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
