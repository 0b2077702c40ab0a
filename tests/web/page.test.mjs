// The page in headless Chromium, driven as a player drives it: pick the game folder, choose a
// save, switch the dump on, press the buttons, read the screen. Every report it shows must be
// the native program's output for the same folder, decoded; every download its bytes.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { copyFileSync, mkdirSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { chromium } from 'playwright-core';
import { Firefox, firefoxPath } from './firefox.mjs';
import {
  benchInputs,
  browserZone,
  decode,
  demoGame,
  includeWorld,
  listedTime,
  pagePath,
  root,
  runMap,
  runProgram,
  setTime,
  workDir,
  writeGame,
} from './games.mjs';

let browser;
let context;
const requests = [];

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch {
      // not on PATH; try the next name
    }
  }
  throw new Error('no chromium on PATH (apt-get install chromium, or set CHROMIUM)');
}

before(async () => {
  mkdirSync(workDir, { recursive: true });
  browser = await chromium.launch({
    executablePath: chromiumPath(),
    args: [
      '--headless',
      '--disable-gpu',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      '--disable-quic',
    ],
  });
  context = await browser.newContext({ timezoneId: browserZone, acceptDownloads: true });
});

after(async () => {
  await context?.close();
  await browser?.close();
});

async function openPage(viewport = { width: 1100, height: 900 }) {
  const page = await context.newPage();
  await page.setViewportSize(viewport);
  page.on('request', (request) => requests.push(request.url()));
  const errors = [];
  page.on('pageerror', (error) => errors.push(error));
  page.errors = errors;
  await page.goto(pathToFileURL(pagePath).href);
  await page.locator('#folder:not([disabled])').waitFor();
  return page;
}

// What the page shows: the command it stands for and the report's text.
async function shown(page) {
  return {
    command: await page.locator('#command').textContent(),
    text: await page.locator('#report').textContent(),
  };
}

async function pickFolder(page, dir) {
  await page.locator('#folder').setInputFiles(dir);
  await page.locator('#report-section:not([hidden])').waitFor();
}

async function expectCommand(page, command) {
  await page.waitForFunction((c) => document.getElementById('command').textContent === c, command);
}

// The listed saves as the page shows them.
async function listedSaves(page) {
  return page.locator('.save').evaluateAll((rows) =>
    rows.map((row) => ({
      name: row.querySelector('.name').textContent,
      time: row.querySelector('.time').textContent,
      newest: row.querySelector('.newest') !== null,
    })),
  );
}

async function chooseSave(page, name) {
  const row = page.locator('.save').filter({ has: page.locator('.name').getByText(name, { exact: true }) });
  await row.locator('input').check();
}

async function downloadReport(page) {
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download-report')]);
  return { name: download.suggestedFilename(), bytes: readFileSync(await download.path()) };
}

function expectSameAsProgram(actual, dir, args, what) {
  const native = runProgram(dir, args);
  assert.equal(actual.command, ['ridedov', ...args].join(' '), `${what}: command`);
  assert.equal(actual.text, decode(native.bytes), `${what}: report of ridedov ${args.join(' ')}`);
  return native;
}

async function settle(page) {
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => setTimeout(done, 20))));
}

// The map and the table of the save whose plain report the program printed: a row for every
// entry of the listing, a marker for every one the map can place.
async function checkViews(page, dir, args, plain, what) {
  const text = decode(plain.bytes);
  if (plain.status !== 0 || !text.startsWith('Quests for ')) {
    await settle(page);
    assert.equal(await page.locator('#map-section').isHidden(), true, `${what}: no map`);
    assert.equal(await page.locator('#table-section').isHidden(), true, `${what}: no table`);
    return null;
  }
  const header = text.slice(0, text.indexOf('\n'));
  await page.waitForFunction(
    (h) => document.getElementById('table-caption').textContent.startsWith(`${h}:`),
    header,
  );
  const entries = text.split('\n\n').length - 2; // after the header, every entry ends in "\n\n"
  const rows = await page.locator('#quest-rows tr').count();
  const offMap = await page.locator('#quest-rows .off-map').count();
  const markers = await page.locator('#map svg #markers .quest').count();
  assert.equal(rows, entries, `${what}: a table row per listed quest`);
  assert.equal(markers, entries - offMap, `${what}: a marker per quest the map can place`);
  // The map downloads as ridedov-map draws it for the same save.
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download-map')]);
  const svg = readFileSync(await download.path());
  const map = runMap(dir, args);
  assert.equal(map.status, 0, `${what}: ridedov-map draws the save`);
  assert.ok(svg.equals(map.bytes), `${what}: the downloaded map is ridedov-map's, byte for byte`);
  return { entries, rows, markers, offMap, name: download.suggestedFilename() };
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

// The whole round for one folder: the list, the newest save's report, then every save plain
// and verbose, each against the native program.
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
  const first = await shown(page);
  const newest = expectSameAsProgram(first, dir, [], `${what}: newest`);
  await checkViews(page, dir, [], newest, `${what}: newest`);
  const header = decode(newest.bytes).match(/^Quests for RXSAVE(.*?)\.SAV /);
  const marked = listed.filter((s) => s.newest);
  assert.equal(marked.length, disk.some((s) => s.isFile) ? 1 : 0, `${what}: saves marked newest`);
  if (header) assert.equal(marked[0].name.slice(6, -4), header[1], `${what}: the newest save`);
  for (const save of disk) {
    const number = save.name.slice(6, -4);
    await chooseSave(page, save.name);
    await page.locator('#verbose').setChecked(false);
    const plain = save.isFile && listed.find((s) => s.name === save.name).newest ? [] : [number];
    await expectCommand(page, ['ridedov', ...plain].join(' '));
    const report = expectSameAsProgram(await shown(page), dir, plain, `${what}: ${save.name}`);
    await checkViews(page, dir, plain, report, `${what}: ${save.name}`);
    await page.locator('#verbose').setChecked(true);
    await expectCommand(page, `ridedov ${number} x`);
    const verbose = expectSameAsProgram(await shown(page), dir, [number, 'x'], `${what}: ${save.name} x`);
    const download = await downloadReport(page);
    assert.ok(download.bytes.equals(verbose.bytes), `${what}: ${save.name} x: downloaded bytes`);
  }
  assert.deepEqual(page.errors, [], `${what}: no script errors`);
  return page;
}

