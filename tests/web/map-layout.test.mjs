// ridedov-map's map under a player's hands and eyes: a click or a tap keeps a quest lit, every
// name drawn lies whole inside the map at the first view and three zoom steps, the map fills its
// box, names set apart are tied to their dots, and each marker is a target a finger can hit
// whose number nothing covers; in Chromium, and the click, the names and a route's stops in
// Firefox.
import { test, before, after, afterEach } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import { join, dirname } from 'node:path';
import { pathToFileURL } from 'node:url';
import { browserZone, build, crowdedGame, demoGame, pagePath, workDir, writeGame } from './games.mjs';
import { axeViolations, checkPages, launchChromium, openPageFile, recordProblems } from './chromium.mjs';
import { Firefox, firefoxPath, missingForFirefox, skipWithoutFirefox } from './firefox.mjs';

const ridedovMap = join(build, 'ridedov-map');
const shots = join(dirname(pagePath), 'map-shots');
let browser;
let worlds;

/** ridedov-map's page or picture of the game in dir, written beside it; its path. */
function mapFile(dir, format) {
  const file = join(workDir, `layout-${dir.replace(/[^A-Za-z0-9]+/g, '_')}.${format}`);
  const run = spawnSync(ridedovMap, ['--format', format, '-o', file], { cwd: dir, encoding: 'utf8' });
  assert.equal(run.status, 0, run.stderr);
  return file;
}

// A seeded save: `count` quests on 130 places, so that numbers run to three digits or four.
function randomGame(seed, count = 300) {
  let state = seed >>> 0 || 1;
  const next = (n) => {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    return state % n;
  };
  const lines = ['save 1', 'first_text "Wander"', 'second_text "Anywhere"', 'header 1 0 1422 0', 'block_count 5'];
  for (let slot = 0; slot < 130; slot++) lines.push(`location ${slot} ${next(600)} ${next(450)} "Ort${slot}${'fghijkl'.slice(0, next(7))}"`);
  for (let i = 0; i < count; i++) {
    const kind = [3, 5, 7][next(3)];
    const dest = next(130);
    const date = `${1 + next(27)}/${next(12)}/${1421 + next(3)}`;
    let q = `tag ${kind} start_date 1/0/1420 deadline ${kind === 3 ? '0/0/1499' : date} giver ${next(12)} destination ${dest} origin ${next(130)}`;
    if (kind === 7) q += ' item 0';
    else q += ` item ${1 + next(3)} delivery_place ${kind === 3 ? next(130) : dest}`;
    lines.push(`event ${i} ${q}`);
  }
  lines.push('items', 'item 1 "Awl"', 'item 2 "Bell"', 'item 3 "Comb"');
  return writeGame(`layout-random-${seed}-${count}`, `${lines.join('\n')}\n`);
}

before(async () => {
  mkdirSync(shots, { recursive: true });
  mkdirSync(workDir, { recursive: true });
  browser = await launchChromium();
  // A new random save each run, named with its seed so that a failure can be had again.
  const seed = Number(process.env.RIDEDOV_MAP_SEED) || Date.now() % 100000;
  worlds = { demo: demoGame, crowded: crowdedGame(), [`random (RIDEDOV_MAP_SEED=${seed})`]: randomGame(seed) };
});
after(async () => browser && browser.close());
// Any script error, console error or failed request in any page fails the test it came in.
afterEach(checkPages);

async function open(file, { width = 1280, height = 800, dark = false } = {}) {
  const context = await browser.newContext({ viewport: { width, height }, colorScheme: dark ? 'dark' : 'light', hasTouch: true });
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (error) => problems.push(String(error)));
  page.on('console', (message) => message.type() === 'error' && problems.push(message.text()));
  recordProblems(page);
  await page.goto(pathToFileURL(file).href);
  if (file.endsWith('.html')) await page.waitForFunction(() => document.querySelector('svg.live'));
  await settle(page);
  return { page, context, problems };
}
const settle = (page) => page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));

