// The save format's Kaitai Struct descriptions (doc/ridedov-save.ksy, doc/ridedov-items.ksy),
// compiled to JavaScript and run on real saves: the demo's, saves like the end-to-end suite's,
// and a seeded random sample. Every value they parse must be what the program itself shows:
// `ridedov N x` for every event record, `ridedov-map --format json` for the header, the quests
// and the location table. The worked example of doc/save-format.md is checked against the demo.
import { test, before } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const build = resolve(process.env.RIDEDOV_BUILD || join(root, 'build'));
// The npm packages live in the format build folder, never in the source tree.
const formatBuild = resolve(process.env.RIDEDOV_FORMAT_BUILD || join(root, 'build-format'));
const require = createRequire(join(formatBuild, 'package.json'));
const compiler = require('kaitai-struct-compiler');
const yaml = require('js-yaml');
const iconv = require('iconv-lite');
const KaitaiStream = require('kaitai-struct/KaitaiStream');

const ridedov = join(build, 'ridedov');
const ridedovMap = join(build, 'ridedov-map');
const fixtureTool = join(build, 'tests/ridedov-fixture');
const demoGame = join(build, 'demo-game');
const games = join(formatBuild, 'games');
const seed = Number(process.env.RIDEDOV_FORMAT_SEED || 20);

// Past the furthest byte the program ever reads, of either file; it reads every missing
// position as zero, so the parsers get the files padded with zeros to these lengths.
const saveReach = 393 + 554 * 255 + 2 + 48 * 32767 + 2 + 58 * 32767 + 38 + 58;
const itemListReach = 3 + 46 * 32768;

// TextDecoder knows no CP437: the runtime decodes the game's texts through iconv-lite.
const decodeOther = KaitaiStream.bytesToStr;
KaitaiStream.bytesToStr = (bytes, encoding) =>
  encoding === 'IBM437' ? iconv.decode(Buffer.from(bytes), 'cp437') : decodeOther(bytes, encoding);
const cp437 = (bytes) => iconv.decode(bytes, 'cp437');

// The JSON shows control bytes as the glyphs the game's screen showed for them.
const controlGlyphs = [
  ...'\u0000\u263a\u263b\u2665\u2666\u2663\u2660\u2022\u25d8\u25cb\u25d9\u2642\u2640\u266a\u266b\u263c' +
    '\u25ba\u25c4\u2195\u203c\u00b6\u00a7\u25ac\u21a8\u2191\u2193\u2192\u2190\u221f\u2194\u25b2\u25bc',
];
function screen(text) {
  return text.replace(/[\u0000-\u001f\u007f]/g, (c) => (c === '\u007f' ? '\u2302' : controlGlyphs[c.charCodeAt(0)]));
}

let RidedovSave;
let RidedovItems;

before(async () => {
  const generated = join(formatBuild, 'generated');
  mkdirSync(generated, { recursive: true });
  for (const name of ['ridedov-save', 'ridedov-items']) {
    const ksy = yaml.load(readFileSync(join(root, 'doc', `${name}.ksy`), 'utf8'));
    const files = await compiler.compile('javascript', ksy, null, false);
    for (const [file, code] of Object.entries(files)) {
      writeFileSync(join(generated, file.replace(/\.js$/, '.cjs')), code);
    }
  }
  RidedovSave = require(join(generated, 'RidedovSave.cjs')).RidedovSave;
  RidedovItems = require(join(generated, 'RidedovItems.cjs')).RidedovItems;
});

function padded(bytes, length) {
  const out = new Uint8Array(Math.max(bytes.length, length));
  out.set(bytes);
  return out;
}

function parseItems(path) {
  const bytes = readFileSync(path);
  // Whole records only: a last record cut short is read as ridedov reads it, with zeros.
  const records = Math.ceil(Math.max(bytes.length - 3, 0) / 46);
  return new RidedovItems(new KaitaiStream(padded(bytes, Math.max(3 + 46 * records, itemListReach)).buffer));
}

