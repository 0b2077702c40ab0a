// The page's side of "since your last visit": each folder read is kept (last_visit.js) under its
// name, and the next read of the same folder says what changed since, with the marks Compare
// draws; the player can forget a folder. Where the browser hands the page a folder it may open
// again, that folder is kept too (in IndexedDB), and offered as "Open the last folder".
import { $, badge, element, localStore } from './elements.js';
import { SnapshotMaker, VisitStore, changesSince, sinceText } from './last_visit.js';
import { marksOf } from './quests.js';
import { nextTask } from './tasks.js';
import { goneText, isolate, ringedText } from './words.js';

const kDatabase = 'ridedov';
const kHandles = 'folders';

// The one folder handle kept, in IndexedDB, where the browser hands out handles at all.
function handles(mode, run) {
  return new Promise((resolve, reject) => {
    const open = indexedDB.open(kDatabase, 1);
    open.onupgradeneeded = () => open.result.createObjectStore(kHandles);
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const db = open.result;
      const done = db.transaction(kHandles, mode);
      const request = run(done.objectStore(kHandles));
      done.oncomplete = () => {
        db.close();
        resolve(request.result);
      };
      done.onerror = () => {
        db.close();
        reject(done.error);
      };
    };
  });
}

const canKeepHandles = () => typeof window.showDirectoryPicker === 'function' && typeof indexedDB !== 'undefined';

// The files of a folder handle the program reads (its own and its SAVES folders'), as a picked
// folder (files.js) gives them.
async function pickedOf(folder) {
  const files = [];
  const folders = [];
  for await (const [name, handle] of folder.entries()) {
    if (handle.kind === 'file') {
      files.push({ path: name, blob: await handle.getFile() });
      continue;
    }
    folders.push(name);
    if (name.toLowerCase() !== 'saves') continue;
    for await (const [inner, innerHandle] of handle.entries()) {
      if (innerHandle.kind === 'file') files.push({ path: `${name}/${inner}`, blob: await innerHandle.getFile() });
      else folders.push(`${name}/${inner}`);
    }
  }
  return { label: folder.name, files, folders };
}

const momentFormat = new Intl.DateTimeFormat('en-GB', { dateStyle: 'medium', timeStyle: 'short' });

/**
 * The last visit for the page of state. hooks: open(picked) reads a picked folder as the page
 * does; reshow() shows the save shown again.
 */
export function createLastVisit(state, hooks) {
  const store = new VisitStore(localStore());
  let readOf = -1; // state.opening when the folder shown was last kept
  let before = null; // the snapshot kept before this read of the folder, or null

  const line = (text) => {
    $('visit-status').textContent = text;
    $('visit-line').hidden = text === '';
  };

  /**
   * For doc, the save shown (`current()` false once another is asked for): on a new read of a
   * folder, keeps its quests and holds what was kept before; then, unless doc is compared
   * already, marks what changed since the last visit and says so. True when it marked.
   */
  async function show(doc, current) {
    const label = state.folderLabel;
    if (!label) {
      line('');
      return false;
    }
    const fresh = readOf !== state.opening;
    // The quests are fetched only to keep them, or to compare with the last visit.
    if (!fresh && (!before || doc.changes)) return false;
    const maker = new SnapshotMaker();
    const every = Array.from({ length: doc.set.count }, (_, r) => r);
    const quests = await doc.set.fetchInParts(every, { each: (part) => fresh && maker.add(part), current });
    if (quests === null) return false;
    if (fresh) {
      readOf = state.opening;
      before = store.read(label);
      const snapshot = maker.done(doc.save.file, Date.now());
      // Reading the kept quests, keeping the new and comparing them: a task each.
      await nextTask();
      const refused = store.write(label, snapshot);
      line(refused || `The page keeps the quests of “${label}” for your next visit.`);
      await nextTask();
      if (!current()) return false;
    }
    if (doc.changes || !before) return false;
    const changes = changesSince(before, quests);
    state.marks = marksOf({ changes });
    drawChanges(doc, changes, momentFormat.format(new Date(before.when)));
    return true;
  }

  // The changes box as the board draws Compare's, with the last visit's line.
  function drawChanges(doc, changes, when) {
    $('changes').hidden = false;
    $('changes-title').textContent = sinceText(when, changes);
    const list = $('gone-list');
    list.replaceChildren();
    for (const quest of changes.gone) {
      const li = element('li', `gone kind-${quest.kind}`);
      li.append(badge(quest.kind), goneText(doc, quest));
      list.append(li);
    }
    $('gone-heading').hidden = changes.gone.length === 0;
    $('map-new').hidden = changes.new.length === 0;
    $('map-new').textContent = ringedText(changes.new.length);
  }

  async function forget() {
    const label = state.folderLabel;
    store.forget(label);
    before = null;
    if (canKeepHandles()) {
      const kept = await handles('readonly', (s) => s.get('last')).catch(() => null);
      if (kept && kept.name === label) await handles('readwrite', (s) => s.delete('last')).catch(() => {});
      await offerLast();
    }
    line(`The page keeps nothing of “${label}” now.`);
    if (!state.compareWith) hooks.reshow();
  }

  /** Keeps a folder handle the browser gave, to offer it again on a later visit. */
  function keepHandle(folder) {
    if (canKeepHandles()) handles('readwrite', (s) => s.put(folder, 'last')).then(offerLast, () => {});
  }

  async function offerLast() {
    const kept = canKeepHandles() ? await handles('readonly', (s) => s.get('last')).catch(() => null) : null;
    $('visit-last').hidden = !kept;
    if (kept) $('visit-open').textContent = `Open the last folder (${isolate(kept.name)})`;
  }

  async function openLast() {
    const kept = await handles('readonly', (s) => s.get('last')).catch(() => null);
    if (!kept) return offerLast();
    try {
      const asked = { mode: 'read' };
      const granted = (await kept.queryPermission(asked)) === 'granted' || (await kept.requestPermission(asked)) === 'granted';
      if (!granted) {
        line(`The browser did not let the page open “${kept.name}” again: choose the folder above.`);
        return;
      }
      await hooks.open(await pickedOf(kept));
    } catch (error) {
      line(`“${kept.name}” could not be opened again (${error.message}): choose the folder above.`);
    }
  }

  // A folder dropped alone, where the browser hands out its handle, is kept as one followed is.
  function keepDropped(event) {
    const items = [...(event.dataTransfer?.items ?? [])].filter((item) => item.kind === 'file');
    if (items.length !== 1 || typeof items[0].getAsFileSystemHandle !== 'function') return;
    items[0].getAsFileSystemHandle().then((handle) => handle?.kind === 'directory' && keepHandle(handle), () => {});
  }

  function wire() {
    $('visit-forget').addEventListener('click', forget);
    $('visit-open').addEventListener('click', openLast);
    if (canKeepHandles()) document.addEventListener('drop', keepDropped);
    offerLast();
  }

  return { show, keepHandle, wire };
}