// What the page lights and its panel says.
const litState = () => {
  const lit = document.querySelector('.quest.lit');
  return { lit: lit ? lit.getAttribute('data-m') : null, panel: document.getElementById('quest-panel').textContent };
};
// A marker's shape's middle on screen, and a point of the map that shows nothing but paper.
const spots = (m) => {
  const shape = document.querySelector(`.quest[data-m="${m}"] :is(circle, rect, path)`).getBoundingClientRect();
  const svg = document.querySelector('svg.ridedov-map').getBoundingClientRect();
  let empty = null;
  for (let y = svg.top + 8; y < svg.bottom - 8 && !empty; y += 13) {
    for (let x = svg.left + 8; x < svg.right - 8 && !empty; x += 13) {
      const near = [[0, 0], [-12, -12], [12, 12], [-12, 12], [12, -12]];
      if (near.every(([dx, dy]) => {
        const el = document.elementFromPoint(x + dx, y + dy);
        return el && el.closest('svg.ridedov-map') && !el.closest('.quest, .label, #places, #lines');
      })) empty = { x, y };
    }
  }
  return { marker: { x: shape.x + shape.width / 2, y: shape.y + shape.height / 2 }, empty };
};

test('a click or a tap on a marker keeps its quest lit until another, Esc or the empty map', async () => {
  const { page, context, problems } = await open(mapFile(worlds.crowded, 'html'));
  const { marker: three, empty } = await page.evaluate(spots, '3');
  const { marker: five } = await page.evaluate(spots, '5');
  assert.ok(empty, 'the map shows some empty paper');
  const away = { x: 3, y: 3 };

  await page.mouse.move(three.x, three.y);
  await page.mouse.down();
  await page.mouse.up();
  await page.mouse.move(away.x, away.y);
  let state = await page.evaluate(litState);
  assert.equal(state.lit, '3', 'the click keeps it lit after the pointer leaves');
  assert.match(state.panel, /^3 · /, 'with its panel');
  await page.mouse.move(five.x, five.y);
  assert.equal((await page.evaluate(litState)).lit, '5', 'pointing at another previews it');
  await page.mouse.move(away.x, away.y);
  assert.equal((await page.evaluate(litState)).lit, '3', 'and leaving it shows the chosen one again');
  assert.deepEqual(await axeViolations(page), []);

  await page.mouse.click(five.x, five.y);
  await page.mouse.move(away.x, away.y);
  assert.equal((await page.evaluate(litState)).lit, '5', 'another click chooses another');
  await page.mouse.click(empty.x, empty.y);
  assert.equal((await page.evaluate(litState)).lit, null, 'a click on empty map clears');
  await page.mouse.click(three.x, three.y);
  await page.keyboard.press('Escape');
  assert.equal((await page.evaluate(litState)).lit, null, 'Esc clears');

  await page.touchscreen.tap(three.x, three.y);
  await page.mouse.move(away.x, away.y);
  assert.equal((await page.evaluate(litState)).lit, '3', 'a tap keeps it lit too');
  // A drag that starts on a marker pans and chooses nothing.
  await page.mouse.move(five.x, five.y);
  await page.mouse.down();
  await page.mouse.move(five.x + 40, five.y + 30, { steps: 4 });
  await page.mouse.up();
  await page.mouse.move(away.x, away.y);
  assert.equal((await page.evaluate(litState)).lit, '3', 'a drag over a marker is no choice');
  assert.deepEqual(problems, []);
  await context.close();
});

test('in the page too, a click or a tap on a marker keeps its quest lit, with its panel', async () => {
  const context = await browser.newContext({ timezoneId: browserZone, hasTouch: true });
  const page = await openPageFile(context, { viewport: { width: 1280, height: 800 } });
  const problems = [];
  page.on('pageerror', (error) => problems.push(String(error)));
  await page.locator('#folder').setInputFiles(worlds.crowded);
  await page.locator('#map svg.live').waitFor();
  await settle(page);
  await page.locator('#map svg.live').scrollIntoViewIfNeeded();
  const litHere = () => page.evaluate(() => {
    const lit = document.querySelector('#map-view .quest.lit');
    return { lit: lit ? lit.getAttribute('data-m') : null, panel: document.getElementById('quest-panel').textContent };
  });
  const { marker: three } = await page.evaluate(spots, '3');
  const { marker: five } = await page.evaluate(spots, '5');
  await page.mouse.click(three.x, three.y);
  await page.mouse.move(3, 3);
  const state = await litHere();
  assert.equal(state.lit, '3', 'the click keeps it lit after the pointer leaves');
  assert.match(state.panel, /\b3\b/, 'with its panel');
  await page.mouse.move(five.x, five.y);
  assert.equal((await litHere()).lit, '5', 'pointing previews');
  await page.mouse.move(3, 3);
  assert.equal((await litHere()).lit, '3', 'the chosen one again');
  await page.keyboard.press('Escape');
  assert.equal((await litHere()).lit, null, 'Esc clears');
  await page.touchscreen.tap(five.x, five.y);
  await page.mouse.move(3, 3);
  assert.equal((await litHere()).lit, '5', 'a tap keeps it lit');
  assert.deepEqual(await axeViolations(page), []);
  assert.deepEqual(problems, []);
  await context.close();
});