function run(program, dir, args) {
  const env = { ...process.env };
  delete env.RIDEDOV_CHARSET;
  const result = spawnSync(program, args, { cwd: dir, env, maxBuffer: 1 << 30 });
  if (result.error) throw result.error;
  assert.equal(result.status, 0, `${program} ${args.join(' ')} in ${dir}: ${result.stderr}`);
  return result.stdout;
}

// ---- what the program shows, rebuilt from the parsed values --------------------------------

const givers = ['Merchant', '#1', '#2', '#3', 'Foreign Trader', 'Pharmacist', 'Meddici',
  'Hanseatic League', 'Fuggar', '#9', 'Mayor', '#11'];
const giverName = (g) => (g >= 0 && g < 12 ? givers[g] : `#${g}`);
const d2 = (v) => (v < 0 ? `-${-v}` : String(v).padStart(2, '0'));
const dn = (v, n) => String(v).padStart(n, ' ');
const hex = (v) => (v & 0xffff).toString(16).toUpperCase().padStart(2, '0');
const dateText = (d) => `${dn(d.year, 4)}/${d2(d.month)}/${d2(d.day)}`;
const words13to23 = (e) => [e.giver, e.destination, e.deliveryPlace, e.word16, e.word17, e.word18,
  e.word19, e.word20, e.word21, e.origin, e.item];
// Item 0 is no item; a number before or past the file's records has an empty name.
const itemName = (items, k) => (k > 0 && k < items.items.length ? items.items[k].name : '');
const isGet = (e) => e.item !== 0 && e.deadline.year === 1499;
// The rule of save-format.md for which records are quests.
const isQuest = (e) => e.giver >= 0 && e.deadline.year !== e.startDate.year;

// The name the program reads for location a: the name of the record that would lie at a, also
// past location_count or before record 0 (positions before the file's start read as zero).
function locationName(save, bytes, a) {
  const at = save.locationCountOffset + 2 + 58 * a;
  const record = new Uint8Array(58);
  for (let n = 0; n < 58; ++n) record[n] = at + n >= 0 ? bytes[at + n] : 0;
  return new RidedovSave.Location(new KaitaiStream(record.buffer), null, save).name;
}

// The dump is read with a cursor, not by lines: a name read from elsewhere in the file may hold
// any byte but NUL.
function checkDump(save, bytes, items, dump, where) {
  const text = cp437(dump);
  let pos = 0;
  const expect = (piece, at) => {
    assert.equal(text.slice(pos, pos + piece.length), piece, at);
    pos += piece.length;
  };
  expect(`\nevents que: ${save.eventCount}\n\n`, where);
  const slots = Math.min(Math.max(save.locationCount, 0), 420);
  const landmarks = [''];
  for (let s = 0; s < Math.min(slots, 92); ++s) landmarks.push(save.locations[s].name.slice(0, 10));
  const name = (a) => locationName(save, bytes, a);

  save.events.forEach((e, i) => {
    const at = `${where}, event ${i}`;
    expect(`${dn(e.tag, 2)} ${dateText(e.date1)} ${dateText(e.startDate)} ${dateText(e.deadline)}\n`, at);
    expect(`${words13to23(e).map((w) => `${dn(w, 4)} `).join('')}\n`, at);
    expect(`${words13to23(e).map((w) => `  ${hex(w)} `).join('')}\n`, at);
    if (e.giver >= 0) {
      const what = e.item !== 0 ? `${isGet(e) ? 'Get' : 'Return'} ${itemName(items, e.item)} ` : 'Kill Raubritter ';
      const from = isGet(e) ? e.deliveryPlace : e.origin;
      expect(`${giverName(e.giver)}: ${what}from: ${name(from)} to: ${name(e.destination)}`, at);
      if (e.destination > 91) {
        // Some landmark's name, cut to 10 characters, or an empty one.
        const near = landmarks
          .map((l) => ` (near ${l}) `)
          .filter((phrase) => text.startsWith(`${phrase}\n\n\n`, pos))
          .sort((x, y) => y.length - x.length)[0];
        assert.ok(near, `${at}: a near phrase at ${JSON.stringify(text.slice(pos, pos + 40))}`);
        expect(near, at);
      }
      expect('\n', at);
    } else if (e.destination !== 0) {
      expect(`location: ${name(e.destination)}\n`, at);
    }
    expect('\n\n', at);
  });
  assert.ok(text.startsWith('Quests for RXSAVE', pos), `${where}: the header follows the records`);
}

