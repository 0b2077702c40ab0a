// The page in headless Chromium, driven as a player drives it: pick the game folder, read the
// board, sort and filter the quests, choose a save, open the report, press the buttons. The
// board must be the map's JSON for the same save, every report the native program's output
// as a UTF-8 terminal shows it, every download its bytes. Any script error, console error or
// failed request fails the test that caused it.
import { test, before, after, afterEach } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { copyFileSync, mkdirSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { Firefox, firefoxPath, missingForFirefox, skipWithoutFirefox } from './firefox.mjs';
import { axeViolations, checkPages, finish, launchChromium, openPageFile, takeProblem } from './chromium.mjs';
import { kFirstQuests } from '../../web/quest_set.js';
import {
  benchInputs,
  browserZone,
  demoGame,
  includeWorld,
  listedTime,
  pagePath,
  root,
  runMap,
  runMapJson,
  runProgram,
  runTerminal,
  setTime,
  workDir,
  writeGame,
} from './games.mjs';

const shotsDir = join(workDir, '..', 'screenshots');
// Sized for a loaded two-core machine: the largest save takes seconds there.
const kLong = 240_000;

let browser;
let context;
const requests = [];

before(async () => {
  mkdirSync(workDir, { recursive: true });
  mkdirSync(shotsDir, { recursive: true });
  browser = await launchChromium();
  context = await browser.newContext({
    timezoneId: browserZone,
    acceptDownloads: true,
    permissions: ['clipboard-read', 'clipboard-write'],
  });
  context.setDefaultTimeout(60_000);
});

after(async () => {
  await context?.close();
  await browser?.close();
});
// Any page's script error, console error or failed request fails the test it came in.
afterEach(checkPages);

// A page that records every script error, console error and failed request; finish() fails
// on any of them.
function openPage(viewport = { width: 1280, height: 800 }, colorScheme = 'light') {
  return openPageFile(context, {
    viewport,
    colorScheme,
    prepare: (page) => page.on('request', (request) => requests.push(request.url())),
  });
}

async function pickFolder(page, dir, timeout = 60_000) {
  await page.locator('#folder').setInputFiles(dir);
  // On a phone the report is another view than the board: there, not necessarily in sight.
  await page.locator('#report-section:not([hidden])').waitFor({ state: 'attached', timeout });
}

async function expectCommand(page, command) {
  await page.waitForFunction((c) => document.getElementById('command').textContent === c, command);
}

// On a phone, the page's part `view` ('board', 'list', 'map' or 'report') chosen in its bar;
// a wider page shows them all. False where there is no bar to choose with.
async function showView(page, view) {
  if (!(await page.locator('#views').isVisible())) return false;
  await page.click(`#views [data-view="${view}"]`);
  return true;
}

// The report opened: on a phone its view (which opens it), else its summary.
async function openReport(page) {
  if (!(await showView(page, 'report'))) await page.click('#report-toggle');
}

// The report as the page shows it, its section opened first, once its text is the command's.
async function shownReport(page) {
  const open = await page.evaluate(() => document.getElementById('report-section').open);
  if (!open) await openReport(page);
  await page.waitForFunction(() => document.getElementById('outcome').textContent !== '');
  return {
    command: await page.locator('#command').textContent(),
    text: await page.locator('#report').textContent(),
    outcome: await page.locator('#outcome').textContent(),
  };
}

// The listed saves as the page shows them.
async function listedSaves(page) {
  return page.locator('.save').evaluateAll((rows) =>
    rows.map((row) => ({
      name: row.querySelector('.name').textContent,
      time: row.querySelector('.time').textContent,
      newest: row.querySelector('.newest') !== null,
      read: row.querySelector('.read')?.textContent ?? null,
    })),
  );
}

async function chooseSave(page, name) {
  if (!(await page.evaluate(() => document.getElementById('pick').open))) await page.click('#pick-toggle');
  const row = page.locator('.save').filter({ has: page.locator('.name').getByText(name, { exact: true }) });
  await row.locator('input').check();
}

async function downloadReport(page) {
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download-report')]);
  return { name: download.suggestedFilename(), bytes: readFileSync(await download.path()) };
}

// The shown report is what `RIDEDOV_CHARSET=utf-8 ridedov ARGS` prints, character for character.
async function expectSameAsProgram(page, dir, args, what) {
  await expectCommand(page, ['ridedov', ...args].join(' '));
  const native = runTerminal(dir, args);
  await shownReport(page);
  // The text of the save shown before may stand until this one's is made.
  await page
    .waitForFunction((n) => document.getElementById('report').textContent.length === n, native.text.length, {
      timeout: 20_000,
    })
    .catch(() => {});
  const actual = await shownReport(page);
  assert.equal(actual.command, ['ridedov', ...args].join(' '), `${what}: command`);
  assert.equal(actual.text, native.text, `${what}: report of ridedov ${args.join(' ')}`);
  assert.equal(actual.outcome === '.', native.status === 0, `${what}: the outcome said`);
  return native;
}

// The quest list's rows as the page shows them.
async function listRows(page) {
  return page.locator('#quest-rows tr').evaluateAll((rows) =>
    rows.map((tr) => ({
      marker: Number(tr.querySelector('td.number').firstChild.textContent),
      kind: tr.className.replace('kind-', ''),
      item: tr.querySelector('td.item').textContent,
      giver: tr.querySelector('td.giver').textContent,
      where: tr.querySelector('td.where .place').textContent,
      bearing: tr.querySelector('td.where .bearing')?.textContent.replace(/[\u2068\u2069]/g, '') ?? null,
      left: tr.querySelector('td.left').textContent,
      offMap: tr.querySelector('.off-map') !== null,
    })),
  );
}

// The board and the list of the save whose plain report the program printed, against the
// map's JSON for it; the map downloads as ridedov-map draws it.
async function checkBoard(page, dir, args, plain, what) {
  if (plain.status !== 0 || !plain.text.startsWith('Quests for ')) {
    await page.locator('#no-board:not([hidden])').waitFor();
    assert.equal(await page.locator('#board').isHidden(), true, `${what}: no board`);
    assert.equal(await page.locator('#list-section').isHidden(), true, `${what}: no list`);
    return null;
  }
  const doc = runMapJson(dir, args);
  await page.waitForFunction((file) => document.getElementById('save-file').textContent === file, doc.save.file);
  assert.equal(await page.locator('#save-first').textContent(), doc.save.first_text || '(empty)', `${what}: first text`);
  assert.equal(await page.locator('#save-second').textContent(), doc.save.second_text || '(empty)', `${what}: second text`);
  const byMarker = [...doc.quests].sort((a, b) => a.marker - b.marker);
  const rows = await listRows(page);
  assert.equal(rows.length, Math.min(doc.quests.length, kFirstQuests), `${what}: the first rows of the list`);
  rows.forEach((row, i) => {
    const q = byMarker[i];
    assert.deepEqual(
      { marker: row.marker, kind: row.kind, giver: row.giver, item: row.item, where: row.where, offMap: row.offMap },
      { marker: q.marker, kind: q.kind, giver: q.giver_name, item: q.item || '–', where: q.destination.name || `place ${q.destination.slot}`, offMap: !q.on_map },
      `${what}: row ${i + 1} is the quest marked ${i + 1}`,
    );
    assert.ok(row.left.endsWith(q.time_left), `${what}: row ${i + 1}: time left`);
  });
  const next = await page.locator('#next-list .badge-number').allTextContents();
  assert.deepEqual(next, byMarker.slice(0, 5).map((q) => String(q.marker)), `${what}: next up`);
  // The map downloads as ridedov-map draws it for the same save.
  await page.locator('#map svg, #draw-map').first().waitFor();
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download-map')]);
  const svg = readFileSync(await download.path());
  const map = runMap(dir, args);
  assert.equal(map.status, 0, `${what}: ridedov-map draws the save`);
  assert.ok(svg.equals(map.bytes), `${what}: the downloaded map is ridedov-map's, byte for byte`);
  return { doc, rows, name: download.suggestedFilename() };
}

// The entries of SAVES named like saves, as the test reads the folder itself.
function savesOnDisk(dir) {
  const top = readdirSync(dir).sort();
  const folder = top.find((n) => n === 'SAVES') ?? top.find((n) => n.toUpperCase() === 'SAVES');
  if (!folder) return [];
  return readdirSync(join(dir, folder))
    .sort()
    .filter((n) => /^RXSAVE[^.]{1,2}\.SAV$/i.test(n))
    .map((name) => {
      const info = statSync(join(dir, folder, name));
      return { name, time: info.isFile() ? listedTime(info.mtimeMs) : 'a folder, not a file', isFile: info.isFile() };
    });
}

// The whole round for one folder: the list, the newest save's board and report, then every
// save plain and verbose, each against the native programs.
async function checkFolder(dir, what) {
  const page = await openPage();
  await pickFolder(page, dir);
  const disk = savesOnDisk(dir);
  const listed = await listedSaves(page);
  assert.deepEqual(
    listed.map(({ name, time }) => ({ name, time })),
    disk.map(({ name, time }) => ({ name, time })),
    `${what}: the saves and their times`,
  );
  const newest = await expectSameAsProgram(page, dir, [], `${what}: newest`);
  await checkBoard(page, dir, [], newest, `${what}: newest`);
  const header = newest.text.match(/^Quests for RXSAVE(.*?)\.SAV /);
  const marked = listed.filter((s) => s.newest);
  assert.equal(marked.length, disk.some((s) => s.isFile) ? 1 : 0, `${what}: saves marked newest`);
  if (header) assert.equal(marked[0].name.slice(6, -4), header[1], `${what}: the newest save`);
  for (const save of disk) {
    const number = save.name.slice(6, -4);
    await chooseSave(page, save.name);
    await page.locator('#verbose').setChecked(false);
    const plain = save.isFile && listed.find((s) => s.name === save.name).newest ? [] : [number];
    const report = await expectSameAsProgram(page, dir, plain, `${what}: ${save.name}`);
    await checkBoard(page, dir, plain, report, `${what}: ${save.name}`);
    await page.locator('#verbose').setChecked(true);
    await expectSameAsProgram(page, dir, [number, 'x'], `${what}: ${save.name} x`);
    const download = await downloadReport(page);
    assert.ok(download.bytes.equals(runProgram(dir, [number, 'x']).bytes), `${what}: ${save.name} x: downloaded bytes`);
  }
  return page;
}

test('the demo game: every save, plain and verbose, its board and the saves read', async () => {
  const page = await checkFolder(demoGame, 'demo');
  await chooseSave(page, 'RXSAVE1.SAV');
  await page.locator('#verbose').setChecked(false);
  const board = await checkBoard(page, demoGame, [], runTerminal(demoGame, []), 'demo: RXSAVE1.SAV');
  assert.ok(board.rows.length > 0 && board.rows.every((r) => !r.offMap), 'demo: every quest on the map');
  assert.equal(board.name, 'RXSAVE1-map.svg');
  // Both saves have been read: the list shows each one's own date and texts.
  const read = (await listedSaves(page)).map((s) => s.read);
  const texts = ['1', '2'].map((n) => runMapJson(demoGame, [n]).save);
  assert.deepEqual(
    read.map((r, i) => r.includes(texts[i].first_text) && r.includes(texts[i].second_text)),
    [true, true],
    `demo: the saves list shows the texts of both saves: ${read}`,
  );
  assert.match(read[0], /^12 May 1421: /, 'demo: the save date, as its header values give it');
  await finish(page, 'demo');
});

// A save made for the list: every kind, every level of time left, names that sort apart, and
// an item whose name holds a line feed and a carriage return. Save date 10 June 1430.
const boardWorld = `
save 4
first_text "Wenna Corlis"
second_text "Ashgrove, the Mill"
header 10 5 1430 3
${includeWorld()}
event 0 tag 5 giver 5 destination 23 delivery_place 23 origin 23 item 1 start_date 1/1/1429 deadline 5/5/1430
event 1 tag 3 giver 7 destination 100 delivery_place 5 origin 5 item 2 start_date 1/1/1429 deadline 13/5/1430
event 2 tag 7 giver 6 destination 104 origin 70 start_date 1/1/1429 deadline 30/5/1430
event 3 tag 5 giver 3 destination 12 delivery_place 12 origin 12 item 3 start_date 1/1/1429 deadline 1/8/1430
event 4 tag 3 giver 2 destination 9 delivery_place 30 origin 9 item 4 start_date 1/1/1429 deadline 0/0/1499
event 5 tag 5 giver 4 destination 40 delivery_place 40 origin 40 item 5 start_date 1/1/1429 deadline 10/5/1430
items
item 1 "Amber comb"
item 2 "Bronze key"
item 3 "Copper kettle"
item 4 "Dried figs"
item 5 "Jar\\x0aof\\x0dhoney"
`;

test('the quest list: sorting, the filter chips and the search give the rows they should', async () => {
  const dir = writeGame('board', boardWorld);
  const page = await openPage();
  await pickFolder(page, dir);
  await page.locator('#board:not([hidden])').waitFor();
  const markers = async () => (await listRows(page)).map((r) => r.marker);
  // The quests by marker: 1 Amber comb (5 days overdue), 2 Jar◙of♪honey (due today), 3 Bronze
  // key (3 days), 4 the robber knight (20 days), 5 Copper kettle (83 days), 6 Dried figs (no limit).
  assert.deepEqual(
    (await listRows(page)).map((r) => [r.marker, r.item, r.left]),
    [
      [1, 'Amber comb', '5 days overdue'],
      [2, 'Jar\u25d9of\u266ahoney', 'due today'],
      [3, 'Bronze key', '3 days'],
      [4, '–', '20 days'],
      [5, 'Copper kettle', '83 days'],
      [6, 'Dried figs', 'no limit'],
    ],
  );
  assert.deepEqual(
    await page.locator('#counts li').allTextContents(),
    ['6 quests in all', '1 Get', '4 Return', '1 Raubritter', '1 overdue', '3 due within 30 days'],
  );
  assert.equal(await page.locator('#save-date').textContent(), '10 Jun 1430');
  // Each level of time left has its own look, and not by colour alone: a mark and a border.
  const looks = await page.locator('#quest-rows .chip').evaluateAll((chips) =>
    chips.map((c) => {
      const style = getComputedStyle(c);
      return `${getComputedStyle(c.querySelector('.chip-icon'), '::before').content} ${style.borderTopStyle} ${style.fontWeight}`;
    }),
  );
  assert.equal(new Set([looks[0], looks[1], looks[3], looks[4], looks[5]]).size, 5, `distinct looks: ${looks}`);
  // The kinds' badges take the map's shapes, so they differ by more than colour; the table's
  // header stays on screen as the list scrolls.
  const shapes = await page.evaluate(() =>
    ['get', 'return', 'raubritter'].map((kind) => {
      const style = getComputedStyle(document.querySelector(`#quest-rows .badge-${kind}`));
      return `${style.borderTopLeftRadius} ${style.clipPath}`;
    }),
  );
  assert.equal(shapes[0], '50% none', 'a circle for Get');
  assert.match(shapes[1], /^\S+px none$/, 'a square for Return');
  assert.match(shapes[2], /polygon\(50% 0(%|px)?, 100% 50%, 50% 100%, 0(%|px)? 50%\)/, 'a diamond for Raubritter');
  assert.equal(await page.evaluate(() => getComputedStyle(document.querySelector('#quests thead th')).position), 'sticky');
  const sorts = {
    time: [1, 2, 3, 4, 5, 6],
    kind: [6, 1, 2, 3, 5, 4],
    giver: [6, 5, 2, 3, 4, 1],
    item: [4, 1, 3, 5, 6, 2],
    destination: [4, 6, 5, 1, 3, 2],
  };
  for (const [by, expected] of Object.entries(sorts)) {
    await page.selectOption('#sort', by);
    assert.deepEqual(await markers(), expected, `sorted by ${by}`);
  }
  await page.selectOption('#sort', 'time');
  const cases = [
    { press: ['filter-return'], rows: [1, 2, 3, 5] },
    { press: ['filter-return', 'filter-raubritter'], rows: [1, 2, 3, 4, 5] },
    { press: ['filter-overdue'], rows: [1] },
    { press: ['filter-month'], rows: [2, 3, 4] },
    { press: ['filter-overdue', 'filter-month'], rows: [1, 2, 3, 4] },
    { press: ['filter-return', 'filter-month'], rows: [2, 3] },
    { search: 'kett', rows: [3, 5] }, // a landmark of a bearing, and an item
    { search: 'HONEY', rows: [2] },
    { search: 'juniperholm', rows: [6] }, // a delivery place
    { press: ['filter-get'], search: 'amber', rows: [] },
  ];
  for (const c of cases) {
    for (const id of c.press ?? []) await page.click(`#${id}`);
    if (c.search) await page.fill('#search', c.search);
    const what = JSON.stringify(c);
    await page
      .waitForFunction(
        (n) => document.getElementById('list-status').textContent.startsWith(n === 6 ? '6 quests' : `${n} of 6`),
        c.rows.length,
        { timeout: 10_000 },
      )
      .catch(async () => assert.fail(`${what}: the list says ${await page.locator('#list-status').textContent()}`));
    assert.deepEqual(c.rows.length ? await markers() : [], c.rows, what);
    assert.equal(await page.locator('#no-quests').isHidden(), true, `${what}: the save has quests all the same`);
    for (const id of c.press ?? []) {
      assert.equal(await page.getAttribute(`#${id}`, 'aria-pressed'), 'true', `${what}: ${id} pressed`);
      await page.click(`#${id}`);
    }
    if (c.search) await page.fill('#search', '');
    await page.waitForFunction(() => document.getElementById('list-status').textContent === '6 quests.');
  }
  await finish(page, 'the quest list');
});

test('a line feed inside a name shows as one line, in the list and in the report', async () => {
  const dir = writeGame('board', boardWorld);
  for (const viewport of [{ width: 1280, height: 800 }, { width: 360, height: 740 }]) {
    const page = await openPage(viewport);
    await pickFolder(page, dir);
    const report = await expectSameAsProgram(page, dir, [], 'line feed');
    assert.ok(report.text.includes('Return Jar\u25d9of\u266ahoney to Foreign Trader at Trellisford by 1430/06/10 \n'));
    // The report's lines are the program's own: as many as a terminal shows.
    const lines = await page.evaluate(() => document.getElementById('report').textContent.split('\n').length);
    assert.equal(lines, report.text.split('\n').length);
    // The list's cell and the next-up card are one line each.
    const heights = await page.evaluate(() => {
      const cell = [...document.querySelectorAll('#quest-rows td.item')].find((td) => td.textContent.startsWith('Jar'));
      const style = getComputedStyle(cell);
      return { height: cell.getBoundingClientRect().height, line: parseFloat(style.lineHeight) || 20, text: cell.innerText };
    });
    assert.ok(!heights.text.includes('\n'), `the item's text holds no line break: ${JSON.stringify(heights.text)}`);
    const download = await downloadReport(page);
    assert.ok(download.bytes.equals(runProgram(dir, []).bytes), 'the download is the stored bytes');
    assert.ok(download.bytes.includes(Buffer.from('Jar\nof\rhoney')), 'with the line feed as stored');
    await finish(page, `line feed at ${viewport.width} px`);
  }
});

// The first screen answers what next: the save, its counts and the first quests, no scrolling.
test('the first screen, wide and narrow, light and dark: the board without scrolling', async () => {
  const shots = [
    { name: 'page-wide', viewport: { width: 1280, height: 800 }, scheme: 'light' },
    { name: 'page-narrow', viewport: { width: 360, height: 740 }, scheme: 'light' },
    { name: 'page-dark', viewport: { width: 1280, height: 800 }, scheme: 'dark' },
    { name: 'page-narrow-dark', viewport: { width: 360, height: 740 }, scheme: 'dark' },
  ];
  for (const shot of shots) {
    const page = await openPage(shot.viewport, shot.scheme);
    // A first visit: nothing kept of the folder by the cases before.
    await page.evaluate(() => localStorage.clear());
    await pickFolder(page, demoGame);
    await page.locator('#next-list li').first().waitFor();
    await page.locator('#map svg').waitFor({ state: 'attached' });
    const inView = await page.evaluate(() => {
      const bottom = (e) => e.getBoundingClientRect().bottom;
      const cards = [...document.querySelectorAll('#next-list li')].slice(0, 3);
      return {
        height: window.innerHeight,
        summary: bottom(document.querySelector('.summary')),
        cards: cards.map(bottom),
        picker: document.getElementById('pick').open,
        width: document.documentElement.scrollWidth,
      };
    });
    const what = `${shot.name}`;
    assert.equal(inView.picker, false, `${what}: the folder picker folded into a bar`);
    assert.ok(inView.summary <= inView.height, `${what}: the summary ends at ${inView.summary} px`);
    assert.equal(inView.cards.length, 3, `${what}: three quests next`);
    for (const b of inView.cards) assert.ok(b <= inView.height, `${what}: a next quest ends at ${b} px`);
    assert.ok(inView.width <= shot.viewport.width, `${what}: the page is ${inView.width} px wide`);
    await page.screenshot({ path: join(shotsDir, `${shot.name}.png`) });
    await page.screenshot({ path: join(shotsDir, `${shot.name}-full.png`), fullPage: true });
    await finish(page, what);
  }
});

test('no horizontal scrolling at 360 px: the demo, the hostile names and the made list', async () => {
  for (const dir of [demoGame, writeGame('quests-narrow', worlds.quests), writeGame('board', boardWorld)]) {
    const page = await openPage({ width: 360, height: 740 });
    await pickFolder(page, dir);
    await page.locator('#board:not([hidden])').waitFor();
    await openReport(page);
    await page.waitForFunction(() => document.getElementById('outcome').textContent !== '');
    await showView(page, 'list');
    const widths = await page.evaluate(() => ({
      document: document.documentElement.scrollWidth,
      cards: Math.max(...[...document.querySelectorAll('#quest-rows tr')].map((tr) => tr.getBoundingClientRect().right)),
      thead: getComputedStyle(document.querySelector('#quests tr')).display,
    }));
    assert.ok(widths.document <= 360, `${dir}: the document is ${widths.document} px wide`);
    assert.ok(widths.cards <= 360, `${dir}: the cards end at ${widths.cards} px`);
    assert.equal(
      await page.evaluate(() => getComputedStyle(document.querySelector('#quest-rows tr')).display),
      'grid',
      'a card per quest',
    );
    await finish(page, `${dir} at 360 px`);
  }
});

const worlds = {
  // Every kind of quest, a giver and a destination beyond their tables, and names of bytes
  // that are markup, escapes and DOS letters.
  quests: `
save 5
first_text "Ysolde K\\x94rner <b>&amp;"
second_text "\\x1b[2J\\"]]><script>x</script>"
header 3 7 1430 2
block_count 1
${includeWorld()}
location 300 40 40 "<img src=x>\\x81\\xe1"
event 0 tag 3 date_1 3/6/1430 start_date 2/4/1430 deadline 0/0/1499
event 0 giver 7 destination 100 delivery_place 5 origin 5 item 3
event 1 tag 5 date_1 3/6/1430 start_date 20/10/1429 deadline 30/9/1430
event 1 giver 5 destination 23 delivery_place 23 origin 23 item 4
event 2 tag 7 date_1 3/6/1430 start_date 1/4/1430 deadline 15/6/1431
event 2 giver 6 destination 104 origin 70 item 0
event 3 tag 5 date_1 3/6/1430 start_date 2/1/1429 deadline 2/1/1431
event 3 giver 40 destination 450 delivery_place 12 origin 12 item 2
event 4 tag 3 date_1 3/6/1430 start_date 9/1/1429 deadline 9/1/1432
event 4 giver 2 destination 300 delivery_place 300 origin 9 item 1
event 5 tag 5 giver 3 destination 12 start_date 1/1/1430 deadline 5/5/1430
items
item 1 "Glass <b>bead</b> & \\"ewer\\""
item 2 "Gr\\x81ner Krug"
item 3 "Jar of quince honey"
item 4 "Tin of clove oil"
`,
  // Odd letter case: the program finds them in any case.
  'odd-case': `
save 3
name "saves/rxsave3.sav"
first_text "Odo"
header 1 1 1425 1
${includeWorld()}
event 0 tag 5 giver 5 destination 23 delivery_place 23 origin 23 item 1 start_date 1/1/1424 deadline 1/1/1426
items
name "TESSMERE.LST"
item 1 "Copper kettle"
`,
  // Damaged saves: cut inside the events, counts past the records, negative counts, a
  // block count with too short a file, an empty file.
  damaged: `
save 1
first_text "Cut"
block_count 2
${includeWorld()}
event 0 tag 5 giver 5 destination 23 delivery_place 23 origin 23 item 1 start_date 1/1/1424 deadline 1/1/1426
event 1 tag 7 giver 3 destination 100 origin 4 start_date 1/1/1424 deadline 1/1/1426
truncate 1600
save 2
first_text "Too many"
${includeWorld()}
event 0 tag 5 giver 5 destination 23 delivery_place 23 origin 23 item 1 start_date 1/1/1424 deadline 1/1/1426
event_count 40
save 3
first_text "Negative"
${includeWorld()}
event_count -5
location_count -3
save 4
first_text "Blocks"
block_count 255
truncate 2000
save 5
truncate 0
items
item 1 "Copper kettle"
`,
};

for (const [name, description] of Object.entries(worlds)) {
  test(`a game folder: ${name}`, async () => {
    const page = await checkFolder(writeGame(name, description), name);
    await finish(page, name);
  });
}

test('two saves: the newest by local time, as the program packs it', async () => {
  const dir = writeGame(
    'times',
    `
save 1
first_text "Before the clocks went back"
save 2
first_text "After the clocks went back"
save 3
first_text "Earlier"
items
item 1 "Copper kettle"
`,
  );
  // 02:30 summer time, then 02:10 winter time forty minutes later: the later write has the
  // earlier local stamp, so save 1 is the newest by the program's rule, not save 2.
  setTime(join(dir, 'SAVES/RXSAVE1.SAV'), '2026-10-25T00:30:00Z');
  setTime(join(dir, 'SAVES/RXSAVE2.SAV'), '2026-10-25T01:10:00Z');
  setTime(join(dir, 'SAVES/RXSAVE3.SAV'), '2026-10-24T09:00:00Z');
  const page = await checkFolder(dir, 'times');
  const listed = await listedSaves(page);
  assert.deepEqual(
    listed.map((s) => [s.name, s.time, s.newest]),
    [
      ['RXSAVE1.SAV', '2026-10-25 02:30:00', true],
      ['RXSAVE2.SAV', '2026-10-25 02:10:00', false],
      ['RXSAVE3.SAV', '2026-10-24 11:00:00', false],
    ],
  );
  await finish(page, 'times');
});

test('failures read as the program reports them', async () => {
  const items = `items\nitem 1 "Copper kettle"\n`;
  const save = `save 1\nfirst_text "Aldric"\n`;
  const cases = [
    { name: 'no-saves-folder', description: items, status: /no SAVES folder/ },
    { name: 'no-save', description: `${items}directory "SAVES"\n`, extra: 'SAVES/notes.txt' },
    { name: 'no-item-list', description: save },
    // A folder named like a save; it holds a file, since a picked folder shows only files.
    { name: 'save-is-a-folder', description: `${items}directory "SAVES/RXSAVE1.SAV"\n`, extra: 'SAVES/RXSAVE1.SAV/old.txt' },
  ];
  for (const c of cases) {
    const dir = writeGame(c.name, c.description);
    if (c.extra) writeFileSync(join(dir, c.extra), 'not a save\n');
    const page = await checkFolder(dir, c.name);
    const native = runProgram(dir, []);
    assert.equal(native.status, 1, `${c.name}: the program fails`);
    await page.locator('#verbose').setChecked(false);
    assert.match((await shownReport(page)).outcome, /exit status 1/, c.name);
    if (c.status) assert.match(await page.locator('#folder-status').textContent(), c.status, c.name);
    await finish(page, c.name);
  }
});

test('a drop of the game folder\'s files', async () => {
  const dir = writeGame('dropped', `items\nitem 1 "Copper kettle"\n`);
  const page = await openPage();
  // The browser hands a dropped file over as a DataTransfer; this one holds tessmere.lst.
  const bytes = [...readFileSync(join(dir, 'tessmere.lst'))];
  const transfer = await page.evaluateHandle((data) => {
    const t = new DataTransfer();
    t.items.add(new File([new Uint8Array(data)], 'tessmere.lst'));
    return t;
  }, bytes);
  await page.dispatchEvent('body', 'drop', { dataTransfer: transfer });
  await page.locator('#report-section:not([hidden])').waitFor();
  await expectSameAsProgram(page, dir, [], 'dropped tessmere.lst');
  await finish(page, 'drop');
});

test('keyboard: every control in reading order, with a visible focus', async () => {
  // A phone shows one part at a time: the board's controls, then its bar's.
  const phone = await openPage({ width: 360, height: 740 });
  await pickFolder(phone, demoGame);
  await phone.locator('#next-list li').first().waitFor();
  await phone.locator('body').focus();
  const phoneOrder = [];
  for (let i = 0; i < 13; ++i) {
    await phone.keyboard.press('Tab');
    phoneOrder.push(await phone.evaluate(() => {
      const e = document.activeElement;
      return e.dataset?.m ? `li ${e.dataset.m}` : e.id || e.dataset?.view || e.textContent;
    }));
  }
  assert.deepEqual(phoneOrder, ['pick-toggle', 'li 1', 'li 2', 'li 3', 'li 4', 'li 5', 'All quests', 'Map', 'Report', 'board', 'list', 'map', 'report']);
  await finish(phone, 'keyboard on a phone');
  const page = await openPage({ width: 1280, height: 800 });
  await pickFolder(page, demoGame);
  await page.locator('#map svg').waitFor();
  const focused = () =>
    page.evaluate(() => {
      const e = document.activeElement;
      if (e.dataset?.m) return `${e.tagName.toLowerCase()} ${e.dataset.m}`; // a quest's card, row or marker
      if (e.localName === 'svg') return 'map';
      return e.id || e.name || e.getAttribute('aria-label') || (e.tagName === 'A' ? `link ${e.textContent}` : e.tagName);
    });
  const tab = async (count) => {
    const order = [];
    for (let i = 0; i < count; ++i) {
      await page.keyboard.press('Tab');
      order.push(await focused());
      const outline = await page.evaluate(() => getComputedStyle(document.activeElement).outlineStyle);
      assert.notEqual(outline, 'none', `${order.at(-1)} shows its focus`);
    }
    return order;
  };
  await page.locator('body').focus();
  const quests = (tag) => [1, 2, 3, 4, 5, 6, 7, 8].map((m) => `${tag} ${m}`);
  // Each row, then its box that ticks it for a route.
  const rows = quests('tr').flatMap((row, i) => [row, `Tick quest ${i + 1} for the route`]);
  assert.deepEqual(await tab(54), [
    'pick-toggle', ...quests('li').slice(0, 5), 'link All quests', 'link Map', 'link Report', 'search', 'sort',
    'filter-get', 'filter-return', 'filter-raubritter', 'filter-overdue', 'filter-month',
    'at-place', 'BUTTON', 'group-places', 'copy-list', 'download-csv', 'print-list', ...rows,
    'download-map', 'Zoom in', 'Zoom out', 'BUTTON', 'find-place', 'BUTTON', 'map', ...quests('g'), 'report-toggle',
  ]);
  // The report opens from the keyboard, and its controls follow its summary.
  await page.focus('#report-toggle');
  await page.keyboard.press('Enter');
  assert.deepEqual(await tab(4), ['verbose', 'copy', 'download-report', 'report']);
  // A chip toggles with the space bar.
  await page.focus('#filter-get');
  await page.keyboard.press(' ');
  await page.waitForFunction(() => document.getElementById('list-status').textContent.startsWith('2 of'));
  await page.keyboard.press(' ');
  // The bar opens with Enter; the arrow keys move between saves, and the board follows.
  await page.focus('#pick-toggle');
  await page.keyboard.press('Enter');
  assert.deepEqual(await tab(2), ['folder', 'save-0']);
  await page.keyboard.press('ArrowDown');
  await expectCommand(page, 'ridedov 2');
  await page.waitForFunction(() => document.getElementById('save-file').textContent === 'RXSAVE2.SAV');
  assert.equal(await focused(), 'save-1', 'the focus stays on the save chosen');
  await page.keyboard.press('ArrowUp');
  await page.waitForFunction(() => document.getElementById('save-file').textContent === 'RXSAVE1.SAV');
  assert.equal(await focused(), 'save-0');
  // Every control has a name.
  const unlabelled = await page.evaluate(() =>
    [...document.querySelectorAll('input, button, select')].filter((e) => e.labels?.length === 0 && !e.textContent.trim() && !e.getAttribute('aria-label')).length,
  );
  assert.equal(unlabelled, 0);
  await finish(page, 'keyboard');
});

test('copy puts the report on the clipboard; nothing fetched and nothing kept but the folder\'s quests', async () => {
  const page = await openPage();
  await pickFolder(page, demoGame);
  await page.click('#report-toggle');
  await page.locator('#verbose').check();
  await expectSameAsProgram(page, demoGame, ['1', 'x'], 'copy');
  await page.evaluate(() => navigator.clipboard.writeText('before'));
  await page.click('#copy');
  await page.locator('#copy-status').getByText('Copied.', { exact: true }).waitFor();
  const copied = await page.evaluate(() => navigator.clipboard.readText());
  assert.equal(copied, runTerminal(demoGame, ['1', 'x']).text, 'the clipboard holds the report');
  assert.deepEqual(await context.cookies(), []);
  // All the page keeps: the folder's quests, for the next visit (last-visit.test.mjs).
  const kept = await page.evaluate(() => [...Object.keys(localStorage), ...Object.keys(sessionStorage)]);
  assert.ok(kept.includes('ridedov.last-visit.demo-game'), JSON.stringify(kept));
  assert.deepEqual(kept.filter((key) => !key.startsWith('ridedov.last-visit.')), []);
  const remote = requests.filter((url) => !/^(file|data|blob):/.test(url));
  assert.deepEqual(remote, [], 'the page loads nothing from a network');
  await finish(page, 'copy');
});

test('the page\'s policy: nothing but its own scripts, no base, no forms, no plugins', async () => {
  const page = await openPage();
  const policy = await page.getAttribute('meta[http-equiv="Content-Security-Policy"]', 'content');
  const directives = Object.fromEntries(
    policy.split(';').map((d) => d.trim().split(/\s+/)).map(([name, ...values]) => [name, values]),
  );
  for (const name of ['default-src', 'base-uri', 'form-action', 'object-src']) {
    assert.deepEqual(directives[name], ["'none'"], `${name} 'none'`);
  }
  const script = directives['script-src'];
  assert.ok(script.includes("'wasm-unsafe-eval'"), 'the core may compile its module');
  const hashes = script.filter((v) => v !== "'wasm-unsafe-eval'");
  assert.equal(hashes.length, 2, `script-src: the page's two scripts and nothing else: ${script}`);
  for (const v of hashes) assert.match(v, /^'sha256-[A-Za-z0-9+/]+=*'$/, 'a script is allowed only by its hash');
  // The hashes are the page's own scripts: an injected inline script is refused.
  const ran = await page.evaluate(() => {
    window.injected = false;
    const s = document.createElement('script');
    s.textContent = 'window.injected = true;';
    document.body.append(s);
    return window.injected;
  });
  assert.equal(ran, false, 'an inline script not in the policy does not run');
  takeProblem(page, /^console error: .*inline script.*Content Security Policy directive 'script-src /); // the refusal expected here
  await pickFolder(page, demoGame);
  await page.locator('#map svg').waitFor();
  await finish(page, 'policy');
});

test('accessibility: no axe violation, wide and narrow, light and dark', { timeout: 20 * kLong }, async () => {
  const games = join(workDir, 'bench');
  execFileSync(benchInputs, [games]);
  const folders = [
    ['empty page', null],
    ['demo', demoGame],
    ['hostile names', writeGame('quests-axe', worlds.quests)],
    ['large save', join(games, 'tenth')],
  ];
  for (const [name, dir] of folders) {
    for (const viewport of [{ width: 1280, height: 800 }, { width: 360, height: 740 }]) {
      for (const scheme of ['light', 'dark']) {
        const what = `${name} at ${viewport.width} px, ${scheme}`;
        const page = await openPage(viewport, scheme);
        if (dir) {
          await pickFolder(page, dir, kLong);
          await page.locator('#board:not([hidden])').waitFor({ timeout: kLong });
          await page.locator('#map svg, #draw-map').first().waitFor({ state: 'attached', timeout: kLong });
          // Everything shown: the bar and the report opened as well; on a phone, each view.
          await page.click('#pick-toggle');
          await openReport(page);
          await page.waitForFunction(() => document.getElementById('outcome').textContent !== '', null, { timeout: kLong });
          for (const view of ['board', 'list', 'map']) {
            if (await showView(page, view)) assert.deepEqual(await axeViolations(page), [], `${what}, the ${view}`);
          }
          await showView(page, 'report');
        }
        assert.deepEqual(await axeViolations(page), [], what);
        await finish(page, what);
      }
    }
  }
});

test('speed: the largest save, its board, its list as it grows, the verbose report', { timeout: 4 * kLong }, async () => {
  const games = join(workDir, 'bench');
  execFileSync(benchInputs, [games]);
  const dir = join(games, 'largest');
  const page = await openPage();
  // From the folder given to the frame that shows its board, by the page's clock.
  await page.evaluate(() => {
    const times = {};
    window.boardTimes = times;
    document.getElementById('folder').addEventListener('change', () => {
      times.start = performance.now();
    }, { capture: true });
    const observer = new MutationObserver(() => {
      observer.disconnect();
      requestAnimationFrame(() => {
        times.painted = performance.now();
      });
    });
    observer.observe(document.getElementById('next-list'), { childList: true });
  });
  await pickFolder(page, dir, kLong);
  await page.waitForFunction(() => window.boardTimes.painted !== undefined, null, { timeout: kLong });
  const boardMs = await page.evaluate(() => window.boardTimes.painted - window.boardTimes.start);
  // The list holds its first rows, the map waits to be asked for.
  await page.locator('#more-quests:not([hidden])').waitFor({ timeout: kLong });
  const first = await page.locator('#quest-rows tr').count();
  assert.ok(first >= kFirstQuests && first <= 300, `the first rows only (${first})`);
  assert.equal(await page.locator('#draw-map').count(), 1);
  // Scrolling to the end of the list adds rows; so does the button.
  await page.locator('#list-sentinel').scrollIntoViewIfNeeded();
  await page.waitForFunction((n) => document.querySelectorAll('#quest-rows tr').length > n, first, { timeout: kLong });
  const scrolled = await page.locator('#quest-rows tr').count();
  await page.click('#more-quests');
  await page.waitForFunction((n) => document.querySelectorAll('#quest-rows tr').length > n, scrolled, { timeout: kLong });
  // The verbose report, opened.
  await page.click('#report-toggle');
  const start = performance.now();
  await page.locator('#verbose').check();
  await expectCommand(page, 'ridedov 1 x');
  const native = runTerminal(dir, ['1', 'x']);
  await page.waitForFunction((n) => document.getElementById('report').textContent.length === n, native.text.length, {
    timeout: kLong,
  });
  const verboseMs = performance.now() - start;
  assert.equal(await page.locator('#report').textContent(), native.text, 'largest x');
  const size = statSync(pagePath).size;
  console.log(
    `# web speed: largest save (255 blocks, 32767 events) in headless Chromium: folder picked to board on screen ` +
      `${boardMs.toFixed(0)} ms, the verbose report opened ${verboseMs.toFixed(0)} ms ` +
      `(${(Buffer.byteLength(native.text) / 1e6).toFixed(1)} MB); page ${Math.round(size / 1024)} KB`,
  );
  await finish(page, 'speed');
});

const firefox = firefoxPath();
const kFirefoxCase = 'Firefox: the page starts from disk, shows the board and the report';

// Under RIDEDOV_TEST_ALL=1 the Firefox case is never skipped: what it lacks fails it.
test(kFirefoxCase, { skip: skipWithoutFirefox(kFirefoxCase) }, async () => {
  const missing = missingForFirefox();
  if (missing) assert.fail(`RIDEDOV_TEST_ALL=1: ${missing}`);
  const dir = writeGame('board', boardWorld);
  const ff = await Firefox.launch(firefox);
  try {
    await ff.open(pathToFileURL(pagePath).href);
    await ff.waitFor("!document.getElementById('folder').disabled");
    await ff.pickFolder(dir, ['tessmere.lst', 'SAVES/RXSAVE4.SAV'], 'board');
    await ff.waitFor("!document.getElementById('board').hidden");
    // The list's rows follow the board's frame.
    await ff.waitFor("document.querySelectorAll('#quest-rows tr').length === 6");
    const board = await ff.evaluate(
      "({ file: document.getElementById('save-file').textContent, " +
        "markers: [...document.querySelectorAll('#quest-rows td.number')].map((td) => td.firstChild.textContent), " +
        "item: document.querySelectorAll('#quest-rows td.item')[1].textContent, " +
        "width: document.documentElement.scrollWidth })",
    );
    assert.deepEqual(board, { file: 'RXSAVE4.SAV', markers: ['1', '2', '3', '4', '5', '6'], item: 'Jar\u25d9of\u266ahoney', width: board.width });
    await ff.evaluate("(document.getElementById('filter-overdue').click(), 0)");
    await ff.waitFor("document.querySelectorAll('#quest-rows tr').length === 1");
    await ff.evaluate("(document.getElementById('report-toggle').click(), 0)");
    await ff.waitFor("document.getElementById('outcome').textContent !== ''");
    const shown = await ff.evaluate(
      "({ command: document.getElementById('command').textContent, text: document.getElementById('report').textContent })",
    );
    assert.equal(shown.command, 'ridedov');
    assert.equal(shown.text, runTerminal(dir, []).text, 'Firefox: the report');
    // A phone-sized window: a card per quest, nothing wider than the window.
    await ff.setViewport(360, 740);
    await ff.waitFor('window.innerWidth === 360');
    const narrow = await ff.evaluate(
      "({ fits: document.documentElement.scrollWidth <= document.documentElement.clientWidth, " +
        "card: getComputedStyle(document.querySelector('#quest-rows tr')).display })",
    );
    assert.deepEqual(narrow, { fits: true, card: 'grid' }, 'Firefox at 360 px');
    assert.deepEqual(ff.problems, [], 'Firefox: no script error, console error, failed request or policy violation');
  } finally {
    await ff.close();
  }
});

// Keeps the README's pictures in step when asked: UPDATE_DOC_SCREENSHOT=1 make test-web.
after(() => {
  if (process.env.UPDATE_DOC_SCREENSHOT !== '1') return;
  copyFileSync(join(shotsDir, 'page-wide.png'), join(root, 'doc/page.png'));
  copyFileSync(join(shotsDir, 'page-narrow.png'), join(root, 'doc/page-narrow.png'));
  copyFileSync(join(shotsDir, 'page-dark.png'), join(root, 'doc/page-dark.png'));
});
