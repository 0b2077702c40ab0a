// A game folder as the core holds it, and everything the page asks of it: the saves listed,
// the program's reports, the map's views and documents, the quests a few at a time, and the
// trip's answers. Each run reads only the files the program reads, one run after another;
// memory the module hands out is copied out and freed here.

/**
 * An entry of SAVES named like a save.
 * @typedef {object} SaveEntry
 * @property {string} name    as the folder holds it, each byte shown as its glyph in the game's
 *                            character set as the program shows names, e.g. "rxsave3.sav"
 * @property {string} number  what the program takes for it, shown the same way, e.g. "3"
 * @property {boolean} isFolder  a folder (or anything but a plain file): no save to read
 * @property {string} time    the last-write stamp the program compares, "YYYY-MM-DD HH:MM:SS"
 *                            (local time, seconds even); "" for a folder
 * @property {boolean} newest  the save the program reports when given no number
 *
 * A view (mapSvg, mapJson) is asked for a save by its name: the program takes only numbers,
 * and a number may name another file than the one listed (a twin but for letter case) or none.
 */

/**
 * What one run of the program gave.
 * @typedef {object} Report
 * @property {number} status     its exit status (0 for a report)
 * @property {Uint8Array} bytes  its output, byte for byte, in the game's character set
 * @property {string} text       the same, every byte shown as its glyph, lines kept
 */

import { kBoardQuests, QuestSet } from './quest_set.js';

const decoder = new TextDecoder('utf-8');
const encoder = new TextEncoder();

// A string as the core takes it: UTF-8 (a lone surrogate as U+FFFD, as the Windows host turns
// such a name into UTF-8), NUL-ended.
export function cString(text) {
  return encoder.encode(`${text}\0`);
}

// The text as the core has it: a lone surrogate as U+FFFD.
export function wellFormed(text) {
  return text.toWellFormed ? text.toWellFormed() : decoder.decode(encoder.encode(text));
}

// The core's reason for a file the browser could not read: a file gone since it was picked as
// the system reports it, anything else (a file changed since, say) in the browser's words.
function readFailure(error) {
  if (error && error.name === 'NotFoundError') return 'No such file or directory';
  return (error && error.message) || 'The file could not be read';
}

// A map as the core draws it for the page: the <svg>, a NUL, the legend's lines as JSON.
function figureFrom(bytes) {
  const end = bytes.indexOf(0);
  return { svg: decoder.decode(bytes.subarray(0, end)), legend: JSON.parse(decoder.decode(bytes.subarray(end + 1))) };
}

export class Game {
  #bytes = new Map(); // each listed save's number and name as shown, to the bytes the core takes
  #queue = Promise.resolve(); // the runs, one after another
  #running = 0; // the runs asked for and not yet done

  constructor(core, handle) {
    this.core = core;
    this.handle = handle;
    this.files = new Map(); // path as added to its GameFile
  }

  /**
   * The entries of SAVES named like saves, in the program's search order.
   * @returns {{hasSavesFolder: boolean, saves: SaveEntry[]}}
   * @example
   * const { saves } = game.saves();
   * const newest = saves.find((s) => s.newest);
   */
  saves() {
    const count = this.core.fn.listSaves(this.handle);
    const fields = this.outputFields(true);
    const saves = [];
    for (let i = 0; i + 7 <= fields.length; i += 7) {
      const [name, bytes, number, kind, time, newest, nameBytes] = fields.slice(i, i + 7);
      this.#bytes.set(decoder.decode(number), bytes);
      this.#bytes.set(decoder.decode(name), nameBytes);
      saves.push({
        name: decoder.decode(name),
        number: decoder.decode(number),
        isFolder: decoder.decode(kind) === 'folder',
        time: decoder.decode(time),
        newest: decoder.decode(newest) === '1',
      });
    }
    return { hasSavesFolder: count >= 0, saves };
  }

