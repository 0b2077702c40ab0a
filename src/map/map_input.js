// The pointer and the keys on the map, for the map's script (map_view.js), which comes with this
// file.

// Zoom and pan by the pointer and the keys on svg: a drag pans, two pointers pinch, the wheel
// (and a trackpad's pinch, as the wheel with Ctrl) zooms about the pointer, a double-click or a
// double-tap zooms in (with Shift, a double-click out); +, -, the arrow keys and 0 zoom, pan
// and fit; a tap, a click, Enter or space on a marker or a stop of the route chooses it, and one
// on empty map (or Esc) chooses nothing. boxes is the box shown (ridedovViewBox), route the
// route drawn (ridedovRouteView), to is { pin(m), clear() }: quest m chosen where the map stands;
// no quest nor stop chosen.
function ridedovMapInput(svg, boxes, route, to) {
  'use strict';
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
    const box = boxes.box();
    drag = { moved: false, start: { x: event.clientX, y: event.clientY }, box: { ...box }, two: null, marker, stop };
    if (pointers.size === 2) {
      for (const id of pointers.keys()) capture(id);
      const [a, b] = [...pointers.values()];
      drag.two = { d: Math.hypot(a.x - b.x, a.y - b.y) || 1, box: { ...box }, mid: boxes.toMap((a.x + b.x) / 2, (a.y + b.y) / 2) };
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
      boxes.set({ x: p.x - (p.x - o.x) / factor, y: p.y - (p.y - o.y) / factor, w: o.w / factor, h: o.h / factor });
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
    const first = boxes.first();
    const per = drag.box.w / ((rect.width * first.w) / (ridedovNumbers(svg.getAttribute('viewBox'))[2] || first.w));
    boxes.set({ ...drag.box, x: drag.box.x - dx * per, y: drag.box.y - dy * per });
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
      drag = { moved: true, start: rest, box: { ...boxes.box() }, two: null };
    }
  };
  svg.addEventListener('pointerup', release);
  svg.addEventListener('pointercancel', release);
  // A tap or a click that did not move: on a marker, a stop, or empty map.
  function tap(event, marker, stop) {
    if (marker) {
      to.pin(marker.getAttribute('data-m'));
    } else if (stop !== null) {
      route.pin(stop);
    } else if (event.pointerType !== 'mouse') {
      // A second tap soon after and near the first zooms in.
      const now = event.timeStamp;
      if (lastTap && now - lastTap.t < 350 && Math.hypot(event.clientX - lastTap.x, event.clientY - lastTap.y) < 30) {
        boxes.zoom(2, boxes.toMap(event.clientX, event.clientY));
        lastTap = null;
        return;
      }
      lastTap = { t: now, x: event.clientX, y: event.clientY };
      to.clear();
    } else {
      to.clear();
    }
  }
  svg.addEventListener('dblclick', (event) => {
    event.preventDefault();
    boxes.zoom(event.shiftKey ? 0.5 : 2, boxes.toMap(event.clientX, event.clientY));
  });
  svg.addEventListener('wheel', (event) => {
    event.preventDefault();
    const unit = event.deltaMode === 1 ? 16 : event.deltaMode === 2 ? 400 : 1;
    const factor = Math.exp(-event.deltaY * unit * (event.ctrlKey ? 0.01 : 0.002));
    boxes.zoom(factor, boxes.toMap(event.clientX, event.clientY));
  }, { passive: false });
  ridedovMapKeys(svg, boxes, route, to);
}

// The keys on svg, which takes the focus as a map: +, -, the arrow keys, 0 and Esc, and Enter or
// space on a marker or a stop; as ridedovMapInput's.
function ridedovMapKeys(svg, boxes, route, to) {
  'use strict';
  if (!svg.hasAttribute('tabindex')) svg.setAttribute('tabindex', '0');
  svg.setAttribute('role', 'application');
  svg.setAttribute('aria-roledescription', 'map');
  const titleEl = svg.querySelector('title');
  svg.setAttribute('aria-label', `${titleEl ? titleEl.textContent : 'Map'}. Plus and minus zoom, the arrow keys pan, 0 shows the quests again, Tab visits the markers.`);
  svg.addEventListener('keydown', (event) => {
    if (event.altKey || event.ctrlKey || event.metaKey) return;
    const step = boxes.box().w / 8;
    const keys = {
      '+': () => boxes.zoom(1.5), '=': () => boxes.zoom(1.5), '-': () => boxes.zoom(1 / 1.5), _: () => boxes.zoom(1 / 1.5),
      0: boxes.fit, ArrowLeft: () => boxes.pan(-step, 0), ArrowRight: () => boxes.pan(step, 0),
      ArrowUp: () => boxes.pan(0, -step), ArrowDown: () => boxes.pan(0, step), Escape: to.clear,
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
      if (marker) to.pin(marker.getAttribute('data-m'));
      else route.pin(stop);
    }
  });
}

// The tools' zoom buttons (button[data-zoom]: in, out, fit) on the box shown (ridedovViewBox);
// the tools shown. options reach addEventListener (a signal, to drop the listeners).
function ridedovZoomButtons(tools, boxes, options) {
  tools.hidden = false;
  for (const button of tools.querySelectorAll('button[data-zoom]')) {
    button.addEventListener('click', () => {
      const how = button.getAttribute('data-zoom');
      if (how === 'in') boxes.zoom(1.5);
      else if (how === 'out') boxes.zoom(1 / 1.5);
      else boxes.fit();
    }, options);
  }
}
