// What the page asks of the quests of the map's JSON document: how near each one's deadline is,
// their order by marker, what the list's filter keeps, what the board counts, and which quests
// are marked new or changed. Plain functions, with no document behind them.
import { kKinds, placeName } from './words.js';

/**
 * How near a quest's deadline is, as the document says ('overdue', 'week', 'month', 'later',
 * 'none'), with the document's 'none' of a quest that has a limit told apart as 'unknown':
 * its days left could not be counted.
 */
export function urgency(quest) {
  return quest.urgency === 'none' && !quest.no_limit ? 'unknown' : quest.urgency;
}

/** The deadlines the list's chips choose, each with its name and whether a quest falls in it. */
export const kDueChoices = [
  ['overdue', 'Overdue', (quest) => urgency(quest) === 'overdue'],
  ['month', 'Due within 30 days', (quest) => urgency(quest) === 'week' || urgency(quest) === 'month'],
];

/** A new filter: every quest shown. */
export function newFilter() {
  // The kinds shown (none chosen shows every kind), the deadlines shown, and the search text.
  return { kinds: new Set(), due: new Set(), text: '' };
}

/** The indexes of doc.quests in marker order, which is the order of urgency. */
export function byMarker(doc) {
  const order = doc.quests.map((_, i) => i);
  order.sort((a, b) => doc.quests[a].marker - doc.quests[b].marker);
  return order;
}

// Every name the list shows for a quest, folded for the search.
const searchCache = new WeakMap();
export function searchText(quest) {
  let text = searchCache.get(quest);
  if (text === undefined) {
    const near = quest.nearest_landmark;
    const names = [quest.item, quest.giver_name, placeName(quest.destination), placeName(quest.delivery)];
    // The kind's name is its title in lower case, as the search compares it.
    text = [...names, placeName(near), quest.kind].join('\n').toLocaleLowerCase();
    searchCache.set(quest, text);
  }
  return text;
}

/** Whether the filter keeps the quest: a kind chosen, a deadline chosen, the search text. */
export function passes(filter, quest) {
  if (filter.kinds.size > 0 && !filter.kinds.has(quest.kind)) return false;
  if (filter.due.size > 0 && !kDueChoices.some(([name, , test]) => filter.due.has(name) && test(quest))) return false;
  if (filter.text && !searchText(quest).includes(filter.text)) return false;
  return true;
}

/** What the board counts: every quest, each kind, the overdue and those due within 30 days. */
export function countsOf(quests) {
  const byKind = Object.fromEntries(kKinds.map((kind) => [kind, 0]));
  let overdue = 0;
  let dueSoon = 0;
  for (const q of quests) {
    byKind[q.kind] += 1;
    const level = urgency(q);
    if (level === 'overdue') overdue += 1;
    else if (level === 'week' || level === 'month') dueSoon += 1;
  }
  return { all: quests.length, byKind, overdue, dueSoon };
}

/** The indexes of the quests new and changed since the save compared with. */
export function marksOf(doc) {
  const changes = doc && doc.changes;
  return {
    new: new Set(changes ? changes.new : []),
    changed: new Set(changes ? changes.changed.map((c) => c.index) : []),
  };
}
