// The page's one way into the C++ core: the module started, every function it exports
// (web/exported_functions.json) wrapped here once, and a picked folder made a game (game.js,
// whose runs copy out and free what the module hands out, so the rest of the page never
// touches the module's heap).

/**
 * A file of the picked game folder.
 * @typedef {object} GameFile
 * @property {string} path  names from the game folder down, joined by "/", e.g. "SAVES/RXSAVE1.SAV"
 * @property {Blob} [blob]  its bytes (a File from the picker or a drop)
 * @property {() => Promise<Blob>} [open]  in place of blob: fetches the file as it is when
 *                            read (a followed folder's file, which the game may write meanwhile)
 * @property {number} [lastModified]  milliseconds since 1970, UTC; the File's own when left out
 */

import { Game, cString, wellFormed } from './game.js';

/**
 * Starts the core. `factory` is the module factory the core's script defines.
 * @param {Function} [factory]
 * @returns {Promise<Core>}
 * @example
 * const core = await loadCore();
 * const game = await core.openGame(
 *   [{ path: 'SAVES/RXSAVE1.SAV', blob: file }], []);
 * const { hasSavesFolder, saves } = game.saves();
 * const report = await game.report(saves[0].number, false); // what `ridedov 1` prints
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
      // Every string goes in as cString's bytes ('array'), never as cwrap's own 'string'.
      addFile: c('ridedov_game_add_file', 'number', ['number', 'array']),
      filesToDate: c('ridedov_game_files_to_date', 'number', ['number']),
      setFileTime: c('ridedov_game_set_file_time', 'number', ['number', 'array', 'number']),
      addFolder: c('ridedov_game_add_folder', 'number', ['number', 'array']),
      filesToRead: c('ridedov_game_files_to_read', 'number', ['number', 'array']),
      filesToReadBoth: c('ridedov_game_files_to_read_both', 'number', ['number', 'array', 'array']),
      setFileBytes: c('ridedov_game_set_file_bytes', 'number', ['number', 'array', 'number', 'number']),
      setFileError: c('ridedov_game_set_file_error', 'number', ['number', 'array', 'array']),
      listSaves: c('ridedov_game_list_saves', 'number', ['number']),
      report: c('ridedov_game_report', 'number', ['number', 'array', 'number']),
      mapSvg: c('ridedov_game_map_svg', 'number', ['number', 'array']),
      mapJson: c('ridedov_game_map_json', 'number', ['number', 'array']),
      mapJsonCompared: c('ridedov_game_map_json_compared', 'number', ['number', 'array', 'number', 'array']),
      reportText: c('ridedov_game_report_text', 'number', ['number', 'array', 'number']),
      mapFigure: c('ridedov_game_map_figure', 'number', ['number', 'array']),
      mapOverview: c('ridedov_game_map_overview', 'number', ['number', 'array', 'number', 'array']),
      mapQuests: c('ridedov_game_map_quests', 'number', ['number', 'array', 'number', 'number']),
      holds: c('ridedov_game_holds', 'number', ['number', 'array']),
      fold: c('ridedov_game_fold', 'number', ['number', 'array']),
      findPlace: c('ridedov_game_find_place', 'number', ['number', 'array', 'array']),
      placesToGo: c('ridedov_game_places_to_go', 'number', ['number', 'array', 'number']),
      mapRoute: c('ridedov_game_map_route', 'number', ['number', 'array', 'number', 'number', 'number', 'number', 'number']),
      outputToText: c('ridedov_game_output_to_text', null, ['number']),
      output: c('ridedov_game_output', 'number', ['number']),
      outputSize: c('ridedov_game_output_size', 'number', ['number']),
      malloc: c('malloc', 'number', ['number']),
      free: c('free', null, ['number']),
    };
  }

  /**
   * Builds a game folder from the picked files and folders: their names, and the times of the
   * saves the program compares, as the file list gives them (a browser asks the system for a
   * file's time, so no other file's is asked for). No file is read here; each run reads what
   * it needs.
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
        const path = wellFormed(file.path); // keyed as the core has it
        if (this.fn.addFile(game.handle, cString(path))) byPath.set(path, file);
      }
      for (const folder of folders) this.fn.addFolder(game.handle, cString(folder));
      const count = this.fn.filesToDate(game.handle);
      for (const path of game.outputFields().slice(0, count)) {
        const file = byPath.get(path);
        this.fn.setFileTime(game.handle, cString(path), file.lastModified ?? file.blob?.lastModified ?? 0);
      }
      for (const [path, file] of byPath) game.files.set(path, file);
    } catch (error) {
      game.close();
      throw error;
    }
    return game;
  }

  /**
   * Of these paths (files of a game folder, as GameFile's), the saves whose times the program
   * compares: the plain files named like saves in the SAVES folder it looks in. Reads nothing.
   * @param {string[]} paths
   * @returns {string[]}
   * @example
   * core.savePaths(['saves/rxsave1.sav', 'tessmere.lst']); // ['saves/rxsave1.sav']
   */
  savePaths(paths) {
    const game = new Game(this, this.fn.gameNew());
    try {
      const added = paths.filter((path) => this.fn.addFile(game.handle, cString(wellFormed(path))));
      const count = this.fn.filesToDate(game.handle);
      const found = new Set(game.outputFields().slice(0, count));
      return added.filter((path) => found.has(wellFormed(path)));
    } finally {
      game.close();
    }
  }
}

