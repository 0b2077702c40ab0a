// The trip on the page as a player plans it: where they stand, found by a name however it is
// typed and kept for the folder; the list by distance and by place; a route through the quests
// shown or ticked, in the command line's own words and drawn on the map; any place found on the
// map. Any script error, console error or failed request fails the test that caused it.
import { test, before, after, afterEach } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdirSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { browserZone, build, crowdedGame, demoGame, pagePath, runMapJson, workDir } from './games.mjs';
import { axeViolations, checkPages, finish, launchChromium, openPageFile } from './chromium.mjs';
import { Firefox, firefoxPath, missingForFirefox, skipWithoutFirefox } from './firefox.mjs';

const shotsDir = join(workDir, '..', 'screenshots');
let browser;
let context;

before(async () => {
  mkdirSync(shotsDir, { recursive: true });
  browser = await launchChromium();
  context = await browser.newContext({ timezoneId: browserZone });
  context.setDefaultTimeout(60_000);
});
after(async () => {
  await context?.close();
  await browser?.close();
});
afterEach(checkPages);

// The lines `ridedov-map --from PLACE --route` prints in dir.
function routeLines(dir, place) {
  const run = spawnSync(join(build, 'ridedov-map'), ['--from', place, '--route'], { cwd: dir, encoding: 'utf8' });
  assert.equal(run.status, 0, run.stderr);
  return run.stdout.replace(/\n$/, '').split('\n');
}

async function openGame(dir, options = {}) {
  const page = await openPageFile(context, options);
  await page.locator('#folder').setInputFiles(dir);
  await page.locator('#map svg.live').waitFor({ state: 'attached' });
  return page;
}

// Says where the player stands, by the "I am at" form.
async function standAt(page, typed, expect) {
  await page.fill('#at-place', typed);
  await page.click('#at-form button[type="submit"]');
  if (expect) await page.waitForFunction((name) => document.getElementById('at-status').textContent.includes(name), expect);
}

// A status line's words, without the marks that isolate the game's names.
const plain = (text) => text.replace(/[\u2066-\u2069]/g, '');
const statusOf = async (page) => plain(await page.textContent('#at-status'));

test('I am at: a place found however its name is typed, chosen among several, kept for the folder', async () => {
  const page = await openGame(demoGame);
  assert.equal(await page.isDisabled('#sort option[value="distance"]'), true, 'no distance before a place');
  assert.equal(await page.isDisabled('#plan-route'), true);
  await standAt(page, '  ESKEVOSS ', 'Eskevöss');
  assert.match(await statusOf(page), /straight lines on the map: the save holds no roads/);
  assert.equal(await page.isDisabled('#sort option[value="distance"]'), false);
  // Two places hold "velm": the page offers both, and the player picks one.
  await standAt(page, 'velm');
  await page.locator('#at-status .place-choice').first().waitFor();
  assert.deepEqual(await page.locator('#at-status .place-choice').allTextContents(), ['Velmhaven', 'Ravelmere']);
  assert.match(await statusOf(page), /2 places fit/);
  await page.click('#at-status .place-choice:text("Ravelmere")');
  await page.waitForFunction(() => document.getElementById('at-status').textContent.includes('You are at'));
  assert.match(await statusOf(page), /Ravelmere/);
  // A name that fits none keeps the place chosen, and says so.
  await standAt(page, 'Ravlemere');
  await page.waitForFunction(() => document.getElementById('at-status').textContent.includes('No place is called'));
  assert.deepEqual(await page.locator('#at-status .place-choice').allTextContents(), ['Ravelmere']);
  await page.click('#at-status .place-choice');
  await page.waitForFunction(() => document.getElementById('at-status').textContent.includes('You are at'));
  assert.deepEqual(await axeViolations(page), []);
  await finish(page, 'choosing');

  // The same folder read again, in another tab: the place is kept.
  const again = await openGame(demoGame);
  await again.waitForFunction(() => document.getElementById('at-status').textContent.includes('Ravelmere'));
  await again.click('#at-status button:text("Clear")');
  assert.equal(await statusOf(again), '');
  await finish(again, 'cleared');
  const cleared = await openGame(demoGame);
  await cleared.locator('#quest-rows tr').first().waitFor();
  assert.equal(await statusOf(cleared), '', 'a place cleared is not kept');
  await finish(cleared, 'read after clearing');
});

