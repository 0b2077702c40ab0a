// The page: the player picks or drops the game folder and reads the quest board of a save (what
// is due, for whom, where), the list of every quest, the map, and, folded, the report exactly as
// the program prints it. The board is drawn from the map's JSON document; text from the game
// reaches the page only through textContent.
import { loadCore } from './api.js';
import { fromPicker, fromDrop } from './files.js';
import { Follower, canFollow, changesText, clockText } from './follow.js';
import { ridedovMapView } from './map_view.js';

const $ = (id) => document.getElementById(id);

const state = {
  core: null,
  game: null,
  opening: 0, // counts the folders given, so only the last one given is shown
  folderLabel: '',
  saves: [],
  selected: -1, // index into saves; -1 runs the program without a number
  showing: 0, // counts the saves asked for, so only the last one asked for is drawn
  doc: null, // the JSON document of the save shown, or null
  read: new Map(), // save name -> what the page has read of it: its date and texts
  report: { key: null, text: '', status: 0 },
  views: { svg: null, name: '' }, // the map shown, and its file name
  list: { order: [], shown: 0 }, // the quests the list holds, as indices into doc.quests
  marks: { new: new Set(), changed: new Set() }, // indexes of the quests new or changed in doc
  compareWith: '', // the name of the save the one shown is compared with, or ''
  follower: null,
  // Where the map looks (its box, in the map's units) and the quest it lights: what a reload
  // may keep (restoreMapView puts it back). null while the map is not drawn.
  mapView: { box: null, lit: null },
  live: null, // the map's script on the map shown: { svg, view, api, markers }, or null
};

// Whoever keeps the player's place hears here of each change of state.mapView.
const mapWatch = {
  listeners: [],
  changed() {
    for (const listener of this.listeners) listener(state.mapView);
  },
};

// The quest list's filter, shared by whatever lists or draws the quests: the kinds shown (none
// chosen shows every kind), the deadlines shown, and the search text.
const filter = {
  kinds: new Set(),
  due: new Set(), // 'overdue', 'month'
  text: '',
  listeners: [],
  changed() {
    for (const listener of this.listeners) listener(this);
  },
};

function setStatus(text) {
  $('folder-status').textContent = text;
}

// ---- Words for the player ----------------------------------------------------------------

const kKindNames = { get: 'Get', return: 'Return', raubritter: 'Raubritter' };
const kKinds = ['get', 'return', 'raubritter'];
const kMonths = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'];

// A date of the game as a player reads it, "12 May 1421"; odd values as they are.
function dateText(day, month, year) {
  if (Number.isInteger(month) && month >= 1 && month <= 12 && day >= 1 && day <= 31) {
    return `${day} ${kMonths[month - 1]} ${year}`;
  }
  return `day ${day}, month ${month}, year ${year}`;
}

// How near a quest's deadline is: the look of its time-left chip and the filter it falls in.
function urgency(quest) {
  if (quest.no_limit) return 'none';
  const days = quest.days_left;
  if (days === null || days === undefined) return 'unknown';
  if (days < 0) return 'overdue';
  if (days <= 7) return 'week';
  if (days <= 30) return 'month';
  return 'later';
}

const kUrgencyNames = {
  overdue: 'overdue',
  week: 'due within 7 days',
  month: 'due within 30 days',
  later: 'due later',
  none: 'no time limit',
  unknown: 'deadline unknown',
};

function element(tag, className, text) {
  const e = document.createElement(tag);
  if (className) e.className = className;
  if (text !== undefined) e.textContent = text;
  return e;
}

// The kind's badge, shaped as on the map (circle, square, diamond), with the quest's number.
function badge(kind, marker) {
  const b = element('span', `badge badge-${kind}`);
  b.append(element('span', 'badge-number', marker === undefined ? '' : String(marker)));
  b.setAttribute('aria-hidden', 'true');
  return b;
}

function timeChip(quest) {
  const level = urgency(quest);
  const chip = element('span', `chip chip-${level}`);
  chip.append(element('span', 'chip-icon'), quest.time_left);
  chip.title = kUrgencyNames[level];
  chip.querySelector('.chip-icon').setAttribute('aria-hidden', 'true');
  return chip;
}

function placeName(place) {
  return place ? place.name : '';
}

// "Shepherd's Hollow, NE of Ketterling": the bearing as the listing gives it.
function whereText(quest) {
  const near = quest.nearest_landmark;
  const name = placeName(quest.destination) || `place ${quest.destination.slot}`;
  return near ? `${name}, ${near.bearing} of ${near.name}` : name;
}

function deadlineText(quest) {
  if (quest.no_limit) return 'none';
  const d = quest.deadline;
  return dateText(d.day, d.month, d.year);
}

// What the quest asks, in a line.
function taskText(quest) {
  if (quest.kind === 'get') return `Get ${quest.item || 'the item'}`;
  if (quest.kind === 'return') return `Return ${quest.item || 'the item'}`;
  return 'Raubritter: hunt the robber knight';
}