// Every name shown that reaches into the map's box, and those not whole inside it; whether the
// picture fills the box; for the static picture, the frame stands in for the box.
const cutNames = () => {
  const svg = document.querySelector('svg.ridedov-map');
  const live = svg.classList.contains('live');
  let area;
  if (live) {
    const r = svg.getBoundingClientRect();
    area = { left: r.left + 1, top: r.top + 1, right: r.right - 1, bottom: r.bottom - 1 };
  } else {
    const [x, y, w, h] = document.querySelector('#map-view').getAttribute('data-view').split(' ').map(Number);
    const m = svg.getScreenCTM();
    const a = new DOMPoint(x, y).matrixTransform(m);
    const b = new DOMPoint(x + w, y + h).matrixTransform(m);
    area = { left: a.x, top: a.y, right: b.x, bottom: b.y };
  }
  const cut = [];
  let shown = 0;
  for (const t of document.querySelectorAll('#labels .label')) {
    if (getComputedStyle(t).visibility === 'hidden') continue;
    const b = t.getBoundingClientRect();
    const beyond = b.right <= area.left || b.left >= area.right || b.bottom <= area.top || b.top >= area.bottom;
    if (beyond && !live) continue; // the clip hides it whole
    shown += 1;
    if (b.left < area.left - 0.5 || b.right > area.right + 0.5 || b.top < area.top - 0.5 || b.bottom > area.bottom + 0.5) cut.push(t.textContent);
  }
  const r = svg.getBoundingClientRect();
  const vb = svg.viewBox.baseVal;
  return { cut, shown, ratio: (r.width - 2) / (r.height - 2), pictureRatio: vb.width / vb.height };
};

test('no name is cut at any width or zoom, and the map fills its box', async () => {
  for (const [name, dir] of Object.entries(worlds)) {
    const svg = await open(mapFile(dir, 'svg'));
    const stillCut = await svg.page.evaluate(cutNames);
    assert.deepEqual(stillCut.cut, [], `${name}: the SVG's names inside its frame`);
    await svg.context.close();
    const html = mapFile(dir, 'html');
    for (const [width, height] of [[1280, 800], [360, 740], [1280, 500]]) {
      const { page, context, problems } = await open(html, { width, height });
      for (let step = 0; step <= 3; step++) {
        const where = `${name} at ${width}x${height}, zoom step ${step}`;
        const seen = await page.evaluate(cutNames);
        assert.deepEqual(seen.cut, [], `${where}: names cut`);
        // A random crowd on a phone may have no room for any name; the others always have some.
        assert.ok(step > 0 || seen.shown > 0 || (name.startsWith('random') && width < 1000), `${where}: some names shown`);
        assert.ok(Math.abs(seen.ratio / seen.pictureRatio - 1) < 0.02, `${where}: the picture fills the box (${seen.ratio} for ${seen.pictureRatio})`);
        await page.click('button[data-zoom="in"]');
        await settle(page);
      }
      assert.deepEqual(problems, []);
      await context.close();
    }
  }
});