test('the list by distance from where the player stands, and grouped by place, as the map measures', async () => {
  const doc = runMapJson(demoGame, []);
  const at = doc.places.find((p) => p.shown_name === 'Tarnby');
  const bySlot = new Map(doc.places.map((p) => [p.slot, p]));
  const away = (slot) => Math.round(Math.hypot(bySlot.get(slot).x - at.x, bySlot.get(slot).y - at.y));
  const page = await openGame(demoGame);
  await standAt(page, 'tarnby', 'Tarnby');
  await page.selectOption('#sort', 'distance');
  await page.waitForFunction(() => document.querySelector('#quest-rows .away') !== null);
  const rows = await page.$$eval('#quest-rows tr', (trs) => trs.map((tr) => ({ m: Number(tr.dataset.m), away: tr.querySelector('.away').textContent })));
  const expected = doc.quests
    .map((q) => ({ m: q.marker, away: `${away(q.destination.slot)} away` }))
    .sort((a, b) => parseInt(a.away, 10) - parseInt(b.away, 10) || a.m - b.m);
  assert.deepEqual(rows, expected);

  // By place: a Get quest under its pick-up place and again under its delivery place.
  await page.check('#group-places');
  await page.locator('#quest-rows .group-row').first().waitFor();
  const counts = new Map();
  const add = (slot) => counts.set(slot, (counts.get(slot) || 0) + 1);
  for (const q of doc.quests) {
    add(q.destination.slot);
    if (q.kind === 'get' && q.delivery.slot !== q.destination.slot) add(q.delivery.slot);
  }
  const groups = [...counts].map(([slot, n]) => `${bySlot.get(slot).shown_name}, ${away(slot)} away — ${n} ${n === 1 ? 'quest' : 'quests'}`);
  groups.sort((a, b) => parseInt(a.split(', ')[1], 10) - parseInt(b.split(', ')[1], 10));
  assert.deepEqual(await page.locator('#quest-rows .group-toggle').allTextContents(), groups);
  assert.equal(await page.locator('#quest-rows tr[data-m]').count(), doc.quests.length + 2, 'two Get quests shown twice');
  assert.equal(await page.locator('#quest-rows .second-stop').count(), 2);
  // A group closes and opens again, its toggle keeping the focus.
  const first = page.locator('#quest-rows .group-toggle').first();
  const inFirst = await page.$$eval('#quest-rows tr', (trs) => trs.slice(1).findIndex((tr) => tr.classList.contains('group-row')));
  await first.click();
  await page.waitForFunction(() => document.querySelector('#quest-rows .group-toggle').getAttribute('aria-expanded') === 'false');
  assert.equal(await page.locator('#quest-rows tr[data-m]').count(), doc.quests.length + 2 - inFirst);
  assert.equal(await page.evaluate(() => document.activeElement.classList.contains('group-toggle')), true);
  assert.deepEqual(await axeViolations(page), []);
  await finish(page, 'by place');
});

