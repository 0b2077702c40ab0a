// The page with folders as players really have them, against the native program: saves far
// larger than anything the program reads, folders of a hundred thousand files, names that are
// not UTF-8, a save gone since the folder was picked. The page must read only what the program
// reads, and show what it prints.
import { test, before, after, afterEach } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, readdirSync, statSync, truncateSync, utimesSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { checkPages, launchChromium, rendererPeakBytes } from './chromium.mjs';
import { browserZone, decode, listedTime, pagePath, runProgram, workDir, writeGame } from './games.mjs';

// The furthest any read of a save and of the item list goes (the native hosts' bound).
const kSaveReach = 3615065;
const kItemListReach = 1507331;

let browser;

before(async () => {
  mkdirSync(workDir, { recursive: true });
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
});
// Any page's script error, console error or failed request fails the test it came in.
afterEach(checkPages);

// Every read of a picked file's bytes, as [name, start, end] (a whole read as [name, 0, size]).
function watchReads() {
  window.fileReads = [];
  const note = (blob, start, end) => window.fileReads.push([blob.sliceOf ?? blob.name, start, end]);
  const slice = Blob.prototype.slice;
  Blob.prototype.slice = function (start = 0, end = this.size) {
    const part = slice.call(this, start, end);
    part.sliceOf = this.name ?? this.sliceOf;
    part.range = [Math.min(start, this.size), Math.min(end, this.size)];
    return part;
  };
  for (const method of ['arrayBuffer', 'text', 'stream', 'bytes']) {
    const read = Blob.prototype[method];
    if (!read) continue;
    Blob.prototype[method] = function (...args) {
      if (this instanceof File || this.range) note(this, ...(this.range ?? [0, this.size]));
      return read.apply(this, args);
    };
  }
}

async function openPage(context) {
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error));
  page.errors = errors;
  await page.addInitScript(watchReads);
  await page.goto(pathToFileURL(pagePath).href);
  await page.locator('#folder:not([disabled])').waitFor();
  return page;
}

async function reads(page) {
  return page.evaluate(() => window.fileReads.splice(0));
}

// The report as the page shows it, its folded section opened first.
async function shown(page) {
  const open = await page.evaluate(() => document.getElementById('report-section').open);
  if (!open) await page.click('#report-toggle');
  await page.waitForFunction(() => document.getElementById('outcome').textContent !== '');
  return {
    command: await page.locator('#command').textContent(),
    text: await page.locator('#report').textContent(),
  };
}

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
  if (!(await page.evaluate(() => document.getElementById('pick').open))) await page.click('#pick-toggle');
  await page
    .locator('.save')
    .filter({ has: page.locator('.name').getByText(name, { exact: true }) })
    .locator('input')
    .check();
}

async function expectReport(page, dir, args, shownArgs = args) {
  const command = ['ridedov', ...shownArgs].join(' ');
  await page.waitForFunction((c) => document.getElementById('command').textContent === c, command);
  const native = runProgram(dir, args);
  assert.equal((await shown(page)).text, decode(native.bytes), `the report of ${command}`);
  return native;
}

// A game of saves behind which each file is grown, sparse, to the size given.
function hugeGame(name, sizes) {
  const saves = Object.keys(sizes)
    .map((n) => `save ${n}\nfirst_text "Save ${n} of ${sizes[n]} bytes"\nheader 3 7 1430 2\n` +
      `location 100 348 81 "Hermit's Cairn"\nlocation 5 10 20 "Oststadt"\n` +
      `event 0 tag 5 giver 5 destination 100 delivery_place 5 origin 5 item 1 ` +
      `start_date 1/1/1429 deadline 1/${n}/1431\n`)
    .join('');
  const dir = writeGame(name, `${saves}items\nitem 1 "Copper kettle"\n`);
  Object.keys(sizes).forEach((n, i) => {
    const path = join(dir, `SAVES/RXSAVE${n}.SAV`);
    truncateSync(path, sizes[n]);
    const when = new Date(Date.UTC(2026, 4, 1, 12, i));
    utimesSync(path, when, when);
  });
  truncateSync(join(dir, 'tessmere.lst'), 50e6);
  return dir;
}

