// ridedov-map's map in headless Chromium, as a player uses it: nothing drawn over anything, the
// first view framing the quests, zoom and pan by every means, quests linked with their rows,
// the filters, a phone's width, the dark theme, and the accessibility rules.
import { test, before, after, afterEach } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join, dirname } from 'node:path';
import { pathToFileURL } from 'node:url';
import { build, demoGame, includeWorld, pagePath, workDir, writeGame } from './games.mjs';
import { axeViolations, checkPages, launchChromium, pinchApart, touchOn } from './chromium.mjs';

const ridedovMap = join(build, 'ridedov-map');
const shots = join(dirname(pagePath), 'map-shots');
let browser;


before(async () => {
  mkdirSync(shots, { recursive: true });
  mkdirSync(workDir, { recursive: true });
  browser = await launchChromium();
});
after(async () => browser && browser.close());
// Any page's script error, console error or failed request fails the test it came in.
afterEach(checkPages);

/** ridedov-map's view of the game in dir, written to a file beside it; its path. */
function mapFile(dir, format, args = []) {
  const file = join(workDir, `${dir.replace(/[^A-Za-z0-9]+/g, '_')}-${args.join('_')}.${format}`);
  const run = spawnSync(ridedovMap, ['--format', format, '-o', file, ...args], { cwd: dir, encoding: 'utf8' });
  assert.equal(run.status, 0, run.stderr);
  return file;
}
function mapJson(dir, args = []) {
  const run = spawnSync(ridedovMap, ['--format', 'json', ...args], { cwd: dir, encoding: 'utf8' });
  assert.equal(run.status, 0, run.stderr);
  return JSON.parse(run.stdout);
}

async function open(file, { width = 1280, height = 900, dark = false, script = true } = {}) {
  const context = await browser.newContext({
    viewport: { width, height },
    colorScheme: dark ? 'dark' : 'light',
    javaScriptEnabled: script,
    hasTouch: true,
  });
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (error) => problems.push(String(error)));
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(message.text());
  });
  page.on('request', (request) => {
    if (!request.url().startsWith('file:')) problems.push(`loaded ${request.url()}`);
  });
  await page.goto(pathToFileURL(file).href);
  if (script && file.endsWith('.html')) await page.waitForFunction(() => document.querySelector('svg.live'));
  if (script) await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
  return { page, context, problems };
}

// Pairs of drawn things that cover each other, by their boxes on screen: label and label,
// label and marker, dot or arrowhead, and marker and marker.
async function overlaps(page) {
  return page.evaluate(() => {
    const shown = (el) => {
      const style = getComputedStyle(el);
      return style.visibility !== 'hidden' && style.display !== 'none' && !el.closest('.filtered');
    };
    const boxOf = (el) => el.getBoundingClientRect();
    // The first view's rectangle on screen: the inner viewport's place in the outer picture.
    const outer = document.querySelector('svg.ridedov-map');
    const [fx, fy, fw, fh] = document.querySelector('#map-view').getAttribute('data-view').split(' ').map(Number);
    const o = outer.getBoundingClientRect();
    const vb = outer.viewBox.baseVal;
    const k = o.width / vb.width;
    const left = o.left + (fx - vb.x) * k;
    const top = o.top + (fy - vb.y) * k;
    const view = { left, top, right: left + fw * k, bottom: top + fh * k };
    const within = (b) => b.right > view.left && b.left < view.right && b.bottom > view.top && b.top < view.bottom;
    const all = (selector, kind) =>
      [...document.querySelectorAll(selector)].filter(shown).map((el) => ({ el, kind, b: boxOf(el) })).filter((x) => within(x.b));
    const labels = all('#map-view .label', 'label');
    const markers = all('#map-view .quest', 'marker');
    const dots = all('#map-view .dot', 'dot');
    // An arrowhead is the line's marker: five line widths long and wide, at the line's end.
    const heads = [...document.querySelectorAll('#map-view line.arrow')].filter(shown).map((line) => {
      const m = line.getScreenCTM();
      const at = (x, y) => new DOMPoint(x, y).matrixTransform(m);
      const a = at(line.x1.baseVal.value, line.y1.baseVal.value);
      const b = at(line.x2.baseVal.value, line.y2.baseVal.value);
      const d = Math.hypot(b.x - a.x, b.y - a.y) || 1;
      const width = Number(getComputedStyle(line).strokeWidth.replace('px', '')) * m.a;
      const [ux, uy] = [(b.x - a.x) / d, (b.y - a.y) / d];
      const length = 5 * width;
      const xs = [b.x, b.x - ux * length - uy * length / 2, b.x - ux * length + uy * length / 2];
      const ys = [b.y, b.y - uy * length + ux * length / 2, b.y - uy * length - ux * length / 2];
      const box = { left: Math.min(...xs), right: Math.max(...xs), top: Math.min(...ys), bottom: Math.max(...ys) };
      return { el: line, kind: 'head', b: box };
    }).filter((x) => within(x.b));
    const hit = (a, b) =>
      Math.min(a.right, b.right) - Math.max(a.left, b.left) > 0.5 && Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top) > 0.5;
    const found = [];
    const name = (x) => `${x.kind} ${x.el.textContent.split('\n')[0].slice(0, 40)}`;
    const check = (list, other, same) => {
      for (let i = 0; i < list.length; i++) {
        for (let j = same ? i + 1 : 0; j < other.length; j++) {
          if (hit(list[i].b, other[j].b)) found.push(`${name(list[i])} / ${name(other[j])}`);
        }
      }
    };
    check(labels, labels, true);
    check(labels, markers, false);
    check(labels, dots, false);
    check(labels, heads, false);
    check(markers, markers, true);
    return { found, labels: labels.length, hidden: document.querySelectorAll('#map-view .label[visibility="hidden"]').length };
  });
}

