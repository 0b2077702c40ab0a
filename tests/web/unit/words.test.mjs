// The page's words under node, without a browser: each function of web/words.js on the cases
// a save can give it, as a table where the cases are alike.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  argumentsOf,
  changesText,
  changesTitle,
  clockText,
  commandText,
  dateText,
  deadlineText,
  folderReadText,
  followedText,
  goneText,
  isolate,
  listStatusText,
  mapFileName,
  offMapText,
  outcomeText,
  panelText,
  pickedText,
  readText,
  reportFileName,
  ringedText,
  taskText,
  whereText,
  wasText,
} from '../../../web/words.js';

// A place as the document gives it: the stored name, and the name every view shows.
const place = (name, slot = 7) => ({ name, shown_name: name || `place ${slot}`, slot });
// A name as the words isolate it for bidirectional text.
const I = (name) => `\u2068${name}\u2069`;
const quest = (fields = {}) => ({
  kind: 'get',
  marker: 3,
  item: 'Brass astrolabe',
  giver_name: 'Mayor',
  destination: place("Shepherd's Hollow"),
  // The stored name cut to the console's ten letters; the views name the town in full.
  nearest_landmark: { name: 'Ketterling', shown_name: 'Ketterling Market', bearing: 'NE' },
  no_limit: false,
  deadline: { day: 12, month: 5, year: 1421 },
  time_left: '9 days',
  on_map: true,
  entry: 'Get Brass astrolabe from Shepherd\'s Hollow',
  ...fields,
});

test('a date of the game: a calendar date as a player reads it, any other as its numbers', () => {
  for (const [day, month, year, text] of [
    [12, 5, 1421, '12 May 1421'],
    [1, 1, 1420, '1 Jan 1420'],
    [31, 12, 1422, '31 Dec 1422'],
    [0, 5, 1421, 'day 0, month 5, year 1421'],
    [32, 5, 1421, 'day 32, month 5, year 1421'],
    [3, 0, 1421, 'day 3, month 0, year 1421'],
    [3, 13, 1421, 'day 3, month 13, year 1421'],
  ]) {
    assert.equal(dateText(day, month, year), text, `${day}/${month}/${year}`);
  }
  assert.equal(deadlineText(quest()), '12 May 1421');
  assert.equal(deadlineText(quest({ no_limit: true })), 'none', 'no limit: no date, whatever the deadline holds');
});

test('a quest in words: its task, where it leads, the panel and the line of a gone quest', () => {
  assert.equal(whereText(quest()), `${I("Shepherd's Hollow")}, NE of ${I('Ketterling Market')}`);
  assert.equal(whereText(quest({ nearest_landmark: null })), I("Shepherd's Hollow"));
  assert.equal(whereText(quest({ destination: place('', 41), nearest_landmark: null })), I('place 41'), 'an unnamed place by its slot');
  const kinds = { kinds: [{ kind: 'get', title: 'Get' }, { kind: 'return', title: 'Return' }, { kind: 'raubritter', title: 'Raubritter' }] };
  assert.equal(taskText(kinds, quest()), `Get ${I('Brass astrolabe')}`);
  assert.equal(taskText(kinds, quest({ kind: 'return', item: '' })), 'Return the item');
  assert.equal(taskText(kinds, quest({ kind: 'raubritter' })), 'Raubritter: hunt the robber knight');
  assert.equal(goneText(kinds, quest()), ` Get ${I('Brass astrolabe')} for ${I('Mayor')}, ${I("Shepherd's Hollow")}, NE of ${I('Ketterling Market')}`);
  // The kinds' titles are the document's own.
  const doc = { kinds: [{ kind: 'get', title: 'Fetch' }, { kind: 'return', title: 'Return' }] };
  assert.equal(panelText(doc, quest()), "3 · Fetch · 9 days\nGet Brass astrolabe from Shepherd's Hollow");
  assert.equal(panelText(doc, quest({ kind: 'return', on_map: false })).split('\n')[0], '3 · Return · 9 days · not on the map');
  assert.match(panelText(doc, undefined), /^Point at, tap or focus a marker, a row or a card/);
});

test('what changed: counted with the plural where it is due, and since which save', () => {
  const changes = (n, gone, changed) => ({ new: Array(n).fill(0), gone: Array(gone).fill({}), changed: Array(changed).fill({}) });
  for (const [given, text] of [
    [null, 'not compared'],
    [changes(0, 0, 0), 'no quest changed'],
    [changes(1, 0, 0), '1 new quest'],
    [changes(2, 1, 0), '2 new quests, 1 gone'],
    [changes(0, 3, 2), '3 gone, 2 changed'],
    [changes(1, 1, 1), '1 new quest, 1 gone, 1 changed'],
  ]) {
    assert.equal(changesText(given), text, text);
  }
  const since = { ...changes(2, 1, 0), compared_with: { file: 'RXSAVE1.SAV' } };
  assert.equal(changesTitle(since, false), `Since ${I('RXSAVE1.SAV')}: 2 new quests, 1 gone.`);
  assert.equal(changesTitle(since, true), `Since ${I('RXSAVE1.SAV')} as read before: 2 new quests, 1 gone.`);
  assert.equal(changesTitle(null, true), 'The save before could not be read again to compare.');
  assert.equal(ringedText(1), 'Ringed: the quest marked “new”.');
  assert.equal(ringedText(3), 'Ringed: the 3 quests marked “new”.');
});