  /**
   * Runs the program in this folder: `ridedov` for an empty number, else `ridedov N`, or
   * `ridedov N x` when verbose.
   * @param {string} number  as saves() shows it, or any other text (taken as UTF-8)
   * @param {boolean} verbose
   * @returns {Promise<Report>}
   * @example
   * const { status, bytes, text } = await game.report('1', true); // `ridedov 1 x`
   */
  report(number, verbose) {
    return this.#onSave([number], (n) => {
      const status = this.core.fn.report(this.handle, n, verbose ? 1 : 0);
      const bytes = this.outputBytes();
      this.core.fn.outputToText(this.handle);
      const text = decoder.decode(this.outputBytes());
      return { status, bytes, text };
    });
  }

  /**
   * The map of the save `ridedov` (empty) reports, of a save by its name as saves() lists it,
   * or of the save `ridedov N` reports, as a standalone SVG file made by the core (names
   * escaped there); null when there is no such save or it cannot be read.
   * @param {string} save  '', a listed save's name, or a number
   * @returns {Promise<string|null>}
   * @example
   * const svg = await game.mapSvg('RXSAVEab.SAV');
   * const doc = new DOMParser().parseFromString(svg, 'image/svg+xml');
   */
  mapSvg(save) {
    return this.#onSave([save], (n) =>
      this.core.fn.mapSvg(this.handle, n) ? decoder.decode(this.outputBytes()) : null,
    );
  }

  /**
   * The JSON document of that save, as `ridedov-map --format json` writes it
   * (doc/ridedov-map-json.md), parsed; null when there is no such save. With `compareWith`
   * (as `save`), as `ridedov-map --format json --compare M N` writes it (M `compareWith`):
   * its `changes` member says what changed since that save, of this folder or, given
   * `earlier`, of the same game folder as read before (a save written over since). The
   * document has no `changes` when the other save cannot be read.
   * @param {string} save  as mapSvg's
   * @param {{compareWith?: string, earlier?: Game}} [options]
   * @returns {Promise<object|null>}
   * @example
   * const doc = await game.mapJson('');
   * for (const quest of doc.quests) console.log(quest.marker, quest.kind, quest.time_left);
   * const since = await game.mapJson('RXSAVE3.SAV', { compareWith: 'RXSAVEab.SAV' });
   * console.log(since.changes.new.length, since.changes.gone.length);
   */
  mapJson(save, { compareWith, earlier } = {}) {
    const fn = this.core.fn;
    return this.#withCompared(save, compareWith, earlier, (n, other, m) =>
      (other ? fn.mapJsonCompared(this.handle, n, other, m) : fn.mapJson(this.handle, n)) ? this.#outputJson() : null,
    );
  }

  /**
   * What the page shows of a save at once, small on any save: the JSON document of that save
   * (as mapJson's, compared as it says) with no quests in it, and the quests' index in marker
   * order (web/quest_set.js reads it); null when there is no such save. Whole quests come from
   * quests(), a few at a time.
   * @param {string} save  as mapSvg's
   * @param {{compareWith?: string, earlier?: Game}} [options]  as mapJson's
   * @returns {Promise<{head: object, index: Uint8Array}|null>}
   * @example
   * const { head, index } = await game.overview('');
   */
  overview(save, { compareWith, earlier } = {}) {
    const fn = this.core.fn;
    return this.#withCompared(save, compareWith, earlier, (n, other, m) =>
      fn.mapOverview(this.handle, n, other, m) ? this.#outputOverview() : null,
    );
  }

  /**
   * The document of that save as the page holds it: the JSON document (as mapJson's, compared
   * as it says) without its quests, and `set`, every quest as a QuestSet (web/quest_set.js)
   * whose whole quests come from this folder as they are asked for, the first kBoardQuests
   * already held; null when there is no such save.
   * @param {string} save  as mapSvg's
   * @param {{compareWith?: string, earlier?: Game}} [options]  as mapJson's
   * @returns {Promise<object|null>}
   * @example
   * const doc = await game.questDocument('');
   * console.log(doc.save.file, doc.set.count, (await doc.set.fetch([0]))[0].giver_name);
   */
  async questDocument(save, options = {}) {
    const answer = await this.overview(save, options);
    if (answer === null) return null;
    const { head, index } = answer;
    delete head.quests;
    // A folder closed since has nothing more to give: the page no longer shows its save.
    const fetch = (ranks) => (this.handle ? this.quests(save, ranks) : Promise.resolve([]));
    const set = QuestSet.fromIndex(index, head.kinds.map((k) => k.kind), fetch);
    // The most urgent quests come with it, for the board; the list's rows follow it.
    await set.fetch([...Array(Math.min(kBoardQuests, set.count)).keys()]);
    return { ...head, set };
  }

  /**
   * A text as the search compares it, folded by the core as the quests' names are (case and
   * accents, ß as ss): the search text of a QuestSet's names.
   * @param {string} text
   * @returns {string}
   * @example
   * game.fold('Käse'); // 'kase'
   */
  fold(text) {
    this.#alive();
    this.core.fn.fold(this.handle, cString(wellFormed(text)));
    return decoder.decode(this.outputBytes());
  }

  /**
   * The quest objects of that save (as the JSON document's) at these ranks of the marker
   * order, a rank being a marker number less one, in the ranks' order; ranks past the last
   * quest are left out. Asked of the save last loaded, nothing is read again.
   * @param {string} save  as mapSvg's
   * @param {number[]} ranks
   * @returns {Promise<object[]>}
   * @example
   * const [first] = await game.quests('', [0]); // the quest of marker 1
   */
  quests(save, ranks) {
    return this.#ofSaveShown(save, (n) =>
      this.#withRanks(ranks, (pointer) => (this.core.fn.mapQuests(this.handle, n, pointer, ranks.length) ? this.#outputJson() : [])),
    );
  }

  /**
   * The place of that save a player's text names, as ridedov-map's --from finds it: by its
   * name in any case, with or without accents, or by its slot number; the places it might have
   * meant (closest first) when none or several fit. null when there is no such save.
   * @param {string} save  as mapSvg's
   * @param {string} typed
   * @returns {Promise<{found: number|null, fitting: number, candidates: number[]}|null>}
   * @example
   * const { found } = await game.findPlace('', 'muhlbach'); // the slot of Mühlbach
   */
  findPlace(save, typed) {
    return this.#ofSaveShown(save, (n) => (this.core.fn.findPlace(this.handle, n, cString(wellFormed(typed))) ? this.#outputJson() : null));
  }

  /**
   * Where each quest of that save sends the player, by rank: `first` and `second` hold the
   * slots of its places to go (a Get quest's pick-up, then its delivery place elsewhere; -1 for
   * none), `firstAway` and `secondAway` the straight-line distance to each from the place of
   * slot `from`, in whole units (-1 for none, or when either end is off the map). null when
   * there is no such save.
   * @param {string} save  as mapSvg's
   * @param {number} from  a slot, or -1 for none
   * @returns {Promise<{first: Int32Array, second: Int32Array, firstAway: Int32Array, secondAway: Int32Array}|null>}
   */
  placesToGo(save, from) {
    return this.#ofSaveShown(save, (n) => {
      if (!this.core.fn.placesToGo(this.handle, n, from)) return null;
      const words = new Int32Array(this.outputBytes().buffer); // 0xFFFFFFFF reads as -1
      const count = words.length / 4;
      const column = (k) => words.subarray(k * count, (k + 1) * count);
      return { first: column(0), second: column(1), firstAway: column(2), secondAway: column(3) };
    });
  }

  /**
   * The route from the place of slot `from` through the quests at these ranks, ticked by the
   * player (overdue ones taken too) or, with ticked false, those the filters show (the overdue
   * left out): the JSON document's `route` member and its lines as `ridedov-map --route`
   * prints them; with withMap, the map with the route drawn too, as mapFigure gives it. null
   * when there is no such save.
   * @param {string} save  as mapSvg's
   * @param {number} from
   * @param {number[]} ranks
   * @param {boolean} ticked
   * @param {boolean} [withMap]
   * @returns {Promise<{route: object, lines: string[], figure?: {svg: string, legend: object[]}}|null>}
   */
  route(save, from, ranks, ticked, withMap = false) {
    return this.#ofSaveShown(save, (n) =>
      this.#withRanks(ranks, (pointer) => {
        if (!this.core.fn.mapRoute(this.handle, n, from, pointer, ranks.length, ticked ? 1 : 0, withMap ? 1 : 0)) return null;
        const bytes = this.outputBytes();
        const routeEnd = bytes.indexOf(0);
        const linesEnd = withMap ? bytes.indexOf(0, routeEnd + 1) : bytes.length;
        const answer = {
          route: JSON.parse(decoder.decode(bytes.subarray(0, routeEnd))),
          lines: JSON.parse(decoder.decode(bytes.subarray(routeEnd + 1, linesEnd))),
        };
        if (withMap) answer.figure = figureFrom(bytes.subarray(linesEnd + 1));
        return answer;
      }),
    );
  }

  // Runs `run` with the ranks copied into the core's memory.
  #withRanks(ranks, run) {
    const fn = this.core.fn;
    const pointer = fn.malloc(Math.max(4 * ranks.length, 4));
    if (!pointer) throw new Error('out of memory');
    try {
      new Uint32Array(this.core.module.HEAPU8.buffer, pointer, ranks.length).set(ranks);
      return run(pointer);
    } finally {
      fn.free(pointer);
    }
  }

  // A question about a save: the save last loaded answers at once; any other is read first,
  // after the runs before it.
  #ofSaveShown(save, run) {
    const n = this.#numberBytes(save);
    if (this.handle && this.#idle && this.core.fn.holds(this.handle, n)) return Promise.resolve(run(n));
    return this.#onSave([save], run);
  }

  // The head document and a copy of the index after it.
  #outputOverview() {
    const bytes = this.outputBytes();
    const end = bytes.indexOf(0);
    const head = JSON.parse(decoder.decode(bytes.subarray(0, end)));
    return { head, index: bytes.slice((end + 4) & ~3) };
  }

  // The output, a JSON document, parsed; decoded in place: the document of a large save runs
  // to tens of megabytes.
  #outputJson() {
    const pointer = this.core.fn.output(this.handle);
    const size = this.core.fn.outputSize(this.handle);
    return JSON.parse(decoder.decode(this.core.module.HEAPU8.subarray(pointer, pointer + size)));
  }

  /**
   * What the program prints with RIDEDOV_CHARSET=utf-8: the report as a UTF-8 terminal shows
   * it, a line feed inside a stored name drawn as its glyph.
   * @param {string} number
   * @param {boolean} verbose
   * @returns {Promise<{status: number, text: string}>}
   * @example
   * const { status, text } = await game.reportText('1', false); // `ridedov 1` on a terminal
   */
  reportText(number, verbose) {
    return this.#onSave([number], (n) => {
      const status = this.core.fn.reportText(this.handle, n, verbose ? 1 : 0);
      return { status, text: decoder.decode(this.outputBytes()) };
    });
  }

  /**
   * The map of that save as the page shows it: the <svg> element without its header line,
   * legend or north arrow, and the legend's lines, each { sample, words } with sample "get",
   * "return", "raubritter", "arrow", "ring", "landmark", "place" or "" and words a list of
   * texts whose odd members are the game's names; null when there is no such save.
   * @param {string} save  as mapSvg's
   * @returns {Promise<{svg: string, legend: {sample: string, words: string[]}[]}|null>}
   * @example
   * const { svg, legend } = await game.mapFigure('');
   */
  mapFigure(save) {
    return this.#onSave([save], (n) => {
      if (!this.core.fn.mapFigure(this.handle, n)) return null;
      return figureFrom(this.outputBytes());
    });
  }

  /**
   * Frees the folder in the core; the object is unusable afterwards.
   * @example
   * game.close();
   */
  close() {
    if (this.handle) this.core.fn.gameFree(this.handle);
    this.handle = 0;
  }

  // A copy of the folder's output.
  outputBytes() {
    const fn = this.core.fn;
    const pointer = fn.output(this.handle);
    const size = fn.outputSize(this.handle);
    return this.core.module.HEAPU8.slice(pointer, pointer + size);
  }

  // The output's NUL-ended fields as strings, or as bytes when asked.
  outputFields(asBytes = false) {
    const bytes = this.outputBytes();
    const fields = [];
    let start = 0;
    for (let i = 0; i < bytes.length; ++i) {
      if (bytes[i] === 0) {
        const field = bytes.subarray(start, i);
        fields.push(asBytes ? field : decoder.decode(field));
        start = i + 1;
      }
    }
    return fields;
  }

  // Runs `run` with the numbers' bytes, NUL-ended, once the core holds the bytes the program
  // reads for `ridedov N` or a view of a listed save (or for each of two, to compare them): of
  // only those files, only what a read can reach (File.slice). Runs go one at a time, so each
  // finds the files it asked for.
  #onSave(numbers, run) {
    ++this.#running;
    const next = this.#queue.then(async () => {
      const ns = numbers.map((number) => this.#numberBytes(number));
      this.#alive();
      const fn = this.core.fn;
      const count =
        ns.length === 1 ? fn.filesToRead(this.handle, ns[0]) : fn.filesToReadBoth(this.handle, ns[0], ns[1]);
      const fields = this.outputFields();
      for (let i = 0; i < 2 * count; i += 2) {
        const path = fields[i];
        const file = this.files.get(path);
        let bytes = null;
        let failure = '';
        try {
          const blob = file.open ? await file.open() : file.blob;
          bytes = new Uint8Array(await blob.slice(0, Number(fields[i + 1])).arrayBuffer());
        } catch (error) {
          failure = readFailure(error);
        }
        this.#alive();
        if (bytes) this.setFileBytes(path, bytes);
        else fn.setFileError(this.handle, cString(path), cString(failure));
      }
      return run(...ns);
    });
    this.#queue = next.catch(() => {}).then(() => {
      --this.#running;
    });
    return next;
  }

  // Runs run(n, other, m) on save `save` once the core holds its bytes (n, its number's):
  // `other` is the handle of the folder that holds the save compared with, m that save's bytes;
  // 0 and an empty name without compareWith. The save compared with is of this folder, or of
  // `earlier`, which holds its save until this one's is read and compared.
  #withCompared(save, compareWith, earlier, run) {
    if (compareWith === undefined) return this.#onSave([save], (n) => run(n, 0, Uint8Array.of(0)));
    if (!earlier || earlier === this) return this.#onSave([save, compareWith], (n, m) => run(n, this.handle, m));
    return earlier.#onSave([compareWith], (m) =>
      this.#onSave([save], (n) => {
        earlier.#alive();
        return run(n, earlier.handle, m);
      }),
    );
  }

  // What the core takes for a save's number or name as listed: the bytes listed for it, else
  // the text itself; NUL-ended.
  #numberBytes(number) {
    const known = this.#bytes.get(number);
    return known ? Uint8Array.of(...known, 0) : cString(number);
  }

  // No run waits or reads: the core's folder holds what the last run left.
  get #idle() {
    return this.#running === 0;
  }

  #alive() {
    if (!this.handle) throw new Error('the folder was closed');
  }

  setFileBytes(path, bytes) {
    const fn = this.core.fn;
    const pointer = fn.malloc(Math.max(bytes.length, 1));
    if (!pointer) throw new Error('out of memory');
    try {
      this.core.module.HEAPU8.set(bytes, pointer);
      fn.setFileBytes(this.handle, cString(path), pointer, bytes.length);
    } finally {
      fn.free(pointer);
    }
  }
}
