// What the page keeps of a folder between visits, under node with a stand-in for the browser's
// storage: what changed since the last visit (new, gone, a deadline or a delivery place
// changed, quests of one key paired in queue order), a value kept in another form or damaged
// read as none, and a save too large for the storage refused with a line saying so.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { SnapshotMaker, VisitStore, changesSince, kVersion, parseSnapshot, sinceText, snapshotOf } from '../../../web/last_visit.js';
import { goneText, wasText } from '../../../web/words.js';
import { marksOf } from '../../../web/quests.js';

// A Get quest by default: no time limit, a delivery place.
function quest(index, key, fields = {}) {
  return {
    index,
    key,
    kind: key.split(' ')[0],
    item: 'Pewter ewer',
    giver_name: 'Warden Oslo',
    destination: { slot: 40, shown_name: 'Brackwater' },
    delivery: { slot: 9, shown_name: 'Quillby' },
    no_limit: true,
    deadline: { year: 1499, month: 1, day: 1 },
    ...fields,
  };
}

const dated = (year, month, day) => ({ no_limit: false, deadline: { year, month, day }, delivery: null });

// A map from an in-memory object, as localStorage behaves, with an optional quota in characters.
class Storage {
  constructor(quota = Infinity) {
    this.items = new Map();
    this.quota = quota;
  }
  getItem(key) {
    return this.items.has(key) ? this.items.get(key) : null;
  }
  setItem(key, value) {
    if (String(value).length > this.quota) throw new Error('QuotaExceededError');
    this.items.set(key, String(value));
  }
  removeItem(key) {
    this.items.delete(key);
  }
}

// Kept and read back through the store, as a later visit reads it.
function keptThenRead(quests) {
  const store = new VisitStore(new Storage());
  assert.equal(store.write('Hollowmere', snapshotOf(quests, 'RXSAVE1.SAV', 1_000)), '');
  return store.read('Hollowmere');
}

test('what changed since the last visit: new, gone, the deadline or the delivery place changed', () => {
  const before = [
    quest(0, 'return 5 1 23 1421 4 2', { kind: 'return', ...dated(1422, 6, 9) }),
    quest(1, 'get 7 7 100 1421 4 2'),
    quest(2, 'get 8 11 62 1421 4 2', { item: 'Iron-bound ledger' }),
    quest(3, 'return 4 9 92 1421 4 2', { kind: 'return', ...dated(1422, 3, 3) }),
    quest(4, 'raubritter 2 0 31 1421 4 2', { kind: 'raubritter', ...dated(1422, 1, 1), item: null }),
  ];
  const after = [
    quest(0, 'return 4 9 92 1421 4 2', { kind: 'return', no_limit: true, delivery: null }),
    // Without a time limit, the deadline stored is no date to compare.
    quest(1, 'get 7 7 100 1421 4 2', { delivery: { slot: 12, shown_name: 'Harrowgate' }, deadline: { year: 1500, month: 2, day: 7 } }),
    quest(2, 'return 5 1 23 1421 4 2', { kind: 'return', ...dated(1422, 7, 9) }),
    quest(3, 'get 9 12 31 1421 4 2'),
    // The robber knight's deadline a date again, the same one: unchanged.
    quest(4, 'raubritter 2 0 31 1421 4 2', { kind: 'raubritter', ...dated(1422, 1, 1), item: null }),
  ];
  const changes = changesSince(keptThenRead(before), after);
  assert.deepEqual(changes.new, [3]);
  assert.deepEqual(
    changes.gone.map((q) => goneText({ kinds: [] }, q).replace(/[\u2068\u2069]/g, '')),
    [' get Iron-bound ledger for Warden Oslo, Brackwater'],
  );
  assert.deepEqual(
    changes.changed.map((c) => [c.index, c.deadline_changed, c.delivery_changed, wasText(c).replace(/[\u2068\u2069]/g, '')]),
    [
      [0, true, false, 'deadline was 3 Mar 1422'],
      [1, false, true, 'delivery was Quillby'],
      [2, true, false, 'deadline was 9 Jun 1422'],
    ],
  );
  // The page's marks read it as they read Compare's.
  const marks = marksOf({ changes });
  assert.deepEqual([[...marks.new], [...marks.changed.keys()]], [[3], [0, 1, 2]]);
  assert.equal(sinceText('1 Jan 2027, 10:00', changes), 'Since your last visit (1 Jan 2027, 10:00): 1 new, 1 gone, 3 changed.');
});

