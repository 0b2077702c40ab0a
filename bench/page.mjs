// node bench/page.mjs NODE_DIR PAGE RUNS DEMO LARGEST: the page's figures for `make bench`.
// Opens the built page in headless Chromium and gives it the demo's folder, then the largest save's
// twice, each in a page of its own, RUNS times. It reads the page's own marks: the board's time is
// from 'ridedov-folder' (the folder given) to 'ridedov-board' (the frame that shows its board); and
// from the Long Tasks API, the longest main-thread task from the folder given until the map is
// drawn or offered. Prints one line of numbers: the page's size in bytes; the demo's median board
// ms and longest task ms; the same for the largest; the largest's board time over the demo's in the
// same run (median, lowest, highest over the runs); the longest task of a run, every load (median,
// lowest, highest); on the largest, the slowest of sorting, a filter chip and a search from the
// action to the frame that shows its rows ('ridedov-list'), and the longest task while they ran
// (each median, lowest, highest); the largest read again in the same profile, which compares it
// with the last visit: its median board ms and longest task.
// A measurement that fails (the page errs, a board never shows, no mark, no Long Tasks API)
// ends it with status 1 and a message: no figure is printed then.
// playwright-core comes from NODE_DIR/node_modules (the bench installs it in its build folder);
// the browser is the chromium on PATH, or CHROMIUM.
import { execFileSync } from 'node:child_process';
import { statSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

const [nodeDir, pagePath, runsText, demo, largest] = process.argv.slice(2);
const runs = Number(runsText);
if (!nodeDir || !pagePath || !demo || !largest || !(runs > 0)) {
  console.error('usage: node bench/page.mjs NODE_DIR PAGE RUNS DEMO LARGEST');
  process.exit(2);
}
const { chromium } = createRequire(join(resolve(nodeDir), 'package.json'))('playwright-core');
const kBoardTimeoutMs = 120000;

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch {
      // not on PATH; try the next name
    }
  }
  throw new Error('no chromium on PATH (apt-get install chromium, or set CHROMIUM)');
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// Before the page's own script: every long task, kept by the page for the bench to read.
function watchLongTasks() {
  window.benchLongTasks = [];
  window.benchLongTasksOffered = PerformanceObserver.supportedEntryTypes.includes('longtask');
  if (!window.benchLongTasksOffered) return;
  new PerformanceObserver((list) => {
    for (const e of list.getEntries()) window.benchLongTasks.push({ start: e.startTime, end: e.startTime + e.duration });
  }).observe({ type: 'longtask', buffered: true });
}

// What the player does to the list, each done in the page (the search as typed), and waited
// for until the frame that shows its rows ('ridedov-list'): { act, actTask }, the slowest
// action's time and the longest task while any ran, in milliseconds by the page's clock.
const kActions = [
  ['sort by item', (page) => page.selectOption('#sort', 'item')],
  ['a filter chip', (page) => page.click('#filter-get')],
  ['a search', (page) => page.fill('#search', 'mayor')],
];
async function act(page) {
  let slowest = 0;
  let task = 0;
  for (const [what, run] of kActions) {
    const before = await page.evaluate(() => ({ at: performance.now(), marks: performance.getEntriesByName('ridedov-list').length }));
    await run(page);
    try {
      await page.waitForFunction((n) => performance.getEntriesByName('ridedov-list').length > n, before.marks, { timeout: kBoardTimeoutMs });
    } catch (error) {
      throw new Error(`${what}: no rows shown: ${error.message}`);
    }
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => setTimeout(done, 200))));
    const times = await page.evaluate((from) => {
      const shown = performance.getEntriesByName('ridedov-list').at(-1).startTime;
      const tasks = window.benchLongTasks.filter((t) => t.end > from).map((t) => t.end - Math.max(t.start, from));
      return { shown: shown - from, longest: Math.max(0, ...tasks) };
    }, before.at);
    slowest = Math.max(slowest, times.shown);
    task = Math.max(task, times.longest);
  }
  return { act: slowest, actTask: task };
}