// A world whose places' smallest x and smallest y differ, with its queue order unlike its
// deadline order, a far outlier, a Get quest whose delivery place is not loaded, and a crowd.
function ownWorld() {
  const lines = ['save 3', 'first_text "Mira"', 'second_text "Hallowby"', 'header 10 2 1422 1', 'block_count 2'];
  lines.push('location 0 40 300 "Westmark"', 'location 1 400 120 "Northgate"', 'location 2 250 480 "Southby"');
  lines.push('location 3 300 200 "Midwell"', 'location 91 330 230 "Lastlandmark"', 'location 92 320 250 "Firstbeyond"');
  lines.push('location 93 32000 260 "Far Lighthouse"');
  const quests = [
    // by deadline: queue 4, 6, 0, then the ones without a limit (Get quests among them) in
    // queue order: 1, 2, 3, 5
    'tag 5 start_date 1/0/1421 deadline 9/3/1423 giver 1 item 2 destination 1 origin 1 delivery_place 1',
    'tag 7 start_date 1/0/1421 deadline 0/0/1499 giver 2 item 0 destination 92 origin 0',
    'tag 3 start_date 1/0/1421 deadline 0/0/1499 giver 3 item 3 destination 0 delivery_place 2 origin 2',
    'tag 3 start_date 1/0/1421 deadline 0/0/1499 giver 4 item 4 destination 3 delivery_place 300 origin 0',
    'tag 7 start_date 1/0/1421 deadline 9/1/1422 giver 5 item 0 destination 93 origin 0',
    'tag 5 start_date 1/0/1421 deadline 0/0/1500 giver 6 item 5 destination 91 origin 91 delivery_place 91',
    'tag 5 start_date 1/0/1421 deadline 20/2/1422 giver 7 item 2 destination 2 origin 2 delivery_place 2',
  ];
  quests.forEach((q, i) => lines.push(`event ${i} ${q}`));
  lines.push('items', 'item 2 "Lantern"', 'item 3 "Rope"', 'item 4 "Salt"', 'item 5 "Bell"');
  return writeGame('map-own', `${lines.join('\n')}\n`);
}

// A route from Tallowmere: its first leg runs through the marker of an overdue quest (which the
// route leaves out) at its middle, where the leg's number would stand; the second turns north.
function routeWorld() {
  const lines = ['save 1', 'first_text "Wren"', 'second_text "Tallowmere"', 'header 10 2 1422 1', 'block_count 2'];
  lines.push('location 0 100 300 "Tallowmere"', 'location 1 500 240 "Brackenfold"', 'location 2 300 270 "Mossbeck"');
  lines.push('location 3 500 120 "Cindergate"', 'location 4 300 60 "Ferrowick"');
  const quests = [
    'tag 5 start_date 1/0/1421 deadline 9/3/1423 giver 1 item 2 destination 1 origin 1 delivery_place 1',
    'tag 7 start_date 1/0/1421 deadline 9/3/1423 giver 2 item 0 destination 3 origin 0',
    'tag 5 start_date 1/0/1421 deadline 1/0/1422 giver 3 item 3 destination 2 origin 2 delivery_place 2',
    'tag 5 start_date 1/0/1421 deadline 1/0/1422 giver 4 item 2 destination 0 origin 0 delivery_place 0',
  ];
  quests.forEach((q, i) => lines.push(`event ${i} ${q}`));
  lines.push('items', 'item 2 "Lantern"', 'item 3 "Rope"');
  return writeGame('map-route', `${lines.join('\n')}\n`);
}

// A seeded crowd: 300 quests on 130 places, dense enough that some names cannot be placed.
function crowdedWorld(seed, name) {
  let state = seed >>> 0 || 1;
  const next = (n) => {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    return state % n;
  };
  const lines = ['save 1', 'first_text "Crowd"', 'second_text "Market"', 'header 1 0 1422 0', 'block_count 5'];
  for (let slot = 0; slot < 130; slot++) {
    lines.push(`location ${slot} ${next(600)} ${next(450)} "P${slot}${'abcdefgh'.slice(0, next(8))}"`);
  }
  for (let i = 0; i < 300; i++) {
    const kind = [3, 5, 7][next(3)];
    const dest = next(130);
    const date = `${1 + next(27)}/${next(12)}/${1421 + next(3)}`;
    // A Get quest has no time limit (year 1499); the others a date in the next three years.
    const deadline = kind === 3 ? '0/0/1499' : date;
    let q = `tag ${kind} start_date 1/0/1420 deadline ${deadline} giver ${next(12)} destination ${dest} origin ${next(130)}`;
    if (kind === 7) q += ' item 0';
    else q += ` item ${1 + next(5)} delivery_place ${kind === 3 ? next(130) : dest}`;
    lines.push(`event ${i} ${q}`);
  }
  lines.push('items', 'item 1 "A"', 'item 2 "B"', 'item 3 "C"', 'item 4 "D"', 'item 5 "E"');
  return writeGame(name, `${lines.join('\n')}\n`);
}

