// Following the game folder while the game is played: in browsers that hand a page a folder
// it may look into again (showDirectoryPicker), the page looks at the saves' sizes and times
// every two seconds and reads the save shown again once a save has been written and has held
// still over two looks. The following lives in this object only: it stores nothing, and a
// reload ends it.

const kLookMs = 2000;

/** True where the browser lets a page keep a folder open. */
export function canFollow() {
  return typeof window.showDirectoryPicker === 'function';
}

// The entries of a folder: files as [name, handle], and the names of folders.
async function entriesOf(folder) {
  const files = [];
  const folders = [];
  for await (const [name, handle] of folder.entries()) {
    if (handle.kind === 'file') files.push([name, handle]);
    else folders.push([name, handle]);
  }
  return { files, folders };
}

// ASCII letters alone fold, as the program compares names.
function foldAscii(name) {
  return name.replace(/[A-Z]/g, (c) => c.toLowerCase());
}

/**
 * Follows one folder. `hooks` is the page's side:
 * - core(): the core (api.js Core);
 * - shown(): {game, number}, the game the page shows and the number its save was asked by;
 * - choose(saves): the index of the save to show among a new listing (the player's choice kept);
 * - numberOf(saves, index): the number a view of that save is asked by;
 * - show(read): takes {game, saves, selected, doc, saved, first, label} once read and checked
 *   (`saved` the name of the save written since the last read, `first` on the first read);
 * - status(text): the line saying what the following did last.
 * `clock` schedules the next look: after(ms, run) gives an id that cancel(id) takes back.
 */
export class Follower {
  #timer = 0;
  #looking = false;

  constructor(hooks, clock = { after: (ms, run) => setTimeout(run, ms), cancel: (id) => clearTimeout(id) }) {
    this.hooks = hooks;
    this.clock = clock;
    this.folder = null;
    this.lastLook = null; // the saves' sizes and times at the last look
    this.lastRead = null; // ... and when the page last read the folder
    this.previousStats = null; // the saves' sizes and times, by path, at the last read
  }

  get following() {
    return this.folder !== null;
  }

  /** Starts following a folder handle: reads it at once, then looks every two seconds. */
  async start(folder) {
    this.stop();
    this.folder = folder;
    this.lastLook = null;
    this.lastRead = null;
    this.previousStats = null;
    const look = await this.#look(folder);
    if (look && this.folder === folder) await this.#guarded(() => this.#read(look));
    this.#next();
  }

  stop() {
    this.clock.cancel(this.#timer);
    this.#timer = 0;
    this.folder = null;
  }

  #next() {
    if (!this.folder) return;
    this.clock.cancel(this.#timer);
    this.#timer = this.clock.after(kLookMs, () => this.#tick());
  }

  async #tick() {
    if (this.#looking || !this.folder) return;
    this.#looking = true;
    try {
      const folder = this.folder;
      const look = await this.#look(folder);
      if (!look || folder !== this.folder) return;
      // A save read only once it held still over two looks, so one still being written is not.
      const steady = look.key === this.lastLook;
      this.lastLook = look.key;
      if (steady && look.key !== this.lastRead) await this.#guarded(() => this.#read(look));
    } finally {
      this.#looking = false;
      this.#next();
    }
  }

  // A read that failed says so; the next looks try again.
  async #guarded(read) {
    try {
      await read();
    } catch (error) {
      if (this.folder) this.hooks.status(`The folder could not be read: ${error.message}`);
    }
  }

  // The files the program reads (the folder's own and those of its SAVES folders), and the
  // sizes and times of the saves among them; null when following stopped meanwhile, or stops
  // now because the folder cannot be read any more.
  async #look(folder) {
    try {
      const top = await entriesOf(folder);
      const files = top.files.map(([name, handle]) => ({ path: name, handle }));
      const folders = top.folders.map(([name]) => name);
      for (const [name, handle] of top.folders) {
        if (foldAscii(name) !== 'saves') continue;
        const inner = await entriesOf(handle);
        for (const [file, fileHandle] of inner.files) files.push({ path: `${name}/${file}`, handle: fileHandle });
        for (const [sub] of inner.folders) folders.push(`${name}/${sub}`);
      }
      const saves = new Set(this.hooks.core().savePaths(files.map((f) => f.path)));
      const stats = new Map();
      for (const file of files) {
        if (!saves.has(file.path)) continue;
        const blob = await file.handle.getFile();
        stats.set(file.path, { size: blob.size, time: blob.lastModified });
      }
      const key = JSON.stringify([...stats].sort(([a], [b]) => (a < b ? -1 : a > b ? 1 : 0)));
      return { files, folders, stats, key };
    } catch (error) {
      if (folder !== this.folder) return null;
      this.stop();
      this.hooks.status(`The folder can no longer be read (${error.message}); following stopped.`);
      return null;
    }
  }

  // Reads the folder as the look found it and hands the page the save to show, compared with
  // what it showed before. Dropped when a save changed meanwhile: the next looks read it again.
  async #read(look) {
    const folder = this.folder;
    const files = look.files.map(({ path, handle }) => {
      const stat = look.stats.get(path);
      const open = async () => {
        const blob = await handle.getFile();
        if (stat && (blob.size !== stat.size || blob.lastModified !== stat.time)) {
          throw new Error('The save changed while it was read');
        }
        return blob;
      };
      return { path, open, lastModified: stat ? stat.time : 0 };
    });
    const core = this.hooks.core();
    const game = await core.openGame(files, look.folders);
    let handed = false;
    try {
      const { saves } = game.saves();
      const selected = this.hooks.choose(saves);
      const number = this.hooks.numberOf(saves, selected);
      const before = this.lastRead === null ? null : this.hooks.shown();
      const doc = await game.questDocument(
        number,
        before && before.game ? { compareWith: before.number, earlier: before.game } : {},
      );
      // Checked again after the read: a save written meanwhile never shows half written.
      const after = await this.#look(folder);
      if (!after || folder !== this.folder) return;
      if (after.key !== look.key) {
        this.lastLook = after.key;
        return;
      }
      this.lastRead = look.key;
      this.lastLook = look.key;
      handed = true;
      const first = this.previousStats === null;
      const saved = this.#saved(look, saves, selected);
      this.hooks.show({ game, saves, selected, doc, saved, first, label: folder.name });
    } finally {
      if (!handed) game.close();
    }
  }

  // The name of the save written since the last read: the one shown when it is among those
  // written, else the newest of them; "" on the first read.
  #saved(look, saves, selected) {
    if (this.previousStats === null) {
      this.previousStats = look.stats;
      return '';
    }
    const changed = [];
    for (const [path, stat] of look.stats) {
      const was = this.previousStats.get(path);
      if (!was || was.size !== stat.size || was.time !== stat.time) changed.push({ path, ...stat });
    }
    this.previousStats = look.stats;
    if (changed.length === 0) return '';
    const baseName = (path) => path.slice(path.lastIndexOf('/') + 1);
    const shown = selected >= 0 ? saves[selected].name : '';
    const match = changed.find((c) => baseName(c.path) === shown);
    if (match) return shown;
    changed.sort((a, b) => b.time - a.time);
    return baseName(changed[0].path);
  }
}
