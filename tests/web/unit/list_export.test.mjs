// The list taken away, under node: a quest's line as the board words it, and the CSV a
// spreadsheet reads (quoted where it must be, no formula from a name).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { csvOf, questLine } from '../../../web/list_export.js';

const doc = { kinds: [{ kind: 'get', title: 'Get' }, { kind: 'return', title: 'Return' }, { kind: 'raubritter', title: 'Raubritter' }] };
const place = (name) => ({ name, shown_name: name });
const get = {
  marker: 2, kind: 'get', item: 'Tin of clove oil', giver_name: 'Pharmacist',
  destination: place('Saltreach'), nearest_landmark: { shown_name: 'Harrowgate', bearing: 'NE' },
  delivery: place('Mühlbach'), no_limit: false, deadline: { year: 1421, month: 5, day: 12 }, time_left: '9 days',
};
const rob = {
  marker: 7, kind: 'raubritter', item: '', giver_name: '=HYPERLINK("x")', destination: place('Old "Fen", north'),
  nearest_landmark: null, delivery: null, no_limit: true, deadline: { year: 1499, month: 1, day: 1 }, time_left: 'no limit',
};

test("a quest's line: its number, the task, for whom, where, the delivery and the deadline, no isolates", () => {
  assert.equal(questLine(doc, get), '2. Get Tin of clove oil for Pharmacist, Saltreach, NE of Harrowgate; deliver to Mühlbach; due 12 May 1421 (9 days)');
  assert.equal(questLine(doc, rob), '7. Raubritter: hunt the robber knight for =HYPERLINK("x"), Old "Fen", north; no time limit');
});

test('the CSV: a header, a row per quest, quotes and line ends as spreadsheets read them, no formula', () => {
  const lines = csvOf(doc, [get, rob]).split('\r\n');
  assert.deepEqual(lines, [
    'No.,Quest,Item,For,Go to,Deliver to,Deadline,Time left',
    '2,Get,Tin of clove oil,Pharmacist,Saltreach (NE of Harrowgate),Mühlbach,12 May 1421,9 days',
    `7,Raubritter,,"'=HYPERLINK(""x"")","Old ""Fen"", north",,none,no limit`,
    '',
  ]);
});