function checkJson(save, items, json, where) {
  const doc = JSON.parse(json.toString('utf8'));
  const v = [save.headerValue1, save.headerValue2 + 1, save.headerValue3, save.headerValue4];
  assert.deepEqual(
    [doc.save.first_text, doc.save.second_text, doc.save.header_values, doc.save.event_count],
    [screen(save.firstText), screen(save.secondText), v, save.eventCount],
    where,
  );

  // The location table: the first 420 records, those not all zero bytes.
  const places = [];
  const slots = Math.min(Math.max(save.locationCount, 0), 420);
  for (let s = 0; s < slots; ++s) {
    if (save._raw__m_locations[s].every((b) => b === 0)) continue;
    const l = save.locations[s];
    const named = screen(l.name);
    // An unnamed slot is shown by its number.
    places.push({ slot: s, name: named, shown_name: named || `place ${s}`, x: l.x, y: l.y,
      landmark: s <= 91 });
  }
  assert.deepEqual(doc.places, places, `${where}: places`);

  const date = (d) => ({ year: d.year, month: d.month + 1, day: d.day });
  const quests = [];
  save.events.forEach((e, i) => {
    if (!isQuest(e)) return;
    quests.push({
      index: i,
      kind: isGet(e) ? 'get' : e.item !== 0 ? 'return' : 'raubritter',
      giver: e.giver,
      item_number: e.item,
      item: screen(itemName(items, e.item)),
      destination: e.destination,
      delivery: isGet(e) ? e.deliveryPlace : null,
      origin: e.origin,
      start: date(e.startDate),
      no_limit: e.deadline.year >= 1499,
      deadline: date(e.deadline),
    });
  });
  const shown = doc.quests.map((q) => ({
    index: q.index,
    kind: q.kind,
    giver: q.giver,
    item_number: q.item_number,
    item: q.item,
    destination: q.destination.slot,
    delivery: q.delivery === null ? null : q.delivery.slot,
    origin: q.origin.slot,
    start: q.start,
    no_limit: q.no_limit,
    deadline: q.deadline,
  }));
  assert.deepEqual(shown, quests, `${where}: quests`);
}

function checkGame(dir, numbers) {
  const items = parseItems(join(dir, 'tessmere.lst'));
  for (const number of numbers) {
    const where = `${dir} save ${number}`;
    const bytes = padded(readFileSync(join(dir, 'SAVES', `RXSAVE${number}.SAV`)), saveReach);
    const save = new RidedovSave(new KaitaiStream(bytes.buffer));
    checkDump(save, bytes, items, run(ridedov, dir, [number, 'x']), where);
    checkJson(save, items, run(ridedovMap, dir, ['--format', 'json', number]), where);
  }
}

// ---- fixture descriptions ------------------------------------------------------------------

// A text of bytes (a string of char codes 0 to 255) as the fixture builder's quoted string.
function quoted(bytes) {
  let out = '"';
  for (const c of bytes) {
    const b = c.charCodeAt(0);
    if (c === '"' || c === '\\') out += `\\${c}`;
    else if (b === 0) out += '\\0';
    else if (b >= 0x20 && b < 0x7f) out += c;
    else out += `\\x${b.toString(16).padStart(2, '0')}`;
  }
  return `${out}"`;
}

function writeGame(name, description) {
  const dir = join(games, name);
  rmSync(dir, { recursive: true, force: true });
  mkdirSync(dir, { recursive: true });
  const file = `${dir}.fixture`;
  writeFileSync(file, description);
  const result = spawnSync(fixtureTool, [file, dir], { encoding: 'utf8' });
  assert.equal(result.status, 0, `fixture ${name}: ${result.stderr}`);
  return dir;
}

// The end-to-end suite's world: landmarks Holt<s> on a 100-unit grid, four items.
function holtWorld() {
  const lines = [];
  for (let s = 0; s < 92; ++s) lines.push(`location ${s} ${(s % 10) * 100 + 50} ${Math.floor(s / 10) * 100 + 50} "Holt${s}"`);
  return lines.join('\n');
}

