// The list of every quest: sorted as the player chooses, filtered by the chips and the search,
// and built a part at a time, so that a save of tens of thousands of quests shows at once.
import { $, badge, element, markOf, timeChip } from './elements.js';
import { kFirstQuests } from './quest_set.js';
import { dueCounts, kDueChoices, kindCounts, matcher, orderOf } from './quests.js';
import { byDistance, groupsOf } from './trip.js';
import {
  awayText,
  kAwayTitle,
  deadlineText,
  destinationText,
  groupText,
  isolate,
  kindTitle,
  kKinds,
  listStatusText,
  moreRowsText,
  placeName,
} from './words.js';

const kMoreRows = 200;
// A grouped list of more quests than this starts with its groups closed.
const kOpenGroups = 200;

function cell(row, label, content, className) {
  const td = element('td', className);
  td.dataset.label = label;
  if (typeof content === 'string') td.textContent = content;
  else td.append(...content);
  row.append(td);
  return td;
}

function chip(id, label, icon, count) {
  const button = element('button', 'filter-chip');
  button.type = 'button';
  button.id = id;
  button.setAttribute('aria-pressed', 'false');
  if (icon) button.append(icon);
  button.append(element('span', '', label), element('span', 'chip-count', ` ${count}`));
  return button;
}

/**
 * The list of state.doc, filtered by state.filter and marked as state.marks says, grouped by
 * place or sorted by distance as state.trip holds them. hooks: link(el, quest) links a row
 * with its quest, as the map panel does; filtered() hears each change of the filter (the list
 * itself is shown again only through show()); tick(rank, on) hears a quest ticked for the route.
 */