test('a name set apart from its dot is tied to it by a line', async () => {
  let tied = 0;
  for (const [name, dir] of Object.entries(worlds)) {
    const { page, context } = await open(mapFile(dir, 'html'));
    const found = await page.evaluate(() => {
      const m = document.querySelector('#map-view').getScreenCTM();
      const onScreen = (x, y) => new DOMPoint(x, y).matrixTransform(m);
      const loose = [];
      let ties = 0;
      for (const t of document.querySelectorAll('#labels .label')) {
        if (getComputedStyle(t).visibility === 'hidden') continue;
        const [x, y] = t.getAttribute('data-at').split(' ').map(Number);
        const dot = onScreen(x, y);
        const b = t.getBoundingClientRect();
        const near = { x: Math.min(Math.max(dot.x, b.left), b.right), y: Math.min(Math.max(dot.y, b.top), b.bottom) };
        const apart = Math.hypot(near.x - dot.x, near.y - dot.y);
        const tie = t.previousElementSibling && t.previousElementSibling.matches('.tie') ? t.previousElementSibling : null;
        if (tie && getComputedStyle(tie).visibility !== 'hidden') {
          ties += 1;
          const tm = tie.getScreenCTM();
          const end = new DOMPoint(tie.x2.baseVal.value, tie.y2.baseVal.value).matrixTransform(tm);
          if (Math.hypot(end.x - near.x, end.y - near.y) > 2) loose.push(`${t.textContent}: its line ends off the name`);
        } else if (apart > 20) {
          loose.push(`${t.textContent}: ${Math.round(apart)} px from its dot, untied`);
        }
      }
      return { loose, ties };
    });
    assert.deepEqual(found.loose, [], name);
    tied += found.ties;
    await context.close();
  }
  assert.ok(tied > 0, 'some names are tied');
});

// Each marker shown: its target's size, whether a point inside its target reaches another
// marker, and which markers' shapes cover another's number.
const markerCheck = () => {
  const shown = [...document.querySelectorAll('.quest')].filter((el) => getComputedStyle(el).display !== 'none');
  const svg = document.querySelector('svg.ridedov-map').getBoundingClientRect();
  const small = [];
  const stolen = [];
  const covered = [];
  const numbers = shown.map((el) => ({ m: el.getAttribute('data-m'), b: el.querySelector('text').getBoundingClientRect(), shape: el.querySelector(':is(circle, rect, path)').getBoundingClientRect() }));
  for (const el of shown) {
    const t = el.querySelector('.hit').getBoundingClientRect();
    const m = el.getAttribute('data-m');
    const inside = t.left >= Math.max(svg.left, 0) && t.right <= Math.min(svg.right, innerWidth) && t.top >= Math.max(svg.top, 0) && t.bottom <= Math.min(svg.bottom, innerHeight);
    if (!inside) continue;
    if (t.width < 23.9 || t.height < 23.9) small.push(`${m}: ${t.width.toFixed(1)} x ${t.height.toFixed(1)}`);
    for (const [fx, fy] of [[0.5, 0.5], [0.1, 0.1], [0.9, 0.1], [0.1, 0.9], [0.9, 0.9]]) {
      const hit = document.elementFromPoint(t.left + fx * t.width, t.top + fy * t.height);
      const at = hit && hit.closest('.quest');
      if (at !== el) stolen.push(`${m} at ${fx},${fy}: ${at ? at.getAttribute('data-m') : hit && hit.tagName}`);
    }
  }
  for (const a of numbers) {
    for (const b of numbers) {
      if (a === b) continue;
      const s = a.shape;
      const n = b.b;
      if (s.left < n.right - 0.5 && n.left < s.right - 0.5 && s.top < n.bottom - 0.5 && n.top < s.bottom - 0.5) covered.push(`${a.m} over ${b.m}`);
    }
  }
  // Each number's digits (their height above the baseline) inside its own shape.
  const spill = [];
  for (const el of shown) {
    const text = el.querySelector('text');
    const shape = el.querySelector(':is(circle, rect, path)');
    const box = text.getBBox();
    const base = Number(text.getAttribute('y'));
    const top = base - 7.3;
    for (const [x, y] of [[box.x, top], [box.x + box.width, top], [box.x, base], [box.x + box.width, base]]) {
      if (!shape.isPointInFill(new DOMPoint(x, y))) spill.push(`${el.getAttribute('data-m')} (${el.classList[1]})`);
    }
  }
  return { small, stolen, covered: covered.slice(0, 8), spill: [...new Set(spill)].slice(0, 8), count: shown.length };
};

