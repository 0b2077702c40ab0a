// The game folder as the browser hands it over: from the folder picker or from a drop, the
// files with their paths from the game folder down, and the folders (a drop shows empty ones,
// the picker only folders that hold files). The page's own code: it reads no bytes, nor any
// file's size or time, which the browser fetches from the system file by file.

/**
 * @typedef {object} PickedFolder
 * @property {string} label  the picked folder's name, for the page to show ("" when unknown)
 * @property {{path: string, blob: Blob}[]} files
 * @property {string[]} folders
 */

// The folders on the way to each file, "a/b/c.txt" giving "a" and "a/b".
function foldersOf(paths) {
  const folders = new Set();
  for (const path of paths) {
    const names = path.split('/');
    for (let n = 1; n < names.length; ++n) folders.add(names.slice(0, n).join('/'));
  }
  return [...folders];
}

/**
 * From a folder picker (`<input type=file webkitdirectory>`): every path starts with the
 * picked folder's own name, which is the game folder and is left out.
 * @param {FileList} list
 * @returns {PickedFolder}
 */
export function fromPicker(list) {
  const files = [];
  let label = '';
  for (const file of list) {
    const relative = file.webkitRelativePath || file.name;
    const names = relative.split('/');
    if (names.length > 1) {
      label = label || names[0];
      names.shift();
    }
    files.push({ path: names.join('/'), blob: file });
  }
  return { label, files, folders: foldersOf(files.map((f) => f.path)) };
}

function readAllEntries(reader) {
  return new Promise((resolve, reject) => {
    const all = [];
    const next = () =>
      reader.readEntries((batch) => {
        if (batch.length === 0) resolve(all);
        else {
          all.push(...batch);
          next();
        }
      }, reject);
    next();
  });
}

function fileOf(entry) {
  return new Promise((resolve, reject) => entry.file(resolve, reject));
}

async function walk(entry, prefix, out) {
  const path = prefix ? `${prefix}/${entry.name}` : entry.name;
  if (entry.isDirectory) {
    out.folders.push(path);
    for (const child of await readAllEntries(entry.createReader())) await walk(child, path, out);
  } else if (entry.isFile) {
    out.files.push({ path, blob: await fileOf(entry) });
  }
}

/**
 * From a drop: one folder dropped alone is the game folder; anything else (the game folder's
 * files and folders) is taken as the game folder's contents.
 * @param {DataTransfer} transfer
 * @returns {Promise<PickedFolder>}
 */
export async function fromDrop(transfer) {
  // Entries must be taken while the drop event runs; they are read afterwards.
  const entries = [...transfer.items]
    .filter((item) => item.kind === 'file')
    .map((item) => (item.webkitGetAsEntry ? item.webkitGetAsEntry() : null));
  if (entries.length === 0 || entries.some((entry) => entry === null)) {
    const files = [...transfer.files].map((file) => ({ path: file.name, blob: file }));
    return { label: '', files, folders: [] };
  }
  const out = { label: '', files: [], folders: [] };
  if (entries.length === 1 && entries[0].isDirectory) {
    out.label = entries[0].name;
    for (const child of await readAllEntries(entries[0].createReader())) await walk(child, '', out);
  } else {
    for (const entry of entries) await walk(entry, '', out);
  }
  return out;
}
