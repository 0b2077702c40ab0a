// ridedov-map's SVG opened as a file, as a player opens it: every word outside its map (the
// caption, the legend and the north arrow's letter) lies inside the picture's viewBox by the
// browser's own measure, and clear of every other, however long the note and the legend's
// lines; in Chromium, on the demo, the benchmark's largest save and a save made to wrap.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { benchInputs, build, demoGame, includeWorld, workDir, writeGame } from './games.mjs';
import { launchChromium } from './chromium.mjs';

const ridedovMap = join(build, 'ridedov-map');
let browser;
let worlds;

// A note as long as the save holds, and 300 places far out on every side of the demo's world,
// the first few named in letters outside ASCII (\x8E is Ä, \x99 is Ö).
function wrappingGame() {
  const lines = ['save 1', 'first_text "Wilhelmina Marrow"',
    'second_text "WARDENS OF WINDMOOR, WOLFHOLLOW AND MAW MARSH: WORTH A WORD AT WEXHAM MILL"',
    'header 3 7 1433 0', 'block_count 2', includeWorld()];
  for (let i = 0; i < 300; i++) {
    const x = i % 2 === 0 ? -900 - i : 1500 + i;
    const y = i % 3 === 0 ? -900 : 1400;
    const name = i < 4 ? `\\x8E\\x99 Wyrmfold ${i}` : `Wolfmarsh Hollow ${i}`;
    lines.push(`location ${110 + i} ${x} ${y} "${name}"`);
  }
  for (let i = 0; i < 6; i++) {
    lines.push(`event ${i} tag 5 start_date 1/0/1420 deadline 3/${i}/1434 giver ${i} destination ${110 + i} origin 0 item 1 delivery_place ${110 + i}`);
  }
  lines.push('items', 'item 1 "Pewter ladle"');
  return writeGame('svg-wrap', `${lines.join('\n')}\n`);
}

// The benchmark's largest save (32767 quests), written as the benchmark writes it.
function largestGame() {
  const dir = join(workDir, 'svg-wrap-bench');
  const run = spawnSync(benchInputs, [dir], { encoding: 'utf8' });
  assert.equal(run.status, 0, run.stderr);
  return join(dir, 'largest');
}

before(async () => {
  mkdirSync(workDir, { recursive: true });
  browser = await launchChromium();
  worlds = { demo: demoGame, wrapping: wrappingGame(), largest: largestGame() };
});
after(async () => browser && browser.close());

test('every word outside the SVG\'s map lies inside its viewBox and clear of the others', async (t) => {
  const page = await browser.newPage({ viewport: { width: 1280, height: 900 } });
  for (const [name, dir] of Object.entries(worlds)) {
    await t.test(name, async () => {
      const file = join(workDir, `svg-wrap-${name}.svg`);
      const run = spawnSync(ridedovMap, ['--format', 'svg', '-o', file], { cwd: dir, encoding: 'utf8' });
      assert.equal(run.status, 0, run.stderr);
      await page.goto(pathToFileURL(file).href);
      const seen = await page.evaluate(() => {
        const svg = document.documentElement;
        const [x, y, w, h] = svg.getAttribute('viewBox').split(' ').map(Number);
        const frame = document.querySelector('#map-clip rect').getBBox();
        // The names inside the map are clipped to its frame, and checked by map-layout.test.mjs.
        const texts = [...svg.querySelectorAll('text')].filter((e) => !e.closest('#map-view')).map((e) => {
          const b = e.getBBox();
          return { words: e.textContent, caption: e.classList.contains('caption'), x0: b.x, y0: b.y, x1: b.x + b.width, y1: b.y + b.height };
        });
        return { box: { x0: x, y0: y, x1: x + w, y1: y + h }, frame: { y0: frame.y, y1: frame.y + frame.height }, texts };
      });
      const { box, frame, texts } = seen;
      assert.ok(texts.length > 3, `${texts.length} texts`);
      assert.ok(texts.some((e) => e.caption), 'a caption');
      for (const [i, e] of texts.entries()) {
        const where = `"${e.words}" at ${e.x0.toFixed(1)},${e.y0.toFixed(1)} to ${e.x1.toFixed(1)},${e.y1.toFixed(1)}`;
        assert.ok(e.x0 >= box.x0 && e.x1 <= box.x1 && e.y0 >= box.y0 && e.y1 <= box.y1,
          `${where} inside ${box.x0},${box.y0} to ${box.x1},${box.y1}`);
        if (e.caption) assert.ok(e.y1 <= frame.y0, `${where} above the map from ${frame.y0}`);
        else assert.ok(e.y0 >= frame.y1 - 0.5, `${where} below the map to ${frame.y1}`);
        for (const o of texts.slice(0, i)) {
          const apart = e.x1 <= o.x0 || o.x1 <= e.x0 || e.y1 <= o.y0 + 0.5 || o.y1 <= e.y0 + 0.5;
          assert.ok(apart, `${where} clear of "${o.words}"`);
        }
      }
      if (name === 'wrapping') {
        assert.ok(texts.filter((e) => e.caption).length > 1, 'the long note wraps');
        assert.ok(texts.some((e) => / and \d+ more$/.test(e.words) && !e.words.startsWith('Beyond')),
          'the places beyond go on on a row of their own');
      }
    });
  }
  await page.close();
});