test('a route through the quests shown or ticked, in the command line’s words, drawn on the map', async () => {
  const page = await openGame(demoGame);
  await standAt(page, 'tarnby', 'Tarnby');
  await page.click('#plan-route');
  await page.locator('#route-plan').waitFor();
  const lines = routeLines(demoGame, 'Tarnby');
  const stops = lines.length - 2;
  assert.equal(await page.textContent('#route-title'), lines[0]);
  assert.deepEqual(await page.locator('#route-stops li').allTextContents(), lines.slice(1, 1 + stops));
  assert.equal(await page.textContent('#route-notes'), lines.slice(1 + stops).join('\n'));
  await page.locator('#map svg.live #route').waitFor({ state: 'attached' });
  assert.equal(await page.locator('#map svg.live .leg').count(), stops, 'a leg a stop');
  assert.deepEqual(
    await page.$$eval('#route-stops li', (lis) => lis.map((li) => li.dataset.stop)),
    await page.$$eval('#map .leg', (legs) => legs.map((leg) => leg.dataset.stop)),
  );
  // The stops and their legs light each other, and a click keeps one lit.
  const litStops = () =>
    page.evaluate(() => ({
      items: [...document.querySelectorAll('#route-stops li[data-lit]')].map((li) => li.dataset.stop),
      legs: [...document.querySelectorAll('#map .leg.lit')].map((leg) => leg.dataset.stop),
    }));
  await page.hover('#route-stops li[data-stop="3"]');
  assert.deepEqual(await litStops(), { items: ['3'], legs: ['3'] });
  await page.hover('#map .leg-number[data-stop="5"]', { force: true });
  assert.deepEqual(await litStops(), { items: ['5'], legs: ['5'] });
  await page.click('#route-stops li[data-stop="2"]');
  await page.hover('#route-title');
  assert.deepEqual(await litStops(), { items: ['2'], legs: ['2'] }, 'kept lit once clicked');
  await page.keyboard.press('Escape');
  assert.deepEqual(await litStops(), { items: [], legs: [] });
  assert.deepEqual(await axeViolations(page), []);

  // The filters choose the quests: the Return quests only.
  await page.click('#filter-return');
  await page.click('#plan-route');
  await page.waitForFunction(() => !document.getElementById('route-title').textContent.includes('8 quests'));
  const texts = await page.locator('#route-stops li').allTextContents();
  assert.ok(texts.length > 0 && texts.every((t) => / — return /.test(t)), texts.join('\n'));
  await page.click('#filter-return');

  // Ticked quests go instead, whatever the filters show.
  const boxes = page.locator('#quest-rows input.tick');
  await boxes.nth(0).check();
  await boxes.nth(1).check();
  assert.equal(await page.textContent('#plan-route'), 'Plan a route through the 2 quests ticked');
  await page.click('#plan-route');
  await page.waitForFunction(() => / 2 quests$/.test(document.getElementById('route-title').textContent));
  assert.equal(await page.evaluate(() => document.querySelector('#quest-rows tr[data-lit]')), null, 'ticking chose no quest');

  await page.click('#route-clear');
  await page.locator('#route-plan').waitFor({ state: 'hidden' });
  await page.waitForFunction(() => document.querySelector('#map svg.live') && !document.querySelector('#map #route'));
  await finish(page, 'route');
});

test('Find a place: any place, named by a quest or not, the map moved to it and the place marked', async () => {
  const page = await openGame(demoGame);
  await page.locator('#find-form').waitFor();
  // Ravelmere is named by no quest.
  await page.fill('#find-place', 'RAVELMERE');
  await page.click('#find-form button');
  await page.locator('#map .dot.found').waitFor();
  assert.match(plain(await page.textContent('#find-status')), /^Ravelmere is marked on the map\. I am here$/);
  assert.equal(await page.locator('#map .dot.found').count(), 1);
  const inside = await page.evaluate(() => {
    const dot = document.querySelector('#map .dot.found').getBoundingClientRect();
    const map = document.querySelector('#map svg.live').getBoundingClientRect();
    const x = dot.left + dot.width / 2;
    const y = dot.top + dot.height / 2;
    return Math.abs(x - (map.left + map.width / 2)) < map.width / 4 && Math.abs(y - (map.top + map.height / 2)) < map.height / 4;
  });
  assert.equal(inside, true, 'the place near the middle of the map');
  await page.click('#find-status button:text("I am here")');
  await page.waitForFunction(() => document.getElementById('at-status').textContent.includes('Ravelmere'));
  // A click on another place's dot marks it in its turn.
  const other = page.locator('#map #places .dot').nth(3);
  await other.click({ force: true });
  await page.waitForFunction(() => document.getElementById('find-status').textContent.includes('Tarnby'));
  assert.equal(await page.locator('#map .dot.found').count(), 1);
  assert.deepEqual(await axeViolations(page), []);
  await finish(page, 'find');
});