test('nothing is drawn over anything, in the SVG and the HTML, light and dark', async () => {
  const worlds = [
    [demoGame, ['1']],
    [demoGame, ['2']],
    [ownWorld(), []],
    [crowdedWorld(7, 'map-crowd'), []],
  ];
  for (const [dir, args] of worlds) {
    for (const format of ['svg', 'html']) {
      const { page, context, problems } = await open(mapFile(dir, format, args));
      const result = await overlaps(page);
      assert.deepEqual(result.found, [], `${dir} ${format}: overlaps`);
      assert.ok(result.labels > 0, `${dir} ${format}: labels drawn`);
      assert.deepEqual(problems, [], `${dir} ${format}: errors or loads`);
      await context.close();
    }
  }
  const demo = await open(mapFile(demoGame, 'html', ['1']));
  await demo.page.screenshot({ path: join(shots, 'map-wide.png'), fullPage: true });
  await demo.context.close();
  const dark = await open(mapFile(demoGame, 'html', ['1']), { dark: true });
  assert.deepEqual((await overlaps(dark.page)).found, []);
  await dark.page.screenshot({ path: join(shots, 'map-dark.png'), fullPage: true });
  await dark.context.close();
  const crowd = await open(mapFile(crowdedWorld(7, 'map-crowd'), 'html'));
  await crowd.page.screenshot({ path: join(shots, 'map-crowded.png') });
  await crowd.context.close();
});

test('100 random crowded saves: no overlaps, and the names left out counted', async () => {
  let leftOut = 0;
  let drawn = 0;
  for (let seed = 1; seed <= 100; seed++) {
    const dir = crowdedWorld(seed * 7919, 'map-random');
    const { page, context } = await open(mapFile(dir, 'svg'));
    const result = await overlaps(page);
    assert.deepEqual(result.found, [], `seed ${seed}`);
    leftOut += result.hidden;
    drawn += result.labels;
    await context.close();
  }
  console.log(`# 100 crowded saves (300 quests, 130 places): ${drawn} labels drawn, ${leftOut} left out (${((100 * leftOut) / (drawn + leftOut)).toFixed(1)}%)`);
});

test('markers and dots stand where the save puts them, numbered as the table', async () => {
  const dir = ownWorld();
  const doc = mapJson(dir);
  const { page, context } = await open(mapFile(dir, 'html'));
  const drawn = await page.evaluate(() => ({
    dots: [...document.querySelectorAll('#map-view .dot')].map((d) => ({
      // "Name (slot N)", or "place N" for a slot without a name.
      slot: Number(/(?:\(slot |^place )(\d+)\)?$/.exec(d.querySelector('title').textContent)[1]),
      x: Number(d.getAttribute('cx')),
      y: Number(d.getAttribute('cy')),
    })),
    markers: [...document.querySelectorAll('#map-view .quest')].map((m) => ({
      m: Number(m.getAttribute('data-m')),
      s: m.getAttribute('data-s').split(' ').map(Number),
      text: m.querySelector('text').textContent,
    })),
    rows: [...document.querySelectorAll('#quest-rows tr')].map((r) => ({
      m: Number(r.querySelector('[data-m]').getAttribute('data-m')),
      mark: r.querySelector('.mark').textContent,
      entry: r.querySelector('.entry').textContent,
    })),
    lines: [...document.querySelectorAll('#map-view line.arrow')].map((a) => Number(a.getAttribute('data-m'))),
  }));
  // One scale for both axes, and one offset each: x and y from the save, in proportion.
  const byslot = new Map(drawn.dots.map((d) => [d.slot, d]));
  const place = (slot) => doc.places.find((p) => p.slot === slot);
  const [a, b] = [byslot.get(0), byslot.get(1)];
  const scale = (b.x - a.x) / (place(1).x - place(0).x);
  for (const d of drawn.dots) {
    const p = place(d.slot);
    assert.ok(Math.abs(d.x - (a.x + (p.x - place(0).x) * scale)) < 0.2, `dot ${d.slot} x`);
    assert.ok(Math.abs(d.y - (a.y + (p.y - place(0).y) * scale)) < 0.2, `dot ${d.slot} y`);
  }
  for (const quest of doc.quests) {
    const marker = drawn.markers.find((m) => m.m === quest.marker);
    if (!quest.on_map) {
      assert.equal(marker, undefined);
      continue;
    }
    const dot = byslot.get(quest.destination.slot);
    assert.deepEqual(marker.s, [dot.x, dot.y], `marker ${quest.marker} at its destination`);
    assert.equal(marker.text, String(quest.marker));
    const row = drawn.rows.find((r) => r.m === quest.marker);
    assert.equal(row.mark, String(quest.marker));
    assert.equal(row.entry, quest.entry, `row ${quest.marker} is the quest's`);
  }
  // The rows by deadline: queue 4, 6, 0, then the no-limit ones in queue order.
  assert.deepEqual(doc.quests.map((q) => q.marker), [3, 4, 5, 6, 1, 7, 2]);
  // The Get quest whose delivery place was never loaded has no line; the other has one.
  assert.deepEqual(drawn.lines, [doc.quests[2].marker]);
  // The far outlier lies outside the first view, and the legend names it.
  const outside = await page.evaluate(() => {
    const view = document.querySelector('svg.ridedov-map').getBoundingClientRect();
    const far = [...document.querySelectorAll('#map-view .quest')].find((m) => m.getAttribute('data-m') === '1');
    const b = far.getBoundingClientRect();
    return { beyond: b.left > view.right, legend: document.querySelector('ul.legend').textContent };
  });
  assert.ok(outside.beyond, 'the outlier is outside the first view');
  assert.match(outside.legend, /Beyond this view: Far Lighthouse \(E\)/);
  await context.close();
  const svg = readFileSync(mapFile(dir, 'svg'), 'utf8');
  assert.match(svg, /Beyond this view: <tspan unicode-bidi="isolate">Far Lighthouse<\/tspan> \(E\)/);
});