export function createQuestList(state, hooks) {
  let order = []; // the quests the list holds, as ranks of doc.set
  let shown = 0; // how many of them have rows
  let adding = Promise.resolve(); // rows are added one part after another
  let showing = 0; // counts the lists asked for, so only the last one asked for is drawn
  let waiting = 0; // parts asked for and not yet begun
  let near = null; // the observer of the list's end, where the browser offers one
  let changedAt = 0; // when the rows last changed, by the page's clock
  let opened = null; // the groups open in the grouped list of a set: { set, slots }
  // The rows changed: the observer looks at the list's end afresh.
  function changed() {
    changedAt = performance.now();
    if (!near) return;
    near.unobserve($('list-sentinel'));
    near.observe($('list-sentinel'));
  }

  // The list's ranks in the order chosen, of the quests the filter keeps; each order is made
  // once for a set.
  const orders = new WeakMap();
  function ordered(set, key = $('sort').value) {
    // By distance from where the player stands: the time order, the nearest first.
    if (key === 'distance') return state.trip.places ? byDistance(ordered(set, 'time'), state.trip.places) : ordered(set, 'time');
    let made = orders.get(set);
    if (!made) orders.set(set, (made = new Map()));
    if (!made.has(key)) made.set(key, orderOf(set, key));
    const keeps = matcher(state.filter, set);
    return made.get(key).filter(keeps);
  }

  // The box that ticks a quest for the route.
  function tickBox(quest) {
    const box = element('input', 'tick');
    box.type = 'checkbox';
    box.checked = state.trip.ticked.has(quest.marker - 1);
    box.setAttribute('aria-label', `Tick quest ${quest.marker} for the route`);
    // Ticking is not choosing the quest on the map.
    box.addEventListener('click', (event) => event.stopPropagation());
    box.addEventListener('change', () => hooks.tick(quest.marker - 1, box.checked));
    return box;
  }

  // How far the quest's place (its second, for a delivery) is from where the player stands.
  function awayOf(quest, second) {
    const places = state.trip.places;
    if (!places || state.trip.from < 0) return [];
    const r = quest.marker - 1;
    const away = element('span', 'away', awayText(second ? places.secondAway[r] : places.firstAway[r]));
    away.title = kAwayTitle;
    return [away];
  }

  function row(quest, second = false) {
    const tr = element('tr', `kind-${quest.kind}`);
    hooks.link(tr, quest);
    cell(tr, 'No.', [element('span', 'marker-number', String(quest.marker)), tickBox(quest)], 'number');
    const kind = element('span', 'kind-cell');
    kind.append(badge(quest.kind, quest.marker), element('span', 'kind-name', kindTitle(state.doc, quest.kind)), ...markOf(state.marks, quest));
    cell(tr, 'Quest', [kind], 'kind');
    cell(tr, 'Item', quest.item || '–', quest.item ? 'item' : 'item empty');
    cell(tr, 'For', quest.giver_name, 'giver');
    const where = [element('bdi', 'place', destinationText(quest))];
    const near = quest.nearest_landmark;
    if (near) where.push(element('span', 'bearing', `${near.bearing} of ${isolate(placeName(near))}`));
    if (!quest.on_map) where.push(element('span', 'off-map', `not on the map: ${quest.not_on_map}`));
    if (!second) where.push(...awayOf(quest, false));
    cell(tr, 'Go to', where, 'where');
    const delivery = quest.delivery ? [element('bdi', 'place', placeName(quest.delivery))] : '–';
    if (second) delivery.push(element('span', 'second-stop', 'deliver here'), ...awayOf(quest, true));
    cell(tr, 'Deliver to', delivery, quest.delivery ? 'delivery' : 'delivery empty');
    cell(tr, 'Deadline', deadlineText(quest), 'date');
    cell(tr, 'Time left', [timeChip(quest)], 'left');
    return tr;
  }

  // The next `count` rows, once their quests are fetched; none when the list was drawn anew
  // meanwhile.
  function addRows(count) {
    const ticket = showing;
    ++waiting;
    adding = adding.finally(() => --waiting).then(async () => {
      const set = state.doc && state.doc.set;
      if (!set || ticket !== showing) return;
      const end = Math.min(order.length, shown + count);
      const quests = await set.fetch(order.slice(shown, end));
      if (ticket !== showing) return;
      const part = document.createDocumentFragment();
      for (const quest of quests) part.append(row(quest));
      $('quest-rows').append(part);
      shown = end;
      changed();
      const more = $('more-quests');
      const left = order.length - end;
      more.hidden = left === 0;
      more.textContent = moreRowsText(Math.min(left, kMoreRows), end, order.length);
    });
    return adding;
  }

  /** No rows, until show() draws them. */
  function clear() {
    ++showing;
    $('quest-rows').replaceChildren();
    changed();
    $('more-quests').hidden = true;
  }

  /** The list of the document shown, from its first rows; done once they are drawn. */
  function show() {
    const doc = state.doc;
    if (!doc) return Promise.resolve();
    ++showing;
    order = ordered(doc.set);
    shown = 0;
    $('quest-rows').replaceChildren();
    changed();
    const all = doc.set.count;
    $('list-status').textContent = listStatusText(order.length, all);
    $('no-quests').hidden = all > 0;
    $('quests').hidden = order.length === 0;
    $('more-quests').hidden = true;
    if (state.trip.grouped && state.trip.places) return showGroups(doc, showing);
    // The frame that shows the rows, for the bench and a profile.
    return addRows(kFirstQuests).then(() => requestAnimationFrame(() => performance.mark('ridedov-list')));
  }

  // The list by place: a heading row for each place, with its count, opened and closed by the
  // player; a group's rows drawn when it is open.
  async function showGroups(doc, ticket) {
    const set = doc.set;
    const names = (r, second) => set.name(second ? 'delivery' : 'destination', r);
    const groups = groupsOf(order, state.trip.places, names);
    shown = order.length;
    if (!opened || opened.set !== set) opened = { set, slots: new Set(order.length <= kOpenGroups ? groups.map((g) => g.slot) : []) };
    const wanted = [...new Set(groups.filter((g) => opened.slots.has(g.slot)).flatMap((g) => g.entries.map((e) => e.rank)))];
    const quests = await set.fetch(wanted);
    if (ticket !== showing) return;
    const byRank = new Map(quests.map((q) => [q.marker - 1, q]));
    const part = document.createDocumentFragment();
    for (const group of groups) {
      const open = opened.slots.has(group.slot);
      const head = element('tr', 'group-row');
      const th = element('th');
      th.colSpan = 8;
      th.scope = 'rowgroup';
      const toggle = element('button', 'group-toggle', groupText(group.name, state.trip.from >= 0 ? group.away : -1, group.entries.length));
      toggle.type = 'button';
      toggle.dataset.slot = String(group.slot);
      toggle.setAttribute('aria-expanded', String(open));
      toggle.addEventListener('click', async () => {
        if (opened.slots.has(group.slot)) opened.slots.delete(group.slot);
        else opened.slots.add(group.slot);
        await show();
        const again = $('quest-rows').querySelector(`.group-toggle[data-slot="${group.slot}"]`);
        if (again) again.focus({ preventScroll: true });
      });
      th.append(toggle);
      head.append(th);
      part.append(head);
      if (open) for (const e of group.entries) part.append(row(byRank.get(e.rank), e.second));
    }
    $('quest-rows').append(part);
    changed();
    requestAnimationFrame(() => performance.mark('ridedov-list'));
  }

  // A chip turns its choice in `chosen` (a set of the filter) on and off.
  function toggle(button, chosen, name) {
    button.setAttribute('aria-pressed', String(chosen.has(name)));
    button.addEventListener('click', () => {
      if (chosen.has(name)) chosen.delete(name);
      else chosen.add(name);
      button.setAttribute('aria-pressed', String(chosen.has(name)));
      hooks.filtered();
    });
  }

  /** The chips of doc's kinds and deadlines, each with its count, as the filter has them. */
  function showChips(doc) {
    const chips = $('chips');
    chips.replaceChildren();
    const set = doc.set;
    const byKind = kindCounts(set);
    for (const kind of kKinds) {
      const button = chip(`filter-${kind}`, kindTitle(doc, kind), badge(kind), byKind[kind] ?? 0);
      toggle(button, state.filter.kinds, kind);
      chips.append(button);
    }
    const dues = dueCounts(set);
    for (const [name, label] of kDueChoices) {
      const button = chip(`filter-${name}`, label, null, dues[name]);
      toggle(button, state.filter.due, name);
      chips.append(button);
    }
  }

  /** The sorting, the search and the rows that grow as the player scrolls. */
  function wire() {
    $('sort').addEventListener('change', show);
    // Keys typed closer together than this are searched for once.
    let searchTimer = 0;
    $('search').addEventListener('input', () => {
      clearTimeout(searchTimer);
      searchTimer = setTimeout(() => {
        // Folded by the core as the quests' names are.
        const typed = $('search').value.trim();
        state.filter.text = state.game ? state.game.fold(typed) : typed.toLocaleLowerCase();
        hooks.filtered();
      }, 15);
    });
    $('more-quests').addEventListener('click', () => addRows(kMoreRows));
    // More rows as the end of the list comes near, so a long list grows as the player scrolls.
    // Only what the observer saw since the rows last changed counts: an older sight of the end
    // (of a list just emptied, say) would add rows nobody scrolled to.
    if ('IntersectionObserver' in window) {
      near = new IntersectionObserver(
        (seen) => {
          const now = seen.some((e) => e.isIntersecting && e.time >= changedAt);
          if (now && state.doc && shown < order.length && waiting === 0) addRows(kMoreRows);
        },
        // The list scrolls in a region of its own.
        { root: $('list-scroll'), rootMargin: '600px 0px' },
      );
      near.observe($('list-sentinel'));
    }
  }

  /** The ranks the list holds now, in its order: what the filters show. */
  function ranks() {
    return order;
  }

  return { clear, ranks, show, showChips, wire };
}