test('the demo game: every save, plain and verbose, and the newest chosen', async () => {
  const page = await checkFolder(demoGame, 'demo');
  await chooseSave(page, 'RXSAVE1.SAV');
  const counts = await checkViews(page, demoGame, [], runProgram(demoGame, []), 'demo: RXSAVE1.SAV');
  assert.ok(counts.markers > 0 && counts.offMap === 0, 'demo: every quest on the map');
  assert.equal(counts.name, 'RXSAVE1-map.svg');
  // The picture of the page for the README: the newest save's plain report.
  await chooseSave(page, 'RXSAVE1.SAV');
  await page.locator('#verbose').setChecked(false);
  await expectCommand(page, 'ridedov');
  await page.screenshot({ path: join(workDir, '..', 'page.png'), fullPage: true });
  await page.close();
});

const world = includeWorld();

const worlds = {
  // Every kind of quest, a giver and a destination beyond their tables, and names of bytes
  // that are markup, escapes and DOS letters.
  quests: `
save 5
first_text "Ysolde K\\x94rner <b>&amp;"
second_text "\\x1b[2J\\"]]><script>x</script>"
header 3 7 1430 2
block_count 1
${world}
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
${world}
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
${world}
event 0 tag 5 giver 5 destination 23 delivery_place 23 origin 23 item 1 start_date 1/1/1424 deadline 1/1/1426
event 1 tag 7 giver 3 destination 100 origin 4 start_date 1/1/1424 deadline 1/1/1426
truncate 1600
save 2
first_text "Too many"
${world}
event 0 tag 5 giver 5 destination 23 delivery_place 23 origin 23 item 1 start_date 1/1/1424 deadline 1/1/1426
event_count 40
save 3
first_text "Negative"
${world}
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
    await page.close();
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
  await page.close();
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
    assert.match(await page.locator('#outcome').textContent(), /exit status 1/, c.name);
    if (c.status) assert.match(await page.locator('#folder-status').textContent(), c.status, c.name);
    await page.close();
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
  expectSameAsProgram(await shown(page), dir, [], 'dropped tessmere.lst');
  await page.close();
});

test('keyboard, a phone-sized window, nothing fetched and nothing kept', async () => {
  const page = await openPage({ width: 360, height: 740 });
  await pickFolder(page, demoGame);
  // The folder input comes first, and then every control in reading order.
  await page.locator('body').focus();
  const order = [];
  for (let i = 0; i < 8; ++i) {
    await page.keyboard.press('Tab');
    order.push(await page.evaluate(() => document.activeElement.name || document.activeElement.id));
  }
  assert.deepEqual(order, [
    'folder', 'save', 'verbose', 'copy', 'download-report', 'report', 'download-map', 'quests-scroll',
  ]);
  const outline = await page.evaluate(() => getComputedStyle(document.activeElement).outlineStyle);
  assert.notEqual(outline, 'none', 'the focused control shows it');
  // The arrow keys move between saves, and the report follows.
  await page.locator('input[name=save]:checked').focus();
  await page.keyboard.press('ArrowDown');
  await expectCommand(page, 'ridedov 2');
  const width = await page.evaluate(() => document.documentElement.scrollWidth);
  assert.ok(width <= 360, `the page fits 360 px (it is ${width} px wide)`);
  // Every label is tied to its control.
  const unlabelled = await page.evaluate(() =>
    [...document.querySelectorAll('input, button')].filter((e) => e.labels?.length === 0 && !e.textContent.trim()).length,
  );
  assert.equal(unlabelled, 0);
  await page.click('#copy');
  await page.locator('#copy-status').getByText(/Copied|Select/).waitFor();
  assert.deepEqual(await context.cookies(), []);
  assert.equal(await page.evaluate(() => localStorage.length + sessionStorage.length), 0);
  const remote = requests.filter((url) => !/^(file|data|blob):/.test(url));
  assert.deepEqual(remote, [], 'the page loads nothing from a network');
  await page.close();
});

test('speed: the largest save, verbose', { skip: !statSafe(benchInputs) && 'bench-inputs not built' }, async () => {
  const games = join(workDir, 'bench');
  execFileSync(benchInputs, [games]);
  const dir = join(games, 'largest');
  const page = await openPage();
  // When the report's text reaches the page and the frame that shows it, by the page's clock.
  const watchReport = () =>
    page.evaluate(() => {
      const times = { start: performance.now() };
      window.reportTimes = times;
      const observer = new MutationObserver(() => {
        observer.disconnect();
        requestAnimationFrame(() => {
          times.painted = performance.now();
        });
      });
      observer.observe(document.getElementById('report'), { childList: true });
    });
  const reportMs = () => page.evaluate(() => window.reportTimes.painted - window.reportTimes.start);
  await watchReport();
  await pickFolder(page, dir);
  await page.waitForFunction(() => window.reportTimes.painted !== undefined);
  const plainMs = await reportMs();
  await watchReport();
  await page.locator('#verbose').check();
  await expectCommand(page, 'ridedov 1 x');
  await page.waitForFunction(() => window.reportTimes.painted !== undefined);
  const verboseMs = await reportMs();
  const native = expectSameAsProgram(await shown(page), dir, ['1', 'x'], 'largest x');
  // The table shows its first rows and offers the rest; the map waits to be asked for.
  await page.locator('#more-quests:not([hidden])').waitFor();
  assert.equal(await page.locator('#quest-rows tr').count(), 500);
  assert.equal(await page.locator('#draw-map').count(), 1);
  const start = performance.now();
  await page.click('#more-quests');
  await settle(page);
  const tableMs = performance.now() - start;
  assert.equal(await page.locator('#quest-rows tr').count(), 32767);
  const size = statSync(pagePath).size;
  console.log(
    `# web speed: largest save (255 blocks, 32767 events) in headless Chromium: folder picked to report on screen ` +
      `${plainMs.toFixed(0)} ms, switch to the verbose report ${verboseMs.toFixed(0)} ms ` +
      `(${(native.bytes.length / 1e6).toFixed(1)} MB), all 32767 table rows ${tableMs.toFixed(0)} ms; ` +
      `page ${Math.round(size / 1024)} KB`,
  );
  await page.close();
});