async function viewBox(page) {
  return page.evaluate(() => document.querySelector('#map-view').getAttribute('data-box'));
}
const widthOf = (box) => Number(box.split(' ')[2]);

test('zoom and pan by wheel, drag, keys and buttons; 0 and Fit restore the first view', async () => {
  const { page, context, problems } = await open(mapFile(demoGame, 'html', ['1']));
  const first = await viewBox(page);
  const view = await page.locator('svg.ridedov-map').boundingBox();
  const mid = { x: view.x + view.width / 2, y: view.y + view.height / 2 };
  await page.mouse.move(mid.x, mid.y);
  await page.mouse.wheel(0, -300);
  await page.waitForFunction((before) => document.querySelector('#map-view').getAttribute('data-box') !== before, first);
  const wheeled = await viewBox(page);
  assert.ok(widthOf(wheeled) < widthOf(first), 'the wheel zooms in');
  // Text keeps its size on screen while the map grows.
  const size = () => page.evaluate(() => document.querySelector('#map-view .label:not([visibility="hidden"])').getBoundingClientRect().height);
  const before = await size();
  await page.keyboard.press('0');
  await page.locator('svg.ridedov-map').focus();
  await page.keyboard.press('0');
  assert.equal(await viewBox(page), first, '0 resets');
  await page.mouse.move(mid.x, mid.y);
  await page.mouse.down();
  await page.mouse.move(mid.x + 120, mid.y + 60, { steps: 5 });
  await page.mouse.up();
  const dragged = await viewBox(page);
  assert.notEqual(dragged, first, 'a drag pans');
  assert.equal(widthOf(dragged), widthOf(first), 'a drag does not zoom');
  for (const [key, test] of [
    ['+', (b) => widthOf(b) < widthOf(first)],
    ['-', (b) => widthOf(b) > widthOf(first)],
    ['ArrowRight', (b) => Number(b.split(' ')[0]) > Number(first.split(' ')[0])],
    ['ArrowDown', (b) => Number(b.split(' ')[1]) > Number(first.split(' ')[1])],
  ]) {
    await page.locator('svg.ridedov-map').focus();
    await page.keyboard.press('0');
    await page.keyboard.press(key);
    assert.ok(test(await viewBox(page)), `key ${key}`);
  }
  await page.keyboard.press('0');
  await page.getByRole('button', { name: 'Zoom in' }).click();
  await page.getByRole('button', { name: 'Zoom in' }).click();
  assert.ok(widthOf(await viewBox(page)) < widthOf(first) / 2);
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
  const zoomed = await size();
  assert.ok(zoomed < before * 1.7 && zoomed > before * 0.8, `text stays readable (${before} → ${zoomed})`);
  assert.deepEqual((await overlaps(page)).found, [], 'zoomed in: nothing drawn over anything');
  await page.screenshot({ path: join(shots, 'map-zoomed.png') });
  await page.getByRole('button', { name: 'Zoom out' }).click();
  await page.getByRole('button', { name: 'Fit to quests' }).click();
  assert.equal(await viewBox(page), first, 'Fit restores');
  await page.locator('svg.ridedov-map').dblclick({ position: { x: 300, y: 200 } });
  assert.ok(widthOf(await viewBox(page)) < widthOf(first), 'a double-click zooms in');
  // Zooming far out reaches the whole map, and the labels that would collide are hidden.
  for (let i = 0; i < 12; i++) await page.getByRole('button', { name: 'Zoom out' }).click();
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
  const full = await page.evaluate(() => document.querySelector('#map-view').getAttribute('data-full'));
  assert.ok(widthOf(await viewBox(page)) >= widthOf(full), 'out to the whole map');
  const far = await overlaps(page);
  assert.deepEqual(far.found.filter((f) => f.startsWith('label')), [], 'zoomed out: labels clear');
  assert.deepEqual(problems, []);
  await context.close();
});

test('a pinch and a double tap zoom on a touch screen', async () => {
  const { page, context } = await open(mapFile(demoGame, 'html', ['1']), { width: 400, height: 800 });
  const first = await viewBox(page);
  const box = await page.locator('svg.ridedov-map').boundingBox();
  const cx = box.x + box.width / 2;
  const cy = box.y + box.height / 2;
  const touch = touchOn(page, 'svg.ridedov-map');
  await pinchApart(touch, cx, cy);
  const pinched = await viewBox(page);
  assert.ok(widthOf(pinched) < widthOf(first) * 0.5, `a pinch apart zooms in (${pinched})`);
  await page.evaluate(() => document.querySelector('[data-zoom="fit"]').click());
  for (let i = 0; i < 2; i++) {
    await touch('pointerdown', 3, cx, cy + 40);
    await touch('pointerup', 3, cx, cy + 40);
  }
  assert.ok(widthOf(await viewBox(page)) < widthOf(first), 'a double tap zooms in');
  await context.close();
});

