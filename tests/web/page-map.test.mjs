// The page's map as a player uses it: zoom and pan by every means, each quest linked with its
// row and its Next up card both ways, the list's chips and search filtering the map too,
// nothing drawn over anything, a phone's width, no listener kept by a map shown no more, and
// the accessibility rules with the map live. Any script error, console error or failed request
// fails the test that caused it.
import { test, before, after, afterEach } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { browserZone, demoGame, root, runMap, runMapJson, workDir } from './games.mjs';
import { axeViolations, checkPages, finish, launchChromium, openPageFile, pinchApart, touchOn } from './chromium.mjs';

const shotsDir = join(workDir, '..', 'screenshots');
const demo = runMapJson(demoGame, []);
let browser;
let context;

before(async () => {
  mkdirSync(shotsDir, { recursive: true });
  browser = await launchChromium();
  context = await browser.newContext({ timezoneId: browserZone, hasTouch: true });
  context.setDefaultTimeout(60_000);
});
after(async () => {
  await context?.close();
  await browser?.close();
});
// Any page's script error, console error or failed request fails the test it came in.
afterEach(checkPages);

// The page with the demo game's folder picked and its map live; finish() fails on any script
// error, console error or failed request.
// On a phone, the map is the view shown.
async function openMap(viewport = { width: 1280, height: 800 }, colorScheme = 'light') {
  const page = await openPageFile(context, { viewport, colorScheme });
  await page.locator('#folder').setInputFiles(demoGame);
  await page.locator('#map svg.live').waitFor({ state: 'attached' });
  if (await page.locator('#views').isVisible()) await page.click('#views [data-view="map"]');
  await page.locator('#map svg.live').waitFor();
  await frames(page);
  return page;
}
const frames = (page) => page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));

const boxOf = (page) => page.evaluate(() => document.querySelector('#map-view').getAttribute('data-box'));
const widthOf = (box) => Number(box.split(' ')[2]);
const xOf = (box) => Number(box.split(' ')[0]);
const yOf = (box) => Number(box.split(' ')[1]);

// What is lit: the markers, arrows and rings on the map, the rows and cards of the list, and
// the panel's words.
function lit(page) {
  return page.evaluate(() => ({
    markers: [...document.querySelectorAll('#map-view .quest.lit')].map((m) => m.getAttribute('data-m')),
    arrows: [...document.querySelectorAll('#map-view .arrow.lit')].map((a) => a.getAttribute('data-m')),
    rings: [...document.querySelectorAll('#map-view .delivery.lit')].map((r) => r.getAttribute('data-slot')),
    rows: [...document.querySelectorAll('#quest-rows tr[data-lit]')].map((r) => r.dataset.m),
    cards: [...document.querySelectorAll('#next-list [data-lit]')].map((c) => c.dataset.m),
    panel: document.getElementById('quest-panel').textContent,
    dimmed: [...document.querySelectorAll('#map-view .quest:not(.lit)')].map((m) => getComputedStyle(m).opacity),
  }));
}

