// "Since your last visit": a folder read is kept in the browser's storage, and the next read of
// it (after a save changed) says what is new, gone and changed, with Compare's marks in the
// list, the cards and the map; Forget clears it; a folder followed is offered again where the
// browser keeps folder handles. Chromium runs with a profile of its own on disk, as a player's
// browser keeps its storage between visits; Firefox too, where one is installed. Any script
// error, console error or failed request fails the test it came in.
import { test, before, after, afterEach } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { chromium } from 'playwright-core';
import { axeViolations, checkPages, chromiumPath, finish, openPageFile } from './chromium.mjs';
import { Firefox, firefoxPath, missingForFirefox, skipWithoutFirefox } from './firefox.mjs';
import { benchInputs, browserZone, kLedgerItems, ledgerSave, pagePath, workDir, writeGame } from './games.mjs';

const kLong = 60_000;
const shotsDir = join(workDir, '..', 'screenshots');
let profile;
let context;

before(async () => {
  mkdirSync(workDir, { recursive: true });
  mkdirSync(shotsDir, { recursive: true });
  profile = mkdtempSync(join(tmpdir(), 'ridedov-chromium-'));
  // A page from disk reaches the origin-private file system, the folder picker's stand-in,
  // only with --allow-file-access-from-files.
  context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath(),
    headless: true,
    timezoneId: browserZone,
    args: ['--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-sync', '--allow-file-access-from-files'],
  });
  context.setDefaultTimeout(kLong);
});
after(async () => {
  await context?.close();
  if (profile) rmSync(profile, { recursive: true, force: true });
});
afterEach(checkPages);

// Saves of the little world of the comparison cases, under texts of their own.
const save = (number, names, mtime) => ledgerSave(number, names, mtime, ['Ysolde Marr', "Tanner's Reach"]);
const kItems = kLedgerItems;

// The folder at the first visit, and at the next: save 1 written over (the ledger delivered,
// the kettle's deadline moved, the quills to go elsewhere, the rosary taken on); save 2, older,
// the same both times.
const kFolder = 'Marrowdeep';
const firstVisit = () =>
  writeGame(kFolder, save(1, ['kettle', 'quills', 'ledger', 'saffron'], '2026-05-01 10:00:00') + save(2, ['saffron'], '2026-04-01 10:00:00') + kItems);
const nextVisit = () =>
  writeGame(
    kFolder,
    save(1, ['saffron', 'quillsElsewhere', 'kettleLater', 'rosary'], '2026-05-02 10:00:00') + save(2, ['saffron'], '2026-04-01 10:00:00') + kItems,
  );

// What the page shows of the changes: the line, the gone quests, and each row's, card's and
// marker's mark by item, without the marks that isolate names.
const plain = (text) => text.replace(/[\u2068\u2069]/g, '');
const kShownScript = `(() => {
  const plain = (text) => text.replace(/[\\u2068\\u2069]/g, '');
  const mark = (el) => (el.querySelector('.mark-new') ? 'new' : el.querySelector('.mark-changed') ? 'changed' : '');
  return {
    line: document.getElementById('changes').hidden ? null : plain(document.getElementById('changes-title').textContent),
    gone: [...document.querySelectorAll('#gone-list li')].map((li) => plain(li.textContent).trim()),
    rows: Object.fromEntries([...document.querySelectorAll('#quest-rows tr')].map((tr) => [tr.querySelector('td.item').textContent, mark(tr)])),
    was: [...document.querySelectorAll('#quest-rows .mark-was')].map((el) => plain(el.textContent)).sort(),
    cards: [...document.querySelectorAll('#next-list li')].map(mark).sort().join(','),
    ringed: [...document.querySelectorAll('#map g.quest.new text')].map((t) => t.textContent),
    kept: plain(document.getElementById('visit-status').textContent),
  };
})()`;

// The changes shown against what changed in kFolder; the gone quest's and the old delivery's
// words are the save's own, so only how they start is checked.
function assertMarked(shown, what) {
  assert.match(shown.line, /^Since your last visit \(\d+ \w+ 20\d\d, \d\d:\d\d\): 1 new, 1 gone, 2 changed\.$/, what);
  assert.equal(shown.gone.length, 1, what);
  assert.match(shown.gone[0], /^Return Iron-bound ledger for /, what);
  const rows = { 'Saffron pouch': '', 'Bundle of goose quills': 'changed', 'Copper kettle': 'changed', 'Amber rosary': 'new' };
  assert.deepEqual(shown.rows, rows, what);
  assert.equal(shown.was.length, 2, what);
  assert.equal(shown.was[0], 'deadline was 9 Jul 1422', what);
  assert.match(shown.was[1], /^delivery was \S/, what);
  assert.equal(shown.cards, ',changed,changed,new', what);
}