test('a quest is linked with its row, by pointer and keyboard; Esc and the empty map clear', async () => {
  const { page, context } = await open(mapFile(demoGame, 'html', ['1']));
  const lit = () =>
    page.evaluate(() => ({
      markers: [...document.querySelectorAll('#map-view .quest.lit')].map((m) => m.getAttribute('data-m')),
      rows: [...document.querySelectorAll('#quest-rows tr.lit')].map((r) => r.querySelector('[data-m]').getAttribute('data-m')),
      arrows: [...document.querySelectorAll('#map-view .arrow.lit')].map((a) => a.getAttribute('data-m')),
      rings: document.querySelectorAll('#map-view .delivery.lit').length,
      panel: document.querySelector('#quest-panel').textContent,
      dim: getComputedStyle(document.querySelector('#map-view .quest:not(.lit)')).opacity,
    }));
  const doc = mapJson(demoGame, ['1']);
  const get = doc.quests.find((q) => q.kind === 'get' && q.delivery);
  const m = String(get.marker);
  await page.locator(`#map-view .quest[data-m="${m}"]`).hover();
  let now = await lit();
  assert.deepEqual([now.markers, now.rows, now.arrows, now.rings], [[m], [m], [m], 1]);
  assert.equal(now.panel.split('\n').slice(1).join('\n'), get.entry, 'the panel words it as the listing');
  assert.equal(now.dim, '0.2', 'the rest dims');
  // The row lights its marker.
  const other = doc.quests.find((q) => q.kind === 'return');
  await page.locator(`#quest-rows tr:has([data-m="${other.marker}"])`).hover();
  now = await lit();
  assert.deepEqual([now.markers, now.rows], [[String(other.marker)], [String(other.marker)]]);
  // Tab visits the map, then the markers in marker order, each named by number, kind and entry.
  await page.mouse.move(0, 0);
  await page.locator('svg.ridedov-map').focus();
  const order = [];
  for (let i = 0; i < doc.quests.length; i++) {
    await page.keyboard.press('Tab');
    order.push(await page.evaluate(() => document.activeElement.getAttribute('data-m')));
  }
  assert.deepEqual(order, doc.quests.map((_, i) => String(i + 1)));
  const first = doc.quests.find((q) => q.marker === 1);
  assert.equal(
    await page.evaluate(() => document.activeElement.closest('svg') && document.querySelector('#map-view .quest[data-m="1"]').getAttribute('aria-label')),
    `1, ${first.kind[0].toUpperCase()}${first.kind.slice(1)} quest: ${first.entry.replace(/\n/g, ' ')}`,
  );
  now = await lit();
  assert.deepEqual(now.rows, [String(doc.quests.length)], 'focus lights the row');
  await page.keyboard.press('Enter');
  await page.keyboard.press('Escape');
  now = await lit();
  assert.deepEqual([now.markers, now.rows], [[], []], 'Esc clears');
  assert.match(now.panel, /^Point at/);
  // Choosing a row moves the map to its quest.
  const before = await viewBox(page);
  await page.locator(`#quest-rows tr:has([data-m="${other.marker}"])`).click();
  assert.notEqual(await viewBox(page), before);
  const inView = await page.evaluate((n) => {
    const v = document.querySelector('svg.ridedov-map').getBoundingClientRect();
    const b = document.querySelector(`#map-view .quest[data-m="${n}"]`).getBoundingClientRect();
    return b.left >= v.left && b.right <= v.right && b.top >= v.top && b.bottom <= v.bottom;
  }, other.marker);
  assert.ok(inView, 'the chosen quest is in view');
  await page.mouse.move(0, 0);
  assert.deepEqual((await lit()).markers, [String(other.marker)], 'chosen stays lit');
  // A click on the empty map clears.
  await page.locator('svg.ridedov-map').scrollIntoViewIfNeeded();
  const view = await page.locator('svg.ridedov-map').boundingBox();
  await page.mouse.click(view.x + 3, view.y + 3);
  assert.deepEqual((await lit()).markers, []);
  await context.close();
});