test('counts in words: the list, the quests off the map, the files of a folder', () => {
  for (const [matching, all, text] of [
    [1, 1, '1 quest.'],
    [0, 0, '0 quests.'],
    [12, 12, '12 quests.'],
    [3, 12, '3 of 12 quests match.'],
    [0, 1, '0 of 1 quests match.'],
  ]) {
    assert.equal(listStatusText(matching, all), text);
  }
  assert.equal(offMapText(1), 'One quest has no place on the map; the list says why.');
  assert.equal(offMapText(4), '4 quests have no place on the map; the list says why.');
  assert.equal(folderReadText(1, true), '1 file read.');
  assert.match(folderReadText(5, false), /^5 files read, but no SAVES folder\. /);
});

test('the following\'s line: the first read, a read again, the save shown written, another written', () => {
  const changes = { new: [1], gone: [], changed: [] };
  const line = (fields) => followedText({ clock: '14:03:22', shown: 'RXSAVE2.SAV', changes, ...fields });
  assert.equal(line({ first: true, saved: '' }), `14:03:22 ${I('RXSAVE2.SAV')} read.`);
  assert.equal(line({ first: false, saved: '' }), `14:03:22 ${I('RXSAVE2.SAV')} read again: 1 new quest.`);
  assert.equal(line({ first: false, saved: 'RXSAVE2.SAV' }), `14:03:22 ${I('RXSAVE2.SAV')} saved: 1 new quest.`);
  assert.equal(line({ first: false, saved: 'RXSAVE4.SAV' }), `14:03:22 ${I('RXSAVE4.SAV')} saved; showing ${I('RXSAVE2.SAV')}, as chosen: 1 new quest.`);
  assert.equal(clockText(new Date(2027, 0, 1, 4, 5, 6)), '04:05:06', 'two digits each, in local time');
});

test('a save: its command line, the report and map file names, and the lines about it', () => {
  const newest = { name: 'RXSAVE4.SAV', number: '4', newest: true };
  const other = { name: 'rxsave12.sav', number: '12', newest: false };
  for (const [save, verbose, args, report] of [
    [null, false, [], 'ridedov.txt'],
    [null, true, [], 'ridedov-x.txt'],
    [newest, false, [], 'RXSAVE4.txt'],
    [newest, true, ['4', 'x'], 'RXSAVE4-x.txt'],
    [other, false, ['12'], 'rxsave12.txt'],
    [other, true, ['12', 'x'], 'rxsave12-x.txt'],
  ]) {
    const what = `${save ? save.name : 'no save'}${verbose ? ', verbose' : ''}`;
    assert.deepEqual(argumentsOf(save, verbose), args, what);
    assert.equal(reportFileName(save, verbose), report, what);
  }
  assert.equal(commandText(['12', 'x']), 'ridedov 12 x');
  assert.equal(commandText([]), 'ridedov');
  assert.equal(mapFileName(other), 'rxsave12-map.svg');
  assert.equal(mapFileName(null), 'ridedov-map.svg');
  assert.equal(reportFileName({ name: 'SAVE.OLD.SAV' }, false), 'SAVE.OLD.txt', 'only the last extension goes');
  assert.equal(outcomeText(0), '.');
  assert.equal(outcomeText(2), '; it stops with exit status 2.');
  assert.equal(pickedText('Game', newest), `“${I('Game')}”, showing ${I('RXSAVE4.SAV')} (newest). Change…`);
  assert.equal(pickedText('', other), `given, showing ${I('rxsave12.sav')}. Change…`);
  assert.equal(pickedText('Game', null), `“${I('Game')}”. Change…`);
  assert.equal(readText({ date: '12 May 1421', first: 'Brenna', second: '' }), `12 May 1421: ${I('Brenna')}`);
  assert.equal(readText({ date: '12 May 1421', first: 'Brenna', second: 'at the mill' }), `12 May 1421: ${I('Brenna')}, ${I('at the mill')}`);
});

test('a name is isolated for bidirectional text, whatever direction marks it holds', () => {
  for (const [name, kept] of [
    ['Ketterling', 'Ketterling'],
    ['\u202Eevil', '\u202Eevil'],
    ['', ''],
    ['a\u2069\u202Eb', 'a\u202Eb'], // its own end of an isolate would let the override out
    ['\u2066\u2067\u2068x', 'x'],
  ]) {
    assert.equal(isolate(name), `\u2068${kept}\u2069`, JSON.stringify(name));
  }
  // Every line that words a save's or a folder's name isolates it.
  const rtl = '\u202Ex';
  assert.ok(pickedText(rtl, { name: rtl, newest: false }).includes(`“${I(rtl)}”, showing ${I(rtl)}.`));
  assert.ok(readText({ date: 'd', first: rtl, second: rtl }).endsWith(`${I(rtl)}, ${I(rtl)}`));
});

test('what a changed quest was: its old deadline, its old delivery place, only what changed', () => {
  const place = (name) => ({ name, shown_name: name });
  for (const [change, words] of [
    [{ deadline_changed: true, delivery_changed: false, was: { no_limit: false, deadline: { day: 3, month: 3, year: 1422 } } }, 'deadline was 3 Mar 1422'],
    [{ deadline_changed: true, delivery_changed: false, was: { no_limit: true, deadline: { day: 1, month: 1, year: 1499 } } }, 'deadline was none'],
    [{ deadline_changed: false, delivery_changed: true, was: { delivery: place('Saltreach') } }, 'delivery was \u2068Saltreach\u2069'],
    [
      { deadline_changed: true, delivery_changed: true, was: { no_limit: false, deadline: { day: 9, month: 12, year: 1421 }, delivery: null } },
      'deadline was 9 Dec 1421; delivery was none',
    ],
    [{ deadline_changed: true, delivery_changed: false }, ''],
    [undefined, ''],
  ]) {
    assert.equal(wasText(change), words, JSON.stringify(change));
  }
});
