// The page's small pieces of document: an element by id, a new element with its text, a kind's
// badge, a time-left chip, a quest's mark, a file handed to the player, and the browser's
// store. Text from the game reaches the page only through textContent.
import { kUrgencyNames, wasText } from './words.js';
import { urgency } from './quests.js';

export const $ = (id) => document.getElementById(id);

export function element(tag, className, text) {
  const e = document.createElement(tag);
  if (className) e.className = className;
  if (text !== undefined) e.textContent = text;
  return e;
}

/** The kind's badge, shaped as on the map (circle, square, diamond), with the quest's number. */
export function badge(kind, marker) {
  const b = element('span', `badge badge-${kind}`);
  b.append(element('span', 'badge-number', marker === undefined ? '' : String(marker)));
  b.setAttribute('aria-hidden', 'true');
  return b;
}

/** The quest's time left, coloured by how near its deadline is. */
export function timeChip(quest) {
  const level = urgency(quest);
  const chip = element('span', `chip chip-${level}`);
  const icon = element('span', 'chip-icon');
  icon.setAttribute('aria-hidden', 'true');
  chip.append(icon, quest.time_left);
  chip.title = kUrgencyNames[level];
  return chip;
}

/**
 * The "new" or "changed" mark of a quest, after a space, as marksOf found them, a changed
 * quest's with what its terms were; or nothing.
 */
export function markOf(marks, quest) {
  if (marks.new.has(quest.index)) return [' ', element('span', 'mark mark-new', 'new')];
  if (!marks.changed.has(quest.index)) return [];
  const was = wasText(marks.changed.get(quest.index));
  const mark = [' ', element('span', 'mark mark-changed', 'changed')];
  return was ? [...mark, ' ', element('span', 'mark-was', was)] : mark;
}

/** Hands the player bytes as a file of that name. */
export function download(bytes, name, type) {
  const url = URL.createObjectURL(new Blob([bytes], { type }));
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 1000);
}

/** The browser's localStorage, or a stand-in that keeps nothing where the page may not use it. */
export function localStore() {
  try {
    if (window.localStorage) return window.localStorage;
  } catch {
    // storage turned off for the page
  }
  return {
    getItem: () => null,
    setItem: () => {
      throw new Error('no storage');
    },
    removeItem: () => {},
  };
}
