// The page following a game folder while the game is played, in headless Chromium. The folder
// picker is stood in for by a folder of the origin-private file system, which a page opened
// from disk gets only with --allow-file-access-from-files: this file runs a browser of its own
// with that flag. The test writes saves into the folder as the game would (one written in two
// halves, a pause between) and watches the board, the list, the map and the status line.
// Any script error, console error or failed request fails the test that caused it.
import { test, before, after, afterEach } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { axeViolations, checkPages, finish, launchChromium, openPageFile } from './chromium.mjs';
import { browserZone, includeWorld, root, workDir, writeGame } from './games.mjs';

const kLong = 60_000;
let browser;
let context;

before(async () => {
  mkdirSync(workDir, { recursive: true });
  browser = await launchChromium('', ['--allow-file-access-from-files']);
  context = await browser.newContext({ timezoneId: browserZone });
  context.setDefaultTimeout(kLong);
});

after(async () => {
  await context?.close();
  await browser?.close();
});
// Any page's script error, console error or failed request fails the test it came in.
afterEach(checkPages);

// One quest line pair of the fixture: a Get quest (tag 3, no time limit) or a Return quest
// (tag 5, by a date).
function quest(n, { tag = 3, giver, destination, item, start = '2/4/1421' }) {
  const deadline = tag === 3 ? '0/0/1499' : '9/6/1422';
  return (
    `event ${n} tag ${tag} date_1 12/4/1421 start_date ${start} deadline ${deadline}\n` +
    `event ${n} giver ${giver} destination ${destination} delivery_place 5 origin 5 item ${item}\n`
  );
}

const kQuests = {
  kettle: { tag: 5, giver: 5, destination: 23, item: 1 },
  quills: { giver: 7, destination: 100, item: 7 },
  ledger: { tag: 5, giver: 8, destination: 62, item: 11 },
  saffron: { giver: 4, destination: 92, item: 9 },
  astrolabe: { giver: 10, destination: 99, item: 5 },
  rosary: { giver: 2, destination: 31, item: 12 },
};

// A save of the named quests, under these texts.
function save(number, first, names, mtime) {
  return (
    `save ${number}\nmtime ${mtime}\nfirst_text "${first}"\nsecond_text "Velm Harbour"\nheader 12 4 1421 9\nblock_count 3\n` +
    `${includeWorld()}\n${names.map((name, i) => quest(i, kQuests[name])).join('')}`
  );
}

const kItems =
  'items\nitem 1 "Copper kettle"\nitem 5 "Brass astrolabe"\nitem 7 "Bundle of goose quills"\n' +
  'item 9 "Saffron pouch"\nitem 11 "Iron-bound ledger"\nitem 12 "Amber rosary"\n';

// The bytes of the game's files at three moments of play: save 1 at first, save 1 written
// over (the ledger delivered, the saffron and the astrolabe taken on), then save 2 (the
// kettle delivered, the rosary taken on).
function gameBytes() {
  const dir = writeGame(
    'follow',
    save(1, 'Brenna at first', ['kettle', 'quills', 'ledger'], '2026-05-01 12:00:00') +
      save(2, 'Brenna, later', ['quills', 'saffron', 'astrolabe', 'rosary'], '2026-05-01 11:00:00') +
      save(3, 'Brenna again', ['kettle', 'quills', 'saffron', 'astrolabe'], '2026-05-01 10:00:00') +
      kItems,
  );
  const read = (name) => readFileSync(join(dir, name)).toString('base64');
  return {
    dir,
    items: read('tessmere.lst'),
    first: read('SAVES/RXSAVE1.SAV'),
    over: read('SAVES/RXSAVE3.SAV'),
    second: read('SAVES/RXSAVE2.SAV'),
  };
}

// The stand-in for the picker: a folder "game" of the page's origin-private file system,
// emptied first. Runs before the page's own script.
function pickerFromOpfs() {
  window.showDirectoryPicker = async () => {
    const top = await navigator.storage.getDirectory();
    return top.getDirectoryHandle('game', { create: true });
  };
}

