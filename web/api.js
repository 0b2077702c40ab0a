// The page's one way into the C++ core. Every function the module exports
// (web/exported_functions.json) is wrapped here once; memory the module hands out is copied
// out and freed here, so the rest of the page never touches the module's heap.

/**
 * A file of the picked game folder.
 * @typedef {object} GameFile
 * @property {string} path  names from the game folder down, joined by "/", e.g. "SAVES/RXSAVE1.SAV"
 * @property {Blob} blob    its bytes (a File from the picker or a drop)
 * @property {number} lastModified  milliseconds since 1970, UTC
 */

/**
 * An entry of SAVES named like a save.
 * @typedef {object} SaveEntry
 * @property {string} name    exactly as the folder holds it, e.g. "rxsave3.sav"
 * @property {string} number  what the program takes for it, e.g. "3"
 * @property {boolean} isFolder  a folder (or anything but a plain file): no save to read
 * @property {string} time    the last-write stamp the program compares, "YYYY-MM-DD HH:MM:SS"
 *                            (local time, seconds even); "" for a folder
 * @property {boolean} newest  the save the program reports when given no number
 */

/**
 * What one run of the program gave.
 * @typedef {object} Report
 * @property {number} status     its exit status (0 for a report)
 * @property {Uint8Array} bytes  its output, byte for byte, in the game's character set
 * @property {string} text       the same, every byte shown as its glyph, lines kept
 */

const decoder = new TextDecoder('utf-8');

/**
 * Starts the core. `factory` is the module factory the core's script defines.
 * @param {Function} [factory]
 * @returns {Promise<Core>}
 * @example
 * const core = await loadCore();
 * const game = await core.openGame(
 *   [{ path: 'SAVES/RXSAVE1.SAV', blob: file, lastModified: file.lastModified }], []);
 * const { hasSavesFolder, saves } = game.saves();
 * const report = game.report(saves[0].number, false); // what `ridedov 1` prints
 * console.log(report.status, report.text);
 * game.close();
 */
export async function loadCore(factory = globalThis.createRidedovCore) {
  if (typeof factory !== 'function') throw new Error('the core is missing from the page');
  const module = await factory();
  return new Core(module);
}

export class Core {
  constructor(module) {
    this.module = module;
    const c = (name, result, args) => module.cwrap(name, result, args);
    this.fn = {
      gameNew: c('ridedov_game_new', 'number', []),
      gameFree: c('ridedov_game_free', null, ['number']),
      addFile: c('ridedov_game_add_file', 'number', ['number', 'string', 'number']),
      addFolder: c('ridedov_game_add_folder', 'number', ['number', 'string']),
      wantedFiles: c('ridedov_game_wanted_files', 'number', ['number']),
      setFileBytes: c('ridedov_game_set_file_bytes', 'number', ['number', 'string', 'number', 'number']),
      listSaves: c('ridedov_game_list_saves', 'number', ['number']),
      report: c('ridedov_game_report', 'number', ['number', 'string', 'number']),
      mapSvg: c('ridedov_game_map_svg', 'number', ['number', 'string']),
      questTable: c('ridedov_game_quest_table', 'number', ['number', 'string']),
      mapJson: c('ridedov_game_map_json', 'number', ['number', 'string']),
      reportText: c('ridedov_game_report_text', 'number', ['number', 'string', 'number']),
      outputToText: c('ridedov_game_output_to_text', null, ['number']),
      output: c('ridedov_game_output', 'number', ['number']),
      outputSize: c('ridedov_game_output_size', 'number', ['number']),
      malloc: c('malloc', 'number', ['number']),
      free: c('free', null, ['number']),
    };
  }

  /**
   * Builds a game folder from the picked files and folders. Only the files the program reads
   * (the item list and the saves, found by its own lookup) are read from their blobs.
   * @param {GameFile[]} files
   * @param {string[]} folders  paths of folders, needed only for empty ones
   * @returns {Promise<Game>}
   * @example
   * const game = await core.openGame(files, ['SAVES']);
   */
  async openGame(files, folders) {
    const game = new Game(this, this.fn.gameNew());
    try {
      const byPath = new Map();
      for (const file of files) {
        if (this.fn.addFile(game.handle, file.path, file.lastModified)) byPath.set(file.path, file);
      }
      for (const folder of folders) this.fn.addFolder(game.handle, folder);
      this.fn.wantedFiles(game.handle);
      for (const path of game.outputFields()) {
        const bytes = new Uint8Array(await byPath.get(path).blob.arrayBuffer());
        game.setFileBytes(path, bytes);
      }
    } catch (error) {
      game.close();
      throw error;
    }
    return game;
  }
}

