// The list taken away, in headless Chromium: what the filters show copied as lines, downloaded
// as CSV and printed as a checklist, each quest once, in the list's order. Any script error,
// console error or failed request fails the test it came in.
import { test, before, after, afterEach } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync } from 'node:fs';
import { checkPages, launchChromium, openPageFile } from './chromium.mjs';
import { browserZone, includeWorld, workDir, writeGame } from './games.mjs';

let browser;
let context;

before(async () => {
  mkdirSync(workDir, { recursive: true });
  browser = await launchChromium();
  context = await browser.newContext({ timezoneId: browserZone, acceptDownloads: true });
  await context.grantPermissions(['clipboard-read', 'clipboard-write']);
});
after(async () => {
  await context?.close();
  await browser?.close();
});
afterEach(checkPages);

// Two Return quests (tag 5) among others, one item's name with a comma.
function game() {
  const quests = [
    { tag: 3, giver: 7, destination: 100, item: 7, deadline: '0/0/1499' },
    { tag: 5, giver: 5, destination: 23, item: 1, deadline: '9/6/1422' },
    { tag: 3, giver: 4, destination: 92, item: 9, deadline: '0/0/1499' },
    { tag: 5, giver: 8, destination: 62, item: 11, deadline: '2/5/1422' },
  ];
  const events = quests.map(
    (q, n) =>
      `event ${n} tag ${q.tag} date_1 12/4/1421 start_date 2/4/1421 deadline ${q.deadline}\n` +
      `event ${n} giver ${q.giver} destination ${q.destination} delivery_place 5 origin 5 item ${q.item}\n`,
  );
  return writeGame(
    'list-export',
    `save 1\nmtime 2026-05-01 10:00:00\nfirst_text "Orrin Vale"\nheader 12 4 1421 9\nblock_count 3\n${includeWorld()}\n${events.join('')}` +
      'items\nitem 1 "Copper kettle"\nitem 7 "Bundle of quills"\nitem 9 "Saffron pouch"\nitem 11 "Ledger, iron-bound"\n',
  );
}

test('copy, CSV and the checklist hold what the filters show, in the list order', async () => {
  const page = await openPageFile(context, {
    prepare: (p) =>
      p.addInitScript(() => {
        // The print dialog stood in for: what the checklist held when it was asked for.
        window.printed = [];
        window.print = () => window.printed.push([...document.querySelectorAll('#checklist li')].map((li) => li.textContent));
      }),
  });
  await page.locator('#folder').setInputFiles(game());
  await page.locator('#quest-rows tr').first().waitFor();
  await page.click('#filter-return');
  await page.waitForFunction(() => document.querySelectorAll('#quest-rows tr').length === 2);
  const items = await page.locator('#quest-rows td.item').allTextContents();
  assert.deepEqual(items, ['Ledger, iron-bound', 'Copper kettle'], 'the Return quests by time left');

  await page.click('#copy-list');
  await page.locator('#export-status', { hasText: 'Copied 2 quests.' }).waitFor();
  const copied = (await page.evaluate(() => navigator.clipboard.readText())).split('\n');
  assert.equal(copied.length, 3, 'two lines and the last line end');
  assert.match(copied[0], /^1\. Return Ledger, iron-bound for .+; due \d+ \w+ 1422 \(.+\)$/);
  assert.match(copied[1], /^2\. Return Copper kettle for .+; due \d+ \w+ 1422 \(.+\)$/);
  assert.doesNotMatch(copied.join(''), /[\u2066-\u2069]/, 'no isolates in plain text');

  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download-csv')]);
  assert.equal(download.suggestedFilename(), 'RXSAVE1-quests.csv');
  const csv = readFileSync(await download.path(), 'utf8');
  const rows = csv.replace(/^\ufeff/, '').split('\r\n');
  assert.equal(csv[0], '\ufeff', 'marked as UTF-8 for spreadsheets');
  assert.equal(rows[0], 'No.,Quest,Item,For,Go to,Deliver to,Deadline,Time left');
  assert.match(rows[1], /^1,Return,"Ledger, iron-bound",/);
  assert.match(rows[2], /^2,Return,Copper kettle,/);
  assert.equal(rows.length, 4);

  await page.click('#print-list');
  await page.waitForFunction(() => window.printed.length === 1);
  const printed = (await page.evaluate(() => window.printed[0])).map((line) => line.replace(/\s+/g, ' '));
  assert.deepEqual(printed, copied.slice(0, 2).map((line) => `\u2610 ${line}`));

  // The search folds case and accents as the core does: "KÉTTLE" finds the kettle.
  await page.click('#filter-return');
  await page.fill('#search', 'KÉTTLE');
  await page.waitForFunction(() => document.querySelectorAll('#quest-rows tr').length === 1);
  assert.deepEqual(await page.locator('#quest-rows td.item').allTextContents(), ['Copper kettle']);
  await page.close();
});
