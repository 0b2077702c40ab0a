// node bench/page.mjs NODE_DIR PAGE GAME RUNS: the page's figures for `make bench`. Opens the
// built page in headless Chromium RUNS times, picks the game folder, and times by the page's own
// clock, to the frame that shows it, the plain report after the folder is picked and the
// verbose report after its switch is ticked, as the browser suite does. Prints one line: the
// median plain and verbose milliseconds and the page's size in bytes. playwright-core comes
// from NODE_DIR/node_modules (the bench installs it in its build folder); the browser is the chromium
// on PATH, or CHROMIUM.
import { execFileSync } from 'node:child_process';
import { statSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

const [nodeDir, pagePath, game, runsText] = process.argv.slice(2);
const runs = Number(runsText);
if (!nodeDir || !pagePath || !game || !(runs > 0)) {
  console.error('usage: node bench/page.mjs NODE_DIR PAGE GAME RUNS');
  process.exit(2);
}
const { chromium } = createRequire(join(nodeDir, 'package.json'))('playwright-core');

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

const browser = await chromium.launch({
  executablePath: chromiumPath(),
  args: ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking'],
});
const plain = [];
const verbose = [];
try {
  for (let run = 0; run < runs; ++run) {
    const page = await browser.newPage({ viewport: { width: 1100, height: 900 } });
    const errors = [];
    page.on('pageerror', (error) => errors.push(error));
    await page.goto(pathToFileURL(pagePath).href);
    await page.locator('#folder:not([disabled])').waitFor();
    // When the report's text reaches the page and the frame that shows it, by the page's clock.
    const watchReport = () =>
      page.evaluate(() => {
        const times = { start: performance.now() };
        window.reportTimes = times;
        const observer = new MutationObserver(() => {
          observer.disconnect();
          requestAnimationFrame(() => {
            times.painted = performance.now();
          });
        });
        observer.observe(document.getElementById('report'), { childList: true });
      });
    const reportMs = async () => {
      await page.waitForFunction(() => window.reportTimes.painted !== undefined, null, {
        timeout: 120000,
      });
      return page.evaluate(() => window.reportTimes.painted - window.reportTimes.start);
    };
    await watchReport();
    await page.locator('#folder').setInputFiles(game);
    plain.push(await reportMs());
    await watchReport();
    await page.locator('#verbose').check();
    verbose.push(await reportMs());
    if (errors.length > 0) throw new Error(`the page failed: ${errors.join('; ')}`);
    await page.close();
  }
} finally {
  await browser.close();
}
console.log(`${median(plain).toFixed(0)} ${median(verbose).toFixed(0)} ${statSync(pagePath).size}`);
