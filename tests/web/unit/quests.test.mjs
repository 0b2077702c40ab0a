// The page's rules for the quests under node, without a browser: the urgency the chips, counts
// and filters read from the document, what the list's filter keeps, and the marks of changes.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { byMarker, countsOf, marksOf, newFilter, passes, urgency } from '../../../web/quests.js';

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
  }
});

test('the filter: the kinds and deadlines chosen, either of them, and the search in every name shown', () => {
  const get = quest({ kind: 'get', urgency: 'overdue' });
  const ret = quest({ kind: 'return', urgency: 'week', item: 'Copper kettle', nearest_landmark: null });
  const rob = quest({ kind: 'raubritter', urgency: 'none', no_limit: true, item: '', delivery: null });
  const late = quest({ kind: 'return', urgency: 'month' });
  const unknown = quest({ kind: 'get', urgency: 'none', days_left: null });
  const all = [get, ret, rob, late, unknown];
  const kept = (filter) => all.filter((q) => passes(filter, q));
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
  ]) {
    assert.deepEqual(kept(filter(given)), expected, what);
  }
});

test('the board counts each kind, the overdue and those due within 30 days, not the unknown', () => {
  const counts = countsOf([
    quest({ kind: 'get', urgency: 'overdue' }),
    quest({ kind: 'get', urgency: 'week' }),
    quest({ kind: 'return', urgency: 'month' }),
    quest({ kind: 'raubritter', urgency: 'later' }),
    quest({ kind: 'return', urgency: 'none', days_left: null }),
  ]);
  assert.deepEqual(counts, { all: 5, byKind: { get: 2, return: 2, raubritter: 1 }, overdue: 1, dueSoon: 2 });
});

test('the order by marker, and the quests marked new and changed', () => {
  const doc = { quests: [quest({ marker: 3 }), quest({ marker: 1 }), quest({ marker: 2 })] };
  assert.deepEqual(byMarker(doc), [1, 2, 0]);
  const marks = marksOf({ changes: { new: [4, 7], changed: [{ index: 2 }], gone: [] } });
  assert.deepEqual([[...marks.new], [...marks.changed]], [[4, 7], [2]]);
  for (const doc of [null, { quests: [] }]) {
    const none = marksOf(doc);
    assert.equal(none.new.size + none.changed.size, 0, 'nothing compared, nothing marked');
  }
});