test('every marker is a target a finger can hit, and no marker covers a number at any zoom', async () => {
  for (const [name, dir] of Object.entries(worlds)) {
    for (const [width, height] of [[1280, 800], [360, 740]]) {
      const { page, context } = await open(mapFile(dir, 'html'), { width, height });
      for (let step = 0; step <= 3; step++) {
        const where = `${name} at ${width} px, zoom step ${step}`;
        const seen = await page.evaluate(markerCheck);
        assert.ok(seen.count > 0, where);
        assert.deepEqual(seen.covered, [], `${where}: numbers covered`);
        assert.deepEqual(seen.spill, [], `${where}: numbers out of their shapes`);
        if (step === 0) {
          assert.deepEqual(seen.small, [], `${where}: targets under 24 px`);
          assert.deepEqual(seen.stolen, [], `${where}: targets another marker takes`);
        }
        if (step === 3 && width === 1280) assert.deepEqual(await axeViolations(page), [], where);
        await page.click('button[data-zoom="in"]');
        await settle(page);
      }
      await context.close();
    }
  }
});

test('four-digit numbers fit inside every shape, and no marker covers one, on a save of 1,100 quests', async () => {
  const { page, context, problems } = await open(mapFile(randomGame(7, 1100), 'html'));
  const seen = await page.evaluate(markerCheck);
  assert.ok(seen.count > 1000, `${seen.count} markers`);
  assert.deepEqual([seen.covered, seen.spill, seen.small], [[], [], []], 'numbers covered, numbers spilt, small targets');
  assert.deepEqual(problems, []);
  await context.close();
});

test('in the page, the map shows no cut name and markers a finger can hit, wide and narrow, at every zoom step', async () => {
  for (const [width, height] of [[1280, 800], [360, 740]]) {
    const context = await browser.newContext({ timezoneId: browserZone, hasTouch: true });
    const page = await openPageFile(context, { viewport: { width, height } });
    await page.locator('#folder').setInputFiles(worlds.crowded);
    await page.locator('#map svg.live').waitFor({ state: 'attached' });
    // A phone shows the map in a view of its own.
    if (await page.locator('#views').isVisible()) await page.click('#views [data-view="map"]');
    await page.locator('#map svg.live').waitFor();
    await page.locator('#map svg.live').scrollIntoViewIfNeeded();
    await settle(page);
    for (let step = 0; step <= 3; step++) {
      const where = `the page at ${width} px, zoom step ${step}`;
      const names = await page.evaluate(cutNames);
      assert.deepEqual(names.cut, [], `${where}: names cut`);
      assert.ok(Math.abs(names.ratio / names.pictureRatio - 1) < 0.02, `${where}: the picture fills the box`);
      const seen = await page.evaluate(markerCheck);
      assert.ok(seen.count > 0, where);
      assert.deepEqual([seen.covered, seen.spill], [[], []], `${where}: numbers covered or spilt`);
      if (step === 0) assert.deepEqual([seen.small, seen.stolen], [[], []], `${where}: targets`);
      await page.click('#map-tools button[data-zoom="in"]');
      await settle(page);
    }
    await context.close();
  }
});

test('screenshots of the crowded save, wide and narrow, light and dark', async () => {
  const html = mapFile(worlds.crowded, 'html');
  for (const [width, height] of [[1280, 800], [360, 740]]) {
    for (const dark of [false, true]) {
      const { page, context, problems } = await open(html, { width, height, dark });
      await page.locator('figure').screenshot({ path: join(shots, `layout-crowded-${width}-${dark ? 'dark' : 'light'}.png`) });
      assert.deepEqual(problems, []);
      await context.close();
    }
  }
});