// Pairs of drawn things that cover each other, from their getBBox on screen: label and label,
// label and marker, dot or arrowhead, and marker and marker; only those inside the map's frame.
function overlaps(page) {
  return page.evaluate(() => {
    const svg = document.querySelector('#map svg');
    const frame = svg.getBoundingClientRect();
    const shown = (el) => getComputedStyle(el).visibility !== 'hidden' && !el.closest('.filtered');
    const onScreen = (el, b) => {
      const m = el.getScreenCTM();
      const corners = [[b.x, b.y], [b.x + b.width, b.y], [b.x, b.y + b.height], [b.x + b.width, b.y + b.height]].map(
        ([x, y]) => new DOMPoint(x, y).matrixTransform(m),
      );
      const xs = corners.map((p) => p.x);
      const ys = corners.map((p) => p.y);
      return { left: Math.min(...xs), right: Math.max(...xs), top: Math.min(...ys), bottom: Math.max(...ys) };
    };
    const within = (b) => b.right > frame.left && b.left < frame.right && b.bottom > frame.top && b.top < frame.bottom;
    const all = (selector, kind) =>
      [...document.querySelectorAll(selector)]
        .filter(shown)
        .map((el) => ({ el, kind, b: onScreen(el, el.getBBox()) }))
        .filter((x) => within(x.b));
    const labels = all('#map-view .label', 'label');
    const markers = all('#map-view .quest', 'marker');
    const dots = all('#map-view .dot', 'dot');
    // An arrowhead: five line widths long and wide, at the line's end.
    const heads = [...document.querySelectorAll('#map-view line.arrow')].filter(shown).map((line) => {
      const m = line.getScreenCTM();
      const a = new DOMPoint(line.x1.baseVal.value, line.y1.baseVal.value).matrixTransform(m);
      const b = new DOMPoint(line.x2.baseVal.value, line.y2.baseVal.value).matrixTransform(m);
      const d = Math.hypot(b.x - a.x, b.y - a.y) || 1;
      const length = 5 * Number(getComputedStyle(line).strokeWidth.replace('px', '')) * m.a;
      const [ux, uy] = [(b.x - a.x) / d, (b.y - a.y) / d];
      const xs = [b.x, b.x - ux * length - (uy * length) / 2, b.x - ux * length + (uy * length) / 2];
      const ys = [b.y, b.y - uy * length + (ux * length) / 2, b.y - uy * length - (ux * length) / 2];
      return { el: line, kind: 'head', b: { left: Math.min(...xs), right: Math.max(...xs), top: Math.min(...ys), bottom: Math.max(...ys) } };
    }).filter((x) => within(x.b));
    const hit = (a, b) =>
      Math.min(a.right, b.right) - Math.max(a.left, b.left) > 0.5 && Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top) > 0.5;
    const name = (x) => `${x.kind} ${x.el.textContent.split('\n')[0].slice(0, 40)}`;
    const found = [];
    const check = (list, other, same) => {
      for (let i = 0; i < list.length; i++) {
        for (let j = same ? i + 1 : 0; j < other.length; j++) if (hit(list[i].b, other[j].b)) found.push(`${name(list[i])} / ${name(other[j])}`);
      }
    };
    check(labels, labels, true);
    check(labels, markers, false);
    check(labels, dots, false);
    check(labels, heads, false);
    check(markers, markers, true);
    return { found, labels: labels.length, markers: markers.length };
  });
}