const firefox = firefoxPath();
const firefoxSkip = !firefox
  ? 'no Firefox on PATH (apt-get install firefox-esr)'
  : typeof WebSocket === 'undefined' && 'this node has no WebSocket (run it with --experimental-websocket)';

test('Firefox: the page starts from disk and runs the program', { skip: firefoxSkip }, async () => {
  const dir = writeGame('firefox', `save 1\nfirst_text "K\\x94nig"\nitems\nitem 1 "Copper kettle"\n`);
  // Firefox's driver hands an input files, not a folder: they land at the top of the game
  // folder, as the same files dropped on the page do.
  const flat = join(workDir, 'firefox-flat');
  rmSync(flat, { recursive: true, force: true });
  mkdirSync(flat);
  copyFileSync(join(dir, 'tessmere.lst'), join(flat, 'tessmere.lst'));
  copyFileSync(join(dir, 'SAVES/RXSAVE1.SAV'), join(flat, 'RXSAVE1.SAV'));
  const browser = await Firefox.launch(firefox);
  try {
    await browser.open(pathToFileURL(pagePath).href);
    await browser.waitFor("!document.getElementById('folder').disabled");
    await browser.setFiles('#folder', [join(flat, 'tessmere.lst'), join(flat, 'RXSAVE1.SAV')]);
    await browser.waitFor("!document.getElementById('report-section').hidden");
    const page = await browser.evaluate(
      "({ command: document.getElementById('command').textContent, text: document.getElementById('report').textContent })",
    );
    expectSameAsProgram(page, flat, [], 'Firefox');
  } finally {
    await browser.close();
  }
});

function statSafe(path) {
  try {
    return statSync(path).isFile();
  } catch {
    return false;
  }
}

// Keeps the README's picture in step when asked: UPDATE_DOC_SCREENSHOT=1 make test-web.
after(() => {
  if (process.env.UPDATE_DOC_SCREENSHOT === '1') copyFileSync(join(workDir, '..', 'page.png'), join(root, 'doc/page.png'));
});