test('huge saves: only what a read reaches of only the save reported, in little memory', async () => {
  const sizes = { 1: 250e6, 2: 250e6, 3: 250e6, 4: 250e6, 5: 250e6, 6: 250e6, 7: 250e6, 8: 250e6 };
  Object.assign(sizes, { 9: 2_200_000_000, 10: 4_500_000_000, 11: 3000 });
  const dir = hugeGame('huge', sizes);
  // A browser of its own, so the renderer's peak is this test's.
  const mark = `huge-${process.pid}`;
  const own = await launchChromium(mark);
  try {
    const context = await own.newContext({ timezoneId: browserZone });
    const page = await openPage(context);
    const start = performance.now();
    await page.locator('#folder').setInputFiles(dir);
    await page.locator('#report-section:not([hidden])').waitFor();
    await expectReport(page, dir, []);
    const firstMs = performance.now() - start;
    // The newest save (11, small) and the item list, cut at the reach.
    assert.deepEqual(await reads(page), [
      ['RXSAVE11.SAV', 0, 3000],
      ['tessmere.lst', 0, kItemListReach],
    ]);
    const listed = await listedSaves(page);
    assert.deepEqual(
      listed.map((s) => s.name),
      Object.keys(sizes).map((n) => `RXSAVE${n}.SAV`).sort(),
    );
    for (const n of ['9', '10', '3']) {
      await chooseSave(page, `RXSAVE${n}.SAV`);
      await expectReport(page, dir, [n]);
      await page.waitForFunction((f) => document.getElementById('save-file').textContent === f, `RXSAVE${n}.SAV`);
      // Only that save; the item list was read already. The board and the map read nothing more.
      assert.deepEqual(await reads(page), [[`RXSAVE${n}.SAV`, 0, kSaveReach]], `save ${n}`);
    }
    await page.locator('#verbose').check();
    await expectReport(page, dir, ['3', 'x']);
    assert.deepEqual(await reads(page), []);
    assert.deepEqual(page.errors, []);
    const peak = rendererPeakBytes(mark);
    console.log(
      `# huge saves: 8 of 250 MB, 2.2 GB, 4.5 GB, a 50 MB item list: first report ${firstMs.toFixed(0)} ms; ` +
        `renderer's peak resident memory ${peak === null ? 'unknown' : `${(peak / 1e6).toFixed(0)} MB`} ` +
        `(reads of ${(kSaveReach / 1e6).toFixed(1)} MB per save)`,
    );
  } finally {
    await own.close();
  }
});

test('a hundred thousand files in SAVES: the list of saves at once', { timeout: 600000 }, async () => {
  const dir = writeGame('many', 'save 42\nfirst_text "The one"\nitems\nitem 1 "Copper kettle"\n');
  const saves = join(dir, 'SAVES');
  // 99 empty saves and 99,900 other files, all older than the one real save.
  const old = new Date(Date.UTC(2025, 0, 1));
  for (let i = 0; i < 99900; ++i) writeFileSync(join(saves, `NOTE${String(i).padStart(5, '0')}.TXT`), '');
  for (let n = 0; n < 100; ++n) {
    const path = join(saves, `RXSAVE${String(n).padStart(2, '0')}.SAV`);
    if (n !== 42) writeFileSync(path, '');
    const when = n === 42 ? new Date(Date.UTC(2026, 0, 1)) : old;
    utimesSync(path, when, when);
  }
  assert.equal(readdirSync(saves).length, 100000);

  const context = await browser.newContext({ timezoneId: browserZone });
  const page = await openPage(context);
  // When the list's rows reach the page and the frame that shows them, by the page's clock.
  await page.evaluate(() => {
    const times = {};
    window.listTimes = times;
    document.getElementById('folder').addEventListener('change', () => (times.change = performance.now()), true);
    const observer = new MutationObserver(() => {
      if (document.querySelectorAll('.save').length === 0) return;
      observer.disconnect();
      requestAnimationFrame(() => (times.shown = performance.now()));
    });
    observer.observe(document.getElementById('saves'), { childList: true });
  });
  const start = performance.now();
  // The browser alone takes most of a minute to list and hand over so many files.
  await page.locator('#folder').setInputFiles(dir, { timeout: 300000 });
  await page.waitForFunction(() => window.listTimes.shown !== undefined, null, { timeout: 60000 });
  const totalMs = performance.now() - start;
  const pageMs = await page.evaluate(() => window.listTimes.shown - window.listTimes.change);
  const listed = await listedSaves(page);
  assert.equal(listed.length, 100);
  assert.deepEqual(listed.filter((s) => s.newest).map((s) => s.name), ['RXSAVE42.SAV']);
  assert.equal(listed[42].time, listedTime(statSync(join(saves, 'RXSAVE42.SAV')).mtimeMs));
  await expectReport(page, dir, []);
  assert.deepEqual(page.errors, []);
  console.log(
    `# a hundred thousand files in SAVES: the list of saves on screen ${pageMs.toFixed(0)} ms after the ` +
      `picker's change event (${totalMs.toFixed(0)} ms with the browser's own listing of the folder)`,
  );
  await context.close();
});


