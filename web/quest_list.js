// The list of every quest: sorted as the player chooses, filtered by the chips and the search,
// and built a part at a time, so that a save of tens of thousands of quests shows at once.
import { $, badge, element, markOf, timeChip } from './elements.js';
import { byMarker, kDueChoices, passes } from './quests.js';
import { deadlineText, destinationText, isolate, kindTitle, kKinds, listStatusText, moreRowsText, placeName } from './words.js';

const kFirstRows = 100;
const kMoreRows = 200;
const collator = new Intl.Collator('en', { sensitivity: 'base', numeric: true });

const sortKeys = {
  time: null, // the marker order is the order of urgency
  kind: (q) => kKinds.indexOf(q.kind),
  giver: (q) => q.giver_name,
  item: (q) => q.item,
  destination: (q) => placeName(q.destination),
};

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
 * The list of state.doc, filtered by state.filter and marked as state.marks says. hooks:
 * link(el, quest) links a row with its quest, as the map panel does; filtered() hears each
 * change of the filter (the list itself is shown again only through show()).
 */
export function createQuestList(state, hooks) {
  let order = []; // the quests the list holds, as indices into doc.quests
  let shown = 0; // how many of them have rows

  function ordered(doc) {
    const sorted = byMarker(doc);
    const key = sortKeys[$('sort').value];
    if (key) {
      const quests = doc.quests;
      const keys = new Map(sorted.map((i) => [i, key(quests[i])]));
      sorted.sort((a, b) => {
        const ka = keys.get(a);
        const kb = keys.get(b);
        const c = typeof ka === 'number' ? ka - kb : collator.compare(ka, kb);
        return c !== 0 ? c : quests[a].marker - quests[b].marker;
      });
    }
    return sorted.filter((i) => passes(state.filter, doc.quests[i]));
  }

  function row(quest) {
    const tr = element('tr', `kind-${quest.kind}`);
    hooks.link(tr, quest);
    cell(tr, 'No.', String(quest.marker), 'number');
    const kind = element('span', 'kind-cell');
    kind.append(badge(quest.kind, quest.marker), element('span', 'kind-name', kindTitle(state.doc, quest.kind)), ...markOf(state.marks, quest));
    cell(tr, 'Quest', [kind], 'kind');
    cell(tr, 'Item', quest.item || '–', quest.item ? 'item' : 'item empty');
    cell(tr, 'For', quest.giver_name, 'giver');
    const where = [element('bdi', 'place', destinationText(quest))];
    const near = quest.nearest_landmark;
    if (near) where.push(element('span', 'bearing', `${near.bearing} of ${isolate(placeName(near))}`));
    if (!quest.on_map) where.push(element('span', 'off-map', `not on the map: ${quest.not_on_map}`));
    cell(tr, 'Go to', where, 'where');
    cell(tr, 'Deliver to', quest.delivery ? placeName(quest.delivery) : '–', quest.delivery ? 'delivery' : 'delivery empty');
    cell(tr, 'Deadline', deadlineText(quest), 'date');
    cell(tr, 'Time left', [timeChip(quest)], 'left');
    return tr;
  }

  function addRows(count) {
    const quests = state.doc.quests;
    const end = Math.min(order.length, shown + count);
    const part = document.createDocumentFragment();
    for (let i = shown; i < end; ++i) part.append(row(quests[order[i]]));
    $('quest-rows').append(part);
    shown = end;
    const more = $('more-quests');
    const left = order.length - end;
    more.hidden = left === 0;
    more.textContent = moreRowsText(Math.min(left, kMoreRows), end, order.length);
  }

  /** The list of the document shown, from its first rows. */
  function show() {
    const doc = state.doc;
    if (!doc) return;
    order = ordered(doc);
    shown = 0;
    $('quest-rows').replaceChildren();
    addRows(kFirstRows);
    const all = doc.quests.length;
    $('list-status').textContent = listStatusText(order.length, all);
    $('no-quests').hidden = all > 0;
    $('quests').hidden = order.length === 0;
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
    const quests = doc.quests;
    for (const kind of kKinds) {
      const button = chip(`filter-${kind}`, kindTitle(doc, kind), badge(kind), quests.filter((q) => q.kind === kind).length);
      toggle(button, state.filter.kinds, kind);
      chips.append(button);
    }
    for (const [name, label, test] of kDueChoices) {
      const button = chip(`filter-${name}`, label, null, quests.filter(test).length);
      toggle(button, state.filter.due, name);
      chips.append(button);
    }
  }

  /** The sorting, the search and the rows that grow as the player scrolls. */
  function wire() {
    $('sort').addEventListener('change', show);
    let searchTimer = 0;
    $('search').addEventListener('input', () => {
      clearTimeout(searchTimer);
      searchTimer = setTimeout(() => {
        state.filter.text = $('search').value.trim().toLocaleLowerCase();
        hooks.filtered();
      }, 120);
    });
    $('more-quests').addEventListener('click', () => addRows(kMoreRows));
    // More rows as the end of the list comes near, so a long list grows as the player scrolls.
    if ('IntersectionObserver' in window) {
      new IntersectionObserver(
        (seen) => {
          if (seen.some((e) => e.isIntersecting) && state.doc && shown < order.length) addRows(kMoreRows);
        },
        { rootMargin: '600px 0px' },
      ).observe($('list-sentinel'));
    }
  }

  return { show, showChips, wire };
}
