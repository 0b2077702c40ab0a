// The route on the map made live, for ridedov-map's page and the page alike: the legs and
// their numbers linked with the list of the route's stops, and sized for the zoom shown. The
// map's own script (map_view.js) makes one for the map it makes live; this file comes with it.

// The route drawn on a map (#route in its view group: per stop a line.leg from the stop before
// and a .leg-number disc on it, each with data-stop) linked with a list of its stops, the
// li[data-stop] inside list (which may be null): pointing at or focusing a leg, its number or
// its item lights the stop, leaving lights the chosen one again; a click or a tap on any of
// them, or Enter or space on a number or an item, chooses it, an item's also bringing its leg
// into view. The numbers are raised over the markers and take the focus, named by their legs'
// titles as the items are. to is { changed(n), bring(box) }: the stop lit, a number or null, at
// each change; a box of the map ({ x0, y0, x1, y1 }) to move into view. options reach the
// listeners placed on the list (a signal, to drop them). Returns
//   resize(F, f, s, markers, dots)  the numbers at scale F, each on its leg where it covers no
//                   box of markers (a box grid) nor another number, nor of dots where it can, and
//                   the legs' lines at scale f, at s px per unit; the numbers' boxes
//   legs            each leg's ends, [x1, y1, x2, y2]
//   stopAt(el)      the stop el belongs to (a leg, a number), or null
//   light(n), pin(n), clear(), lit(), pinned()  as the map's own for quests
//   forget()        no item of the list left lit, for a map shown no more
function ridedovRouteView(view, list, to, options) {
  'use strict';
  const svgNs = 'http://www.w3.org/2000/svg';
  const svg = view.ownerSVGElement || view;
  const group = view.querySelector('#route');
  const stops = new Map();
  const stopOf = (n) => stops.get(n) || stops.set(n, { legs: [], numbers: [], items: [], title: '' }).get(n);
  const at = (el, name) => Number(el.getAttribute(name));
  const legLines = group ? group.querySelector('.legs') : null;
  const legs = group ? [...group.querySelectorAll('line.leg')].map((el) => {
    const n = at(el, 'data-stop');
    const title = el.querySelector('title');
    const leg = { el, n, x1: at(el, 'x1'), y1: at(el, 'y1'), x2: at(el, 'x2'), y2: at(el, 'y2') };
    // A wider line that no one sees, over the leg, for a pointer to find it.
    leg.hit = document.createElementNS(svgNs, 'line');
    for (const name of ['x1', 'y1', 'x2', 'y2', 'data-stop']) leg.hit.setAttribute(name, el.getAttribute(name));
    leg.hit.setAttribute('class', 'leg-hit');
    leg.hit.setAttribute('stroke-opacity', '0');
    leg.hit.setAttribute('pointer-events', 'stroke');
    if (title) leg.hit.append(title.cloneNode(true));
    stopOf(n).legs.push(leg);
    if (title && !stopOf(n).title) stopOf(n).title = title.textContent;
    return leg;
  }) : [];
  for (const leg of legs) legLines.append(leg.hit);
  const legOf = new Map(legs.map((leg) => [leg.n, leg]));
  // The numbers drawn last in the view, so that no marker or name covers one.
  const numberLayer = group ? group.querySelector('.leg-numbers') : null;
  if (numberLayer) view.append(numberLayer);
  const numbers = numberLayer ? [...numberLayer.querySelectorAll('.leg-number')].map((el) => {
    const n = at(el, 'data-stop');
    const disc = el.querySelector('circle');
    const mark = { el, n, cx: at(disc, 'cx'), cy: at(disc, 'cy'), r: at(disc, 'r'), leg: legOf.get(n) };
    mark.hit = document.createElementNS(svgNs, 'circle');
    mark.hit.setAttribute('class', 'hit');
    mark.hit.setAttribute('cx', String(mark.cx));
    mark.hit.setAttribute('cy', String(mark.cy));
    mark.hit.setAttribute('fill', 'none');
    mark.hit.setAttribute('stroke', 'none');
    mark.hit.setAttribute('pointer-events', 'all');
    el.insertBefore(mark.hit, disc);
    el.setAttribute('tabindex', '0');
    el.setAttribute('role', 'button');
    el.setAttribute('aria-label', stopOf(n).title || `Stop ${n}`);
    stopOf(n).numbers.push(mark);
    return mark;
  }) : [];
  const items = list ? [...list.querySelectorAll('li[data-stop]')] : [];

  let pinnedN = null;
  let litN = null;
  let lineF = 1;
  // Lights stop n, or with null the chosen stop again.
  function light(wanted) {
    const n = wanted === null ? pinnedN : wanted;
    const before = litN === null ? null : stops.get(litN);
    const now = n === null ? null : stops.get(n);
    if (before) {
      for (const leg of before.legs) {
        leg.el.classList.remove('lit');
        leg.el.removeAttribute('stroke-width');
      }
      for (const mark of before.numbers) mark.el.classList.remove('lit');
      for (const item of before.items) delete item.dataset.lit;
    }
    if (now) {
      for (const leg of now.legs) {
        leg.el.classList.add('lit');
        leg.el.setAttribute('stroke-width', String(4.5 * lineF));
      }
      for (const mark of now.numbers) mark.el.classList.add('lit');
      for (const item of now.items) item.dataset.lit = '';
    }
    svg.classList.toggle('has-lit-stop', Boolean(now && now.legs.length > 0));
    if (n !== litN) {
      litN = n;
      to.changed(n);
    }
  }
  function pin(n) {
    pinnedN = n;
    light(n);
  }
  function clear() {
    pinnedN = null;
    light(null);
  }
  // A stop chosen in the list: kept lit, its leg (or its number) brought into view.
  function choose(n) {
    pin(n);
    const leg = legOf.get(n);
    if (leg) {
      to.bring({ x0: Math.min(leg.x1, leg.x2), y0: Math.min(leg.y1, leg.y2), x1: Math.max(leg.x1, leg.x2), y1: Math.max(leg.y1, leg.y2) });
    }
  }
  for (const target of [...legs.map((leg) => leg.hit), ...numbers.map((mark) => mark.el)]) {
    const n = at(target, 'data-stop');
    target.addEventListener('pointerenter', () => light(n));
    target.addEventListener('pointerleave', () => light(null));
  }
  for (const mark of numbers) {
    mark.el.addEventListener('focus', () => light(mark.n));
    mark.el.addEventListener('blur', () => light(null));
  }
  for (const item of items) {
    const n = at(item, 'data-stop');
    stopOf(n).items.push(item);
    if (!item.hasAttribute('tabindex')) item.setAttribute('tabindex', '0');
    if (stopOf(n).title && !item.hasAttribute('aria-label')) item.setAttribute('aria-label', stopOf(n).title);
    item.addEventListener('pointerenter', () => light(n), options);
    item.addEventListener('pointerleave', () => light(null), options);
    item.addEventListener('focus', () => light(n), options);
    item.addEventListener('blur', () => light(null), options);
    item.addEventListener('click', () => {
      // A drag that selects words to copy is not a choice.
      const selection = window.getSelection ? window.getSelection() : null;
      if (!selection || !String(selection)) choose(n);
    }, options);
    item.addEventListener('keydown', (event) => {
      if (event.target !== item || event.altKey || event.ctrlKey || event.metaKey) return;
      if (event.key === 'Enter' || event.key === ' ') {
        event.preventDefault();
        choose(n);
      } else if (event.key === 'Escape') {
        clear();
      }
    }, options);
  }

  const kTargetRadius = 12; // half a finger's target, in px
  // Where along its leg a number may stand, the middle first.
  const kAlong = [0.5, 0.38, 0.62, 0.26, 0.74, 0.15, 0.85];
  function resize(F, f, s, markers, dots) {
    lineF = f;
    if (legLines) legLines.setAttribute('stroke-width', String(2.5 * f));
    for (const leg of legs) {
      leg.hit.setAttribute('stroke-width', String((2 * kTargetRadius) / s));
      if (leg.el.classList.contains('lit')) leg.el.setAttribute('stroke-width', String(4.5 * f));
    }
    const boxes = [];
    const reach = (mark) => Math.max(mark.r * F, kTargetRadius / s);
    for (const mark of numbers) {
      const r = reach(mark);
      mark.hit.setAttribute('r', String(r / F));
      const gap = 1.5 * F;
      const around = (x, y) => ({ x0: x - r - gap, y0: y - r - gap, x1: x + r + gap, y1: y + r + gap });
      const free = (b, pass) => !markers.hits(b) && (pass > 0 || !dots.hits(b)) && !boxes.some((o) => o.x0 < b.x1 && b.x0 < o.x1 && o.y0 < b.y1 && b.y0 < o.y1);
      // On its leg, the middle first, clear of the dots, else over them; else beside the middle,
      // nearest first (a leg too short, or covered all along); else the middle, over what it covers.
      const leg = mark.leg || { x1: mark.cx, y1: mark.cy, x2: mark.cx, y2: mark.cy };
      const along = kAlong.map((t) => [leg.x1 + (leg.x2 - leg.x1) * t, leg.y1 + (leg.y2 - leg.y1) * t]);
      const beside = [];
      for (let ring = 1; ring <= 4; ring++) {
        for (let k = 0; k < 8; k++) beside.push([mark.cx + Math.cos((k * Math.PI) / 4) * 2.4 * r * ring, mark.cy + Math.sin((k * Math.PI) / 4) * 2.4 * r * ring]);
      }
      const first = (tries, pass) => tries.find(([tx, ty]) => free(around(tx, ty), pass));
      const [x, y] = first(along, 0) || first(along, 1) || first(beside, 0) || first(beside, 1) || [mark.cx, mark.cy];
      mark.el.setAttribute('transform', `matrix(${F} 0 0 ${F} ${x - F * mark.cx} ${y - F * mark.cy})`);
      boxes.push(around(x, y));
    }
    return boxes;
  }

  return {
    resize,
    legs: legs.map((leg) => [leg.x1, leg.y1, leg.x2, leg.y2]),
    stopAt(el) {
      const found = el && el.closest ? el.closest('.leg-hit, .leg, .leg-number') : null;
      return found ? at(found, 'data-stop') : null;
    },
    light,
    pin,
    clear,
    lit: () => litN,
    pinned: () => pinnedN,
    // The list outlives the map: none of its items left lit.
    forget() {
      for (const item of items) delete item.dataset.lit;
    },
  };
}