async function pick(page, dir) {
  await page.locator('#folder').setInputFiles(dir);
  await page.locator('#board:not([hidden])').waitFor();
  await page.waitForFunction(() => /keeps/.test(document.getElementById('visit-status').textContent));
}

test('the next visit says what changed since the last, marks it, and Forget clears it', { timeout: 4 * kLong }, async () => {
  const first = await openPageFile(context);
  await pick(first, firstVisit());
  assert.equal(await first.evaluate(() => document.getElementById('changes').hidden), true, 'nothing to say on the first visit');
  assert.deepEqual(await axeViolations(first), [], 'axe: the first visit');
  await finish(first, 'the first visit');

  nextVisit();
  const page = await openPageFile(context);
  await pick(page, join(workDir, kFolder));
  await page.waitForFunction(() => !document.getElementById('changes').hidden && document.querySelector('#quest-rows .mark-new'));
  await page.waitForFunction(() => document.querySelector('#map g.quest.new'));
  const shown = await page.evaluate(kShownScript);
  assertMarked(shown, 'the next visit');
  assert.deepEqual(shown.ringed, ['4'], 'the map rings the new quest');
  assert.equal(shown.kept, `The page keeps the quests of “${kFolder}” for your next visit.`);
  for (const [width, height] of [
    [1280, 800],
    [360, 740],
  ]) {
    await page.setViewportSize({ width, height });
    await page.waitForFunction((w) => window.innerWidth === w, width);
    assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= document.documentElement.clientWidth), `nothing wider than ${width} px`);
    await page.screenshot({ path: join(shotsDir, `last-visit-${width}.png`), fullPage: true });
    assert.deepEqual(await axeViolations(page), [], `axe at ${width} px`);
  }
  // Compare's marks win over the last visit's.
  await page.click('#pick-toggle');
  await page.selectOption('#compare-with', { label: 'RXSAVE2.SAV' });
  await page.waitForFunction(() => /^Since .*RXSAVE2/.test(document.getElementById('changes-title').textContent));
  // The list's rows follow the board's frame.
  await page.waitForFunction(() => document.querySelectorAll('#quest-rows tr').length === 4);
  const compared = await page.evaluate(kShownScript);
  assert.deepEqual(compared.rows, { 'Saffron pouch': '', 'Bundle of goose quills': 'new', 'Copper kettle': 'new', 'Amber rosary': 'new' });
  await finish(page, 'the next visit');

  // The visit just made is the last one now: the same folder again changed nothing.
  const again = await openPageFile(context);
  await pick(again, join(workDir, kFolder));
  await again.waitForFunction(() => !document.getElementById('changes').hidden);
  assert.match((await again.evaluate(kShownScript)).line, /: 0 new, 0 gone, 0 changed\.$/);
  await again.click('#pick-toggle');
  await again.click('#visit-forget');
  await again.waitForFunction(() => document.getElementById('changes').hidden && !document.querySelector('#quest-rows .mark-changed, #quest-rows .mark-new'));
  assert.equal(plain(await again.textContent('#visit-status')), `The page keeps nothing of “${kFolder}” now.`);
  assert.deepEqual(await again.evaluate(() => Object.keys(localStorage)), []);
  await finish(again, 'forgotten');

  const forgotten = await openPageFile(context);
  await pick(forgotten, join(workDir, kFolder));
  assert.equal(await forgotten.evaluate(() => document.getElementById('changes').hidden), true, 'nothing kept to compare with');
  await finish(forgotten, 'after Forget');
});

test('the largest save is kept, and read against on the next visit', { timeout: 6 * kLong }, async () => {
  const games = join(workDir, 'bench');
  execFileSync(benchInputs, [games]);
  const status = () => document.getElementById('visit-status').textContent;
  for (const visit of ['first', 'next']) {
    const page = await openPageFile(context);
    const start = Date.now();
    await page.locator('#folder').setInputFiles(join(games, 'largest'));
    await page.waitForFunction(() => document.getElementById('visit-status').textContent !== '', null, { timeout: 4 * kLong });
    assert.equal(plain(await page.evaluate(status)), 'The page keeps the quests of “largest” for your next visit.', visit);
    if (visit === 'next') {
      await page.waitForFunction(() => !document.getElementById('changes').hidden);
      assert.match(plain(await page.textContent('#changes-title')), /: 0 new, 0 gone, 0 changed\.$/);
    }
    const kept = await page.evaluate(() => ({
      quests: document.querySelector('#counts .count-all strong').textContent,
      chars: localStorage.getItem('ridedov.last-visit.largest').length,
    }));
    console.log(`# last visit, ${visit}: the largest save (${kept.quests} quests, ${kept.chars} characters kept) in ${Date.now() - start} ms from the folder given`);
    await finish(page, `the largest save, ${visit} visit`);
  }
});