// ---- The board: the save, the counts, the quests next due ---------------------------------

// The "new" or "changed" mark of a quest new or changed since the save compared with.
function markOf(quest) {
  if (state.marks.new.has(quest.index)) return [' ', element('span', 'mark mark-new', 'new')];
  if (state.marks.changed.has(quest.index)) return [' ', element('span', 'mark mark-changed', 'changed')];
  return [];
}

function marksOf(doc) {
  const changes = doc && doc.changes;
  return {
    new: new Set(changes ? changes.new : []),
    changed: new Set(changes ? changes.changed.map((c) => c.index) : []),
  };
}

// What changed since the save compared with: a line, and the quests that are gone.
function showChanges(doc, since) {
  const box = $('changes');
  const changes = doc.changes;
  const ringed = changes ? changes.new.length : 0;
  $('map-new').hidden = ringed === 0;
  $('map-new').textContent = `Ringed: ${ringed === 1 ? 'the quest' : `the ${ringed} quests`} marked “new”.`;
  box.hidden = !changes && !since;
  if (box.hidden) return;
  const list = $('gone-list');
  list.replaceChildren();
  if (!changes) {
    $('changes-title').textContent = 'The save before could not be read again to compare.';
    return;
  }
  const other = since ? `${changes.compared_with.file} as read before` : changes.compared_with.file;
  $('changes-title').textContent = `Since ${other}: ${changesText(changes)}.`;
  for (const quest of changes.gone) {
    const li = element('li', `gone kind-${quest.kind}`);
    li.append(badge(quest.kind), ` ${taskText(quest)} for ${quest.giver_name}, ${whereText(quest)}`);
    list.append(li);
  }
  $('gone-heading').hidden = changes.gone.length === 0;
}

const kNextQuests = 5;

function byMarker(doc) {
  const order = doc.quests.map((_, i) => i);
  order.sort((a, b) => doc.quests[a].marker - doc.quests[b].marker);
  return order;
}

function countItem(list, number, words, className, icon) {
  const li = element('li', className);
  if (icon) li.append(icon);
  li.append(element('strong', '', String(number)), ` ${words}`);
  list.append(li);
}

function showBoard(doc, save) {
  const s = doc.save;
  $('save-file').textContent = s.file;
  $('save-first').textContent = s.first_text || '(empty)';
  $('save-second').textContent = s.second_text || '(empty)';
  const [day, month, year] = s.header_values;
  $('save-date').textContent = dateText(day, month, year);
  if (save) state.read.set(save.name, { first: s.first_text, second: s.second_text, date: dateText(day, month, year) });

  const counts = $('counts');
  counts.replaceChildren();
  const quests = doc.quests;
  const byKind = { get: 0, return: 0, raubritter: 0 };
  let overdue = 0;
  let dueSoon = 0;
  for (const q of quests) {
    byKind[q.kind] += 1;
    const level = urgency(q);
    if (level === 'overdue') overdue += 1;
    else if (level === 'week' || level === 'month') dueSoon += 1;
  }
  countItem(counts, quests.length, quests.length === 1 ? 'quest in all' : 'quests in all', 'count-all');
  for (const kind of kKinds) countItem(counts, byKind[kind], kKindNames[kind], 'count-kind', badge(kind));
  countItem(counts, overdue, 'overdue', 'count-overdue');
  countItem(counts, dueSoon, 'due within 30 days', 'count-month');

  const next = $('next-list');
  next.replaceChildren();
  const order = byMarker(doc).slice(0, kNextQuests);
  for (const i of order) next.append(nextCard(quests[i]));
  if (order.length === 0) next.append(element('li', 'next-none', 'No open quests in this save.'));
}

function nextCard(quest) {
  const li = element('li', `next-card kind-${quest.kind}`);
  linkable(li, quest);
  const head = element('p', 'next-head');
  head.append(badge(quest.kind, quest.marker), element('span', 'visually-hidden', `${quest.marker}. `));
  head.append(element('span', 'next-task', taskText(quest)), ...markOf(quest));
  const facts = element('p', 'next-facts');
  const add = (label, value) => {
    const span = element('span', 'fact');
    span.append(element('span', 'fact-label', `${label} `), value);
    facts.append(span);
  };
  add('for', quest.giver_name);
  if (quest.kind === 'get') {
    add('from', whereText(quest));
    add('deliver to', placeName(quest.delivery));
  } else {
    add('at', whereText(quest));
  }
  li.append(head, facts, timeChip(quest));
  return li;
}

// ---- The quest list: sorted, filtered, searched, built a part at a time -------------------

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

// Every name the list shows for a quest, folded for the search.
const searchCache = new WeakMap();
function searchText(quest) {
  let text = searchCache.get(quest);
  if (text === undefined) {
    const near = quest.nearest_landmark;
    text = [quest.item, quest.giver_name, placeName(quest.destination), placeName(quest.delivery), near ? near.name : '', kKindNames[quest.kind]]
      .join('\n')
      .toLocaleLowerCase();
    searchCache.set(quest, text);
  }
  return text;
}

