// The page's rules for the quests under node, without a browser: the urgency the chips, counts
// and filters read from the document, what the list's filter keeps, its orders, and the marks
// of changes.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { countsOf, dueCounts, kindCounts, marksOf, matcher, newFilter, orderOf, urgency, urgencyAt } from '../../../web/quests.js';
import { QuestSet } from '../../../web/quest_set.js';

const kinds = ['get', 'return', 'raubritter'];
// A stand-in for the core's folding (tested beside it, src/text/fold_test.cc): what the page
// gets back for a name and for the search text.
const fold = (text) => text.toLowerCase().normalize('NFD').replace(/\p{M}/gu, '').replace(/ß/g, 'ss');
// A set of these quests, numbered by their place in the list unless they say their marker.
const setOf = (quests) => QuestSet.fromQuests(quests.map((q, i) => ({ marker: i + 1, ...q })), kinds, fold);

let next = 0;
const quest = (fields = {}) => ({
  index: next++,
  kind: 'get',
  marker: 1,
  item: 'Brass astrolabe',
  giver_name: 'Mayor',
  destination: { name: "Shepherd's Hollow", shown_name: "Shepherd's Hollow", slot: 7 },
  delivery: { name: 'Saltreach', shown_name: 'Saltreach', slot: 9 },
  nearest_landmark: { name: 'Ketterling', shown_name: 'Ketterling Market', bearing: 'NE' },
  no_limit: false,
  days_left: 40,
  urgency: 'later',
  ...fields,
});

test("urgency is the document's, a limit whose days are unknown told apart from no limit", () => {
  for (const [fields, level] of [
    [{ urgency: 'overdue', days_left: -1 }, 'overdue'],
    [{ urgency: 'week', days_left: 0 }, 'week'],
    [{ urgency: 'month', days_left: 8 }, 'month'],
    [{ urgency: 'later', days_left: 31 }, 'later'],
    [{ urgency: 'none', no_limit: true, days_left: null }, 'none'],
    [{ urgency: 'none', no_limit: false, days_left: null }, 'unknown'],
  ]) {
    assert.equal(urgency(quest(fields)), level, JSON.stringify(fields));
    assert.equal(urgencyAt(setOf([quest(fields)]), 0), level, `in a set: ${JSON.stringify(fields)}`);
  }
});

test('the filter: the kinds and deadlines chosen, either of them, and the search in every name shown', () => {
  const get = quest({ kind: 'get', urgency: 'overdue' });
  const ret = quest({ kind: 'return', urgency: 'week', item: 'Copper kettle', nearest_landmark: null });
  const rob = quest({ kind: 'raubritter', urgency: 'none', no_limit: true, item: '', delivery: null });
  const late = quest({ kind: 'return', urgency: 'month', item: 'Käse of Vell' });
  const unknown = quest({ kind: 'get', urgency: 'none', days_left: null, giver_name: 'Reeve of Hochstraße' });
  const all = [get, ret, rob, late, unknown];
  const set = setOf(all.map((q) => ({ ...q, marker: undefined })));
  const kept = (filter) => {
    const keeps = matcher({ ...filter, text: fold(filter.text) }, set);
    return all.filter((_, r) => keeps(r));
  };
  const filter = (fields) => ({ ...newFilter(), ...fields });
  for (const [what, given, expected] of [
    ['nothing chosen', {}, all],
    ['one kind', { kinds: new Set(['return']) }, [ret, late]],
    ['two kinds', { kinds: new Set(['get', 'raubritter']) }, [get, rob, unknown]],
    ['overdue', { due: new Set(['overdue']) }, [get]],
    ['within 30 days: the week and the month', { due: new Set(['month']) }, [ret, late]],
    ['either deadline', { due: new Set(['overdue', 'month']) }, [get, ret, late]],
    ['a kind and a deadline, both', { kinds: new Set(['get']), due: new Set(['month']) }, []],
    ['the search in the item', { text: 'kettle' }, [ret]],
    ['the search in the landmark', { text: 'ketterling' }, [get, rob, late, unknown]],
    ['the search in the kind', { text: 'raubritter' }, [rob]],
    ['the search in the delivery', { text: 'saltreach' }, [get, ret, late, unknown]],
    ['the search and a kind', { text: 'saltreach', kinds: new Set(['return']) }, [ret, late]],
    ['the search in any case', { text: 'SALTREACH' }, [get, ret, late, unknown]],
    ['the search without accents', { text: 'kase' }, [late]],
    ['the search with ss for ß', { text: 'strasse' }, [unknown]],
    ['the search with accents, for a name without', { text: 'kéttle' }, [ret]],
  ]) {
    assert.deepEqual(kept(filter(given)), expected, what);
  }
});