test('the chips filter the map and the table together', async () => {
  const dir = ownWorld();
  const doc = mapJson(dir);
  const { page, context } = await open(mapFile(dir, 'html'));
  const shown = () =>
    page.evaluate(() => ({
      markers: [...document.querySelectorAll('#map-view .quest:not(.filtered)')].map((m) => Number(m.getAttribute('data-m'))),
      rows: [...document.querySelectorAll('#quest-rows tr:not(.filtered)')].map((r) => Number(r.querySelector('[data-m]').getAttribute('data-m'))),
      count: document.querySelector('#map-count').textContent,
    }));
  const markersOf = (pick) => doc.quests.filter(pick).map((q) => q.marker).sort((a, b) => a - b);
  const onMap = (q) => q.on_map;
  await page.getByRole('button', { name: 'Get', exact: true }).click();
  let now = await shown();
  assert.deepEqual(now.rows, markersOf((q) => q.kind !== 'get'));
  assert.deepEqual(now.markers, markersOf((q) => q.kind !== 'get' && onMap(q)));
  assert.equal(now.count, `${now.rows.length} of ${doc.quests.length} quests shown`);
  await page.getByRole('button', { name: 'Get', exact: true }).click();
  await page.getByRole('button', { name: 'Overdue' }).click();
  now = await shown();
  assert.deepEqual(now.rows, markersOf((q) => q.days_left !== null && q.days_left < 0));
  await page.getByRole('button', { name: 'Overdue' }).click();
  await page.getByRole('button', { name: 'Due within 30 days' }).click();
  now = await shown();
  assert.deepEqual(now.rows, markersOf((q) => q.days_left !== null && q.days_left >= 0 && q.days_left <= 30));
  assert.ok(now.rows.length > 0 && now.rows.length < doc.quests.length);
  assert.ok(now.markers.every((m) => now.rows.includes(m)));
  await context.close();
});

test('a phone: no overflow at 360 px, readable labels; without script the map and table show', async () => {
  const { page, context } = await open(mapFile(demoGame, 'html', ['1']), { width: 360, height: 740 });
  const wide = await page.evaluate(() => document.documentElement.scrollWidth);
  assert.ok(wide <= 360, `the document is ${wide} px wide`);
  const height = await page.evaluate(() => document.querySelector('#map-view .label:not([visibility="hidden"])').getBoundingClientRect().height);
  assert.ok(height >= 9, `labels are ${height} px tall`);
  assert.deepEqual((await overlaps(page)).found, []);
  await page.screenshot({ path: join(shots, 'map-narrow.png'), fullPage: true });
  await context.close();
  const plain = await open(mapFile(demoGame, 'html', ['1']), { script: false });
  const still = await plain.page.evaluate(() => ({
    markers: document.querySelectorAll('#map-view .quest').length,
    rows: document.querySelectorAll('#quest-rows tr').length,
    tools: getComputedStyle(document.querySelector('#map-tools')).display,
  }));
  assert.deepEqual(still, { markers: 8, rows: 8, tools: 'none' });
  await plain.context.close();
});

// The stops lit: by their legs, their numbers and their items in the list.
function litStops(page) {
  return page.evaluate(() => {
    const stops = (selector) => [...document.querySelectorAll(selector)].map((el) => Number(el.getAttribute('data-stop')));
    return { legs: stops('line.leg.lit'), numbers: stops('.leg-number.lit'), items: stops('section.route li[data-lit]') };
  });
}
const litAre = (n) => ({ legs: n, numbers: n, items: n });

// A point of stop n's leg on screen where the pointer finds the leg itself.
function legPoint(page, n) {
  return page.evaluate((stop) => {
    const leg = document.querySelector(`line.leg[data-stop="${stop}"]`);
    const m = leg.getScreenCTM();
    const [x1, y1, x2, y2] = ['x1', 'y1', 'x2', 'y2'].map((a) => leg[a].baseVal.value);
    for (const t of [0.2, 0.8, 0.3, 0.7, 0.1, 0.9]) {
      const p = new DOMPoint(x1 + (x2 - x1) * t, y1 + (y2 - y1) * t).matrixTransform(m);
      const found = document.elementFromPoint(p.x, p.y);
      const on = found && found.closest('.leg-hit, line.leg');
      if (on && Number(on.getAttribute('data-stop')) === stop) return { x: p.x, y: p.y };
    }
    return null;
  }, n);
}

// The route's numbers inside the map's box on screen: their sizes, whether the pointer finds
// each at its middle, and what marker or name covers one.
function legNumbers(page) {
  return page.evaluate(() => {
    const view = document.querySelector('svg.ridedov-map').getBoundingClientRect();
    const meets = (a, b) => Math.min(a.right, b.right) - Math.max(a.left, b.left) > 0.5 && Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top) > 0.5;
    const others = [...document.querySelectorAll('#map-view .quest:not(.filtered) > :not(.hit), #map-view .label:not([visibility="hidden"])')];
    const legWidth = (leg) => Number(getComputedStyle(leg).strokeWidth.replace('px', '')) * leg.getScreenCTM().a;
    return {
      legs: [...document.querySelectorAll('line.leg')].map(legWidth),
      numbers: [...document.querySelectorAll('.leg-number')].flatMap((g) => {
        const disc = g.querySelector('circle:not(.hit)').getBoundingClientRect();
        if (disc.left < view.left || disc.right > view.right || disc.top < view.top || disc.bottom > view.bottom) return [];
        const [cx, cy] = [disc.left + disc.width / 2, disc.top + disc.height / 2];
        const top = document.elementFromPoint(cx, cy);
        // How far its middle stands from its leg's line, in px.
        const leg = document.querySelector(`line.leg[data-stop="${g.getAttribute('data-stop')}"]`);
        const m = leg.getScreenCTM();
        const [a, b] = [['x1', 'y1'], ['x2', 'y2']].map(([x, y]) => new DOMPoint(leg[x].baseVal.value, leg[y].baseVal.value).matrixTransform(m));
        const off = Math.abs((b.x - a.x) * (a.y - cy) - (a.x - cx) * (b.y - a.y)) / Math.hypot(b.x - a.x, b.y - a.y);
        return [{
          off,
          n: g.getAttribute('data-stop'),
          disc: disc.width,
          digits: g.querySelector('text').getBoundingClientRect().height,
          top: Boolean(top && top.closest('.leg-number') === g),
          covered: others.filter((el) => meets(el.getBoundingClientRect(), disc)).map((el) => el.closest('.quest, .label').textContent.trim()),
        }];
      }),
    };
  });
}