function passes(quest) {
  if (filter.kinds.size > 0 && !filter.kinds.has(quest.kind)) return false;
  if (filter.due.size > 0) {
    const level = urgency(quest);
    const inMonth = level === 'week' || level === 'month';
    if (!((filter.due.has('overdue') && level === 'overdue') || (filter.due.has('month') && inMonth))) return false;
  }
  if (filter.text && !searchText(quest).includes(filter.text)) return false;
  return true;
}

function listOrder(doc) {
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
  return sorted.filter((i) => passes(doc.quests[i]));
}

function cell(row, label, content, className) {
  const td = element('td', className);
  td.dataset.label = label;
  if (typeof content === 'string') td.textContent = content;
  else td.append(...content);
  row.append(td);
  return td;
}

function listRow(quest) {
  const tr = element('tr', `kind-${quest.kind}`);
  linkable(tr, quest);
  cell(tr, 'No.', String(quest.marker), 'number');
  const kind = element('span', 'kind-cell');
  kind.append(badge(quest.kind, quest.marker), element('span', 'kind-name', kKindNames[quest.kind]), ...markOf(quest));
  cell(tr, 'Quest', [kind], 'kind');
  cell(tr, 'Item', quest.item || '–', quest.item ? 'item' : 'item empty');
  cell(tr, 'For', quest.giver_name, 'giver');
  const where = [element('span', 'place', placeName(quest.destination) || `place ${quest.destination.slot}`)];
  const near = quest.nearest_landmark;
  if (near) where.push(element('span', 'bearing', `${near.bearing} of ${near.name}`));
  if (!quest.on_map) where.push(element('span', 'off-map', `not on the map: ${quest.not_on_map}`));
  cell(tr, 'Go to', where, 'where');
  cell(tr, 'Deliver to', quest.delivery ? placeName(quest.delivery) : '–', quest.delivery ? 'delivery' : 'delivery empty');
  cell(tr, 'Deadline', deadlineText(quest), 'date');
  cell(tr, 'Time left', [timeChip(quest)], 'left');
  return tr;
}

function addRows(count) {
  const { order } = state.list;
  const quests = state.doc.quests;
  const end = Math.min(order.length, state.list.shown + count);
  const part = document.createDocumentFragment();
  for (let i = state.list.shown; i < end; ++i) part.append(listRow(quests[order[i]]));
  $('quest-rows').append(part);
  state.list.shown = end;
  const more = $('more-quests');
  const left = order.length - end;
  more.hidden = left === 0;
  more.textContent = `Show ${Math.min(left, kMoreRows)} more (${end} of ${order.length} shown)`;
}

