// The map made live: zoom and pan (wheel, trackpad, drag, pinch, double-click or double-tap,
// keys, buttons), text and markers kept a readable size at every zoom with the labels that
// would then collide hidden, and each quest linked with its row of the list: pointing at,
// tapping or focusing either lights the marker, its arrow, its delivery ring and its row.
// It attaches to an SVG that ridedov-map drew (the #map-view group inside it), whose markers
// carry data-m (the number), data-s, data-urgency and their centre and half sizes (data-c,
// data-hw, data-hh), and to a list whose rows carry data-m, data-kind and data-urgency.
//
// ridedovMapView(svg, list, parts) returns the map's one object; list may be null. parts may
// name the elements it drives: { tools, panel, count } (each optional). Nothing else is global.
//   view()          the box shown, { x, y, w, h } in the map's units
//   fit(), zoom(factor, at)  the first view again; a zoom about a point (the middle without one)
//   lit()           the number of the quest lit, or null
//   light(m)        lights quest m while it is pointed at; light(null) the chosen quest again
//   show(m)         chooses quest m: the map moves to it and keeps it lit
//   clear()         no quest chosen nor lit
//   shows(m)        whether quest m has a marker the filters leave shown
//   setFilter(keep) shows only the quests whose number keep(m) accepts (null: every quest),
//                   besides the tools' own filters; a quest lit or chosen that goes is cleared
//   on(name, listener)  'view' hears each new box, 'lit' each change of the quest lit
//   remove()        drops every listener it placed outside the SVG, for a map shown no more
function ridedovMapView(svg, list, parts) {
  'use strict';
  const view = svg.querySelector('#map-view') || svg;
  const numbers = (text) => (text || '').trim().split(/\s+/).map(Number);
  const [fx, fy, fw, fh] = numbers(view.getAttribute('data-view'));
  const first = { x: fx, y: fy, w: fw, h: fh };
  const fullWords = numbers(view.getAttribute('data-full'));
  const full = fullWords.length === 4 ? { x: fullWords[0], y: fullWords[1], w: fullWords[2], h: fullWords[3] } : first;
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
  const labels = [...view.querySelectorAll('.label')].map((el) => {
    const [x, y] = numbers(el.getAttribute('data-at'));
    const b = el.getBBox();
    return { el, x, y, b: { x0: b.x - x, y0: b.y - y, x1: b.x + b.width - x, y1: b.y + b.height - y } };
  });
  // A row is the element that holds data-m, or the table row around it.
  const held = list ? [...list.querySelectorAll('[data-m]')] : [];
  const rows = held.map((el) => el.closest('tr') || el);
  const dataOf = new Map(rows.map((row, i) => [row, held[i]]));
  const rowOf = new Map(rows.map((row, i) => [held[i].getAttribute('data-m'), row]));

  // What the map tells whoever listens, and the listeners it places outside the SVG, which
  // remove() drops.
  const listeners = { view: [], lit: [] };
  const emit = (name, value) => {
    for (const listener of listeners[name]) listener(value);
  };
  const life = new AbortController();
  const bound = { signal: life.signal };
  let removed = false;

  // ---- the view -------------------------------------------------------------------------
  const kMost = 16; // the nearest zoom, against the first view
  const widest = () => Math.max(full.w, (full.h * first.w) / first.h, first.w) * 1.1;
  function clampBox(b) {
    const w = Math.min(Math.max(b.w, first.w / kMost), widest());
    const h = (w * first.h) / first.w;
    const cx = Math.min(Math.max(b.x + b.w / 2, full.x), full.x + full.w);
    const cy = Math.min(Math.max(b.y + b.h / 2, full.y), full.y + full.h);
    return { x: cx - w / 2, y: cy - h / 2, w, h };
  }
  let pending = false;
  function setBox(b) {
    box = clampBox(b);
    // The box shown fills the first view's place: a scale and a shift of the group.
    const k = first.w / box.w;
    view.setAttribute('transform', `matrix(${k} 0 0 ${k} ${first.x - k * box.x} ${first.y - k * box.y})`);
    view.setAttribute('data-box', `${box.x} ${box.y} ${box.w} ${box.h}`);
    if (!pending) {
      pending = true;
      requestAnimationFrame(() => {
        pending = false;
        if (!removed) resize();
      });
    }
    emit('view', { ...box });
  }
  // Screen pixels per map unit now.
  function pixels() {
    const rect = svg.getBoundingClientRect();
    const outer = numbers(svg.getAttribute('viewBox'));
    const width = outer.length === 4 ? outer[2] : first.w;
    return (rect.width / width) * (first.w / box.w) || 1;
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

  // ---- readable sizes -------------------------------------------------------------------
  // Marks and text keep about their size on screen: f is their scale in map units.
  const scaled = (x, y, f) => `matrix(${f} 0 0 ${f} ${x - f * x} ${y - f * y})`;
  let lastF = 1;
  let stale = true; // sizes to be set again even at the same scale (a filter, a new width)
  function resize() {
    const s = pixels();
    const f = Math.min(Math.max(s, 0.85), 1.6) / s;
    const markerF = Math.min(Math.max(s, 0.7), 1.6) / s;
    if (Math.abs(f - lastF) < 1e-3 && !stale) {
      declutter(f, markerF); // the same sizes, but names at the view's edge may change
      return;
    }
    lastF = f;
    stale = false;
    for (const mk of markers) mk.el.setAttribute('transform', scaled(mk.sx, mk.sy, markerF));
    for (const ld of leaders) ld.el.setAttribute('transform', scaled(ld.sx, ld.sy, markerF));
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
    for (const l of labels) l.el.setAttribute('transform', scaled(l.x, l.y, f));
    declutter(f, markerF);
  }
  function drawArrow(a, markerF, f) {
    const mk = byNumber.get(a.m);
    const cx = mk ? mk.sx + (a.cx - mk.sx) * markerF : a.cx;
    const cy = mk ? mk.sy + (a.cy - mk.sy) * markerF : a.cy;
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
  // Labels in their order, each shown only where it covers nothing shown before it.
  function declutter(f, markerF) {
    const cell = 60 * f;
    const grid = new Map();
    const keyOf = (i, j) => `${i},${j}`;
    const each = (b, visit) => {
      for (let j = Math.floor(b.y0 / cell); j <= Math.floor(b.y1 / cell); j++) {
        for (let i = Math.floor(b.x0 / cell); i <= Math.floor(b.x1 / cell); i++) visit(keyOf(i, j));
      }
    };
    const add = (b) => each(b, (k) => (grid.get(k) || grid.set(k, []).get(k)).push(b));
    const hits = (b) => {
      let hit = false;
      each(b, (k) => {
        for (const o of grid.get(k) || []) {
          if (!hit && o.x0 < b.x1 && b.x0 < o.x1 && o.y0 < b.y1 && b.y0 < o.y1) hit = true;
        }
      });
      return hit;
    };
    for (const mk of markers) {
      if (mk.el.classList.contains('filtered')) continue;
      const cx = mk.sx + (mk.cx - mk.sx) * markerF;
      const cy = mk.sy + (mk.cy - mk.sy) * markerF;
      // Its number's descent and a margin below and above it.
      const hh = mk.hh + 1.5;
      add({ x0: cx - mk.hw * markerF, y0: cy - hh * markerF, x1: cx + mk.hw * markerF, y1: cy + hh * markerF });
    }
    for (const d of dots) add({ x0: d.x - 3.5 * f, y0: d.y - 3.5 * f, x1: d.x + 3.5 * f, y1: d.y + 3.5 * f });
    for (const r of rings) add({ x0: r.x - 8 * f, y0: r.y - 8 * f, x1: r.x + 8 * f, y1: r.y + 8 * f });
    for (const a of arrows) {
      if (!a.el.classList.contains('filtered') && a.head) add(a.head);
    }
    const pad = 0.5 * f;
    for (const l of labels) {
      const b = { x0: l.x + l.b.x0 * f - pad, y0: l.y + l.b.y0 * f - pad, x1: l.x + l.b.x1 * f + pad, y1: l.y + l.b.y1 * f + pad };
      // A name whose place is in view stays whole inside it, not cut at the edge.
      const inView = l.x >= box.x && l.x <= box.x + box.w && l.y >= box.y && l.y <= box.y + box.h;
      const whole = b.x0 >= box.x && b.x1 <= box.x + box.w && b.y0 >= box.y && b.y1 <= box.y + box.h;
      const free = (!inView || whole) && !hits(b);
      l.el.setAttribute('visibility', free ? 'visible' : 'hidden');
      if (free) add(b);
    }
  }

  // ---- gestures -------------------------------------------------------------------------
  svg.classList.add('live');
  view.setAttribute('data-box', `${box.x} ${box.y} ${box.w} ${box.h}`);
  const pointers = new Map();
  let drag = null;
  let lastTap = null;
  svg.addEventListener('pointerdown', (event) => {
    if (event.button !== 0 && event.pointerType === 'mouse') return;
    pointers.set(event.pointerId, { x: event.clientX, y: event.clientY });
    try {
      svg.setPointerCapture(event.pointerId);
    } catch {
      // a pointer the browser no longer tracks: followed without capture
    }
    drag = { moved: false, start: { x: event.clientX, y: event.clientY }, box: { ...box }, two: null };
    if (pointers.size === 2) {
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
    const tapped = drag && !drag.moved && event.type === 'pointerup';
    if (pointers.size === 0) {
      if (tapped) tap(event);
      drag = null;
    } else if (drag) {
      const [rest] = [...pointers.values()];
      drag = { moved: true, start: rest, box: { ...box }, two: null };
    }
  };
  svg.addEventListener('pointerup', release);
  svg.addEventListener('pointercancel', release);
  function tap(event) {
    const marker = event.target.closest && event.target.closest('.quest');
    if (marker) {
      select(marker.getAttribute('data-m'), true);
    } else if (event.pointerType !== 'mouse') {
      // A second tap soon after and near the first zooms in.
      const now = event.timeStamp;
      if (lastTap && now - lastTap.t < 350 && Math.hypot(event.clientX - lastTap.x, event.clientY - lastTap.y) < 30) {
        zoom(2, toMap(event.clientX, event.clientY));
        lastTap = null;
        return;
      }
      lastTap = { t: now, x: event.clientX, y: event.clientY };
      clear();
    } else {
      clear();
    }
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
      ArrowUp: () => pan(0, -step), ArrowDown: () => pan(0, step), Escape: clear,
    };
    const run = keys[event.key];
    if (run) {
      event.preventDefault();
      run();
      return;
    }
    const marker = event.target.closest && event.target.closest('.quest');
    if (marker && (event.key === 'Enter' || event.key === ' ')) {
      event.preventDefault();
      select(marker.getAttribute('data-m'), true);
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
        panel.textContent = 'Point at, tap or focus a marker or a row to read its quest here.';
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
      setBox({ x: mk.cx - w / 2, y: mk.cy - h / 2, w, h });
    }
    select(m, true);
  }
  function choose(m) {
    show(m);
    if (svg.scrollIntoView && svg.getBoundingClientRect().bottom < 0) svg.scrollIntoView({ block: 'nearest' });
  }
  document.addEventListener('keydown', (event) => {
    if (event.key === 'Escape' && pinned !== null) clear();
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
    resize();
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
  const watch = typeof ResizeObserver === 'function' ? new ResizeObserver(() => {
    stale = true;
    resize();
  }) : null;
  if (watch) watch.observe(svg);
  stale = true;
  resize();
  light(null);
  if (count) count.textContent = `${rows.length} of ${rows.length} quests shown`;

  const api = {
    view: () => ({ ...box }),
    fit,
    zoom,
    lit: () => litM,
    light: (m) => light(m === null || m === undefined ? null : String(m)),
    show: (m) => show(String(m)),
    clear,
    shows: (m) => shows(String(m)),
    setFilter,
    on(name, listener) {
      if (!listeners[name]) throw new Error(`the map has no event ${name}`);
      listeners[name].push(listener);
      return api;
    },
    remove() {
      removed = true;
      life.abort();
      if (watch) watch.disconnect();
      listeners.view.length = 0;
      listeners.lit.length = 0;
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
