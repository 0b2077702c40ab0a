// The game folders the page is given, written by the native fixture builder, and what the
// native program prints in them: the reference every page result is compared with.
import { spawnSync } from 'node:child_process';
import { appendFileSync, mkdirSync, rmSync, writeFileSync, utimesSync, existsSync } from 'node:fs';
import { dirname, join, relative, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

export const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
export const build = resolve(process.env.RIDEDOV_BUILD || join(root, 'build'));
export const pagePath = resolve(process.env.RIDEDOV_PAGE || join(root, 'build-web/ridedov.html'));
export const workDir = join(dirname(pagePath), 'test-games');
const ridedov = join(build, 'ridedov');
const ridedovMap = join(build, 'ridedov-map');
const fixtureTool = join(build, 'tests/ridedov-fixture');
export const demoGame = join(build, 'demo-game');
export const benchInputs = join(build, 'bench/bench-inputs');

// The zone both sides run in: the page through the browser, the program through TZ. A POSIX
// rule needs no zone files; it is Berlin's, so the browser's zone can be named.
export const browserZone = 'Europe/Berlin';
const programZone = 'CET-1CEST,M3.5.0,M10.5.0/3';

/**
 * Notes that the case `name` skips for `why`, for the closing lines of `make test`: a line
 * "skipped <TAB> name <TAB> why" in the file RIDEDOV_SKIP_LOG names, when set.
 */
export function noteSkip(name, why) {
  const log = process.env.RIDEDOV_SKIP_LOG;
  if (log) appendFileSync(log, `skipped\t${name}\t${String(why).replace(/[\t\n]/g, ' ')}\n`);
}

// Each program is looked for when first used, so a caller needs only what it runs.
function needed(path) {
  if (!existsSync(path)) throw new Error(`missing ${path}: run make test-web`);
  return path;
}

/** Runs the native program in dir; its standard output as bytes and its exit status. */
export function runProgram(dir, args, env = {}) {
  const run = spawnSync(needed(ridedov), args, {
    cwd: dir,
    env: { ...process.env, TZ: programZone, ...env },
    maxBuffer: 1 << 30,
  });
  if (run.error) throw run.error;
  return { status: run.status, bytes: run.stdout };
}

/** What `RIDEDOV_CHARSET=utf-8 ridedov ARGS` prints in dir, as text, and its exit status. */
export function runTerminal(dir, args) {
  const run = runProgram(dir, args, { RIDEDOV_CHARSET: 'utf-8' });
  return { status: run.status, text: new TextDecoder('utf-8', { fatal: true }).decode(run.bytes) };
}

/** The JSON document ridedov-map writes in dir for these arguments, parsed. */
export function runMapJson(dir, args) {
  const run = runMap(dir, args, 'json');
  if (run.status !== 0) throw new Error(`ridedov-map --format json ${args.join(' ')}: status ${run.status}`);
  return JSON.parse(run.bytes.toString('utf8'));
}

/** The map ridedov-map draws in dir for these arguments (a save number, or none). */
export function runMap(dir, args, format = 'svg') {
  const run = spawnSync(needed(ridedovMap), ['--format', format, ...args], {
    cwd: dir,
    env: { ...process.env, TZ: programZone },
    maxBuffer: 1 << 30,
  });
  if (run.error) throw run.error;
  return { status: run.status, bytes: run.stdout };
}

/** Writes the game folder a description (the fixture builder's text form) names. */
export function writeGame(name, description) {
  const dir = join(workDir, name);
  rmSync(dir, { recursive: true, force: true });
  mkdirSync(dir, { recursive: true });
  const file = `${dir}.fixture`;
  writeFileSync(file, description);
  const run = spawnSync(needed(fixtureTool), [file, dir], {
    env: { ...process.env, TZ: programZone },
    encoding: 'utf8',
  });
  if (run.status !== 0) throw new Error(`fixture ${name}: ${run.stderr}`);
  return dir;
}

/** Sets a file's last-write time to a moment in UTC. */
export function setTime(path, isoUtc) {
  const when = new Date(isoUtc);
  utimesSync(path, when, when);
}

/** The include line for the demo's world (92 landmarks and places beyond), from workDir. */
export function includeWorld() {
  return `include "${relative(workDir, join(root, 'demo/world.fixture'))}"`;
}

/**
 * The quests of the cases that compare two saves of one little world: a Return quest (tag 5) by
 * its deadline, or a Get quest (tag 3) with no time limit, delivered to place 5 unless it says.
 */
export const kLedgerQuests = {
  kettle: { tag: 5, giver: 5, destination: 23, item: 1, deadline: '9/6/1422' },
  kettleLater: { tag: 5, giver: 5, destination: 23, item: 1, deadline: '9/7/1422' },
  quills: { tag: 3, giver: 7, destination: 100, item: 7 },
  quillsElsewhere: { tag: 3, giver: 7, destination: 100, item: 7, delivery: 23 },
  ledger: { tag: 5, giver: 8, destination: 62, item: 11, deadline: '2/5/1422' },
  saffron: { tag: 3, giver: 4, destination: 92, item: 9 },
  rosary: { tag: 3, giver: 2, destination: 31, item: 12 },
};

/** The item list of that world, in the fixture builder's text form. */
export const kLedgerItems =
  'items\nitem 1 "Copper kettle"\nitem 7 "Bundle of goose quills"\nitem 9 "Saffron pouch"\n' +
  'item 11 "Iron-bound ledger"\nitem 12 "Amber rosary"\n';

/** A save of that world holding the quests `names` (of kLedgerQuests) in that order. */
export function ledgerSave(number, names, mtime, [first, second] = ['Orrin Vale', 'Pellow Ford']) {
  const events = names.map((name, n) => {
    const q = kLedgerQuests[name];
    return (
      `event ${n} tag ${q.tag} date_1 12/4/1421 start_date 2/4/1421 deadline ${q.deadline ?? '0/0/1499'}\n` +
      `event ${n} giver ${q.giver} destination ${q.destination} delivery_place ${q.delivery ?? 5} origin 5 item ${q.item}\n`
    );
  });
  return (
    `save ${number}\nmtime ${mtime}\nfirst_text "${first}"\nsecond_text "${second}"\n` +
    `header 12 4 1421 9\nblock_count 3\n${includeWorld()}\n${events.join('')}`
  );
}

/**
 * Forty quests on twenty places a few squares apart, among the demo's towns; some of them
 * delivered to a neighbour. Names in the game's bytes (\x94 is ö).
 */
export function crowdedGame() {
  const names = ['Tamwald', 'Brackenholt', 'Ulmsfurt', 'Kesselried', 'Ostergrund', 'Fennwick', 'Dornach',
    'Harlstein', 'Mirrental', 'Quellby', 'Sandh\\x94he', 'Wiesenbr\\x81ck', 'Gorsemoor', 'Lindau Fen', 'Rabenstock',
    'Eulenbach', 'Kr\\x84henfeld', 'Birkmoos', 'Tannhag', 'Weidensto\\xE1'];
  const lines = ['save 1', 'first_text "Crowded"', 'second_text "The marsh villages"', 'header 1 0 1422 0', 'block_count 2', includeWorld()];
  names.forEach((name, i) => lines.push(`location ${120 + i} ${300 + (i % 5) * 5} ${200 + Math.floor(i / 5) * 4} "${name}"`));
  for (let i = 0; i < 40; i++) {
    const kind = [3, 5, 7][i % 3];
    const place = 120 + ((i * 7) % 20);
    // A Get quest has no time limit (year 1499).
    const deadline = kind === 3 ? '0/0/1499' : `${1 + (i % 27)}/${i % 12}/${1422 + (i % 2)}`;
    let q = `tag ${kind} start_date 1/0/1420 deadline ${deadline} giver ${i % 12} destination ${place} origin ${place}`;
    if (kind === 7) q += ' item 0';
    else q += ` item ${1 + (i % 5)} delivery_place ${kind === 3 ? 120 + ((i * 3 + 5) % 20) : place}`;
    lines.push(`event ${i} ${q}`);
  }
  lines.push('items', 'item 1 "Eel trap"', 'item 2 "Reed basket"', 'item 3 "Peat knife"', 'item 4 "Bog lamp"', 'item 5 "Heron quill"');
  return writeGame('crowded', `${lines.join('\n')}\n`);
}

// The game's character set as the core shows it: every byte its glyph, the line feed kept.
const glyphs =
  '\u0000\u263a\u263b\u2665\u2666\u2663\u2660\u2022\u25d8\u25cb\u25d9\u2642\u2640\u266a\u266b\u263c\u25ba\u25c4\u2195\u203c\u00b6\u00a7\u25ac\u21a8\u2191\u2193\u2192\u2190\u221f\u2194\u25b2\u25bc !"#$%&\u0027()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\u005c]^_`abcdefghijklmnopqrstuvwxyz{|}~\u2302\u00c7\u00fc\u00e9\u00e2\u00e4\u00e0\u00e5\u00e7\u00ea\u00eb\u00e8\u00ef\u00ee\u00ec\u00c4\u00c5\u00c9\u00e6\u00c6\u00f4\u00f6\u00f2\u00fb\u00f9\u00ff\u00d6\u00dc\u00a2\u00a3\u00a5\u20a7\u0192\u00e1\u00ed\u00f3\u00fa\u00f1\u00d1\u00aa\u00ba\u00bf\u2310\u00ac\u00bd\u00bc\u00a1\u00ab\u00bb\u2591\u2592\u2593\u2502\u2524\u2561\u2562\u2556\u2555\u2563\u2551\u2557\u255d\u255c\u255b\u2510\u2514\u2534\u252c\u251c\u2500\u253c\u255e\u255f\u255a\u2554\u2569\u2566\u2560\u2550\u256c\u2567\u2568\u2564\u2565\u2559\u2558\u2552\u2553\u256b\u256a\u2518\u250c\u2588\u2584\u258c\u2590\u2580\u03b1\u00df\u0393\u03c0\u03a3\u03c3\u00b5\u03c4\u03a6\u0398\u03a9\u03b4\u221e\u03c6\u03b5\u2229\u2261\u00b1\u2265\u2264\u2320\u2321\u00f7\u2248\u00b0\u2219\u00b7\u221a\u207f\u00b2\u25a0\u00a0';
if ([...glyphs].length !== 256) throw new Error('the glyph table needs 256 entries');
const glyphOf = [...glyphs];

/** The program's bytes as the page must show them. */
export function decode(bytes) {
  let text = '';
  for (const byte of bytes) text += byte === 0x0a ? '\n' : glyphOf[byte];
  return text;
}

const stampFormat = new Intl.DateTimeFormat('en-CA', {
  timeZone: browserZone,
  hourCycle: 'h23',
  year: 'numeric',
  month: '2-digit',
  day: '2-digit',
  hour: '2-digit',
  minute: '2-digit',
  second: '2-digit',
});

/** A last-write time as the page lists it: local time, seconds rounded down to even. */
export function listedTime(mtimeMs) {
  const seconds = Math.floor(mtimeMs / 1000);
  const p = Object.fromEntries(
    stampFormat.formatToParts(new Date((seconds - (seconds % 2)) * 1000)).map((x) => [x.type, x.value]),
  );
  return `${p.year}-${p.month}-${p.day} ${p.hour}:${p.minute}:${p.second}`;
}