test('zoom and pan by wheel, drag, keys and buttons; 0 and Fit to quests restore the first view', async () => {
  const page = await openMap();
  const svg = page.locator('#map svg');
  await svg.scrollIntoViewIfNeeded();
  const first = await boxOf(page);
  const area = await svg.boundingBox();
  const mid = { x: area.x + area.width / 2, y: area.y + area.height / 2 };
  const labelHeight = () =>
    page.evaluate(() => document.querySelector('#map-view .label:not([visibility="hidden"])').getBoundingClientRect().height);
  const before = await labelHeight();
  await page.mouse.move(mid.x, mid.y);
  await page.mouse.wheel(0, -300);
  await page.waitForFunction((b) => document.querySelector('#map-view').getAttribute('data-box') !== b, first);
  assert.ok(widthOf(await boxOf(page)) < widthOf(first), 'the wheel zooms in');
  await svg.focus();
  await page.keyboard.press('0');
  assert.equal(await boxOf(page), first, '0 resets');
  await page.mouse.move(mid.x, mid.y);
  await page.mouse.down();
  await page.mouse.move(mid.x + 120, mid.y + 60, { steps: 5 });
  await page.mouse.up();
  const dragged = await boxOf(page);
  assert.ok(xOf(dragged) < xOf(first) && yOf(dragged) < yOf(first), `a drag pans the map with the hand (${dragged})`);
  assert.equal(widthOf(dragged), widthOf(first), 'a drag does not zoom');
  for (const [key, changed] of [
    ['+', (b) => widthOf(b) < widthOf(first)],
    ['-', (b) => widthOf(b) > widthOf(first)],
    ['ArrowLeft', (b) => xOf(b) < xOf(first)],
    ['ArrowRight', (b) => xOf(b) > xOf(first)],
    ['ArrowUp', (b) => yOf(b) < yOf(first)],
    ['ArrowDown', (b) => yOf(b) > yOf(first)],
  ]) {
    await svg.focus();
    await page.keyboard.press('0');
    await page.keyboard.press(key);
    assert.ok(changed(await boxOf(page)), `key ${key}`);
  }
  await page.keyboard.press('0');
  // The buttons, by the names a player hears.
  await page.getByRole('button', { name: 'Zoom in' }).click();
  await page.getByRole('button', { name: 'Zoom in' }).click();
  assert.ok(widthOf(await boxOf(page)) < widthOf(first) / 2, 'Zoom in, twice');
  await frames(page);
  const zoomed = await labelHeight();
  for (const height of [before, zoomed]) assert.ok(height >= 9 && height <= 22, `the names stay readable (${before} → ${zoomed} px)`);
  assert.ok(widthOf(await boxOf(page)) < widthOf(first) / 2 && zoomed < before * 2, 'the names grow far less than the map');
  assert.deepEqual((await overlaps(page)).found, [], 'zoomed in: nothing drawn over anything');
  await page.screenshot({ path: join(shotsDir, 'page-map-zoomed.png') });
  await page.getByRole('button', { name: 'Zoom out' }).click();
  assert.ok(widthOf(await boxOf(page)) > widthOf(first) / 2, 'Zoom out');
  await page.getByRole('button', { name: 'Fit to quests' }).click();
  assert.equal(await boxOf(page), first, 'Fit to quests restores');
  await svg.dblclick({ position: { x: area.width / 3, y: area.height / 3 } });
  assert.ok(widthOf(await boxOf(page)) < widthOf(first), 'a double-click zooms in');
  await finish(page, 'zoom and pan');
});

test('a pinch and a double tap zoom on a touch screen', async () => {
  const page = await openMap({ width: 360, height: 740 });
  await page.locator('#map svg').scrollIntoViewIfNeeded();
  const first = await boxOf(page);
  const box = await page.locator('#map svg').boundingBox();
  const [cx, cy] = [box.x + box.width / 2, box.y + box.height / 2];
  const touch = touchOn(page, '#map svg');
  await pinchApart(touch, cx, cy);
  assert.ok(widthOf(await boxOf(page)) < widthOf(first) * 0.5, 'a pinch apart zooms in');
  await page.getByRole('button', { name: 'Fit to quests' }).click();
  for (let i = 0; i < 2; i++) {
    await touch('pointerdown', 3, cx, cy + 30);
    await touch('pointerup', 3, cx, cy + 30);
  }
  assert.ok(widthOf(await boxOf(page)) < widthOf(first), 'a double tap zooms in');
  await finish(page, 'touch');
});