function openPage(initScripts) {
  return openPageFile(context, {
    viewport: { width: 1280, height: 900 },
    prepare: async (page) => {
      for (const script of initScripts) await page.addInitScript(script);
    },
  });
}

// In the page: writes a file of the OPFS game folder whole, or only its first `upTo` bytes, or
// (from) the rest onto what it holds, as a game writing a save in parts does. And a hook the
// test sets to write while the page reads a file's bytes.
function gameWriter() {
  window.writeGameFile = async (path, base64, { upTo, from } = {}) => {
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    let folder = await (await navigator.storage.getDirectory()).getDirectoryHandle('game', { create: true });
    const names = path.split('/');
    for (const name of names.slice(0, -1)) folder = await folder.getDirectoryHandle(name, { create: true });
    const file = await folder.getFileHandle(names.at(-1), { create: true });
    const writable = await file.createWritable({ keepExistingData: from !== undefined });
    if (from !== undefined) {
      await writable.seek(from);
      await writable.write(bytes.subarray(from));
    } else {
      await writable.write(bytes.subarray(0, upTo ?? bytes.length));
    }
    await writable.close();
  };
  const read = Blob.prototype.arrayBuffer;
  Blob.prototype.arrayBuffer = async function () {
    const hook = window.whileRead;
    window.whileRead = null;
    if (hook) await hook();
    return read.call(this);
  };
}

async function writeOpfs(page, path, base64, parts = {}) {
  await page.evaluate((args) => window.writeGameFile(...args), [path, base64, parts]);
}

async function emptyOpfs(page) {
  await page.evaluate(async () => {
    const top = await navigator.storage.getDirectory();
    await top.removeEntry('game', { recursive: true }).catch(() => {});
  });
}

// Every text the status line, the save's heading and the "no board" notice take, from now on;
// the first record is what they hold now.
async function recordShown(page) {
  await page.evaluate(() => {
    window.shown = [];
    const note = () => {
      // The line's words, without the marks that isolate its names.
      const status = document.getElementById('follow-status').textContent.replace(/[\u2068\u2069]/g, '');
      const file = document.getElementById('save-file').textContent;
      const first = document.getElementById('save-first').textContent;
      const noBoard = !document.getElementById('no-board').hidden;
      const last = window.shown.at(-1);
      if (!last || last.status !== status || last.file !== file || last.first !== first || last.noBoard !== noBoard) {
        window.shown.push({ status, file, first, noBoard });
      }
    };
    note();
    new MutationObserver(note).observe(document.body, { subtree: true, childList: true, characterData: true, attributes: true });
  });
}

async function waitForStatus(page, pattern) {
  await page.waitForFunction(
    (source) => new RegExp(source).test(document.getElementById('follow-status').textContent.replace(/[\u2068\u2069]/g, '')),
    pattern.source,
    { timeout: kLong },
  );
}

// The quests the list marks, by item, and the map's marked markers, by number.
async function marked(page) {
  return page.evaluate(() => ({
    list: [...document.querySelectorAll('#quest-rows tr')]
      .filter((tr) => tr.querySelector('.mark-new'))
      .map((tr) => tr.querySelector('td.item').textContent)
      .sort(),
    next: document.querySelectorAll('#next-list .mark-new').length,
    map: [...document.querySelectorAll('#map g.quest.new text')].map((t) => t.textContent).sort(),
    gone: [...document.querySelectorAll('#gone-list li')].map((li) => li.textContent.replace(/[\u2068\u2069]/g, '').trim()),
    changes: document.getElementById('changes').hidden ? null : document.getElementById('changes-title').textContent.replace(/[\u2068\u2069]/g, ''),
  }));
}

