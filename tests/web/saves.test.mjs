// The save the player chooses is the save the page shows, whatever its name: the program takes
// only numbers, but the list holds every file the save search finds ("RXSAVEab.SAV",
// "RXSAVE<a.SAV"), and a folder may hold thousands of them.
import { test, before, after, afterEach } from 'node:test';
import assert from 'node:assert/strict';
import { copyFileSync, utimesSync } from 'node:fs';
import { join } from 'node:path';
import { checkPages, finish, launchChromium, openPageFile } from './chromium.mjs';
import { browserZone, writeGame } from './games.mjs';

let browser;
let context;

before(async () => {
  browser = await launchChromium();
  context = await browser.newContext({ timezoneId: browserZone });
  context.setDefaultTimeout(60_000);
});

after(async () => {
  await context?.close();
  await browser?.close();
});
// Any page's script error, console error or failed request fails the test it came in.
afterEach(checkPages);

async function pickFolder(dir) {
  const page = await openPageFile(context);
  await page.locator('#folder').setInputFiles(dir);
  await page.locator('#report-section:not([hidden])').waitFor();
  return page;
}

async function chooseSave(page, name) {
  if (!(await page.evaluate(() => document.getElementById('pick').open))) await page.click('#pick-toggle');
  const row = page.locator('.save').filter({ has: page.locator('.name').getByText(name, { exact: true }) });
  await row.locator('input').check();
}

// What the board shows once the bar names the save chosen: whether it shows one, its file and
// its first text. The board of the save shown before may stand a moment: `file` is waited for.
async function boardOf(page, name, file) {
  await page.waitForFunction((n) => document.getElementById('pick-current').textContent.includes(n), name);
  await page
    .waitForFunction((f) => document.getElementById('save-file').textContent === f, file, { timeout: 10_000 })
    .catch(() => {});
  return page.evaluate(() => ({
    board: !document.getElementById('board').hidden,
    file: document.getElementById('save-file').textContent,
    first: document.getElementById('save-first').textContent,
  }));
}

// A save whose number is no number to the program, one of a character that is no letter, one
// of bytes the page shows as other characters, and a numbered save written after them: each
// chosen shows its own board and texts.
test('saves named by no number: each chosen shows its own board', async () => {
  const items = `items\nitem 1 "Copper kettle"\n`;
  const dir = writeGame(
    'named-saves',
    `save ab\nfirst_text "Lettered"\nmtime 2026-05-01 10:00:00\n` +
      `save "<a"\nfirst_text "Angled"\nmtime 2026-05-01 10:10:00\n` +
      `save "\\xc3\\xa9"\nfirst_text "Two bytes"\nmtime 2026-05-01 10:20:00\n` +
      `save 3\nfirst_text "Numbered"\nmtime 2026-05-01 11:00:00\n${items}`,
  );
  const page = await pickFolder(dir);
  assert.deepEqual(await boardOf(page, 'RXSAVE3.SAV', 'RXSAVE3.SAV'), { board: true, file: 'RXSAVE3.SAV', first: 'Numbered' });
  for (const [name, first] of [
    ['RXSAVEab.SAV', 'Lettered'],
    ['RXSAVE<a.SAV', 'Angled'],
    ['RXSAVE\u251c\u2310.SAV', 'Two bytes'], // UTF-8's two bytes for a letter, each a DOS glyph
    ['RXSAVE3.SAV', 'Numbered'],
    ['RXSAVEab.SAV', 'Lettered'],
  ]) {
    await chooseSave(page, name);
    assert.deepEqual(await boardOf(page, name, name), { board: true, file: name, first }, name);
  }
  await finish(page, 'named saves');
});

// Thousands of saves, RXSAVE and two characters of every sort a name may hold, all but two of
// them the same small bytes.
test('a folder of thousands of saves: one far down the list is the one shown', { timeout: 300_000 }, async () => {
  const dir = writeGame(
    'thousands',
    `save 1\nfirst_text "Common"\nmtime 2026-05-01 09:00:00\n` +
      `save 9\nfirst_text "Newest"\nmtime 2026-05-01 12:00:00\n` +
      `save 2\nfirst_text "Far down"\nmtime 2026-05-01 10:00:00\n` +
      `items\nitem 1 "Copper kettle"\n`,
  );
  const saves = join(dir, 'SAVES');
  const chars = [...'0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_-~!#$%&()+,;=@[]^{}<>'];
  const common = join(saves, 'RXSAVE1.SAV');
  const old = new Date(Date.UTC(2026, 3, 1));
  let count = 3;
  for (const a of chars) {
    for (const b of chars) {
      const name = `RXSAVE${a}${b}.SAV`;
      copyFileSync(common, join(saves, name));
      utimesSync(join(saves, name), old, old);
      ++count;
    }
  }
  // Texts of their own: a save under a name no number gives, and a twin but for letter case of
  // RXSAVE5x.SAV, which `ridedov 5x` opens.
  const far = 'RXSAVEz{.SAV';
  const twin = 'rxsave5x.sav';
  for (const name of [far, twin]) {
    copyFileSync(join(saves, 'RXSAVE2.SAV'), join(saves, name));
    utimesSync(join(saves, name), old, old);
  }
  ++count;
  const page = await pickFolder(dir);
  const rows = await page.locator('.save .name').allTextContents();
  assert.equal(rows.length, count);
  const index = rows.indexOf(far);
  assert.ok(index > rows.length * 0.7, `${far} is far down the list (row ${index + 1} of ${rows.length})`);
  assert.deepEqual(await boardOf(page, 'RXSAVE9.SAV', 'RXSAVE9.SAV'), { board: true, file: 'RXSAVE9.SAV', first: 'Newest' });
  // Each after one of another file, as the board names it: RXSAVE and the number.
  for (const [name, file, first] of [
    [far, far, 'Far down'],
    [twin, 'RXSAVE5x.SAV', 'Far down'],
    ['RXSAVEQ<.SAV', 'RXSAVEQ<.SAV', 'Common'],
    ['RXSAVE5x.SAV', 'RXSAVE5x.SAV', 'Common'],
  ]) {
    await chooseSave(page, name);
    assert.deepEqual(await boardOf(page, name, file), { board: true, file, first }, name);
  }
  await finish(page, 'thousands of saves');
});
