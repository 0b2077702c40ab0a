// What the page asks of the quests of the save shown (a QuestSet, web/quest_set.js, ranked by
// marker, which is the order of urgency): how near each one's deadline is, the list's orders,
// what its filter keeps, what the board counts, and which quests are marked new or changed.
// Plain functions, with no page behind them.

// A limit whose days could not be counted is 'unknown'; the document calls it 'none' as it
// calls no limit at all.
function levelOf(urgencyName, noLimit) {
  return urgencyName === 'none' && !noLimit ? 'unknown' : urgencyName;
}

/**
 * How near a quest's deadline is, as the document says ('overdue', 'week', 'month', 'later',
 * 'none'), with the document's 'none' of a quest that has a limit told apart as 'unknown':
 * its days left could not be counted.
 */
export function urgency(quest) {
  return levelOf(quest.urgency, quest.no_limit);
}

/** The same of the quest at rank r of a set. */
export function urgencyAt(set, r) {
  return levelOf(set.urgencyName(r), set.noLimit(r));
}

/** The deadlines the list's chips choose, each with its name and whether a level falls in it. */
export const kDueChoices = [
  ['overdue', 'Overdue', (level) => level === 'overdue'],
  ['month', 'Due within 30 days', (level) => level === 'week' || level === 'month'],
];

/** A new filter: every quest shown. */
export function newFilter() {
  // The kinds shown (none chosen shows every kind), the deadlines shown, and the search text.
  return { kinds: new Set(), due: new Set(), text: '' };
}

// The names the search looks in: every name the list shows for a quest.
const kSearchColumns = ['item', 'giver', 'destination', 'delivery', 'landmark'];

/**
 * The filter's test of a set's quests, by rank: a kind chosen, a deadline chosen, the search
 * text in any name the list shows (by the names' search keys, the core's folding, against
 * filter.text folded the same way) or in the kind's name.
 */
export function matcher(filter, set) {
  const text = filter.text;
  let hits = null;
  if (text) {
    hits = new Uint8Array(set.names.length);
    set.folded.forEach((name, id) => {
      hits[id] = name.includes(text) ? 1 : 0;
    });
  }
  const kindHits = set.kinds.map((kind) => text !== '' && kind.includes(text));
  const kinds = set.kinds.map((kind) => filter.kinds.size === 0 || filter.kinds.has(kind));
  const dues = kDueChoices.filter(([name]) => filter.due.has(name)).map(([, , test]) => test);
  return (r) => {
    if (!kinds[set.kind[r]]) return false;
    if (dues.length > 0) {
      const level = urgencyAt(set, r);
      if (!dues.some((test) => test(level))) return false;
    }
    if (hits === null || kindHits[set.kind[r]]) return true;
    return kSearchColumns.some((column) => {
      const id = set[column][r];
      return id < hits.length && hits[id] === 1;
    });
  };
}

const collator = new Intl.Collator('en', { sensitivity: 'base', numeric: true });

/**
 * The ranks of a set in the list's order `key`: 'time' (the marker order, which is the order
 * of urgency), 'kind', 'giver', 'item' or 'destination'; equal keys in marker order.
 */
export function orderOf(set, key) {
  const ranks = Array.from({ length: set.count }, (_, r) => r);
  // Each quest's key as a number to sort, its rank below it: sorted as plain numbers, which
  // the browser does at once even for tens of thousands.
  const span = set.count + 1;
  const byKeys = (keyOf) => {
    const keyed = Float64Array.from(ranks, (r) => keyOf(r) * span + r);
    keyed.sort();
    return Array.from(keyed, (k) => k % span);
  };
  if (key === 'kind') return byKeys((r) => set.kind[r]);
  if (['giver', 'item', 'destination'].includes(key)) {
    // Each name's place among the names, then the quests by their names' places.
    const column = set[key];
    const ids = [...new Set(column)];
    // By the names' search keys, so the orders fold letters as the search does.
    const keyOf = (id) => set.folded[id] ?? '';
    ids.sort((a, b) => collator.compare(keyOf(a), keyOf(b)));
    // Names the collator holds equal share their place, so their quests go by marker.
    const place = new Map();
    ids.forEach((id, i) => {
      const same = i > 0 && collator.compare(keyOf(ids[i - 1]), keyOf(id)) === 0;
      place.set(id, same ? place.get(ids[i - 1]) : i);
    });
    return byKeys((r) => place.get(column[r]));
  }
  return ranks;
}

// How many quests of a set stand at each of the document's urgencies and are of each kind,
// counted once a set on the index's own columns, so a save of tens of thousands of quests is
// counted at once. (What is counted never tells a limit unknown from none.)
const tallies = new WeakMap();
function tallyOf(set) {
  let tally = tallies.get(set);
  if (tally) return tally;
  const urgencies = new Uint32Array(set.urgencies.length);
  const kinds = new Uint32Array(set.kinds.length);
  for (let r = 0; r < set.count; ++r) {
    urgencies[set.urgency[r]] += 1;
    kinds[set.kind[r]] += 1;
  }
  tally = {
    levels: Object.fromEntries(set.urgencies.map((name, u) => [name, urgencies[u]])),
    byKind: Object.fromEntries(set.kinds.map((kind, k) => [kind, kinds[k]])),
  };
  tallies.set(set, tally);
  return tally;
}

/** How many of a set's quests are of each kind, by the kind's name. */
export function kindCounts(set) {
  return { ...tallyOf(set).byKind };
}

/** What the board counts: every quest, each kind, the overdue and those due within 30 days. */
export function countsOf(set) {
  const due = dueCounts(set);
  return { all: set.count, byKind: kindCounts(set), overdue: due.overdue, dueSoon: due.month };
}

/** How many of a set's quests fall in each of the chips' deadlines, by the chip's name. */
export function dueCounts(set) {
  const { levels } = tallyOf(set);
  const counts = Object.fromEntries(kDueChoices.map(([name]) => [name, 0]));
  for (const [level, count] of Object.entries(levels)) {
    for (const [name, , test] of kDueChoices) if (test(level)) counts[name] += count;
  }
  return counts;
}

/**
 * The indexes of the quests new since the save compared with, and of those changed, each to
 * its entry of the document's `changes.changed` (what changed, and what it was).
 */
export function marksOf(doc) {
  const changes = doc && doc.changes;
  return {
    new: new Set(changes ? changes.new : []),
    changed: new Map(changes ? changes.changed.map((c) => [c.index, c]) : []),
  };
}
