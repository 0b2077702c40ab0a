// What the page keeps of a game folder between visits, and what changed since: the quests of
// the save read (each one's key, deadline and delivery place, and the names that say it when
// it is gone), kept in the browser's own storage under the folder's name, and compared with the
// save read on the next visit as the core compares two saves. Plain functions and a small
// store over any Storage, so node tests them with a stand-in.

/** The form of the kept value; a value of another form is not read. */
export const kVersion = 1;

/**
 * The most characters one folder's value may take: a save of 32,767 quests takes about 2
 * million, which the browsers' 5 million characters a page hold with room for other folders.
 */
export const kMaxChars = 2_500_000;

const kPrefix = 'ridedov.last-visit.';

// A deadline as kept: '' without a time limit, else "year-month-day".
function deadlineOf(quest) {
  if (quest.no_limit) return '';
  const d = quest.deadline;
  return `${d.year}-${d.month}-${d.day}`;
}

function dateOf(kept) {
  const [year, month, day] = kept.split('-').map(Number);
  return { year, month, day };
}

const byIndex = (a, b) => a.index - b.index;

/**
 * What is kept of a save's quests, made a part of them at a time: each quest in queue order as
 * [key, deadline, delivery slot or -1, delivery name, item, giver, destination], the names as
 * numbers into one table.
 */
export class SnapshotMaker {
  #names = [];
  #ids = new Map();
  #byIndex = []; // a row at its quest's index in the queue

  #id(text) {
    if (text === null || text === undefined) return -1;
    let id = this.#ids.get(text);
    if (id === undefined) {
      id = this.#names.push(text) - 1;
      this.#ids.set(text, id);
    }
    return id;
  }

  /** Adds these quests (quest objects as the core gives them, any order). */
  add(quests) {
    for (const q of quests) {
      this.#byIndex[q.index] = [
        q.key,
        deadlineOf(q),
        q.delivery ? q.delivery.slot : -1,
        this.#id(q.delivery ? q.delivery.shown_name : null),
        this.#id(q.item),
        this.#id(q.giver_name),
        this.#id(q.destination ? q.destination.shown_name : null),
      ];
    }
  }

  /** The snapshot of the quests added, read at `when` (ms since 1970). */
  done(file, when) {
    const rows = this.#byIndex.filter(() => true); // the queue's order, without its gaps
    return { version: kVersion, when, file, names: this.#names, quests: rows };
  }
}

/** The snapshot of these quests (any order) at once. */
export function snapshotOf(quests, file, when) {
  const maker = new SnapshotMaker();
  maker.add(quests);
  return maker.done(file, when);
}

// A kept row holds what it must, of the types it must.
function rowIsSound(row, names) {
  if (!Array.isArray(row) || row.length !== 7) return false;
  const [key, deadline, slot, ...ids] = row;
  if (typeof key !== 'string' || typeof deadline !== 'string' || !Number.isInteger(slot)) return false;
  if (deadline !== '' && !/^-?\d+-\d+-\d+$/.test(deadline)) return false;
  return ids.every((n) => Number.isInteger(n) && n >= -1 && n < names.length);
}

/** The kept value read back from its text; null when it is missing, damaged or of another form. */
export function parseSnapshot(text) {
  if (typeof text !== 'string') return null;
  let value;
  try {
    value = JSON.parse(text);
  } catch {
    return null;
  }
  if (!value || value.version !== kVersion || !Number.isFinite(value.when) || typeof value.file !== 'string') return null;
  if (!Array.isArray(value.names) || !value.names.every((n) => typeof n === 'string')) return null;
  if (!Array.isArray(value.quests) || !value.quests.every((row) => rowIsSound(row, value.names))) return null;
  return value;
}

// A kept quest as a quest object of the save read before, with what words.js's goneText needs.
function keptQuest(snapshot, row, n) {
  const [key, deadline, slot, delivery, item, giver, destination] = row;
  const name = (id) => (id < 0 ? null : snapshot.names[id]);
  return {
    index: n,
    key,
    kind: key.split(' ')[0],
    no_limit: deadline === '',
    deadline: deadline === '' ? null : dateOf(deadline),
    delivery: slot < 0 ? null : { slot, shown_name: name(delivery) ?? '' },
    item: name(item),
    giver_name: name(giver) ?? '',
    destination: { shown_name: name(destination) ?? '' },
    nearest_landmark: null,
  };
}

/**
 * What changed since the kept snapshot in these quests (quest objects, any order), in the form
 * of a document's `changes`: `new` (indexes), `gone` (kept quests, as quest objects), `changed`
 * ({index, deadline_changed, delivery_changed, was}). Quests pair by key, several of one key in
 * queue order; a deadline without a time limit is no date to compare.
 */
export function changesSince(snapshot, quests) {
  const waiting = new Map(); // key -> the kept rows' numbers, in queue order
  snapshot.quests.forEach((row, n) => {
    if (!waiting.has(row[0])) waiting.set(row[0], []);
    waiting.get(row[0]).push(n);
  });
  const paired = new Set();
  const changes = { new: [], gone: [], changed: [] };
  for (const quest of [...quests].sort(byIndex)) {
    const found = waiting.get(quest.key);
    if (!found || found.length === 0) {
      changes.new.push(quest.index);
      continue;
    }
    const n = found.shift();
    paired.add(n);
    const deadlineChanged = deadlineOf(quest) !== snapshot.quests[n][1];
    const deliveryChanged = (quest.delivery ? quest.delivery.slot : -1) !== snapshot.quests[n][2];
    if (!deadlineChanged && !deliveryChanged) continue;
    const was = keptQuest(snapshot, snapshot.quests[n], n);
    const terms = {};
    if (deadlineChanged) Object.assign(terms, { no_limit: was.no_limit, deadline: was.deadline });
    if (deliveryChanged) terms.delivery = was.delivery;
    changes.changed.push({ index: quest.index, deadline_changed: deadlineChanged, delivery_changed: deliveryChanged, was: terms });
  }
  snapshot.quests.forEach((row, n) => {
    if (!paired.has(n)) changes.gone.push(keptQuest(snapshot, row, n));
  });
  return changes;
}

/** The line over what changed since the last visit, `when` its moment in the player's words. */
export function sinceText(when, changes) {
  const counts = `${changes.new.length} new, ${changes.gone.length} gone, ${changes.changed.length} changed`;
  return `Since your last visit (${when}): ${counts}.`;
}

/**
 * The kept snapshots, one a folder name, in a Storage (the browser's localStorage). Reading
 * never fails: a value the page cannot read is as none.
 */
export class VisitStore {
  constructor(storage, maxChars = kMaxChars) {
    this.storage = storage;
    this.maxChars = maxChars;
  }

  /** The snapshot kept for this folder, or null. */
  read(folder) {
    try {
      return parseSnapshot(this.storage.getItem(kPrefix + folder));
    } catch {
      return null;
    }
  }

  /** Keeps the snapshot for this folder: '' when kept, else why not, in the player's words. */
  write(folder, snapshot) {
    const text = JSON.stringify(snapshot);
    if (text.length > this.maxChars) {
      this.forget(folder);
      return `This save has too many quests for the page to keep (${snapshot.quests.length}).`;
    }
    try {
      this.storage.setItem(kPrefix + folder, text);
      return '';
    } catch {
      this.forget(folder);
      return 'The browser would not keep this folder’s quests (its storage for the page is full or turned off).';
    }
  }

  forget(folder) {
    try {
      this.storage.removeItem(kPrefix + folder);
    } catch {
      // nothing kept to take away
    }
  }
}