test('a route: each stop lit from its leg, its number or its item, chosen, brought into view and cleared', async () => {
  const dir = routeWorld();
  const { page, context } = await open(mapFile(dir, 'html', ['--from', 'Tallowmere']));
  const item = (n) => page.locator(`section.route li[data-stop="${n}"]`);
  // Pointing at a leg lights its item; at an item, its leg and number; leaving, none.
  const onLeg = await legPoint(page, 2);
  assert.ok(onLeg, 'the second leg can be pointed at');
  await page.mouse.move(onLeg.x, onLeg.y);
  assert.deepEqual(await litStops(page), litAre([2]));
  await item(1).hover();
  assert.deepEqual(await litStops(page), litAre([1]));
  await page.mouse.move(0, 0);
  assert.deepEqual(await litStops(page), litAre([]));
  // A click on a number keeps its stop lit, over another pointed at and left; Esc clears.
  await page.locator('.leg-number[data-stop="2"]').click();
  await item(1).hover();
  assert.deepEqual(await litStops(page), litAre([1]));
  await page.mouse.move(0, 0);
  assert.deepEqual(await litStops(page), litAre([2]), 'the stop clicked stays lit');
  await page.keyboard.press('Escape');
  assert.deepEqual(await litStops(page), litAre([]), 'Esc clears');
  // The numbers and the items take the focus, named by their legs' titles; Enter on an item
  // keeps its stop lit and brings its leg into view; a click on the empty map clears.
  const title = await page.evaluate(() => document.querySelector('line.leg[data-stop="1"] title').textContent);
  assert.match(title, /^1\. Brackenfold/);
  assert.equal(await page.getByRole('button', { name: title }).getAttribute('data-stop'), '1');
  assert.equal(await item(1).getAttribute('aria-label'), title);
  await page.evaluate(() => window.scrollTo(0, 0));
  const far = await page.evaluate(() => document.querySelector('line.leg[data-stop="2"]').getBoundingClientRect().toJSON());
  for (let i = 0; i < 4; i++) await page.mouse.dblclick(far.x + far.width / 2, far.y + 5);
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
  // Whether the first leg lies whole in the map's box on screen.
  const shown = () => page.evaluate(() => {
    const v = document.querySelector('svg.ridedov-map').getBoundingClientRect();
    const b = document.querySelector('line.leg[data-stop="1"]').getBoundingClientRect();
    return b.left >= v.left && b.right <= v.right && b.top >= v.top - 1 && b.bottom <= v.bottom + 1;
  });
  assert.ok(!(await shown()), 'zoomed in away from the first leg');
  await item(1).focus();
  await page.keyboard.press('Enter');
  await page.locator('svg.ridedov-map').focus();
  assert.deepEqual(await litStops(page), litAre([1]), 'Enter keeps it lit');
  assert.ok(await shown(), 'the first leg brought into view');
  const view = await page.locator('svg.ridedov-map').boundingBox();
  await page.mouse.click(view.x + 3, view.y + 3);
  assert.deepEqual(await litStops(page), litAre([]), 'a click on the empty map clears');
  await context.close();
});

test('a route: its legs and numbers readable and uncovered at every zoom, wide and light, narrow and dark', async () => {
  const file = mapFile(routeWorld(), 'html', ['--from', 'Tallowmere']);
  // Wide and light, then narrow and dark.
  for (const width of [1280, 360]) {
    const { page, context } = await open(file, { width, dark: width < 400 });
    // Three steps in about the first leg's number, which stays in view.
    const disc = await page.locator('.leg-number[data-stop="1"] circle:not(.hit)').boundingBox();
    await page.mouse.move(disc.x + disc.width / 2, disc.y + disc.height / 2);
    for (let step = 0; step <= 3; step++) {
      if (step > 0) {
        const before = await viewBox(page);
        await page.mouse.wheel(0, -203);
        await page.waitForFunction((was) => document.querySelector('#map-view').getAttribute('data-box') !== was, before);
        await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
      }
      const now = await legNumbers(page);
      const at = `${width} px, zoom step ${step}`;
      assert.ok(now.numbers.length > 0, `${at}: a number in view`);
      assert.ok(now.legs.every((w) => w >= 2), `${at}: legs ${now.legs.map((w) => w.toFixed(1))} px wide`);
      for (const x of now.numbers) {
        assert.ok(x.disc >= 15 && x.digits >= 10, `${at}: number ${x.n} is ${x.disc.toFixed(1)} px, its digits ${x.digits.toFixed(1)} px`);
        assert.ok(x.top, `${at}: number ${x.n} on top`);
        assert.ok(x.off < 1, `${at}: number ${x.n} ${x.off.toFixed(1)} px off its leg`);
        assert.deepEqual(x.covered, [], `${at}: number ${x.n} uncovered`);
      }
    }
    await page.getByRole('button', { name: 'Fit to quests' }).click();
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
    await page.screenshot({ path: join(shots, `map-route-${width}.png`), fullPage: true });
    assert.deepEqual(await axeViolations(page), [], `${width} px, ${width < 400 ? 'dark' : 'light'}`);
    await context.close();
  }
});

