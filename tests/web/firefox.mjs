// A headless Firefox driven over WebDriver BiDi, the protocol Firefox itself speaks: enough to
// open a page, give a file input its files and read the page back. playwright-core drives only
// its own Firefox build, and no browser is downloaded here, so this talks to Debian's.
import { spawn, spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { noteSkip } from './games.mjs';

/** The Firefox on PATH (or in FIREFOX), or null. */
export function firefoxPath() {
  if (process.env.FIREFOX) return process.env.FIREFOX;
  for (const name of ['firefox-esr', 'firefox']) {
    const found = spawnSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' });
    if (found.status === 0) return found.stdout.trim();
  }
  return null;
}

/** What the Firefox cases lack here: '' when nothing. */
export function missingForFirefox() {
  if (!firefoxPath()) return 'no Firefox on PATH (apt-get install firefox-esr)';
  if (typeof WebSocket === 'undefined') return 'this node has no WebSocket (node 22, or node 20 with --experimental-websocket)';
  return '';
}

/**
 * The `skip` option of the Firefox case `name`: false when it runs, which under
 * RIDEDOV_TEST_ALL=1 it always does (and then fails on what it lacks); else why it skips, noted
 * for the closing lines of `make test`.
 */
export function skipWithoutFirefox(name) {
  const missing = missingForFirefox();
  if (!missing || process.env.RIDEDOV_TEST_ALL === '1') return false;
  noteSkip(name, missing);
  return missing;
}

function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

export class Firefox {
  static async launch(executable) {
    const profile = mkdtempSync(join(tmpdir(), 'ridedov-firefox-'));
    const port = await freePort();
    const child = spawn(
      executable,
      ['--headless', '--no-remote', '--profile', profile, `--remote-debugging-port=${port}`, 'about:blank'],
      { stdio: ['ignore', 'ignore', 'pipe'] },
    );
    await new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error('Firefox did not start its BiDi server')), 30000);
      child.stderr.on('data', (data) => {
        if (String(data).includes('WebDriver BiDi listening')) {
          clearTimeout(timer);
          resolve();
        }
      });
      child.on('exit', (code) => reject(new Error(`Firefox exited with ${code}`)));
    });
    const socket = new WebSocket(`ws://127.0.0.1:${port}/session`);
    await new Promise((resolve, reject) => {
      socket.addEventListener('open', resolve);
      socket.addEventListener('error', reject);
    });
    const firefox = new Firefox(child, profile, socket);
    await firefox.send('session.new', { capabilities: {} });
    const tree = await firefox.send('browsingContext.getTree', {});
    firefox.context = tree.contexts[0].context;
    // From before the first page loads: its script and console errors, its failed requests, and
    // its policy violations as console errors.
    await firefox.send('session.subscribe', { events: ['log.entryAdded', 'network.fetchError'] });
    await firefox.send('script.addPreloadScript', {
      functionDeclaration:
        "() => document.addEventListener('securitypolicyviolation', (e) => console.error(`policy: ${e.violatedDirective}`))",
    });
    return firefox;
  }

  constructor(child, profile, socket) {
    this.child = child;
    this.profile = profile;
    this.socket = socket;
    this.next = 0;
    this.waiting = new Map();
    /** The pages' script errors, console errors and failed requests, as they came. */
    this.problems = [];
    socket.addEventListener('message', (event) => {
      const message = JSON.parse(event.data);
      if (message.method) {
        this.#note(message.method, message.params);
        return;
      }
      const done = this.waiting.get(message.id);
      if (!done) return;
      this.waiting.delete(message.id);
      if (message.type === 'error') done.reject(new Error(`${message.error}: ${message.message}`));
      else done.resolve(message.result);
    });
  }

  #note(method, params) {
    if (method === 'log.entryAdded' && params.level === 'error') {
      this.problems.push(`${params.type === 'javascript' ? 'page' : 'console'} error: ${params.text}`);
    } else if (method === 'network.fetchError') {
      this.problems.push(`failed request: ${params.request.url} (${params.errorText})`);
    }
  }

  send(method, params) {
    return new Promise((resolve, reject) => {
      const id = ++this.next;
      this.waiting.set(id, { resolve, reject });
      this.socket.send(JSON.stringify({ id, method, params }));
    });
  }

  async open(url) {
    await this.send('browsingContext.navigate', { context: this.context, url, wait: 'complete' });
  }

  /** Sets the page's viewport, as a window of that size shows it. */
  async setViewport(width, height) {
    await this.send('browsingContext.setViewport', { context: this.context, viewport: { width, height } });
  }

  /** The value of an expression in the page (awaited when it is a promise), as JSON allows. */
  async evaluate(expression) {
    const result = await this.send('script.evaluate', {
      expression: `(async () => JSON.stringify(await (${expression})))()`,
      target: { context: this.context },
      awaitPromise: true,
    });
    if (result.type !== 'success') throw new Error(`in the page: ${JSON.stringify(result.exceptionDetails)}`);
    return JSON.parse(result.result.value);
  }

  /** Waits until the expression is true in the page. */
  async waitFor(expression, timeout = 20000) {
    const end = Date.now() + timeout;
    while (!(await this.evaluate(expression))) {
      if (Date.now() > end) throw new Error(`timed out waiting for ${expression}`);
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
  }

  /** Gives the file input that `selector` finds these files, as the player's file dialog does. */
  async setFiles(selector, files) {
    const found = await this.send('script.evaluate', {
      expression: `document.querySelector(${JSON.stringify(selector)})`,
      target: { context: this.context },
      awaitPromise: false,
      resultOwnership: 'root',
    });
    await this.send('input.setFiles', {
      context: this.context,
      element: { sharedId: found.result.sharedId },
      files,
    });
  }

  /**
   * Gives the page's folder input the files `paths` (relative to dir) as the folder picker
   * gives a folder named `label`: the driver hands an input files, not a folder, so each file
   * is then given the path from the picked folder down that the picker gives it.
   */
  async pickFolder(dir, paths, label) {
    await this.setFiles('#folder', paths.map((path) => join(dir, path)));
    await this.waitFor(`document.getElementById('folder').files.length === ${paths.length}`);
    const byName = Object.fromEntries(paths.map((path) => [path.split('/').at(-1), `${label}/${path}`]));
    await this.evaluate(
      "(() => { const input = document.getElementById('folder'); " +
        `const byName = ${JSON.stringify(byName)}; ` +
        "const files = [...input.files].map((f) => Object.defineProperty(f, 'webkitRelativePath', { value: byName[f.name] })); " +
        "Object.defineProperty(input, 'files', { value: files }); input.dispatchEvent(new Event('change')); return 0; })()",
    );
  }

  async close() {
    this.socket.close();
    this.child.kill();
    await new Promise((resolve) => (this.child.exitCode !== null ? resolve() : this.child.on('exit', resolve)));
    rmSync(this.profile, { recursive: true, force: true });
  }
}