const event = (i, fields) => `event ${i} ${fields}`;
const mayorGet = 'giver 10 item 1 start_date 1/0/1400 deadline 0/0/1499';
const worldCases = [
  // Every kind of entry, and the records the listing passes over.
  [10, `first_text "Brannoc Tull"
second_text "Holt55, the Market"
header 3 7 1402 11
${event(0, `${mayorGet} destination 3 delivery_place 4 origin 9`)}
${event(1, 'giver 5 item 2 destination 95 origin 8 start_date 1/0/1400 deadline 9/3/1401')}
${event(2, 'giver 0 item 0 destination 92 origin 7 start_date 2/1/1400 deadline 0/0/1500')}
${event(3, 'giver -1 destination 27 word 16 4 word 19 -2')}
${event(4, 'giver 7 item 3 destination 5 start_date 3/1/1401 deadline 28/10/1401')}
${event(5, 'tag 9 date_1 1/2/1400 giver 11 item 4 destination 91 origin 1 start_date 1/0/1400 deadline 0/0/1499 word 1 77 word 5 -9 word 9 300')}
location 95 555 555 "Far95"
location 92 520 610 "Far92"`],
  // The file ends right after event 0, but event_count says 3.
  [11, `${event(0, 'giver 10 item 1 destination 0 start_date 1/0/1400 deadline 1/0/1401')}
event_count 3
truncate ${395 + 48}`],
  // Item and places past the end of their files.
  [12, `${event(0, `${mayorGet} destination 3 delivery_place 4`)}
${event(1, 'giver 10 item 40 destination 7 start_date 1/0/1400 deadline 1/0/1403')}
${event(2, 'giver 10 item 0 destination 300 start_date 1/0/1400 deadline 0/0/1499')}
${event(3, `${mayorGet} destination 5 delivery_place 500`)}`],
  // The stored location count decides the slots loaded.
  ...[-5, 0, 60, 96, 421].map((count, k) => [13 + k, `location 95 555 555 "Far95"
location_count ${count}
${event(0, 'giver 10 item 0 destination 95 start_date 1/0/1400 deadline 0/0/1499')}
${event(1, 'giver 10 item 0 destination 3 start_date 1/0/1400 deadline 0/0/1499')}`]),
  // At most 420 slots; destinations beyond them.
  [18, `location 419 555 555 "Far419"
location 420 555 555 "Far420"
${[419, 420, 500, 32767].map((d, i) => event(i, `giver 10 item 0 destination ${d} start_date 1/0/1400 deadline 0/0/1499`)).join('\n')}`],
  // Givers beyond the table.
  [19, `${event(0, 'giver 12 item 2 destination 3 origin 4 start_date 1/0/1400 deadline 1/0/1401')}
${event(1, 'giver 300 item 0 destination 5 origin 6 start_date 1/0/1400 deadline 0/0/1499')}`],
  // The largest block_count, with junk inside the blocks.
  [20, `block_count 255
location 92 550 510 "Far92"
${event(0, 'giver 5 item 1 destination 92 delivery_place 4 start_date 5/0/1402 deadline 0/0/1499')}
poke 393 7 0
poke ${393 + 554} 9 0
poke ${393 + 554 * 200} "ABCDEFGH"`],
  // A negative event_count: no record, and location_count is read 48 bytes back for each.
  [21, `block_count 2
event_count -3
${event(0, 'giver 5 item 1 destination 3 start_date 5/0/1402 deadline 1/1/1403')}`],
  // location_count at offset -1: its high byte is the file's first byte (1: 256 records at 1).
  [22, `first_text "\\x01Odo"
block_count 18
event_count -216`],
  // The file ends inside the location table, in the name of record 40.
  [23, `${event(0, 'giver 4 item 2 destination 40 origin 41 start_date 5/0/1402 deadline 1/1/1403')}
truncate ${395 + 48 + 2 + 58 * 40 + 44}`],
  // The largest event_count, in a file that holds two records.
  [24, `${event(1, 'giver 8 item 3 destination 12 start_date 5/0/1402 deadline 1/1/1403')}
event_count 32767`],
  // Texts and names as wide as their fields (no NUL), CP437 and control bytes, bytes after a NUL.
  [25, `first_text ${quoted('Ysolde of K\x84lberg!!!!')}
second_text ${quoted('\x1b[31m'.padEnd(80, '\xdb'))}
location 100 700 250 ${quoted('Twentyletternamexxxx')}
location 101 650 250 ${quoted('Short\0Hidden')}
location 102 610 240 ${quoted('\x7fGl\x94\x01\x1f')}
${event(0, 'giver 6 item 5 destination 100 origin 101 start_date 5/0/1402 deadline 1/1/1403')}
${event(1, 'giver 6 item 6 destination 102 delivery_place 101 start_date 5/0/1402 deadline 0/0/1499')}`],
  // Shorter than 242 bytes: block_count reads as 0, and so does everything behind it.
  [26, `first_text "Cut"
header 1 2 3 4
truncate 200`],
  // More than 420 records: all in the file, the first 420 in the table.
  [27, [...Array(430).keys()].slice(92).map((a) => `location ${a} ${a} ${a * 2} "Far${a}"`).join('\n') + `
${event(0, 'giver 10 item 0 destination 425 start_date 1/0/1400 deadline 0/0/1499')}
${event(1, 'giver 10 item 0 destination 419 start_date 1/0/1400 deadline 0/0/1499')}`],
];