// The markers the list gives these items.
async function markersOf(page, items) {
  return page.evaluate(
    (wanted) =>
      [...document.querySelectorAll('#quest-rows tr')]
        .filter((tr) => wanted.includes(tr.querySelector('td.item').textContent))
        .map((tr) => tr.querySelector('td.number').firstChild.textContent)
        .sort(),
    items,
  );
}

test('following: each save is read once it holds still, compared with the one before, the place kept', { timeout: 6 * kLong }, async () => {
  const bytes = gameBytes();
  const page = await openPage([pickerFromOpfs, gameWriter]);
  await emptyOpfs(page);
  await writeOpfs(page, 'tessmere.lst', bytes.items);
  await writeOpfs(page, 'SAVES/RXSAVE1.SAV', bytes.first);

  assert.equal(await page.locator('#follow-none').isHidden(), true, 'no line for browsers that cannot follow');
  await page.click('#follow');
  await waitForStatus(page, /^\d\d:\d\d:\d\d RXSAVE1\.SAV read\.$/);
  await page.locator('#map svg').waitFor();
  assert.equal(await page.locator('#save-first').textContent(), 'Brenna at first');
  assert.deepEqual(await marked(page), { list: [], next: 0, map: [], gone: [], changes: null }, 'nothing marked at first');

  // The player's place: the Get quests only, sorted by item, one quest chosen, the map zoomed
  // in twice.
  await page.click('#filter-get');
  await page.selectOption('#sort', 'item');
  const box = () => page.evaluate(() => document.querySelector('#map #map-view').getAttribute('data-box'));
  // The quest lit, by its item in the list and its marker on the map.
  const litQuest = () =>
    page.evaluate(() => ({
      items: [...document.querySelectorAll('#quest-rows tr[data-lit] td.item')].map((td) => td.textContent),
      rows: [...document.querySelectorAll('#quest-rows tr[data-lit]')].map((tr) => tr.dataset.m),
      markers: [...document.querySelectorAll('#map #map-view .quest.lit')].map((g) => g.getAttribute('data-m')),
    }));
  await page.locator('#quest-rows tr', { hasText: 'Bundle of goose quills' }).click();
  const chosen = await litQuest();
  assert.deepEqual([chosen.items, chosen.markers], [['Bundle of goose quills'], chosen.rows], 'a quest chosen');
  const firstBox = await box();
  await page.click('#map-tools [data-zoom="in"]');
  await page.click('#map-tools [data-zoom="in"]');
  await page.waitForFunction((b) => document.querySelector('#map #map-view').getAttribute('data-box') !== b, firstBox);
  const zoomed = await box();
  await recordShown(page);

  // The game writes over save 1.
  await writeOpfs(page, 'SAVES/RXSAVE1.SAV', bytes.over);
  await waitForStatus(page, /^\d\d:\d\d:\d\d RXSAVE1\.SAV saved: 2 new quests, 1 gone\.$/);
  await page.waitForFunction(() => document.querySelectorAll('#map g.quest.new').length === 2);
  assert.equal(await page.locator('#save-first').textContent(), 'Brenna again');
  assert.equal(await page.locator('#filter-get').getAttribute('aria-pressed'), 'true', 'the filter kept');
  assert.equal(await page.locator('#sort').inputValue(), 'item', 'the sorting kept');
  // The map drawn anew looks where the player had zoomed it (its height follows the new map's
  // proportions).
  await page.waitForFunction((b) => {
    const now = document.querySelector('#map #map-view')?.getAttribute('data-box');
    if (!now) return false;
    const [x, y, w, h] = now.split(' ').map(Number);
    const [bx, by, bw, bh] = b.split(' ').map(Number);
    const near = (p, q) => Math.abs(p - q) <= 1e-3 * Math.max(1, Math.abs(bw));
    return near(x, bx) && near(y, by) && near(w, bw) && h > 0 && bh > 0;
  }, zoomed, { timeout: 10000 });
  const rows = await page.locator('#quest-rows td.item').allTextContents();
  assert.deepEqual(rows, ['Brass astrolabe', 'Bundle of goose quills', 'Saffron pouch'], 'the Get quests by item');
  const kept = await litQuest();
  assert.deepEqual([kept.items, kept.markers], [['Bundle of goose quills'], kept.rows], 'the quest chosen is still lit, by its new number');
  let marks = await marked(page);
  assert.deepEqual(marks.list, ['Brass astrolabe', 'Saffron pouch'], 'the new quests marked in the list');
  assert.equal(marks.next, 2, 'and on the board');
  assert.deepEqual(marks.map, await markersOf(page, ['Brass astrolabe', 'Saffron pouch']), 'and on the map');
  assert.equal(marks.changes, 'Since RXSAVE1.SAV as read before: 2 new quests, 1 gone.');
  assert.equal(marks.gone.length, 1);
  assert.match(marks.gone[0], /^Return Iron-bound ledger for /, 'the gone quest listed');
  assert.equal(await page.locator('#changes').isVisible(), true);

  // A new save, written in two halves with a pause: the half never shows, the whole does.
  const half = Math.floor(Buffer.from(bytes.second, 'base64').length / 2);
  await writeOpfs(page, 'SAVES/RXSAVE2.SAV', bytes.second, { upTo: half });
  await page.waitForTimeout(1000);
  await writeOpfs(page, 'SAVES/RXSAVE2.SAV', bytes.second, { from: half });
  await waitForStatus(page, /^\d\d:\d\d:\d\d RXSAVE2\.SAV saved: 1 new quest, 1 gone\.$/);
  await page.waitForFunction(() => document.getElementById('save-file').textContent === 'RXSAVE2.SAV');
  await page.waitForFunction(() => document.querySelectorAll('#map g.quest.new').length === 1);
  marks = await marked(page);
  assert.deepEqual(marks.list, ['Amber rosary'], 'the marks of the save before are gone');
  assert.match(marks.gone[0], /^Return Copper kettle for /);

  // A save the game starts writing again while the page reads it: that read is dropped, the
  // half never shows, the save as finished does.
  const over = bytes.over;
  await page.evaluate(
    ([base64, upTo]) => {
      window.whileRead = () => window.writeGameFile('SAVES/RXSAVE4.SAV', base64, { upTo });
    },
    [over, Math.floor(Buffer.from(over, 'base64').length / 2)],
  );
  await writeOpfs(page, 'SAVES/RXSAVE4.SAV', bytes.first);
  await page.waitForFunction(() => window.whileRead === null, null, { timeout: kLong });
  await page.waitForTimeout(500);
  await writeOpfs(page, 'SAVES/RXSAVE4.SAV', over, { from: Math.floor(Buffer.from(over, 'base64').length / 2) });
  await waitForStatus(page, /^\d\d:\d\d:\d\d RXSAVE4\.SAV saved: 1 new quest, 1 gone\.$/);
  await page.waitForFunction(() => document.getElementById('save-first').textContent === 'Brenna again');

  // What showed after the page as it was before the game wrote.
  const shown = (await page.evaluate(() => window.shown)).slice(1);
  const statuses = shown
    .map((s) => s.status.replace(/^\d\d:\d\d:\d\d /, ''))
    .filter((status, i, all) => i === 0 || all[i - 1] !== status);
  assert.deepEqual(
    statuses,
    ['RXSAVE1.SAV saved: 2 new quests, 1 gone.', 'RXSAVE2.SAV saved: 1 new quest, 1 gone.', 'RXSAVE4.SAV saved: 1 new quest, 1 gone.'],
    'one read shown for each save written, none in between',
  );
  assert.deepEqual(
    shown.map((s) => s.first).filter((first, i, all) => i === 0 || all[i - 1] !== first),
    ['Brenna again', 'Brenna, later', 'Brenna again'],
    'the save read while it was written again never showed',
  );
  assert.equal(shown.some((s) => s.noBoard), false, 'the half-written save never showed');

  // Stopping: no more reads.
  await page.click('#follow-stop');
  assert.equal(await page.locator('#follow-status').textContent(), '');
  await finish(page, 'following');
});