test('a quest is linked with its row and its card, by pointer and keyboard; Esc and the empty map clear', async () => {
  const page = await openMap();
  const get = demo.quests.find((q) => q.kind === 'get' && q.delivery && q.on_map);
  const ret = demo.quests.find((q) => q.kind === 'return' && q.on_map);
  const m = String(get.marker);
  // A marker lights its arrow, its delivery ring, its row and, in Next up, its card.
  await page.locator(`#map-view .quest[data-m="${m}"]`).hover();
  let now = await lit(page);
  assert.deepEqual([now.markers, now.arrows, now.rings.length, now.rows], [[m], [m], 1, [m]]);
  assert.deepEqual(now.cards, get.marker <= 5 ? [m] : []);
  assert.equal(now.panel.split('\n').slice(1).join('\n'), get.entry, 'the panel words it as the listing');
  assert.match(now.panel, new RegExp(`^${m} · Get · `));
  assert.ok(now.dimmed.every((o) => o === '0.2'), 'everything else dims');
  // The row lights its marker, and so does a Next up card.
  await page.locator(`#quest-rows tr[data-m="${ret.marker}"]`).hover();
  now = await lit(page);
  assert.deepEqual([now.markers, now.rows], [[String(ret.marker)], [String(ret.marker)]]);
  await page.locator('#next-list [data-m="1"]').hover();
  now = await lit(page);
  assert.deepEqual([now.markers, now.cards, now.rows], [['1'], ['1'], ['1']]);
  await page.mouse.move(0, 0);
  assert.deepEqual((await lit(page)).markers, [], 'leaving clears');
  // Tab visits the map, then its markers in marker order, each named by number, kind and entry.
  await page.locator('#map svg').focus();
  const order = [];
  for (let i = 0; i < demo.quests.length; i++) {
    await page.keyboard.press('Tab');
    order.push(await page.evaluate(() => document.activeElement.getAttribute('data-m')));
  }
  assert.deepEqual(order, demo.quests.map((_, i) => String(i + 1)));
  const last = demo.quests.find((q) => q.marker === demo.quests.length);
  const kind = { get: 'Get', return: 'Return', raubritter: 'Raubritter' }[last.kind];
  assert.equal(
    await page.evaluate(() => document.activeElement.getAttribute('aria-label')),
    `${last.marker}, ${kind} quest: ${last.entry.replace(/\n/g, ' ')}`,
  );
  now = await lit(page);
  assert.deepEqual(now.rows, [String(last.marker)], 'a focused marker lights its row');
  const outline = await page.evaluate(() => getComputedStyle(document.activeElement).outlineStyle);
  assert.notEqual(outline, 'none', 'the focused marker shows its focus');
  await page.keyboard.press('Enter');
  await page.keyboard.press('Escape');
  now = await lit(page);
  assert.deepEqual([now.markers, now.rows], [[], []], 'Esc clears');
  // A focused row lights its marker; Enter moves the map to it and keeps it lit.
  const first = await boxOf(page);
  await page.locator(`#quest-rows tr[data-m="${ret.marker}"]`).focus();
  assert.deepEqual((await lit(page)).markers, [String(ret.marker)], 'a focused row lights its marker');
  await page.keyboard.press('Enter');
  assert.notEqual(await boxOf(page), first, 'Enter on a row moves the map');
  await frames(page);
  const inView = await page.evaluate((n) => {
    const v = document.querySelector('#map svg').getBoundingClientRect();
    const b = document.querySelector(`#map-view .quest[data-m="${n}"]`).getBoundingClientRect();
    return b.left >= v.left && b.right <= v.right && b.top >= v.top && b.bottom <= v.bottom && b.top >= 0 && b.bottom <= innerHeight;
  }, ret.marker);
  assert.ok(inView, 'the chosen quest is in sight');
  await page.locator('body').focus();
  await page.mouse.move(0, 0);
  assert.deepEqual((await lit(page)).markers, [String(ret.marker)], 'the chosen quest stays lit');
  // A click on a card chooses too; a click on the empty map clears.
  await page.locator('#next-list [data-m="2"]').click();
  await page.mouse.move(0, 0);
  assert.deepEqual((await lit(page)).markers, ['2']);
  await page.locator('#map svg').scrollIntoViewIfNeeded();
  const area = await page.locator('#map svg').boundingBox();
  await page.mouse.click(area.x + 4, area.y + 4);
  now = await lit(page);
  assert.deepEqual([now.markers, now.rows, now.cards], [[], [], []], 'the empty map clears');
  assert.match(now.panel, /^Point at/);
  await finish(page, 'linking');
});