test('names of any bytes: shown as the game shows them; a name that is not UTF-8 never reaches the page', async () => {
  const dir = writeGame('names', 'save 2\nfirst_text "Plain"\nitems\nitem 1 "Copper kettle"\n');
  const saves = join(dir, 'SAVES');
  // UTF-8's two bytes for a letter, each a character to the game, and a DOS letter alone.
  const utf8 = Buffer.from('RXSAVE\xc3\xa9.SAV', 'latin1');
  const dos = Buffer.from('RXSAVE\x9b1.SAV', 'latin1');
  for (const [name, minute] of [[utf8, 30], [dos, 20]]) {
    const path = Buffer.concat([Buffer.from(`${saves}/`), name]);
    writeFileSync(path, readFileSync(join(saves, 'RXSAVE2.SAV')));
    const when = new Date(Date.UTC(2026, 4, 1, 12, minute));
    utimesSync(path, when, when);
  }
  const before = new Date(Date.UTC(2026, 4, 1, 12, 0));
  utimesSync(join(saves, 'RXSAVE2.SAV'), before, before);
  const context = await browser.newContext({ timezoneId: browserZone });
  const page = await openPage(context);
  await page.locator('#folder').setInputFiles(dir);
  await page.locator('#report-section:not([hidden])').waitFor();
  const listed = await listedSaves(page);
  const glyphs = (bytes) => decode(bytes);
  // Chromium on Linux leaves a file whose name is not UTF-8 out of what it hands the page.
  const handedOver = listed.some((s) => s.name === glyphs(dos));
  assert.deepEqual(
    listed.map((s) => [s.name, s.newest]),
    [
      ['RXSAVE2.SAV', false],
      ...(handedOver ? [[glyphs(dos), false]] : []),
      [glyphs(utf8), true],
    ],
  );
  // The newest is reported by its own name's bytes; its number is no digit, so `ridedov ├⌐`
  // prints the usage as the program does for those bytes.
  const native = await expectReport(page, dir, []);
  assert.ok(decode(native.bytes).startsWith('Quests for RXSAVE\u251c\u2310.SAV Plain'));
  await page.locator('#verbose').check();
  await expectReport(page, dir, ['\u00e9', 'x'], ['\u251c\u2310', 'x']);
  assert.deepEqual(page.errors, []);
  if (!handedOver) console.log('# a save name that is not UTF-8: left out by the browser, as Chromium does on Linux');
  await context.close();
});

// Where each of the words lies on the screen, left to right, in the element's text.
function wordsLeftToRight({ id, words }) {
  const el = document.getElementById(id);
  const walker = document.createTreeWalker(el, NodeFilter.SHOW_TEXT);
  const xs = {};
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    for (const word of words) {
      const at = node.data.indexOf(word);
      if (at < 0) continue;
      const range = document.createRange();
      range.setStart(node, at);
      range.setEnd(node, at + word.length);
      xs[word] = range.getClientRects()[0].left;
    }
  }
  return words.map((word) => xs[word]);
}

test('a folder named with a right-to-left override turns none of the page\'s words after it', async () => {
  // U+202E reverses what follows it to the end of its paragraph, unless the name is isolated.
  const dir = writeGame('Game\u202Eevil', 'save 2\nfirst_text "Plain"\nitems\nitem 1 "Copper kettle"\n');
  const context = await browser.newContext({ timezoneId: browserZone, viewport: { width: 1280, height: 800 } });
  const page = await openPage(context);
  await page.locator('#folder').setInputFiles(dir);
  await page.locator('#report-section:not([hidden])').waitFor();
  await page.waitForFunction(() => document.getElementById('pick-current').textContent.includes('showing'));
  const xs = await page.evaluate(wordsLeftToRight, { id: 'pick-current', words: ['showing', 'RXSAVE2.SAV', 'Change'] });
  assert.ok(xs.every((x) => x !== undefined), `every word found: ${xs}`);
  assert.ok(xs[0] < xs[1] && xs[1] < xs[2], `the words after the name stay in their order: ${xs}`);
  // The name itself keeps what it holds.
  assert.ok((await page.locator('#pick-current').textContent()).includes('Game\u202Eevil'));
  assert.deepEqual(page.errors, []);
  await context.close();
});