// One folder in a fresh page of `context`: { board, longest } in milliseconds, by the page's
// clock, and with `actions`, what act() measures. `visit`: 'keep' waits until the page has kept
// the folder for the next visit, 'again' until it has said what changed since the last one, so
// that the longest task counts that work too.
async function load(context, folder, label, { actions = false, visit = '' } = {}) {
  const page = await context.newPage({ viewport: { width: 1100, height: 900 } });
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  try {
    await page.addInitScript(watchLongTasks);
    await page.goto(pathToFileURL(pagePath).href);
    await page.locator('#folder:not([disabled])').waitFor({ state: 'attached', timeout: kBoardTimeoutMs });
    if (!(await page.evaluate(() => window.benchLongTasksOffered))) {
      throw new Error("this chromium offers no Long Tasks API ('longtask' entries)");
    }
    await page.locator('#folder').setInputFiles(folder, { timeout: kBoardTimeoutMs });
    try {
      await page.waitForFunction(() => performance.getEntriesByName('ridedov-board').length > 0, null, {
        timeout: kBoardTimeoutMs,
      });
      // The map follows the board: drawn, or offered when it has too many markers.
      await page.locator('#map svg, #draw-map').first().waitFor({ state: 'attached', timeout: kBoardTimeoutMs });
      const said = { keep: ['visit-status', 'keeps'], again: ['changes-title', '^Since your last visit'] }[visit];
      if (said) {
        await page.waitForFunction(([i, p]) => new RegExp(p).test(document.getElementById(i).textContent), said, {
          timeout: kBoardTimeoutMs,
        });
      }
    } catch (error) {
      const status = await page.evaluate(() => document.getElementById('folder-status').textContent);
      throw new Error(`no board within ${kBoardTimeoutMs / 1000} s (the page says "${status}"): ${error.message}`);
    }
    // Two frames and a moment, so the last long task's entry is delivered.
    await page.evaluate(
      () => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(done, 300)))),
    );
    if (errors.length > 0) throw new Error(`the page failed: ${errors.join('; ')}`);
    const times = await page.evaluate(() => {
      const folder = performance.getEntriesByName('ridedov-folder');
      const board = performance.getEntriesByName('ridedov-board');
      if (folder.length !== 1 || board.length === 0) return null;
      const from = folder[0].startTime;
      const tasks = window.benchLongTasks.filter((t) => t.end > from).map((t) => t.end - Math.max(t.start, from));
      return { board: board[0].startTime - from, longest: Math.max(0, ...tasks) };
    });
    if (times === null || !(times.board > 0)) {
      throw new Error("the page set no 'ridedov-folder' mark, or no 'ridedov-board' mark after it");
    }
    if (await page.locator('#board').isHidden()) throw new Error('the board is not shown');
    if (actions) Object.assign(times, await act(page));
    return times;
  } catch (error) {
    throw new Error(`${label}: ${error.message}`);
  } finally {
    await page.close();
  }
}

const figures = { demo: { board: [], longest: [] }, largest: { board: [], longest: [] }, again: { board: [], longest: [] } };
const ratios = [];
const longest = [];
const acts = [];
const actTasks = [];
let browser;
let failure = null;
try {
  browser = await chromium.launch({
    executablePath: chromiumPath(),
    args: ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking'],
  });
  for (let run = 0; run < runs; ++run) {
    // A browser profile of its own each run: the largest save read, then read again in another
    // page, as a player comes back to the folder.
    const context = await browser.newContext();
    const d = await load(context, demo, `the demo, load ${run + 1}`);
    const l = await load(context, largest, `the largest save, load ${run + 1}`, { actions: true, visit: 'keep' });
    const a = await load(context, largest, `the largest save read again, load ${run + 1}`, { visit: 'again' });
    await context.close();
    acts.push(l.act);
    actTasks.push(l.actTask);
    for (const [name, t] of [['demo', d], ['largest', l], ['again', a]]) {
      figures[name].board.push(t.board);
      figures[name].longest.push(t.longest);
    }
    ratios.push(l.board / d.board);
    longest.push(Math.max(d.longest, l.longest, a.longest));
  }
} catch (error) {
  failure = error;
} finally {
  if (browser) await browser.close();
}
if (failure) {
  console.error(`bench: the page's figures failed: ${failure.message}`);
  process.exit(1);
}
const fixed = (v, digits) => v.toFixed(digits);
const line = [
  statSync(pagePath).size,
  fixed(median(figures.demo.board), 0),
  fixed(median(figures.demo.longest), 0),
  fixed(median(figures.largest.board), 0),
  fixed(median(figures.largest.longest), 0),
  fixed(median(ratios), 2),
  fixed(Math.min(...ratios), 2),
  fixed(Math.max(...ratios), 2),
  fixed(median(longest), 0),
  fixed(Math.min(...longest), 0),
  fixed(Math.max(...longest), 0),
  fixed(median(acts), 0),
  fixed(Math.min(...acts), 0),
  fixed(Math.max(...acts), 0),
  fixed(median(actTasks), 0),
  fixed(Math.min(...actTasks), 0),
  fixed(Math.max(...actTasks), 0),
  fixed(median(figures.again.board), 0),
  fixed(median(figures.again.longest), 0),
];
console.log(line.join(' '));