function worldDescription() {
  const parts = [];
  for (const [number, body] of worldCases) {
    parts.push(`save ${number}`, holtWorld(), body, '');
  }
  parts.push('items', 'item 1 "Copper Ewer"', 'item 2 "Salt Barrel"', 'item 3 "Woad Bale"',
    'item 4 "Silver Psalter"', `item 5 ${quoted('A ewer whose name fills all forty-six bytes!!!')}`,
    `item 6 ${quoted('Bell\0after the NUL')}`, '');
  return parts.join('\n');
}

// A small seeded generator (mulberry32): the same seed, the same saves.
function random(seedValue) {
  let a = seedValue >>> 0;
  const next = () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  const int = (lo, hi) => lo + Math.floor(next() * (hi - lo + 1));
  const chance = (p) => next() < p;
  const pick = (list) => list[int(0, list.length - 1)];
  const word = () => int(-32768, 32767);
  // Names of any byte but the line feed (the dump is read line by line), NULs now and then.
  const text = (longest) => {
    let s = '';
    for (let n = int(0, longest); n > 0; --n) {
      let b = chance(0.7) ? int(0x20, 0x7e) : int(0, 255);
      if (b === 0x0a) b = 0x0b;
      if (b === 0 && !chance(0.3)) b = 0x41;
      s += String.fromCharCode(b);
    }
    return s;
  };
  return { int, chance, pick, word, text };
}