test('on a phone, choosing a quest\'s card shows its marker and the panel, and the way back to it', async () => {
  const page = await openMap({ width: 360, height: 740 });
  const quest = demo.quests.find((q) => q.marker === 3);
  await page.click('#views [data-view="list"]');
  assert.equal(await page.locator('#map').isVisible(), false, 'one view at a time');
  await page.locator('#quest-rows tr[data-m="3"]').tap();
  await page.locator('#map-back').waitFor();
  await frames(page);
  assert.equal(await page.evaluate(() => document.activeElement.getAttribute('data-m')), '3', 'the focus on its marker');
  const seen = await page.evaluate(() => {
    const inside = (e) => {
      const b = e.getBoundingClientRect();
      return b.top >= 0 && b.bottom <= innerHeight && b.left >= 0 && b.right <= innerWidth;
    };
    return { marker: inside(document.querySelector('#map-view .quest[data-m="3"]')), panel: inside(document.getElementById('quest-panel')) };
  });
  assert.deepEqual(seen, { marker: true, panel: true });
  assert.equal((await lit(page)).panel.split('\n').slice(1).join('\n'), quest.entry);
  // Back to the row it was chosen from, the focus with it.
  await page.click('#map-back');
  const back = await page.evaluate(() => ({
    view: document.body.dataset.view,
    focus: document.activeElement.closest('#quest-rows tr')?.dataset.m,
    height: document.documentElement.scrollHeight,
  }));
  assert.deepEqual([back.view, back.focus], ['list', '3']);
  assert.ok(back.height <= 4 * 740, `about four screens at most: ${back.height} px`);
  await finish(page, 'a phone');
});

test('the list\'s chips and search filter the map and the list together', async () => {
  const page = await openMap();
  const shown = () =>
    page.evaluate(() => ({
      markers: [...document.querySelectorAll('#map-view .quest')].filter((m) => getComputedStyle(m).display !== 'none').map((m) => Number(m.getAttribute('data-m'))),
      arrows: [...document.querySelectorAll('#map-view .arrow')].filter((a) => getComputedStyle(a).display !== 'none').map((a) => Number(a.getAttribute('data-m'))),
      rings: [...document.querySelectorAll('#map-view .delivery')].filter((r) => getComputedStyle(r).display !== 'none').length,
      rows: [...document.querySelectorAll('#quest-rows tr')].map((r) => Number(r.dataset.m)),
    }));
  const markersOf = (pick) => demo.quests.filter(pick).map((q) => q.marker).sort((a, b) => a - b);
  const all = await shown();
  assert.deepEqual(all.markers, markersOf((q) => q.on_map));
  assert.ok(all.arrows.length > 0 && all.rings > 0);
  const cases = [
    ['Get', '#filter-get', (q) => q.kind === 'get'],
    ['Return', '#filter-return', (q) => q.kind === 'return'],
    ['Raubritter', '#filter-raubritter', (q) => q.kind === 'raubritter'],
    ['Overdue', '#filter-overdue', (q) => !q.no_limit && q.days_left < 0],
    ['Due within 30 days', '#filter-month', (q) => !q.no_limit && q.days_left >= 0 && q.days_left <= 30],
  ];
  for (const [what, chip, pick] of cases) {
    await page.click(chip);
    const now = await shown();
    assert.deepEqual(now.rows.sort((a, b) => a - b), markersOf(pick), `${what}: the rows`);
    assert.deepEqual(now.markers, markersOf((q) => pick(q) && q.on_map), `${what}: the markers`);
    assert.ok(now.arrows.every((m) => now.markers.includes(m)), `${what}: no arrow without its marker`);
    if (what === 'Raubritter') assert.equal(now.rings, 0, 'no ring that no quest shown leads to');
    await page.click(chip);
  }
  // The search as well: one giver's quests.
  const giver = demo.quests[0].giver_name;
  await page.fill('#search', giver);
  const picked = (q) => [q.item, q.giver_name, q.destination.name, q.delivery?.name, q.nearest_landmark?.name].some((t) => t && t.toLowerCase().includes(giver.toLowerCase()));
  await page.waitForFunction((n) => document.querySelectorAll('#quest-rows tr').length === n, markersOf(picked).length);
  const found = await shown();
  assert.deepEqual(found.markers, markersOf((q) => picked(q) && q.on_map));
  assert.ok(found.markers.length < all.markers.length, 'the search leaves markers out');
  // A filtered marker cannot be reached by Tab, and nothing left drawn covers anything.
  assert.deepEqual((await overlaps(page)).found, []);
  await page.locator('#map svg').focus();
  const reached = [];
  for (let i = 0; i < found.markers.length; i++) {
    await page.keyboard.press('Tab');
    reached.push(Number(await page.evaluate(() => document.activeElement.getAttribute('data-m'))));
  }
  assert.deepEqual(reached, found.markers);
  await page.fill('#search', '');
  await page.waitForFunction((n) => document.querySelectorAll('#quest-rows tr').length === n, demo.quests.length);
  assert.deepEqual((await shown()).markers, all.markers, 'all back');
  await finish(page, 'filters');
});