const firefox = firefoxPath();
const kFirefoxCase = 'Firefox: a click or a tap keeps a quest lit, no name is cut, markers are targets with their numbers clear, a route linked with its stops';
// Under RIDEDOV_TEST_ALL=1 the Firefox case is never skipped: what it lacks fails it.
test(kFirefoxCase, { skip: skipWithoutFirefox(kFirefoxCase) }, async () => {
  const missing = missingForFirefox();
  if (missing) assert.fail(`RIDEDOV_TEST_ALL=1: ${missing}`);
  const ff = await Firefox.launch(firefox);
  try {
    await ff.setViewport(1280, 800);
    await ff.open(pathToFileURL(mapFile(worlds.crowded, 'html')).href);
    await ff.waitFor("document.querySelector('svg.live') !== null");
    await ff.evaluate('new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)))');
    const at = async (m) => (await ff.evaluate(`(${spots})(${JSON.stringify(m)})`)).marker;
    const lit = async () => (await ff.evaluate(`(${litState})()`)).lit;
    const act = (pointerType, moves) => ff.send('input.performActions', {
      context: ff.context,
      actions: [{ type: 'pointer', id: pointerType, parameters: { pointerType }, actions: moves }],
    });
    const click = (p) => [{ type: 'pointerMove', x: Math.round(p.x), y: Math.round(p.y) }, { type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 }];
    const three = await at('3');
    const five = await at('5');
    await act('mouse', [...click(three), { type: 'pointerMove', x: 3, y: 3 }]);
    assert.equal(await lit(), '3', 'the click keeps it lit after the pointer leaves');
    await act('mouse', [{ type: 'pointerMove', x: Math.round(five.x), y: Math.round(five.y) }]);
    assert.equal(await lit(), '5', 'pointing previews');
    await act('mouse', [{ type: 'pointerMove', x: 3, y: 3 }]);
    assert.equal(await lit(), '3', 'the chosen one again');
    await ff.evaluate("document.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape' })) || true");
    assert.equal(await lit(), null, 'Esc clears');
    await act('touch', click(five));
    assert.equal(await lit(), '5', 'a tap keeps it lit');
    for (let step = 0; step <= 3; step++) {
      const seen = await ff.evaluate(`(${cutNames})()`);
      assert.deepEqual(seen.cut, [], `zoom step ${step}: names cut`);
      assert.ok(Math.abs(seen.ratio / seen.pictureRatio - 1) < 0.02, `zoom step ${step}: the picture fills the box`);
      await ff.evaluate("(document.querySelector('button[data-zoom=\"in\"]').click(), true)");
      await ff.evaluate('new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)))');
    }
    // A phone's width: names whole, targets a finger's size, numbers clear and inside their shapes.
    await ff.setViewport(360, 740);
    await ff.open(pathToFileURL(mapFile(Object.values(worlds)[2], 'html')).href);
    await ff.waitFor("document.querySelector('svg.live') !== null");
    await ff.evaluate('new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)))');
    assert.deepEqual((await ff.evaluate(`(${cutNames})()`)).cut, [], 'at 360 px: names cut');
    const seen = await ff.evaluate(`(${markerCheck})()`);
    assert.deepEqual([seen.small, seen.stolen, seen.covered, seen.spill], [[], [], [], []], 'at 360 px: targets, covered and spilt numbers');
    // A route: an item lights its leg, a tap on a leg's number keeps its stop, Esc clears.
    await ff.setViewport(1280, 800);
    const routeFile = join(workDir, 'layout-demo-route.html');
    const run = spawnSync(ridedovMap, ['--format', 'html', '--from', '0', '-o', routeFile, '1'], { cwd: demoGame, encoding: 'utf8' });
    assert.equal(run.status, 0, run.stderr);
    await ff.open(pathToFileURL(routeFile).href);
    await ff.waitFor("document.querySelector('svg.live') !== null");
    await ff.evaluate('new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)))');
    const stops = () => ff.evaluate("[...document.querySelectorAll('line.leg.lit, section.route li[data-lit]')].map((el) => el.localName + ' ' + el.getAttribute('data-stop')).join(', ')");
    await ff.evaluate("(document.querySelector('section.route li[data-stop=\"2\"]').dispatchEvent(new PointerEvent('pointerenter')), true)");
    assert.equal(await stops(), 'line 2, li 2', 'Firefox: an item lights its leg');
    await ff.evaluate("(document.querySelector('section.route li[data-stop=\"2\"]').dispatchEvent(new PointerEvent('pointerleave')), true)");
    const disc = await ff.evaluate("(() => { const b = document.querySelector('.leg-number[data-stop=\"3\"] circle:not(.hit)').getBoundingClientRect(); return { x: b.x + b.width / 2, y: b.y + b.height / 2, w: b.width }; })()");
    assert.ok(disc.w >= 15, `Firefox: a leg's number is ${disc.w} px`);
    await act('touch', click(disc));
    assert.equal(await stops(), 'line 3, li 3', 'Firefox: a tap on a number keeps its stop lit');
    await ff.evaluate("document.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape' })) || true");
    assert.equal(await stops(), '', 'Firefox: Esc clears');
  } finally {
    await ff.close();
  }
});