function showList() {
  const doc = state.doc;
  if (!doc) return;
  state.list = { order: listOrder(doc), shown: 0 };
  $('quest-rows').replaceChildren();
  addRows(kFirstRows);
  const all = doc.quests.length;
  const n = state.list.order.length;
  $('list-status').textContent =
    n === all ? `${all} ${all === 1 ? 'quest' : 'quests'}.` : `${n} of ${all} quests match.`;
  $('no-quests').hidden = all > 0;
  $('quests').hidden = n === 0;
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

function showChips(doc) {
  const chips = $('chips');
  chips.replaceChildren();
  const quests = doc.quests;
  for (const kind of kKinds) {
    const count = quests.filter((q) => q.kind === kind).length;
    const button = chip(`filter-${kind}`, kKindNames[kind], badge(kind), count);
    button.setAttribute('aria-pressed', String(filter.kinds.has(kind)));
    button.addEventListener('click', () => {
      if (filter.kinds.has(kind)) filter.kinds.delete(kind);
      else filter.kinds.add(kind);
      button.setAttribute('aria-pressed', String(filter.kinds.has(kind)));
      filter.changed();
    });
    chips.append(button);
  }
  const due = [
    ['overdue', 'Overdue', (q) => urgency(q) === 'overdue'],
    ['month', 'Due within 30 days', (q) => urgency(q) === 'week' || urgency(q) === 'month'],
  ];
  for (const [name, label, test] of due) {
    const button = chip(`filter-${name}`, label, null, quests.filter(test).length);
    button.setAttribute('aria-pressed', String(filter.due.has(name)));
    button.addEventListener('click', () => {
      if (filter.due.has(name)) filter.due.delete(name);
      else filter.due.add(name);
      button.setAttribute('aria-pressed', String(filter.due.has(name)));
      filter.changed();
    });
    chips.append(button);
  }
}

// ---- The map -------------------------------------------------------------------------------

// A map of more markers than this waits for the player to ask: a save can hold tens of
// thousands of quests, which take seconds to draw.
const kMarkersAtOnce = 2000;

// The number the views of the selected save are asked by: the plain report's own.
function viewNumber() {
  const args = argumentsOf(state.selected, false);
  return args.length ? args[0] : '';
}

async function mapText() {
  if (state.views.svg === null && state.game) state.views.svg = await state.game.mapSvg(viewNumber());
  return state.views.svg;
}

async function drawMap(ticket) {
  const figure = $('map');
  const svgText = await mapText();
  if (ticket !== state.showing) return;
  figure.replaceChildren();
  if (svgText === null) return;
  // The core's SVG is parsed as an SVG document, never as HTML.
  const doc = new DOMParser().parseFromString(svgText, 'image/svg+xml');
  const svg = doc.documentElement;
  if (svg.namespaceURI !== 'http://www.w3.org/2000/svg' || svg.localName !== 'svg') {
    figure.textContent = 'The map could not be drawn.';
    return;
  }
  markNewMarkers(svg);
  const shown = document.importNode(svg, true);
  figure.append(shown);
  liveMap(shown);
}

// The markers of new quests, found by the number each one shows.
function markNewMarkers(svg) {
  if (state.marks.new.size === 0 || !state.doc) return;
  const numbers = new Set(state.doc.quests.filter((q) => state.marks.new.has(q.index)).map((q) => String(q.marker)));
  for (const group of svg.querySelectorAll('g.quest')) {
    if (numbers.has(group.querySelector('text')?.textContent)) group.classList.add('new');
  }
}

function offerMap(markers, ticket) {
  const button = element('button', '', `Draw the map (${markers} markers; this takes a while)`);
  button.type = 'button';
  button.id = 'draw-map';
  button.addEventListener('click', () => {
    button.disabled = true;
    button.textContent = 'Drawing the map…';
    requestAnimationFrame(() => setTimeout(() => drawMap(ticket), 0));
  });
  $('map').replaceChildren(button);
}

function showMap(doc, ticket) {
  const markers = doc.quests.filter((q) => q.on_map).length;
  const offMap = doc.quests.length - markers;
  if (markers > kMarkersAtOnce) offerMap(markers, ticket);
  else drawMap(ticket);
  const note = $('off-map');
  note.hidden = offMap === 0;
  note.textContent =
    offMap === 1
      ? 'One quest has no place on the map; the list says why.'
      : `${offMap} quests have no place on the map; the list says why.`;
}

// ---- The map made live: zoom and pan, and each quest linked with its row and card -----------

// The quests of the save shown, by their marker number as the map writes it.
const byNumber = new WeakMap();
function questByNumber(m) {
  const doc = state.doc;
  if (!doc) return undefined;
  let map = byNumber.get(doc);
  if (!map) {
    map = new Map(doc.quests.map((q) => [String(q.marker), q]));
    byNumber.set(doc, map);
  }
  return map.get(m);
}

// The map's own script (shared with ridedov-map's HTML) drives the drawn SVG: zoom, pan, keys,
// the buttons, and lighting a marker with its arrow and ring. The page follows what it lights.
function liveMap(svg) {
  // Fresh buttons, so that the script of a map no longer shown does not hear them.
  const oldTools = $('map-tools');
  const tools = oldTools.cloneNode(true);
  oldTools.replaceWith(tools);
  const wanted = state.mapView.pending ? state.mapView : null;
  // Its name is the script's: the title, and how the keys move it.
  svg.removeAttribute('aria-labelledby');
  const api = ridedovMapView(svg, null, { tools });
  const view = svg.querySelector('#map-view');
  const markers = new Map([...view.querySelectorAll('.quest')].map((el) => [el.getAttribute('data-m'), el]));
  state.live = { svg, view, api, markers };
  state.mapView = { box: api.view(), lit: null };
  new MutationObserver(() => {
    if (state.live && state.live.view === view) followMap();
  }).observe(view, { subtree: true, attributes: true, attributeFilter: ['class', 'data-box'] });
  $('quest-panel').hidden = false;
  applyMapFilter();
  showLit(null);
  if (wanted) restoreMapView(wanted);
}

// What the map shows and lights now, into state.mapView, and the list and the panel after it.
function followMap() {
  const live = state.live;
  const lit = live.view.querySelector('.quest.lit');
  const m = lit ? lit.getAttribute('data-m') : null;
  const { x, y, w, h } = live.api.view();
  const box = { x, y, w, h };
  const before = state.mapView;
  const moved = !before.box || ['x', 'y', 'w', 'h'].some((k) => before.box[k] !== box[k]);
  if (!moved && before.lit === m) return;
  state.mapView = { box, lit: m };
  if (before.lit !== m) showLit(m);
  mapWatch.changed();
}

// The rows and cards of quest m lit, the others not, and the quest's entry in the panel as the
// listing words it.
function showLit(m) {
  for (const el of document.querySelectorAll('#quest-rows [data-lit], #next-list [data-lit]')) delete el.dataset.lit;
  const quest = m === null ? undefined : questByNumber(m);
  const panel = $('quest-panel');
  if (!quest) {
    panel.textContent = 'Point at, tap or focus a marker, a row or a card to read its quest here.';
    return;
  }
  const selector = `[data-m="${CSS.escape(m)}"]`;
  for (const el of document.querySelectorAll(`#quest-rows ${selector}, #next-list ${selector}`)) el.dataset.lit = '';
  const where = quest.on_map ? '' : ' · not on the map';
  panel.textContent = `${quest.marker} · ${kKindNames[quest.kind]} · ${quest.time_left}${where}\n${quest.entry}`;
}

// A row or a card of the list is linked with its marker: pointing at it or focusing it lights
// the quest, choosing it (click, Enter, space) shows it on the map.
function linkable(el, quest) {
  const m = String(quest.marker);
  el.dataset.m = m;
  el.tabIndex = 0;
  if (state.mapView.lit === m) el.dataset.lit = '';
  const marker = () => (state.live ? state.live.markers.get(m) : undefined);
  const enter = () => {
    const mk = marker();
    if (mk) mk.dispatchEvent(new PointerEvent('pointerenter'));
    else showLit(m);
  };
  const leave = () => {
    const mk = marker();
    if (mk) mk.dispatchEvent(new PointerEvent('pointerleave'));
    else showLit(state.mapView.lit);
  };
  el.addEventListener('pointerenter', enter);
  el.addEventListener('pointerleave', leave);
  el.addEventListener('focus', enter);
  el.addEventListener('blur', leave);
  el.addEventListener('click', () => {
    // A drag that selects a name to copy is not a choice.
    if (!String(window.getSelection?.() ?? '')) chooseQuest(m);
  });
  el.addEventListener('keydown', (event) => {
    if (event.target !== el || event.altKey || event.ctrlKey || event.metaKey) return;
    if (event.key === 'Enter' || event.key === ' ') {
      event.preventDefault();
      chooseQuest(m);
    } else if (event.key === 'Escape' && state.live) {
      state.live.api.clear();
    }
  });
}

// A chosen quest: the map moves to it and keeps it lit, and comes into sight if it is not.
function chooseQuest(m) {
  const live = state.live;
  if (!live || !live.markers.has(m) || live.markers.get(m).classList.contains('filtered')) {
    showLit(m);
    return;
  }
  live.api.show(m);
  const r = live.svg.getBoundingClientRect();
  const seen = Math.min(r.bottom, window.innerHeight) - Math.max(r.top, 0);
  // The map with its panel, which a narrow screen shows below it.
  if (seen < Math.min(r.height, window.innerHeight) / 3) (live.svg.closest('.map-area') || live.svg).scrollIntoView({ block: 'nearest' });
}

// The list's filter on the map: a quest the list leaves out is not drawn, nor its arrow, nor a
// delivery ring that no quest shown leads to.
function applyMapFilter() {
  const live = state.live;
  if (!live || !state.doc) return;
  const hidden = new Set();
  for (const [m, el] of live.markers) {
    const quest = questByNumber(m);
    const on = !quest || passes(quest);
    el.classList.toggle('filtered', !on);
    if (on) el.removeAttribute('aria-hidden');
    else el.setAttribute('aria-hidden', 'true');
    if (!on) hidden.add(m);
  }
  const led = new Set();
  for (const arrow of live.view.querySelectorAll('.arrow')) {
    const off = hidden.has(arrow.getAttribute('data-m'));
    arrow.classList.toggle('filtered', off);
    if (!off) led.add(arrow.getAttribute('data-to'));
  }
  for (const ring of live.view.querySelectorAll('.delivery')) ring.classList.toggle('filtered', !led.has(ring.getAttribute('data-slot')));
  if (state.mapView.lit !== null && hidden.has(state.mapView.lit)) live.api.clear();
  live.api.zoom(1); // the names placed again around what is shown now
}

// Puts the map back where view says ({ box, lit }, as state.mapView holds it): now if the map is
// drawn, else when it next is.
function restoreMapView(view) {
  const live = state.live;
  if (!live) {
    state.mapView = { box: view.box || null, lit: view.lit ?? null, pending: true };
    return;
  }
  if (view.lit !== null && view.lit !== undefined && live.markers.has(String(view.lit))) live.api.show(String(view.lit));
  else if (view.lit !== null && view.lit !== undefined) showLit(String(view.lit));
  if (view.box) lookAt(live.api, view.box);
}

// The script zooms about a point; the point that turns the box shown into b, found from both.
function lookAt(api, b) {
  for (let tries = 0; tries < 2; ++tries) {
    const c = api.view();
    const k = c.w / b.w;
    if (Math.abs(k - 1) > 1e-9) {
      api.zoom(k, { x: (b.x - c.x / k) / (1 - 1 / k), y: (b.y - c.y / k) / (1 - 1 / k) });
      return;
    }
    if (Math.abs(c.x - b.x) < 1e-9 && Math.abs(c.y - b.y) < 1e-9) return;
    api.zoom(2); // the same size elsewhere: through another size
  }
}

// ---- The report, as the program prints it ----------------------------------------------------

// The command line a selection stands for, as arguments after the program's name.
function argumentsOf(selected, verbose) {
  if (selected < 0) return [];
  const save = state.saves[selected];
  // Without a number the program reports the newest save: that is the plain report's command.
  if (save.newest && !verbose) return [];
  return verbose ? [save.number, 'x'] : [save.number];
}

// Lines per block of the report. The blocks off screen are not laid out (content-visibility),
// so a report of a quarter of a million lines shows at once.
const kBlockLines = 200;
const kLineHeight = 1.35; // the report's line-height in style.css

function fillReport(target, text) {
  const blocks = [];
  let start = 0;
  while (start < text.length) {
    let end = start;
    let lines = 0;
    for (; lines < kBlockLines && end < text.length; ++lines) {
      const next = text.indexOf('\n', end);
      end = next < 0 ? text.length : next + 1;
    }
    const block = element('div', 'block');
    // Its height before it is first laid out: its own lines, so the page does not jump.
    block.style.containIntrinsicBlockSize = `auto ${(lines * kLineHeight).toFixed(2)}em`;
    block.textContent = text.slice(start, end);
    blocks.push(block);
    start = end;
  }
  // A report of one block is laid out whole, like any text.
  target.classList.toggle('blocks', blocks.length > 1);
  target.replaceChildren(...blocks);
}

function reportName(verbose) {
  const save = state.selected >= 0 ? state.saves[state.selected] : null;
  return `${save ? save.name.replace(/\.[^.]*$/, '') : 'ridedov'}${verbose ? '-x' : ''}.txt`;
}

// The report's text, made when first needed for the selection shown.
async function reportText() {
  const verbose = $('verbose').checked;
  const args = argumentsOf(state.selected, verbose);
  const key = args.join(' ');
  if (state.report.key !== key) {
    const { status, text } = await state.game.reportText(args.length ? args[0] : '', args.length > 1);
    state.report = { key, text, status };
  }
  return state.report;
}

function showCommand() {
  const args = argumentsOf(state.selected, $('verbose').checked);
  $('command').textContent = ['ridedov', ...args].join(' ');
}

// Fills the report when its section is open; a closed one is filled when opened.
async function showReport() {
  showCommand();
  if (!state.game || !$('report-section').open) return;
  const ticket = state.showing;
  const report = await reportText();
  if (ticket !== state.showing) return;
  $('outcome').textContent = report.status === 0 ? '.' : `; it stops with exit status ${report.status}.`;
  const shown = $('report');
  fillReport(shown, report.text);
  shown.classList.toggle('failed', report.status !== 0);
  $('copy-status').textContent = '';
}

// ---- Saves and folders -------------------------------------------------------------------------

function saveLabel(save) {
  return `${save.name}${save.newest ? ' (newest)' : ''}`;
}

function showPicked() {
  const save = state.selected >= 0 ? state.saves[state.selected] : null;
  const folder = state.folderLabel ? `“${state.folderLabel}”` : 'given';
  $('pick-current').textContent = save ? `${folder}, showing ${saveLabel(save)}. Change…` : `${folder}. Change…`;
}

function showSaves() {
  const list = $('saves');
  list.replaceChildren();
  state.saves.forEach((save, index) => {
    const id = `save-${index}`;
    const row = element('div', 'save');
    const input = document.createElement('input');
    input.type = 'radio';
    input.name = 'save';
    input.id = id;
    input.value = String(index);
    input.checked = index === state.selected;
    input.addEventListener('change', () => {
      state.selected = index;
      showCompareChoice();
      showSave();
    });
    const label = document.createElement('label');
    label.htmlFor = id;
    label.append(element('span', 'name', save.name), ' ');
    label.append(element('span', 'time', save.isFolder ? 'a folder, not a file' : save.time));
    if (save.newest) label.append(' ', element('span', 'newest', 'newest'));
    label.append(' ', element('span', 'read'));
    row.append(input, label);
    list.append(row);
    showRead(index);
  });
  $('no-saves').hidden = state.saves.length > 0;
  showCompareChoice();
}

// "Compare with": every other save of the list.
function showCompareChoice() {
  const select = $('compare-with');
  const none = element('option', '', 'no other save');
  none.value = '';
  const options = [none];
  state.saves.forEach((save, index) => {
    if (save.isFolder || index === state.selected) return;
    const option = element('option', '', saveLabel(save));
    option.value = save.name;
    options.push(option);
  });
  select.replaceChildren(...options);
  if (!options.some((o) => o.value === state.compareWith)) state.compareWith = '';
  select.value = state.compareWith;
}

// Beside a save's time, its own date and texts once the page has read them. The row is kept,
// so a radio button moved to with the arrow keys keeps the focus.
function showRead(index) {
  const row = $('saves').children[index];
  const read = state.read.get(state.saves[index]?.name);
  const span = row?.querySelector('.read');
  if (!span || !read) return;
  span.textContent = `${read.date}: ${read.first}${read.second ? `, ${read.second}` : ''}`;
}

// The document of the save shown, compared with the save the player chose to compare with.
function loadDoc() {
  const other = state.saves.find((save) => save.name === state.compareWith && !save.isFolder);
  if (!other || other === state.saves[state.selected]) return state.game.mapJson(viewNumber());
  return state.game.mapJson(viewNumber(), { compareWith: other.number });
}

// Shows the selected save: read now, or as the following just read it (`read`).
async function showSave(read = null) {
  const ticket = ++state.showing;
  const save = state.selected >= 0 ? state.saves[state.selected] : null;
  state.views = { svg: null, name: `${save ? save.name.replace(/\.[^.]*$/, '') : 'ridedov'}-map.svg` };
  state.live = null;
  $('map-tools').hidden = true;
  $('quest-panel').hidden = true;
  if (!state.mapView.pending) state.mapView = { box: null, lit: null };
  state.report = { key: null, text: '', status: 0 };
  showPicked();
  $('report-section').hidden = false;
  const doc = read ? read.doc : await loadDoc();
  if (ticket !== state.showing) return;
  state.doc = doc;
  state.marks = marksOf(doc);
  for (const id of ['board', 'list-section', 'map-section']) $(id).hidden = doc === null;
  $('no-board').hidden = doc !== null;
  if (doc === null) {
    // The program reports no save here: its own message says why, so it is opened.
    $('no-board').textContent = 'No save could be read here. The report below says why.';
    $('report-section').open = true;
  } else {
    showBoard(doc, save);
    showChanges(doc, read !== null && read.since);
    showChips(doc);
    showList();
    if (state.selected >= 0) showRead(state.selected);
  }
  await showReport();
  // The map follows once the board is on screen.
  if (doc !== null) requestAnimationFrame(() => setTimeout(() => ticket === state.showing && showMap(doc, ticket), 0));
}

async function openFolder(picked) {
  if (!state.core) return;
  stopFollowing();
  setStatus('Reading the folder…');
  if (state.game) state.game.close();
  state.game = null;
  state.doc = null;
  state.read = new Map();
  ++state.showing;
  const ticket = ++state.opening;
  let game;
  try {
    game = await state.core.openGame(picked.files, picked.folders);
  } catch (error) {
    if (ticket === state.opening) setStatus(`The folder could not be read: ${error.message}`);
    return;
  }
  if (ticket !== state.opening) {
    game.close(); // another folder was given meanwhile
    return;
  }
  state.game = game;
  const { hasSavesFolder, saves } = await state.game.saves();
  state.saves = saves;
  state.selected = saves.findIndex((save) => save.newest);
  state.compareWith = '';
  state.folderLabel = picked.label;
  const count = `${picked.files.length} file${picked.files.length === 1 ? '' : 's'}`;
  setStatus(
    hasSavesFolder
      ? `${count} read.`
      : `${count} read, but no SAVES folder. Choose the game's own folder, the one that holds SAVES.`,
  );
  showSaves();
  $('save-list').hidden = false;
  // Once a folder is read the picker folds into a bar; it stays open while there is no save.
  $('pick').open = saves.length === 0;
  await showSave();
}

// ---- Following the folder while the game is played --------------------------------------------

function followStatus(text) {
  $('follow-status').textContent = text;
}

function stopFollowing() {
  if (!state.follower?.following) return;
  state.follower.stop();
  followStatus('');
  $('follow-stop').hidden = true;
}

// The save to show after a read: the one the player chose, or the newest when they follow it.
function chooseAfterRead(saves) {
  const current = state.selected >= 0 ? state.saves[state.selected] : null;
  if (current && !current.newest) {
    const same = saves.findIndex((save) => save.name === current.name && !save.isFolder);
    if (same >= 0) return same;
  }
  return saves.findIndex((save) => save.newest);
}

function numberOf(saves, index) {
  if (index < 0) return '';
  return saves[index].newest ? '' : saves[index].number;
}

// A read of the followed folder, checked: shown in place of what was, the player's place kept.
function showFollowed({ game, saves, selected, doc, saved, first, label }) {
  if (state.game && state.game !== game) state.game.close();
  state.game = game;
  state.saves = saves;
  state.selected = selected;
  state.folderLabel = label;
  state.compareWith = '';
  ++state.opening; // a folder being opened from the picker meanwhile gives way
  setStatus(`Following “${label}”: the page looks at its saves every 2 seconds.`);
  showSaves();
  $('save-list').hidden = false;
  if (first) $('pick').open = saves.length === 0;
  const shown = selected >= 0 ? saves[selected].name : 'no save';
  const clock = clockText(new Date());
  const changes = changesText(doc?.changes);
  if (first) followStatus(`${clock} ${shown} read.`);
  else if (saved === '') followStatus(`${clock} ${shown} read again: ${changes}.`);
  else if (saved === shown) followStatus(`${clock} ${saved} saved: ${changes}.`);
  else followStatus(`${clock} ${saved} saved; showing ${shown}, as chosen: ${changes}.`);
  if (!first) keepMapPlace(doc);
  showSave({ doc, since: !first });
}

// The player's place on the map, kept across a read: where it looks, and the quest lit, found
// again in the new save as the same quest (kind, giver, item, destination and start date).
function keepMapPlace(doc) {
  if (!state.live || !state.doc || !doc) return;
  const place = { box: state.mapView.box, lit: null, pending: true };
  const lit = state.mapView.lit;
  const old = lit === null ? null : state.doc.quests.find((q) => String(q.marker) === String(lit));
  if (old) {
    const key = (q) =>
      [q.kind, q.giver, q.item_number, q.destination.slot, q.start.year, q.start.month, q.start.day].join(' ');
    const same = doc.quests.find((q) => key(q) === key(old));
    if (same) place.lit = String(same.marker);
  }
  state.mapView = place;
}

async function startFollowing() {
  let folder;
  try {
    folder = await window.showDirectoryPicker({ id: 'game', mode: 'read' });
  } catch (error) {
    if (error.name !== 'AbortError') followStatus(`The folder could not be opened: ${error.message}`);
    return;
  }
  if (state.game) state.game.close();
  state.game = null;
  state.doc = null;
  state.saves = [];
  state.selected = -1;
  state.read = new Map();
  ++state.showing;
  setStatus(`Reading “${folder.name}”…`);
  $('follow-stop').hidden = false;
  await state.follower.start(folder);
}

function wireFollowing() {
  state.follower = new Follower({
    core: () => state.core,
    shown: () => ({ game: state.game, number: viewNumber() }),
    choose: chooseAfterRead,
    numberOf,
    show: showFollowed,
    status: followStatus,
  });
  // Where the browser cannot keep a folder open, the player picks it again after each save.
  $('follow-control').hidden = !canFollow();
  $('follow-none').hidden = canFollow();
  if (!canFollow()) return;
  $('follow').addEventListener('click', startFollowing);
  $('follow-stop').addEventListener('click', stopFollowing);
}

function download(bytes, name, type) {
  const url = URL.createObjectURL(new Blob([bytes], { type }));
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 1000);
}