test('nothing drawn over anything in the page, wide and narrow, light and dark; no overflow at 360 px', async () => {
  for (const [viewport, scheme, name] of [
    [{ width: 1280, height: 800 }, 'light', 'page-map-wide'],
    [{ width: 1280, height: 800 }, 'dark', 'page-map-dark'],
    [{ width: 360, height: 740 }, 'light', 'page-map-narrow'],
    [{ width: 360, height: 740 }, 'dark', 'page-map-narrow-dark'],
  ]) {
    const what = `${viewport.width} px, ${scheme}`;
    const page = await openMap(viewport, scheme);
    const result = await overlaps(page);
    assert.deepEqual(result.found, [], `${what}: overlaps`);
    assert.ok(result.labels > 0 && result.markers === demo.quests.length, `${what}: the names and every marker drawn`);
    if (viewport.width === 360) {
      for (let i = 0; i < 3; i++) await page.getByRole('button', { name: 'Zoom in' }).click();
      await frames(page);
      assert.deepEqual((await overlaps(page)).found, [], `${what}, zoomed in: overlaps`);
      const sizes = await page.evaluate(() => ({
        document: document.documentElement.scrollWidth,
        label: document.querySelector('#map-view .label:not([visibility="hidden"])').getBoundingClientRect().height,
      }));
      assert.ok(sizes.document <= 360, `${what}: the document is ${sizes.document} px wide`);
      assert.ok(sizes.label >= 9, `${what}: the names are ${sizes.label} px tall`);
      await page.getByRole('button', { name: 'Fit to quests' }).click();
    }
    await page.locator('#map-section').scrollIntoViewIfNeeded();
    await page.locator(`#map-view .quest[data-m="1"]`).hover();
    await page.screenshot({ path: join(shotsDir, `${name}.png`) });
    await finish(page, what);
  }
});