test('the board and the chips count each kind, the overdue and those due within 30 days, not the unknown', () => {
  const set = setOf([
    quest({ kind: 'get', urgency: 'overdue' }),
    quest({ kind: 'get', urgency: 'week' }),
    quest({ kind: 'return', urgency: 'month' }),
    quest({ kind: 'raubritter', urgency: 'later' }),
    quest({ kind: 'return', urgency: 'none', days_left: null }),
  ]);
  assert.deepEqual(countsOf(set), { all: 5, byKind: { get: 2, return: 2, raubritter: 1 }, overdue: 1, dueSoon: 2 });
  assert.deepEqual(dueCounts(set), { overdue: 1, month: 2 });
  assert.deepEqual(kindCounts(set), { get: 2, return: 2, raubritter: 1 });
});

test('the orders: by marker, kind, or a name the way a reader sorts it, equal names by marker', () => {
  const quests = [
    quest({ marker: 3, kind: 'raubritter', giver_name: 'mayor', item: 'Zinc pail' }),
    quest({ marker: 1, kind: 'return', giver_name: 'Ärztin', item: 'item 10' }),
    quest({ marker: 2, kind: 'get', giver_name: 'Mayor', item: 'item 9' }),
    quest({ marker: 4, kind: 'get', giver_name: 'Abbot', item: 'Ämber' }),
  ];
  const set = setOf(quests);
  const markers = (key) => orderOf(set, key).map((r) => r + 1);
  assert.deepEqual(markers('time'), [1, 2, 3, 4]);
  assert.deepEqual(markers('kind'), [2, 4, 1, 3]);
  assert.deepEqual(markers('giver'), [4, 1, 2, 3], 'Ä with A, mayor and Mayor by marker');
  assert.deepEqual(markers('item'), [4, 2, 1, 3], 'numbers as numbers: 9 before 10');
});

test('the quests marked new and changed', () => {
  const marks = marksOf({ changes: { new: [4, 7], changed: [{ index: 2 }], gone: [] } });
  assert.deepEqual([[...marks.new], [...marks.changed.keys()]], [[4, 7], [2]]);
  assert.deepEqual(marks.changed.get(2), { index: 2 }, 'each changed quest with its entry');
  for (const doc of [null, { quests: [] }]) {
    const none = marksOf(doc);
    assert.equal(none.new.size + none.changed.size, 0, 'nothing compared, nothing marked');
  }
});

test('a set read from the core: each column at its offset, the names after them', () => {
  // Two quests; names: the five urgencies, then "Mayor", "Oil", "Tarnby".
  const names = ['overdue', 'week', 'month', 'later', 'none', 'Mayor', 'Oil', 'Tarnby'];
  const text = new TextEncoder().encode(names.map((n) => `${n}\0`).join(''));
  const keys = new TextEncoder().encode(names.map((n) => `${n.toLowerCase()}\0`).join(''));
  const count = 2;
  const words = [count, 5, names.length, text.length, keys.length, 11, 12, 5, 5, 6, 6, 7, 7, 0xffffffff, 7, 0xffffffff, 0xffffffff];
  const bytes = new Uint8Array(4 * words.length + 8 + text.length + keys.length);
  words.forEach((w, i) => new DataView(bytes.buffer).setUint32(4 * i, w, true));
  bytes.set([0, 2, 2, 1, 1, 2], 4 * words.length); // kinds, urgencies, flags
  bytes.set(text, 4 * words.length + 8); // after two bytes of padding
  bytes.set(keys, 4 * words.length + 8 + text.length); // each name's search key
  const set = QuestSet.fromIndex(bytes, kinds, async () => []);
  assert.deepEqual([set.folded[5], set.folded[7]], ['mayor', 'tarnby']);
  assert.deepEqual([set.count, set.kindOf(1), set.urgencyName(0), set.urgencyName(1)], [2, 'raubritter', 'month', 'week']);
  assert.deepEqual([set.index[1], set.name('giver', 0), set.name('item', 1), set.name('delivery', 0), set.name('delivery', 1)], [12, 'Mayor', 'Oil', '', 'Tarnby']);
  assert.deepEqual([set.onMap(0), set.noLimit(0), set.onMap(1), set.noLimit(1)], [true, false, false, true]);
});