async function copyReport() {
  const { text } = await reportText();
  try {
    await navigator.clipboard.writeText(text);
  } catch {
    // Where the clipboard is not offered to a page opened from disk: select and copy.
    const range = document.createRange();
    range.selectNodeContents($('report'));
    const selection = window.getSelection();
    selection.removeAllRanges();
    selection.addRange(range);
    if (!document.execCommand('copy')) {
      $('copy-status').textContent = 'Select the report and copy it with the keyboard.';
      return;
    }
  }
  $('copy-status').textContent = 'Copied.';
}

// The stored bytes, as `ridedov N > file` writes them.
async function downloadReport() {
  const verbose = $('verbose').checked;
  const args = argumentsOf(state.selected, verbose);
  const report = await state.game.report(args.length ? args[0] : '', args.length > 1);
  download(report.bytes, reportName(verbose), 'text/plain');
}

function wire() {
  const input = $('folder');
  input.addEventListener('change', () => {
    if (input.files.length > 0) openFolder(fromPicker(input.files));
  });
  $('verbose').addEventListener('change', () => {
    if (state.game) showReport();
  });
  $('report-section').addEventListener('toggle', () => {
    if (state.game) showReport();
  });
  $('copy').addEventListener('click', copyReport);
  $('download-report').addEventListener('click', () => {
    if (state.game) downloadReport();
  });
  $('download-map').addEventListener('click', async () => {
    const svg = await mapText();
    if (svg !== null) download(svg, state.views.name, 'image/svg+xml');
  });
  $('sort').addEventListener('change', showList);
  $('compare-with').addEventListener('change', () => {
    state.compareWith = $('compare-with').value;
    if (state.game) showSave();
  });
  let searchTimer = 0;
  $('search').addEventListener('input', () => {
    clearTimeout(searchTimer);
    searchTimer = setTimeout(() => {
      filter.text = $('search').value.trim().toLocaleLowerCase();
      filter.changed();
    }, 120);
  });
  filter.listeners.push(showList, applyMapFilter);
  $('more-quests').addEventListener('click', () => addRows(kMoreRows));
  // More rows as the end of the list comes near, so a long list grows as the player scrolls.
  if ('IntersectionObserver' in window) {
    new IntersectionObserver(
      (seen) => {
        if (seen.some((e) => e.isIntersecting) && state.doc && state.list.shown < state.list.order.length) {
          addRows(kMoreRows);
        }
      },
      { rootMargin: '600px 0px' },
    ).observe($('list-sentinel'));
  }
  // The whole page takes a drop, so the player need not aim.
  document.addEventListener('dragover', (event) => {
    event.preventDefault();
    document.body.classList.add('dragging');
  });
  document.addEventListener('dragleave', (event) => {
    if (event.relatedTarget === null) document.body.classList.remove('dragging');
  });
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    document.body.classList.remove('dragging');
    fromDrop(event.dataTransfer).then(openFolder, (error) => {
      setStatus(`The dropped files could not be read: ${error.message}`);
    });
  });
}

async function start() {
  wire();
  wireFollowing();
  try {
    state.core = await loadCore();
  } catch (error) {
    setStatus(`The page could not start: ${error.message}`);
    return;
  }
  $('folder').disabled = false;
  $('follow').disabled = false;
  setStatus('No folder chosen yet.');
}

start();
