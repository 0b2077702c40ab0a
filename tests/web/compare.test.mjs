// What changed between two saves, as the page and ridedov-map's map page show it, in headless
// Chromium: in a later save whose quests stand in another order, exactly the quest whose
// deadline moved is marked "changed", the new one "new", and the gone one is listed by its own
// name. Any script error, console error or failed request fails the test it came in.
import { test, before, after, afterEach } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { checkPages, launchChromium, openPageFile } from './chromium.mjs';
import { browserZone, build, kLedgerItems, ledgerSave, workDir, writeGame } from './games.mjs';

let browser;
let context;

before(async () => {
  mkdirSync(workDir, { recursive: true });
  browser = await launchChromium();
  context = await browser.newContext({ timezoneId: browserZone });
});
after(async () => {
  await context?.close();
  await browser?.close();
});
afterEach(checkPages);

// Save 1, then save 2: the ledger delivered, the kettle's deadline moved, the rosary taken on,
// and the queue in another order, so that no quest keeps its index.
function game() {
  return writeGame(
    'compare',
    ledgerSave(1, ['kettle', 'quills', 'ledger', 'saffron'], '2026-05-01 10:00:00') +
      ledgerSave(2, ['saffron', 'quills', 'kettleLater', 'rosary'], '2026-05-01 11:00:00') +
      kLedgerItems,
  );
}

const kExpected = {
  'Saffron pouch': '',
  'Bundle of goose quills': '',
  'Copper kettle': 'changed',
  'Amber rosary': 'new',
};

test('the page marks the quest that changed, the new one, and lists the gone one', async () => {
  const dir = game();
  const page = await openPageFile(context);
  await page.locator('#folder').setInputFiles(dir);
  await page.locator('#board:not([hidden])').waitFor();
  await page.click('#pick-toggle');
  await page.selectOption('#compare-with', { label: 'RXSAVE1.SAV' });
  // The board shows the changes first; the list's rows follow in a task of their own.
  await page.waitForFunction(() => !document.getElementById('changes').hidden && document.querySelectorAll('#quest-rows tr').length === 4);
  const shown = await page.evaluate(() => ({
    file: document.getElementById('save-file').textContent,
    rows: Object.fromEntries(
      [...document.querySelectorAll('#quest-rows tr')].map((tr) => [
        tr.querySelector('td.item').textContent,
        tr.querySelector('.mark-changed') ? 'changed' : tr.querySelector('.mark-new') ? 'new' : '',
      ]),
    ),
    gone: [...document.querySelectorAll('#gone-list li')].map((li) => li.textContent.replace(/[\u2068\u2069]/g, '')),
    title: document.getElementById('changes-title').textContent.replace(/[\u2068\u2069]/g, ''),
  }));
  assert.equal(shown.file, 'RXSAVE2.SAV');
  assert.deepEqual(shown.rows, kExpected);
  assert.equal(shown.gone.length, 1);
  assert.match(shown.gone[0], /Iron-bound ledger/);
  assert.match(shown.title, /1 new quest, 1 gone, 1 changed/);
  // What changed said, the bar folded, and the save compared with shown as read (once the
  // rows are drawn).
  await page.waitForFunction(() => [...document.querySelectorAll('#saves .save .read')].every((read) => read.textContent !== ''));
  const more = await page.evaluate(() => ({
    was: [...document.querySelectorAll('#quest-rows tr')]
      .filter((tr) => tr.querySelector('.mark-changed'))
      .map((tr) => tr.querySelector('.mark-was')?.textContent),
    barOpen: document.getElementById('pick').open,
    read: [...document.querySelectorAll('#saves .save')].map((row) => row.querySelector('.read').textContent),
  }));
  assert.deepEqual(more.was, ['deadline was 9 Jul 1422'], "the kettle's old deadline");
  assert.equal(more.barOpen, false, 'the bar folds once a save to compare with is chosen');
  assert.ok(more.read.every((text) => /Orrin Vale/.test(text)), `both saves read: ${JSON.stringify(more.read)}`);
  await page.close();
});

test("ridedov-map's map page marks the same quests", async () => {
  const dir = game();
  const file = join(workDir, 'compare.html');
  const run = spawnSync(join(build, 'ridedov-map'), ['--compare', '1', '-o', file, '2'], { cwd: dir, encoding: 'utf8' });
  assert.equal(run.status, 0, run.stderr);
  const page = await context.newPage();
  await page.goto(pathToFileURL(file).href);
  await page.waitForFunction(() => document.querySelector('svg.live'));
  const entries = await page.evaluate(() =>
    [...document.querySelectorAll('table td.entry')].map((td) => {
      const badge = td.querySelector('.badge');
      return { text: td.textContent, badge: badge ? badge.textContent : '' };
    }),
  );
  // Each row by the item its entry names.
  const rows = Object.fromEntries(
    entries.map(({ text, badge }) => [Object.keys(kExpected).find((item) => text.includes(item)) ?? text, badge]),
  );
  assert.deepEqual(rows, kExpected);
  await page.close();
});
