// The quests the map and the list show, for the map's script (map_view.js), which comes with
// this file.

// The filters: the tools' buttons (button[data-filter]: get, return, raubritter, which each
// show their kind, and overdue and soon, which when either is pressed show only the quests so
// urgent) and the filter setFilter gives by quest number. A quest left out is .filtered, its
// marker hidden from the keys and from assistive technology, its arrow with it and a ring no
// arrow shown reaches; count (or null) says how many rows are shown. shapes are the map's
// markers, byNumber, rings and arrows as its script read them (map_view.js), table its rows,
// dataOf and rowOf, links the quests lit (ridedovQuestLinks), a quest lit or chosen that goes
// cleared; changed() hears each change of what is shown. options reach the listeners placed on
// the tools (a signal, to drop them). Returns
//   shows(m), setFilter(keep)  as the map's own
function ridedovMapFilters(shapes, table, tools, count, links, changed, options) {
  'use strict';
  const { markers, byNumber, rings, arrows } = shapes;
  const { rows, dataOf, rowOf } = table;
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
    if ([links.lit(), links.pinned()].some((m) => m !== null && gone(m))) links.clear();
    changed();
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
    for (const button of tools.querySelectorAll('button[data-filter]')) {
      const name = button.getAttribute('data-filter');
      button.setAttribute('aria-pressed', String(filters[name]));
      button.addEventListener('click', () => {
        filters[name] = !filters[name];
        button.setAttribute('aria-pressed', String(filters[name]));
        applyFilters();
      }, options);
    }
  }
  if (count) count.textContent = `${rows.length} of ${rows.length} quests shown`;

  return { shows, setFilter };
}