export class Game {
  constructor(core, handle) {
    this.core = core;
    this.handle = handle;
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
    const fields = this.outputFields();
    const saves = [];
    for (let i = 0; i + 5 <= fields.length; i += 5) {
      const [name, number, kind, time, newest] = fields.slice(i, i + 5);
      saves.push({ name, number, isFolder: kind === 'folder', time, newest: newest === '1' });
    }
    return { hasSavesFolder: count >= 0, saves };
  }

  /**
   * Runs the program in this folder: `ridedov` for an empty number, else `ridedov N`, or
   * `ridedov N x` when verbose.
   * @param {string} number
   * @param {boolean} verbose
   * @returns {Report}
   * @example
   * const { status, bytes, text } = game.report('1', true); // `ridedov 1 x`
   */
  report(number, verbose) {
    const status = this.core.fn.report(this.handle, number, verbose ? 1 : 0);
    const bytes = this.outputBytes();
    this.core.fn.outputToText(this.handle);
    const text = decoder.decode(this.outputBytes());
    return { status, bytes, text };
  }

  /**
   * The map of the save `ridedov` (empty number) or `ridedov N` reports, as a standalone SVG
   * file made by the core (names escaped there); null when the program reports no save.
   * @param {string} number
   * @returns {string|null}
   * @example
   * const svg = game.mapSvg('1');
   * const doc = new DOMParser().parseFromString(svg, 'image/svg+xml');
   */
  mapSvg(number) {
    if (!this.core.fn.mapSvg(this.handle, number)) return null;
    return decoder.decode(this.outputBytes());
  }

  /**
   * The quest table of that save: the report's header line and one row per listed quest,
   * sorted by deadline (fields as web/boundary.h lists them); null when the program reports
   * no save.
   * @param {string} number
   * @returns {{header: string, rows: object[]}|null}
   * @example
   * const table = game.questTable('');
   * for (const row of table.rows) console.log(row.marker, row.kindName, row.deadline, row.timeLeft);
   */
  questTable(number) {
    if (this.core.fn.questTable(this.handle, number) < 0) return null;
    return JSON.parse(decoder.decode(this.outputBytes()));
  }

  /**
   * The JSON document of that save, as `ridedov-map --format json` writes it
   * (doc/ridedov-map-json.md), parsed; null when the program reports no save.
   * @param {string} number
   * @returns {Promise<object|null>}
   * @example
   * const doc = await game.mapJson('');
   * for (const quest of doc.quests) console.log(quest.marker, quest.kind, quest.time_left);
   */
  async mapJson(number) {
    if (!this.core.fn.mapJson(this.handle, number)) return null;
    // Decoded in place: the document of a large save runs to tens of megabytes.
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
  async reportText(number, verbose) {
    const status = this.core.fn.reportText(this.handle, number, verbose ? 1 : 0);
    return { status, text: decoder.decode(this.outputBytes()) };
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

  // The output's NUL-ended fields as strings.
  outputFields() {
    const bytes = this.outputBytes();
    const fields = [];
    let start = 0;
    for (let i = 0; i < bytes.length; ++i) {
      if (bytes[i] === 0) {
        fields.push(decoder.decode(bytes.subarray(start, i)));
        start = i + 1;
      }
    }
    return fields;
  }

  setFileBytes(path, bytes) {
    const fn = this.core.fn;
    const pointer = fn.malloc(Math.max(bytes.length, 1));
    if (!pointer) throw new Error('out of memory');
    try {
      this.core.module.HEAPU8.set(bytes, pointer);
      fn.setFileBytes(this.handle, path, pointer, bytes.length);
    } finally {
      fn.free(pointer);
    }
  }
}
