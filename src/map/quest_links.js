// The quests lit and chosen, each linked with its row of the list, for the map's script
// (map_view.js), which comes with this file; the page links its own rows through
// ridedovLinkRow too.

// Each quest linked with its row: pointing at or focusing either lights the marker, its arrow,
// its delivery ring and its row, and says so in the panel; choosing one keeps it lit until
// another is chosen, Esc or clear(). shapes are the map's markers, byNumber, rings and arrows as
// its script read them (map_view.js), table its rows, dataOf and rowOf; panel (or null) shows
// the quest lit; boxes is the box shown (ridedovViewBox), route the route drawn
// (ridedovRouteView); to is { lit(m) }, hearing each change of the quest lit. options reach the
// listeners placed outside the SVG (a signal, to drop them). Returns
//   light(m), clear(), lit(), pinned()  as the map's own
//   pin(m)          chooses quest m where the map stands
//   show(m)         chooses quest m, the map moved to it
function ridedovQuestLinks(svg, shapes, table, panel, boxes, route, to, options) {
  'use strict';
  const { markers, byNumber, rings, arrows } = shapes;
  const { rows, dataOf, rowOf } = table;
  const kindWord = { get: 'Get', return: 'Return', raubritter: 'Raubritter' };
  let pinned = null;
  let lit = [];
  let litM = null;

  // The panel keeps its place and size, so that nothing below it moves under the pointer.
  function tell(m, mk, row) {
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
    if (panel) tell(m, mk, row);
    if (m !== litM) {
      litM = m;
      to.lit(m);
    }
  }
  function pin(m) {
    pinned = m;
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
      const box = boxes.box();
      const first = boxes.first();
      const w = Math.min(box.w, first.w / 2);
      const h = (w * first.h) / first.w;
      boxes.set({ x: mk.dx - w / 2, y: mk.dy - h / 2, w, h });
    }
    pin(m);
  }
  function choose(m) {
    show(m);
    if (svg.scrollIntoView && svg.getBoundingClientRect().bottom < 0) svg.scrollIntoView({ block: 'nearest' });
  }

  for (const mk of markers) {
    mk.el.setAttribute('tabindex', '0');
    mk.el.setAttribute('role', 'button');
    mk.el.setAttribute('aria-label', `${mk.m}, ${kindWord[mk.kind]} quest: ${mk.entry.replace(/\n/g, ' ')}`);
    mk.el.addEventListener('pointerenter', () => light(mk.m));
    mk.el.addEventListener('pointerleave', () => light(null));
    mk.el.addEventListener('focus', () => light(mk.m));
    mk.el.addEventListener('blur', () => light(null));
  }
  for (const row of rows) ridedovLinkRow(row, dataOf.get(row).getAttribute('data-m'), { light, choose, clear }, options);
  document.addEventListener('keydown', (event) => {
    if (event.key !== 'Escape') return;
    if (pinned !== null) clear();
    if (route.pinned() !== null) route.clear();
  }, options);

  return { light, pin, clear, show, lit: () => litM, pinned: () => pinned };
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