const unescape = (text) =>
  text.replace(/<[^>]+>/g, '').replace(/&#39;|&apos;/g, "'").replace(/&quot;/g, '"').replace(/&lt;/g, '<').replace(/&gt;/g, '>').replace(/&amp;/g, '&');

// The legend's lines, as ridedov-map's own SVG words them.
function svgLegendLines(svg) {
  const legend = svg.slice(svg.indexOf('<g id="legend"'), svg.indexOf('<g id="north"'));
  return [...legend.matchAll(/<text[^>]*>([\s\S]*?)<\/text>/g)].map((m) => unescape(m[1]));
}

// The legend's lines, as ridedov-map's page words them below a map without its own north arrow.
function htmlLegendLines(html) {
  const legend = html.slice(html.indexOf('<ul class="legend">'), html.indexOf('</ul>', html.indexOf('<ul class="legend">')));
  return [...legend.matchAll(/<li>([\s\S]*?)<\/li>/g)].map((m) => unescape(m[1]));
}

test('the map\'s legend below it in the page\'s own type, worded as ridedov-map\'s; its palette light or dark with the system', async () => {
  const native = htmlLegendLines(runMap(demoGame, [], 'html').bytes.toString('utf8'));
  assert.ok(native.some((line) => line.includes('landmark town (large dot)')), 'the legend words the landmarks by their dot, as either theme draws them');
  // The same words as the SVG's legend, which draws its north arrow instead of saying it.
  const drawn = svgLegendLines(runMap(demoGame, []).bytes.toString('utf8'));
  assert.deepEqual(native.filter((line) => line !== 'north is up'), drawn, "the map page's legend is the SVG's");
  for (const [viewport, scheme, paper, ink] of [
    [{ width: 360, height: 740 }, 'light', 'rgb(251, 248, 239)', 'rgb(34, 34, 34)'],
    [{ width: 1280, height: 800 }, 'dark', 'rgb(29, 31, 33)', 'rgb(232, 230, 225)'],
  ]) {
    const what = `${viewport.width} px, ${scheme}`;
    const page = await openMap(viewport, scheme);
    const shown = await page.evaluate(() => {
      const svg = document.querySelector('#map svg.live');
      const items = [...document.querySelectorAll('#map-legend li')];
      return {
        lines: items.map((li) => li.textContent),
        samples: items.filter((li) => li.querySelector('svg')).length,
        fontPx: Math.min(...items.map((li) => parseFloat(getComputedStyle(li).fontSize))),
        inSvg: svg.querySelectorAll('#legend, .caption, #north').length,
        paper: getComputedStyle(svg.querySelector('.paper')).fill,
        landmark: getComputedStyle(svg.querySelector('.dot.landmark')).fill,
        kinds: ['get', 'return', 'raubritter'].map((k) => getComputedStyle(document.querySelector(`#map-legend .${k}`)).fill),
        badge: getComputedStyle(document.querySelector('.badge-return')).backgroundColor,
      };
    });
    assert.deepEqual(shown.lines, native, `${what}: the lines of ridedov-map's legend`);
    assert.equal(shown.samples, 8, `${what}: a sample for each mark and for north`);
    assert.ok(shown.fontPx >= 14, `${what}: the legend's type is ${shown.fontPx} px`);
    assert.equal(shown.inSvg, 0, `${what}: no legend, caption or north arrow inside the map`);
    assert.equal(shown.paper, paper, `${what}: the map's paper`);
    assert.equal(shown.landmark, ink, `${what}: a landmark's dot`);
    assert.deepEqual(shown.kinds, ['rgb(31, 95, 191)', 'rgb(42, 122, 54)', 'rgb(184, 50, 42)'], `${what}: the kinds' colours`);
    assert.equal(shown.badge, 'rgb(42, 122, 54)', `${what}: the list's badge in the map's colour`);
    await finish(page, what);
  }
});

test('the map of a save shown no more leaves no listener behind, on the document or the zoom buttons', async () => {
  const page = await openMap();
  const cdp = await page.context().newCDPSession(page);
  const listeners = async (expression) => {
    const { result } = await cdp.send('Runtime.evaluate', { expression });
    const { listeners: found } = await cdp.send('DOMDebugger.getEventListeners', { objectId: result.objectId });
    return found.map((l) => l.type).sort();
  };
  const held = async () => ({
    document: await listeners('document'),
    zoomIn: await listeners('document.querySelector(\'[data-zoom="in"]\')'),
    fit: await listeners('document.querySelector(\'[data-zoom="fit"]\')'),
  });
  const first = await held();
  assert.deepEqual(first.zoomIn, ['click']);
  await page.click('#pick-toggle');
  for (const save of [1, 0, 1]) {
    await page.evaluate(() => {
      document.querySelector('#map svg').dataset.before = '';
    });
    await page.click(`label[for="save-${save}"]`);
    await page.locator('#map svg.live:not([data-before])').waitFor();
  }
  assert.deepEqual(await held(), first, 'as many listeners as with the first map');
  await page.getByRole('button', { name: 'Zoom in' }).click();
  assert.ok(widthOf(await boxOf(page)) < widthOf(await page.evaluate(() => document.querySelector('#map-view').getAttribute('data-view'))), 'the map shown zooms');
  await finish(page, 'listeners');
});

test('axe-core with the map live and a quest lit: wide and narrow, light and dark', async () => {
  for (const viewport of [{ width: 1280, height: 800 }, { width: 360, height: 740 }]) {
    for (const scheme of ['light', 'dark']) {
      const what = `${viewport.width} px, ${scheme}`;
      const page = await openMap(viewport, scheme);
      // On a phone the row is chosen in the list, which shows it on the map.
      if (await page.locator('#views').isVisible()) await page.click('#views [data-view="list"]');
      await page.locator('#quest-rows tr[data-m="2"]').click();
      assert.deepEqual(await axeViolations(page), [], what);
      await finish(page, what);
    }
  }
});