test('screenshots: the crowded save, its board, its map and a route, at 1280 and 360 px, light and dark', async () => {
  const crowded = crowdedGame();
  for (const [width, height] of [[1280, 800], [360, 740]]) {
    for (const colorScheme of ['light', 'dark']) {
      const page = await openGame(crowded, { viewport: { width, height }, colorScheme });
      const narrow = await page.locator('#views').isVisible();
      // The board as it first shows, then the map.
      await page.screenshot({ path: join(shotsDir, `crowded-board-${width}-${colorScheme}.png`) });
      if (narrow) await page.click('#views [data-view="map"]');
      else await page.locator('#map-section').scrollIntoViewIfNeeded();
      await page.screenshot({ path: join(shotsDir, `crowded-map-${width}-${colorScheme}.png`) });
      if (narrow) await page.click('#views [data-view="list"]');
      await standAt(page, 'tamwald', 'Tamwald');
      await page.click('#plan-route');
      await page.locator('#map svg.live #route').waitFor({ state: 'attached' });
      if (narrow) await page.click('#views [data-view="map"]');
      else await page.locator('#map-section').scrollIntoViewIfNeeded();
      await page.screenshot({ path: join(shotsDir, `trip-crowded-${width}-${colorScheme}.png`) });
      assert.deepEqual(await axeViolations(page), [], `${width} ${colorScheme}`);
      await finish(page, `${width} ${colorScheme}`);
    }
  }
});

const kFirefoxCase = 'Firefox: the list by distance and by place, and a route drawn and listed';

test(kFirefoxCase, { skip: skipWithoutFirefox(kFirefoxCase) }, async () => {
  const missing = missingForFirefox();
  if (missing) assert.fail(`RIDEDOV_TEST_ALL=1: ${missing}`);
  const ff = await Firefox.launch(firefoxPath());
  try {
    await ff.open(pathToFileURL(pagePath).href);
    await ff.waitFor("!document.getElementById('folder').disabled");
    const paths = ['tessmere.lst', ...readdirSync(join(demoGame, 'SAVES')).map((name) => `SAVES/${name}`)];
    await ff.pickFolder(demoGame, paths, 'demo');
    await ff.waitFor("document.querySelector('#map svg.live') !== null");
    await ff.evaluate("(document.getElementById('at-place').value = 'tarnby', document.getElementById('at-form').requestSubmit(), 0)");
    await ff.waitFor("document.getElementById('at-status').textContent.includes('Tarnby')");
    await ff.evaluate("(() => { const s = document.getElementById('sort'); s.value = 'distance'; s.dispatchEvent(new Event('change')); return 0; })()");
    await ff.waitFor("document.querySelector('#quest-rows .away') !== null");
    const aways = await ff.evaluate("[...document.querySelectorAll('#quest-rows .away')].map((e) => parseInt(e.textContent, 10))");
    assert.deepEqual(aways, [...aways].sort((a, b) => a - b), 'Firefox: the nearest first');
    await ff.evaluate("(document.getElementById('group-places').click(), 0)");
    await ff.waitFor("document.querySelector('#quest-rows .group-row') !== null");
    const groups = await ff.evaluate("document.querySelectorAll('#quest-rows .group-row').length");
    assert.ok(groups > 1, 'Firefox: grouped');
    await ff.evaluate("(document.getElementById('plan-route').click(), 0)");
    await ff.waitFor("!document.getElementById('route-plan').hidden && document.querySelector('#map svg.live #route') !== null");
    const lines = routeLines(demoGame, 'Tarnby');
    const shown = await ff.evaluate(
      "({ title: document.getElementById('route-title').textContent, " +
        "stops: [...document.querySelectorAll('#route-stops li')].map((li) => li.textContent), " +
        "legs: document.querySelectorAll('#map svg.live .leg').length })",
    );
    assert.deepEqual(shown, { title: lines[0], stops: lines.slice(1, -1), legs: lines.length - 2 }, 'Firefox: the route');
    assert.deepEqual(ff.problems, [], 'Firefox: no script error, console error, failed request or policy violation');
  } finally {
    await ff.close();
  }
});
