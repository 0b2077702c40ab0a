// The page as the release ships it, in headless Chromium, given the demo game folder: it must
// show the native program's report of the newest save, decoded, then the verbose report of the
// same save once the dump is switched on, without asking any network for anything, and with no
// script error, console error or failed request.
//
//   RIDEDOV_PAGE=PAGE RIDEDOV_BUILD=BUILD node tests/package/page.mjs
//
// It uses the browser suite's helpers and its npm packages, from RIDEDOV_NODE_MODULES (the
// folder test-package.sh installs them in) or else beside the browser suite.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { browserZone, decode, demoGame, pagePath, root, runProgram } from '../web/games.mjs';

const modules = process.env.RIDEDOV_NODE_MODULES || join(root, 'tests/web/node_modules');
const { chromium } = createRequire(join(modules, 'x.js'))('playwright-core');

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  return execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'], {
    encoding: 'utf8',
  }).trim();
}

const browser = await chromium.launch({
  executablePath: chromiumPath(),
  args: ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking'],
});
try {
  const context = await browser.newContext({ timezoneId: browserZone });
  const page = await context.newPage();
  // Recorded from before the page loads: every request, and every script error, console error
  // and failed request.
  const requests = [];
  const problems = [];
  page.on('request', (request) => requests.push(request.url()));
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(`console error: ${message.text()}`);
  });
  page.on('requestfailed', (request) => problems.push(`failed request: ${request.url()}`));
  await page.goto(pathToFileURL(pagePath).href);
  await page.locator('#folder:not([disabled])').waitFor();
  await page.locator('#folder').setInputFiles(demoGame);
  await page.locator('#report-section:not([hidden])').waitFor();
  // The report is folded under the board: open it once, then read it whenever it is filled.
  await page.click('#report-toggle');

  const report = async () => {
    await page.waitForFunction(() => document.getElementById('outcome').textContent !== '');
    return {
      command: await page.locator('#command').textContent(),
      text: await page.locator('#report').textContent(),
    };
  };
  const newest = await report();
  assert.equal(newest.command, 'ridedov', 'the page starts with the newest save');
  const native = runProgram(demoGame, []);
  assert.equal(native.status, 0);
  assert.equal(newest.text, decode(native.bytes), 'the report of the newest save');

  const number = decode(native.bytes).match(/^Quests for RXSAVE(.*?)\.SAV /)[1];
  await page.locator('#verbose').setChecked(true);
  const command = `ridedov ${number} x`;
  await page.waitForFunction((c) => document.getElementById('command').textContent === c, command);
  await page.waitForFunction(() => document.getElementById('report').textContent.includes('events que:'));
  assert.equal((await report()).text, decode(runProgram(demoGame, [number, 'x']).bytes), command);

  assert.deepEqual(problems, [], 'no script error, console error or failed request');
  const outside = requests.filter((url) => !/^(file|data|blob):/.test(url));
  assert.deepEqual(outside, [], 'nothing asked of a network');
  console.log(`ok: the page shows the reports of ridedov and ${command} on the demo game`);
} finally {
  await browser.close();
}