// The stand-in for the folder picker: a folder "Marrowdeep" of the origin-private file system.
function pickerFromOpfs() {
  window.showDirectoryPicker = async () => (await navigator.storage.getDirectory()).getDirectoryHandle('Marrowdeep', { create: true });
}

// Writes the game folder's files into the origin-private folder, as bytes in base64 by path.
async function writeOpfs(page, files) {
  await page.evaluate(async (entries) => {
    const top = await (await navigator.storage.getDirectory()).getDirectoryHandle('Marrowdeep', { create: true });
    for (const [path, base64] of entries) {
      const names = path.split('/');
      let folder = top;
      for (const name of names.slice(0, -1)) folder = await folder.getDirectoryHandle(name, { create: true });
      const writable = await (await folder.getFileHandle(names.at(-1), { create: true })).createWritable();
      await writable.write(Uint8Array.from(atob(base64), (c) => c.charCodeAt(0)));
      await writable.close();
    }
  }, files);
}

const filesOf = (dir) => ['tessmere.lst', 'SAVES/RXSAVE1.SAV', 'SAVES/RXSAVE2.SAV'].map((path) => [path, readFileSync(join(dir, path)).toString('base64')]);

test('a folder followed is offered again on the next visit, read with what changed since', { timeout: 3 * kLong }, async () => {
  const open = (prepare) => openPageFile(context, { prepare: (page) => page.addInitScript(prepare) });
  const first = await open(pickerFromOpfs);
  assert.equal(await first.locator('#visit-last').isHidden(), true, 'no folder kept yet');
  await writeOpfs(first, filesOf(firstVisit()));
  await first.click('#follow');
  await first.locator('#board:not([hidden])').waitFor();
  await first.waitForFunction(() => /keeps/.test(document.getElementById('visit-status').textContent));
  await first.click('#follow-stop');
  await writeOpfs(first, filesOf(nextVisit()));
  await finish(first, 'followed');

  const next = await open(pickerFromOpfs);
  await next.locator('#visit-last:not([hidden])').waitFor();
  assert.equal(plain(await next.textContent('#visit-open')), `Open the last folder (${kFolder})`);
  await next.click('#visit-open');
  await next.waitForFunction(() => !document.getElementById('changes').hidden && document.querySelector('#quest-rows .mark-new'));
  assertMarked(await next.evaluate(kShownScript), 'the folder opened again');
  await next.click('#pick-toggle');
  await next.click('#visit-forget');
  await next.locator('#visit-last').waitFor({ state: 'hidden' });
  // A folder dropped alone is kept as well, its handle as the browser hands it over (here the
  // stand-in's folder).
  await next.evaluate(async () => {
    const folder = await window.showDirectoryPicker();
    DataTransferItem.prototype.getAsFileSystemHandle = async () => folder;
    const transfer = new DataTransfer();
    transfer.items.add(new File(['x'], 'tessmere.lst'));
    document.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
  });
  await next.locator('#visit-last:not([hidden])').waitFor();
  await next.evaluate(async () => (await navigator.storage.getDirectory()).removeEntry('Marrowdeep', { recursive: true }));
  await finish(next, 'opened again');
});

const kFirefoxCase = 'Firefox: the next visit says what changed since the last, and Forget clears it';

test(kFirefoxCase, { skip: skipWithoutFirefox(kFirefoxCase), timeout: 3 * kLong }, async () => {
  const missing = missingForFirefox();
  if (missing) assert.fail(`RIDEDOV_TEST_ALL=1: ${missing}`);
  const ff = await Firefox.launch(firefoxPath());
  const pickIn = async (dir) => {
    await ff.open(pathToFileURL(pagePath).href);
    await ff.waitFor("!document.getElementById('folder').disabled");
    await ff.pickFolder(dir, ['tessmere.lst', 'SAVES/RXSAVE1.SAV', 'SAVES/RXSAVE2.SAV'], kFolder);
    await ff.waitFor("/keeps/.test(document.getElementById('visit-status').textContent)");
  };
  try {
    await pickIn(firstVisit());
    assert.equal(await ff.evaluate("document.getElementById('changes').hidden"), true);
    assert.equal(await ff.evaluate("document.getElementById('visit-last').hidden"), true, 'no folder to open again offered');
    await pickIn(nextVisit());
    await ff.waitFor("!document.getElementById('changes').hidden && document.querySelector('#quest-rows .mark-new') !== null");
    assertMarked(await ff.evaluate(kShownScript), 'Firefox');
    await ff.evaluate("(document.getElementById('visit-forget').click(), 0)");
    await ff.waitFor("document.getElementById('changes').hidden");
    await pickIn(join(workDir, kFolder));
    assert.equal(await ff.evaluate("document.getElementById('changes').hidden"), true, 'Firefox: forgotten');
    assert.deepEqual(ff.problems, [], 'Firefox: no script error, console error, failed request or policy violation');
  } finally {
    await ff.close();
  }
});