test("a route drawn by the page's own list: any li[data-stop] it gives, each change of the stop lit heard", async () => {
  const dir = routeWorld();
  const svg = readFileSync(mapFile(dir, 'svg', ['--from', 'Tallowmere']), 'utf8');
  const { page, context } = await open(mapFile(demoGame, 'html', ['1']));
  const result = await page.evaluate((text) => {
    const picture = document.importNode(new DOMParser().parseFromString(text, 'image/svg+xml').documentElement, true);
    const list = document.createElement('ol');
    for (const n of [1, 2]) {
      const li = document.createElement('li');
      li.setAttribute('data-stop', String(n));
      li.textContent = `stop ${n}`;
      list.append(li);
    }
    document.body.append(picture, list);
    const heard = [];
    const api = ridedovMapView(picture, null, { route: list });
    api.on('stop', (n) => heard.push(n));
    const [one, two] = list.children;
    two.dispatchEvent(new PointerEvent('pointerenter'));
    const lit = [...picture.querySelectorAll('.lit')].map((el) => `${el.getAttribute('class')} ${el.getAttribute('data-stop')}`);
    two.dispatchEvent(new PointerEvent('pointerleave'));
    one.click();
    const chosen = api.stop();
    one.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }));
    two.dispatchEvent(new PointerEvent('pointerenter'));
    api.remove();
    const left = list.querySelectorAll('[data-lit]').length;
    one.dispatchEvent(new PointerEvent('pointerenter'));
    picture.remove();
    list.remove();
    return { heard, lit, chosen, left, named: one.getAttribute('aria-label'), focusable: two.tabIndex };
  }, svg);
  assert.deepEqual(result.heard, [2, null, 1, null, 2], 'each change, none after remove()');
  assert.equal(result.left, 0, 'no item left lit once the map is removed');
  assert.deepEqual(result.lit, ['leg lit 2', 'leg-number lit 2']);
  assert.equal(result.chosen, 1);
  assert.match(result.named, /^1\. Brackenfold/);
  assert.equal(result.focusable, 0);
  await context.close();
});

test('a map made live measures nothing until the browser lays it out, then its names once', async () => {
  // The map as a page draws it: the HTML's, without its legend.
  const html = readFileSync(mapFile(demoGame, 'html', ['1', '--from', '0']), 'utf8');
  const svg = /<svg xmlns="http:\/\/www.w3.org\/2000\/svg" class="ridedov-map"[^]*?<\/svg>/.exec(html)[0];
  const { page, context } = await open(mapFile(demoGame, 'html', ['1']));
  const counts = await page.evaluate(async (text) => {
    // Every way a script reads the layout that the map might use, counted.
    const count = { read: 0 };
    const watch = (proto, name) => {
      const own = Object.getOwnPropertyDescriptor(proto, name);
      const key = own.get ? 'get' : 'value';
      Object.defineProperty(proto, name, { ...own, [key]: function (...args) {
        count.read += 1;
        count[name] = (count[name] || 0) + 1;
        return (own.get || own.value).apply(this, args);
      } });
    };
    watch(SVGGraphicsElement.prototype, 'getBBox');
    watch(SVGGraphicsElement.prototype, 'getScreenCTM');
    watch(SVGTextContentElement.prototype, 'getComputedTextLength');
    watch(Element.prototype, 'getBoundingClientRect');
    watch(Element.prototype, 'clientWidth');
    watch(Element.prototype, 'clientHeight');
    const picture = document.importNode(new DOMParser().parseFromString(text, 'image/svg+xml').documentElement, true);
    document.body.append(picture);
    ridedovMapView(picture, null, {});
    const atCall = count.read;
    await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));
    const labels = picture.querySelectorAll('.label').length;
    picture.remove();
    return { atCall, bboxes: count.getBBox || 0, labels, sized: picture.querySelector('.leg-hit').hasAttribute('stroke-width') };
  }, svg);
  assert.equal(counts.atCall, 0, 'no layout read while the map is made live');
  assert.equal(counts.bboxes, counts.labels, 'each name measured once');
  assert.ok(counts.labels > 50);
  assert.ok(counts.sized, 'then laid out for its size');
  await context.close();
});

test('axe-core: WCAG 2.2 A and AA and best practice, wide and narrow, light and dark', async () => {
  for (const [dir, args] of [[demoGame, ['1']], [ownWorld(), []]]) {
    for (const width of [1280, 360]) {
      for (const dark of [false, true]) {
        const { page, context } = await open(mapFile(dir, 'html', args), { width, dark });
        assert.deepEqual(await axeViolations(page), [], `${dir} ${width} ${dark ? 'dark' : 'light'}`);
        await context.close();
      }
    }
  }
});

test('the SVG is the same bytes every time, and holds no script', () => {
  const one = readFileSync(mapFile(demoGame, 'svg', ['1']));
  const two = spawnSync(ridedovMap, ['--format', 'svg', '1'], { cwd: demoGame }).stdout;
  assert.ok(one.equals(two));
  assert.doesNotMatch(one.toString(), /<script|href=|on[a-z]+=/);
  writeFileSync(join(shots, 'demo.svg'), one);
});