test('following: no axe violation on the page following a folder, with changes marked, wide and light, narrow and dark', { timeout: 4 * kLong }, async () => {
  const bytes = gameBytes();
  const page = await openPage([pickerFromOpfs, gameWriter]);
  await emptyOpfs(page);
  await writeOpfs(page, 'tessmere.lst', bytes.items);
  await writeOpfs(page, 'SAVES/RXSAVE1.SAV', bytes.first);
  await page.click('#follow');
  await waitForStatus(page, /RXSAVE1\.SAV read\.$/);
  await writeOpfs(page, 'SAVES/RXSAVE1.SAV', bytes.over);
  await waitForStatus(page, /RXSAVE1\.SAV saved: /);
  await page.waitForFunction(() => document.querySelectorAll('#map g.quest.new').length === 2);
  await page.locator('#map').screenshot({ path: join(workDir, '..', 'following-map.png') });
  for (const [name, viewport, colorScheme] of [
    ['wide', { width: 1280, height: 900 }, 'light'],
    ['narrow', { width: 360, height: 740 }, 'dark'],
  ]) {
    await page.setViewportSize(viewport);
    await page.emulateMedia({ colorScheme });
    await page.screenshot({ path: join(workDir, '..', `following-${name}.png`), fullPage: true });
    assert.deepEqual(await axeViolations(page), [], `${name}, ${colorScheme}`);
  }
  await page.click('#follow-stop');
  await finish(page, 'axe');
});

