// The chromium on PATH (or in CHROMIUM) under playwright-core, as the browser suite runs it: the
// page opened in it, touch gestures, the peak memory of the renderers it started, and axe-core's
// accessibility checks.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync, readdirSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { chromium } from 'playwright-core';
import { pagePath } from './games.mjs';

// axe-core's script, for a test to inject into a page (never shipped in one): from the suite's
// npm packages, which test-web.sh installs in the build folder (RIDEDOV_NODE_MODULES).
const modules = process.env.RIDEDOV_NODE_MODULES || join(dirname(fileURLToPath(import.meta.url)), 'node_modules');
const axeSource = readFileSync(createRequire(join(modules, 'x.js')).resolve('axe-core/axe.min.js'), 'utf8');

export function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch {
      // not on PATH; try the next name
    }
  }
  throw new Error('no chromium on PATH (apt-get install chromium, or set CHROMIUM)');
}

/**
 * Launches the browser, with `args` added to its own; a `mark` is put on its command line, for
 * rendererPeakBytes to find it. Every page of every context it makes records its problems from
 * before it loads anything (recordProblems), for checkPages.
 */
export async function launchChromium(mark = '', args = []) {
  const browser = await chromium.launch({
    executablePath: chromiumPath(),
    args: [
      ...(mark ? [`--ridedov-suite=${mark}`] : []),
      '--headless',
      '--disable-gpu',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      '--disable-quic',
      ...args,
    ],
  });
  const newContext = browser.newContext.bind(browser);
  browser.newContext = async (...options) => {
    const context = await newContext(...options);
    context.on('page', (page) => recordProblems(page));
    return context;
  };
  const newPage = browser.newPage.bind(browser);
  browser.newPage = async (...options) => {
    const page = await newPage(...options);
    recordProblems(page);
    return page;
  };
  return browser;
}

/**
 * The page in a new tab of `context` at `viewport` and `colorScheme`, recording its problems
 * for finish(), once its folder picker is ready; `prepare(page)` runs before it loads.
 */
export async function openPageFile(context, { viewport = { width: 1280, height: 800 }, colorScheme = 'light', prepare } = {}) {
  const page = await context.newPage();
  await page.setViewportSize(viewport);
  await page.emulateMedia({ colorScheme });
  recordProblems(page);
  if (prepare) await prepare(page);
  await page.goto(pathToFileURL(pagePath).href);
  await page.locator('#folder:not([disabled])').waitFor({ state: 'attached' });
  return page;
}

/**
 * axe-core, injected into `page` by the test only, with the WCAG 2.2 A and AA rules and best
 * practice: the violations, each as its rule and up to three of its nodes.
 */
export async function axeViolations(page) {
  await page.evaluate(axeSource);
  const { passes, violations } = await page.evaluate(async () => {
    const result = await window.axe.run(document, {
      runOnly: { type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa', 'best-practice'] },
    });
    return {
      passes: result.passes.length,
      violations: result.violations.map((v) => `${v.id}: ${v.nodes.slice(0, 3).map((n) => n.target.join(' ')).join(', ')}`),
    };
  });
  assert.ok(passes > 10, `axe ran its rules (${passes} passed)`);
  return violations;
}

/** A touch pointer event on `selector` of `page`: (type, pointer id, x, y). */
export function touchOn(page, selector) {
  return (type, id, x, y) =>
    page.dispatchEvent(selector, type, { pointerId: id, pointerType: 'touch', isPrimary: id === 1, clientX: x, clientY: y, button: 0, bubbles: true });
}

/** Two fingers down 40 px apart around (cx, cy), spread to 120 px apart, and lifted. */
export async function pinchApart(touch, cx, cy) {
  await touch('pointerdown', 1, cx - 20, cy);
  await touch('pointerdown', 2, cx + 20, cy);
  await touch('pointermove', 1, cx - 60, cy);
  await touch('pointermove', 2, cx + 60, cy);
  await touch('pointerup', 1, cx - 60, cy);
  await touch('pointerup', 2, cx + 60, cy);
}

// The processes below `pid`, and it, from /proc.
function family(pid) {
  const parents = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      parents.set(Number(entry), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
    } catch {
      // gone meanwhile
    }
  }
  const found = new Set([pid]);
  for (let grew = true; grew; ) {
    grew = false;
    for (const [child, parent] of parents) {
      if (found.has(parent) && !found.has(child)) {
        found.add(child);
        grew = true;
      }
    }
  }
  return [...found];
}

// The commands of the running processes, by id.
function commands() {
  const found = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      found.set(Number(entry), readFileSync(`/proc/${entry}/cmdline`, 'utf8').split('\0'));
    } catch {
      // gone meanwhile
    }
  }
  return found;
}

/**
 * The highest peak resident size (VmHWM, bytes) among the renderer processes of the browser
 * launched with this mark; null where /proc does not tell.
 */
export function rendererPeakBytes(mark) {
  const browser = [...commands()].find(([, args]) => args.includes(`--ridedov-suite=${mark}`));
  if (!browser) return null;
  let peak = null;
  for (const id of family(browser[0])) {
    try {
      if (!readFileSync(`/proc/${id}/cmdline`, 'utf8').includes('--type=renderer')) continue;
      const hwm = readFileSync(`/proc/${id}/status`, 'utf8').match(/^VmHWM:\s+(\d+) kB/m);
      if (hwm) peak = Math.max(peak ?? 0, Number(hwm[1]) * 1024);
    } catch {
      // gone meanwhile
    }
  }
  return peak;
}

// The pages whose problems checkPages has still to look at.
const watched = new Set();

/**
 * Records on `page.problems` every script error, console error and failed request of the page,
 * once however often it is asked, and keeps the page for checkPages.
 */
export function recordProblems(page) {
  if (page.problems) return page.problems;
  watched.add(page);
  const problems = [];
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(`console error: ${message.text()}`);
  });
  page.on('requestfailed', (request) => problems.push(`failed request: ${request.url()}`));
  page.problems = problems;
  return problems;
}

/** Fails `what` on any problem the page recorded, then closes the page. */
export async function finish(page, what) {
  assert.deepEqual(page.problems, [], `${what}: no script error, console error or failed request`);
  await page.close();
}

/**
 * Takes the one problem of `page` that `pattern` matches off its record, as a case expects it:
 * fails when none or more than one matches.
 */
export function takeProblem(page, pattern) {
  const found = page.problems.flatMap((p, i) => (pattern.test(p) ? [i] : []));
  assert.equal(found.length, 1, `one problem matching ${pattern} among ${JSON.stringify(page.problems)}`);
  page.problems.splice(found[0], 1);
}

/**
 * Every test file's afterEach: fails the test on any problem a page of the suite recorded since
 * the last check, whether or not the test looked, and forgets the pages since closed.
 */
export function checkPages() {
  const seen = [];
  for (const page of watched) {
    for (const problem of page.problems.splice(0)) seen.push(`${page.url()}: ${problem}`);
    if (page.isClosed()) watched.delete(page);
  }
  assert.deepEqual(seen, [], 'no script error, console error or failed request in any page');
}
