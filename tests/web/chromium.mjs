// The chromium on PATH (or in CHROMIUM) under playwright-core, as the browser suite runs it, the
// peak memory of the renderers it started, and axe-core for the accessibility checks.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync, readdirSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

// axe-core's script, for a test to inject into a page (never shipped in one): from the suite's
// npm packages, which test-web.sh installs in the build folder (RIDEDOV_NODE_MODULES).
const modules = process.env.RIDEDOV_NODE_MODULES || join(dirname(fileURLToPath(import.meta.url)), 'node_modules');
export const axeSource = readFileSync(createRequire(join(modules, 'x.js')).resolve('axe-core/axe.min.js'), 'utf8');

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

/** Launches the browser; a `mark` is put on its command line, for rendererPeakBytes to find it. */
export function launchChromium(mark = '') {
  return chromium.launch({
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
    ],
  });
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

/** Records on `page.problems` every script error, console error and failed request of the page. */
export function recordProblems(page) {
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