test('compare with: another save of a picked folder shows what changed since, without following', { timeout: 2 * kLong }, async () => {
  const { dir } = gameBytes();
  const page = await openPage([]);
  await page.locator('#folder').setInputFiles(dir);
  await page.locator('#board:not([hidden])').waitFor();
  // RXSAVE1.SAV is the newest here; the choice is beside the saves, in the folder bar.
  await page.click('#pick-toggle');
  await page.selectOption('#compare-with', { label: 'RXSAVE3.SAV' });
  await page.waitForFunction(() => !document.getElementById('changes').hidden);
  await page.locator('#map svg').waitFor();
  // The list's rows follow the board's frame.
  await page.locator('#quest-rows .mark-new').waitFor();
  const marks = await marked(page);
  assert.equal(marks.changes, 'Since RXSAVE3.SAV: 1 new quest, 2 gone.');
  assert.deepEqual(marks.list, ['Iron-bound ledger']);
  assert.equal(marks.gone.length, 2);
  assert.equal(await page.locator('#follow-status').textContent(), '', 'no following');
  // The bar folded once the save to compare with was chosen.
  assert.equal(await page.locator('#pick').getAttribute('open'), null);
  await page.click('#pick-toggle');
  await page.selectOption('#compare-with', '');
  await page.waitForFunction(() => document.getElementById('changes').hidden);
  assert.equal((await marked(page)).list.length, 0, 'no marks without a comparison');
  await finish(page, 'compare with');
});

test('following: a browser without the folder API offers no control and says why', { timeout: kLong }, async () => {
  const page = await openPage([
    () => {
      delete Window.prototype.showDirectoryPicker;
      delete window.showDirectoryPicker;
    },
  ]);
  assert.equal(await page.evaluate(() => typeof window.showDirectoryPicker), 'undefined');
  assert.equal(await page.locator('#follow-control').isHidden(), true, 'no control');
  assert.equal(await page.locator('#follow').isVisible(), false);
  assert.equal(
    await page.locator('#follow-none').textContent(),
    'This browser cannot keep a folder open: after each save in the game, pick the folder again to see it.',
  );
  assert.equal(await page.locator('#follow-none').isVisible(), true);
  await finish(page, 'no folder API');
});