function randomSave(r, number, itemCount) {
  const lines = [`save ${number}`];
  lines.push(`first_text ${quoted(r.text(24))}`, `second_text ${quoted(r.text(84))}`);
  lines.push(`header ${r.word()} ${r.int(-1, 12)} ${r.int(1390, 1430)} ${r.word()}`);
  const blocks = r.chance(0.7) ? r.int(0, 5) : r.int(0, 255);
  lines.push(`block_count ${blocks}`);
  const locations = r.chance(0.85) ? r.int(0, 130) : r.int(0, 440);
  for (let a = 0; a < locations; ++a) {
    if (r.chance(0.1)) continue;  // a record left all zero
    lines.push(`location ${a} ${r.chance(0.9) ? r.int(0, 800) : r.word()} ${r.chance(0.9) ? r.int(0, 600) : r.word()} ${quoted(r.text(24))}`);
  }
  const events = r.int(0, 24);
  const place = () => (r.chance(0.85) ? r.int(0, locations + 5) : r.pick([-1, -300, 419, 420, 32767, r.word()]));
  const year = () => r.pick([1400, 1401, 1402, 1420, 1421, 1498, 1499, 1499, 1500, 0, -1, r.word()]);
  for (let i = 0; i < events; ++i) {
    const w = Array.from({ length: 24 }, () => r.word());
    w[0] = r.int(-5, 20);
    for (const first of [1, 5, 9]) {
      w[first + 1] = r.int(-1, 31);
      w[first + 2] = r.int(-1, 12);
      w[first + 3] = year();
    }
    if (r.chance(0.2)) w[12] = w[8];  // start and deadline in the same year
    w[13] = r.chance(0.9) ? r.int(-2, 13) : r.word();
    w[14] = place();
    w[15] = place();
    w[22] = place();
    w[23] = r.chance(0.3) ? 0 : r.chance(0.9) ? r.int(1, itemCount + 3) : r.word();
    lines.push(`event ${i} ${w.map((v, n) => `word ${n} ${v}`).join(' ')}`);
  }
  const length = 395 + 554 * blocks + 48 * events + 2 + 58 * locations;
  if (r.chance(0.1)) lines.push(`event_count ${r.chance(0.5) ? r.int(-400, -1) : r.int(0, events + 40)}`);
  if (r.chance(0.1)) lines.push(`location_count ${r.pick([-1, -5000, 0, 420, 421, 32767, r.int(0, locations + 10)])}`);
  if (r.chance(0.1)) lines.push(`poke ${r.int(0, length)} ${Array.from({ length: r.int(1, 8) }, () => r.int(0, 255)).join(' ')}`);
  if (r.chance(0.1)) lines.push(`trailing ${Array.from({ length: r.int(1, 80) }, () => r.int(0, 255)).join(' ')}`);
  if (r.chance(0.1)) lines.push(`truncate ${r.int(0, length)}`);
  return lines.join('\n');
}

function randomItems(r) {
  const count = r.int(0, 40);
  const lines = ['items', `leading ${r.int(0, 255)} ${r.int(0, 255)} ${r.int(0, 255)}`];
  for (let k = 1; k <= count; ++k) lines.push(`item ${k} ${quoted(r.text(50))}`);
  if (r.chance(0.3)) lines.push(`truncate ${r.int(0, 3 + 46 * (count + 1))}`);
  return { description: lines.join('\n'), count };
}

// ---- the cases -----------------------------------------------------------------------------

test('the demo game: both saves, every event record and every place', () => {
  checkGame(demoGame, ['1', '2']);
});

test('the worked example in save-format.md is the demo save\'s first event record', () => {
  const doc = readFileSync(join(root, 'doc/save-format.md'), 'utf8');
  const block = /<!-- demo event 0 -->\n```text\n([\s\S]*?)```/.exec(doc);
  assert.ok(block, 'the marked hex block is in doc/save-format.md');
  const save = readFileSync(join(demoGame, 'SAVES/RXSAVE1.SAV'));
  const parsed = new RidedovSave(new KaitaiStream(padded(save, saveReach).buffer));
  const lines = block[1].trim().split('\n');
  let offset = null;
  let bytes = [];
  for (const line of lines) {
    const m = /^([0-9a-f]{8}):((?: [0-9a-f]{2})+)/.exec(line);
    assert.ok(m, `a hex line: ${line}`);
    if (offset === null) offset = parseInt(m[1], 16);
    assert.equal(parseInt(m[1], 16), offset + bytes.length, line);
    bytes = bytes.concat(m[2].trim().split(' ').map((h) => parseInt(h, 16)));
  }
  assert.equal(offset, 395 + 554 * parsed.blockCount, 'the block starts at event record 0');
  assert.equal(bytes.length, 48);
  assert.deepEqual(bytes, [...save.subarray(offset, offset + 48)]);
});

test('saves like the end-to-end suite\'s: damaged, short, negative and huge counts', () => {
  const dir = writeGame('world', worldDescription());
  checkGame(dir, worldCases.map(([number]) => String(number)));
});

test(`a random sample of generated saves (seed ${seed})`, () => {
  const r = random(seed);
  for (let g = 0; g < 4; ++g) {
    const items = randomItems(r);
    const numbers = Array.from({ length: 25 }, (_, k) => String(k));
    const saves = numbers.map((n) => randomSave(r, n, items.count));
    const dir = writeGame(`random-${g}`, `${saves.join('\n\n')}\n\n${items.description}\n`);
    checkGame(dir, numbers);
  }
});
