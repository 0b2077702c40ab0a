// The quests of the save shown, as the core's index gives them (src/map/quest_index.h): a few
// numbers per quest in marker order and one table of names, enough to count, sort, filter and
// search every quest at once; whole quests are asked of the core for the few the page shows.
import { nextTask } from './tasks.js';

/** How many of a save's quests, the most urgent, come with it: the board's "Next up". */
export const kBoardQuests = 5;

/** How many rows the list shows first, before the player scrolls. */
export const kFirstQuests = 40;

// How many whole quests one task asks of the core when the page reads them all: a few
// milliseconds' work, so a large save never holds up the page.
const kPart = 500;

const kNameColumns = ['index', 'giver', 'item', 'destination', 'delivery', 'landmark'];
const kNoName = 0xffffffff;
const decoder = new TextDecoder('utf-8');

export class QuestSet {
  #quests = new Map(); // rank -> the quest object, once fetched
  #fetch;

  /**
   * @param {object} columns  count; urgencies (names); names and their search keys (folded); a Uint32Array for each of
   *   kNameColumns; kind, urgency and flags Uint8Arrays (flags: 1 on the map, 2 no limit)
   * @param {string[]} kinds  the kinds' names in the order of the kind column
   * @param {(ranks: number[]) => Promise<object[]>} fetch  whole quests at these ranks
   */
  constructor(columns, kinds, fetch) {
    Object.assign(this, columns);
    this.kinds = kinds;
    this.#fetch = fetch;
  }

  /** The set of the core's index (the bytes after the head document). */
  static fromIndex(bytes, kinds, fetch) {
    const [count, urgencyCount, nameCount, namesSize, foldedSize] = new Uint32Array(bytes.buffer, bytes.byteOffset, 5);
    const columns = { count };
    let at = bytes.byteOffset + 20;
    for (const name of kNameColumns) {
      columns[name] = new Uint32Array(bytes.buffer, at, count);
      at += 4 * count;
    }
    for (const name of ['kind', 'urgency', 'flags']) {
      columns[name] = new Uint8Array(bytes.buffer, at, count);
      at += count;
    }
    at = (at + 3) & ~3;
    const texts = (from, size) => {
      const list = decoder.decode(new Uint8Array(bytes.buffer, from, size)).split('\0');
      list.length = nameCount;
      return list;
    };
    const names = texts(at, namesSize);
    columns.names = names;
    columns.folded = texts(at + namesSize, foldedSize);
    columns.urgencies = names.slice(0, urgencyCount);
    return new QuestSet(columns, kinds, fetch);
  }

  /**
   * A set of quest objects as the JSON document holds them (any order; ranks by marker), its
   * names' search keys made by `fold`.
   */
  static fromQuests(quests, kinds, fold) {
    const sorted = [...quests].sort((a, b) => a.marker - b.marker);
    const count = sorted.length;
    const urgencies = ['overdue', 'week', 'month', 'later', 'none'];
    const names = [...urgencies];
    const ids = new Map(names.map((n, i) => [n, i]));
    const id = (text) => {
      if (text === null) return kNoName;
      if (!ids.has(text)) ids.set(text, names.push(text) - 1);
      return ids.get(text);
    };
    const shown = (place) => (place ? place.shown_name : null);
    const columns = { count, names, urgencies };
    for (const name of kNameColumns) columns[name] = new Uint32Array(count);
    for (const name of ['kind', 'urgency', 'flags']) columns[name] = new Uint8Array(count);
    sorted.forEach((q, r) => {
      columns.index[r] = q.index;
      columns.giver[r] = id(q.giver_name);
      columns.item[r] = id(q.item);
      columns.destination[r] = id(shown(q.destination));
      columns.delivery[r] = id(shown(q.delivery));
      columns.landmark[r] = id(shown(q.nearest_landmark));
      columns.kind[r] = kinds.indexOf(q.kind);
      columns.urgency[r] = urgencies.indexOf(q.urgency);
      columns.flags[r] = (q.on_map ? 1 : 0) | (q.no_limit ? 2 : 0);
    });
    columns.folded = names.map(fold);
    const set = new QuestSet(columns, kinds, async (ranks) => ranks.map((r) => sorted[r]));
    sorted.forEach((q, r) => set.#quests.set(r, q));
    return set;
  }

  /** The kind's name of the quest at rank r. */
  kindOf(r) {
    return this.kinds[this.kind[r]];
  }

  /** The document's urgency name of the quest at rank r. */
  urgencyName(r) {
    return this.urgencies[this.urgency[r]];
  }

  noLimit(r) {
    return (this.flags[r] & 2) !== 0;
  }

  onMap(r) {
    return (this.flags[r] & 1) !== 0;
  }

  /** The text of a name column at rank r: '' where the quest has none. */
  name(column, r) {
    const id = this[column][r];
    return id === kNoName ? '' : this.names[id];
  }

  /** The quest object at rank r, if fetched. */
  quest(r) {
    return this.#quests.get(r);
  }

  /** The quest objects at these ranks, fetched where not yet held. */
  async fetch(ranks) {
    const missing = ranks.filter((r) => r >= 0 && r < this.count && !this.#quests.has(r));
    if (missing.length > 0) {
      const got = await this.#fetch(missing);
      got.forEach((q) => this.#quests.set(q.marker - 1, q));
    }
    return ranks.map((r) => this.#quests.get(r)).filter(Boolean);
  }

  /**
   * The quest objects at these ranks, fetched a part at a time in tasks of their own, each part
   * handed to `each` as it comes; null once `current()` says they are no longer wanted.
   */
  async fetchInParts(ranks, { each = () => {}, current = () => true } = {}) {
    const got = [];
    for (let i = 0; i < ranks.length; i += kPart) {
      const part = await this.fetch(ranks.slice(i, i + kPart));
      each(part);
      for (const quest of part) got.push(quest);
      await nextTask();
      if (!current()) return null;
    }
    return got;
  }
}