test('quests of one key pair in queue order, whatever order they are given in', () => {
  const key = 'get 3 5 77 1421 9 9';
  const before = [quest(0, key, { delivery: { slot: 1, shown_name: 'Ashford' } }), quest(1, key, { delivery: { slot: 2, shown_name: 'Brill' } })];
  // One of the two delivered: the first in the queue now goes where the second went.
  const after = [quest(5, key, { delivery: { slot: 2, shown_name: 'Brill' } })];
  const changes = changesSince(keptThenRead(before), [...after].reverse());
  assert.deepEqual(changes.new, []);
  assert.deepEqual(changes.changed.map((c) => [c.index, c.was.delivery.shown_name]), [[5, 'Ashford']]);
  assert.deepEqual(changes.gone.map((q) => q.delivery.shown_name), ['Brill']);
  // The same quests again: nothing changed.
  const same = changesSince(keptThenRead(before), [...before].reverse());
  assert.deepEqual([same.new, same.gone, same.changed], [[], [], []]);
  // Kept a part at a time, the later part first, the rows stand in queue order all the same.
  const maker = new SnapshotMaker();
  maker.add([quest(9, key, { delivery: { slot: 3, shown_name: 'Cowley' } })]);
  maker.add([...before].reverse());
  const made = maker.done('RXSAVE1.SAV', 1_000);
  assert.deepEqual(made.quests.map((row) => made.names[row[3]]), ['Ashford', 'Brill', 'Cowley']);
});

test('nothing kept, a damaged value or one of another form is read as none', () => {
  const good = JSON.stringify(snapshotOf([quest(0, 'get 1 2 3 1421 1 1')], 'RXSAVE1.SAV', 5));
  assert.ok(parseSnapshot(good));
  const value = JSON.parse(good);
  for (const [why, text] of [
    ['nothing kept', null],
    ['not JSON', '{"version": 1, "quests": ['],
    ['an older form', JSON.stringify({ ...value, version: kVersion - 1 })],
    ['no time', JSON.stringify({ ...value, when: 'yesterday' })],
    ['a quest cut short', JSON.stringify({ ...value, quests: [value.quests[0].slice(0, 3)] })],
    ['a name past the table', JSON.stringify({ ...value, names: [] })],
    ['a deadline that is no date', JSON.stringify({ ...value, quests: [['get 1', 'soon', -1, -1, -1, -1, -1]] })],
    ['a list of quests that is none', JSON.stringify({ ...value, quests: 'many' })],
  ]) {
    assert.equal(parseSnapshot(text), null, why);
    const storage = new Storage();
    if (text !== null) storage.setItem('ridedov.last-visit.Hollowmere', text);
    assert.equal(new VisitStore(storage).read('Hollowmere'), null, `through the store: ${why}`);
  }
});

test('the largest save fits; one over the limit, or over the browser\u2019s quota, is refused and nothing is left kept', () => {
  // 32,767 quests with keys and names as long as a save gives them.
  const many = Array.from({ length: 32767 }, (_, i) =>
    quest(i, `return ${i % 250} ${i % 200} ${i % 512} 1421 ${i % 12} ${i % 28}`, {
      kind: 'return',
      ...dated(1422, 1 + (i % 12), 1 + (i % 28)),
      giver_name: `Giver ${i % 250}`,
      item: `Item ${i % 200}`,
      destination: { slot: i % 512, shown_name: `Place ${i % 512}` },
    }),
  );
  const snapshot = snapshotOf(many, 'RXSAVE9.SAV', 7);
  const store = new VisitStore(new Storage());
  assert.equal(store.write('Deepvale', snapshot), '');
  assert.equal(store.read('Deepvale').quests.length, 32767);

  const small = new VisitStore(new Storage(), 1000);
  small.storage.setItem('ridedov.last-visit.Deepvale', JSON.stringify(snapshotOf(many.slice(0, 1), 'RXSAVE1.SAV', 1)));
  assert.match(small.write('Deepvale', snapshot), /too many quests .*32767/);
  assert.equal(small.read('Deepvale'), null, 'the older value is not left to compare with');

  const full = new VisitStore(new Storage(500));
  assert.match(full.write('Deepvale', snapshotOf(many.slice(0, 100), 'RXSAVE1.SAV', 1)), /would not keep/);
  assert.equal(full.read('Deepvale'), null);
});

test('each folder is kept under its own name, and forgetting one leaves the others', () => {
  const store = new VisitStore(new Storage());
  store.write('Hollowmere', snapshotOf([quest(0, 'get 1 1 1 1421 1 1')], 'RXSAVE1.SAV', 1));
  store.write('Hollowmere (2)', snapshotOf([quest(0, 'get 2 2 2 1421 1 1')], 'RXSAVE2.SAV', 2));
  store.forget('Hollowmere');
  assert.equal(store.read('Hollowmere'), null);
  assert.equal(store.read('Hollowmere (2)').file, 'RXSAVE2.SAV');
});
