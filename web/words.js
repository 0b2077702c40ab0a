// The words a player reads on the page, made from the map's JSON document and the page's own
// state: plain functions of their arguments, with no document and no browser behind them.

export const kKinds = ['get', 'return', 'raubritter'];
const kMonths = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'];

/** How near each level of urgency is, as the time-left chip's title says it. */
export const kUrgencyNames = {
  overdue: 'overdue',
  week: 'due within 7 days',
  month: 'due within 30 days',
  later: 'due later',
  none: 'no time limit',
  unknown: 'deadline unknown',
};

export function plural(count, one, many) {
  return `${count} ${count === 1 ? one : many}`;
}

/** A date of the game as a player reads it, "12 May 1421"; odd values as they are. */
export function dateText(day, month, year) {
  if (Number.isInteger(month) && month >= 1 && month <= 12 && day >= 1 && day <= 31) {
    return `${day} ${kMonths[month - 1]} ${year}`;
  }
  return `day ${day}, month ${month}, year ${year}`;
}

/**
 * A name from the game or the file system, isolated for bidirectional text (U+2068 FIRST
 * STRONG ISOLATE ... U+2069 POP DIRECTIONAL ISOLATE): a name written right to left, or one
 * holding a direction mark, never turns the page's words around it. For names that go into a
 * line of the page's words as text; an element of its own takes a <bdi> instead. Isolate marks
 * of the name's own (U+2066 to U+2069, invisible) go, so none can end the isolation early.
 */
export function isolate(name) {
  return `\u2068${String(name).replace(/[\u2066-\u2069]/g, '')}\u2069`;
}

/** A place as every view names it: the core's shown name (a landmark in full, "place N" for a slot without one). */
export function placeName(place) {
  return place ? place.shown_name : '';
}

/** The quest's destination as every view names it. */
export function destinationText(quest) {
  return placeName(quest.destination);
}

/** "Shepherd's Hollow, NE of Ketterling": the bearing as the listing gives it. */
export function whereText(quest) {
  const near = quest.nearest_landmark;
  const name = destinationText(quest);
  return near ? `${isolate(name)}, ${near.bearing} of ${isolate(placeName(near))}` : isolate(name);
}

export function deadlineText(quest) {
  if (quest.no_limit) return 'none';
  const d = quest.deadline;
  return dateText(d.day, d.month, d.year);
}

/** What the quest (of doc) asks, in a line, led by its kind's title as the document words it. */
export function taskText(doc, quest) {
  const title = kindTitle(doc, quest.kind);
  if (quest.kind === 'raubritter') return `${title}: hunt the robber knight`;
  return `${title} ${quest.item ? isolate(quest.item) : 'the item'}`;
}

/** A quest of doc in a line, as the board words it: the task, for whom, where. */
export function questText(doc, quest) {
  return `${taskText(doc, quest)} for ${isolate(quest.giver_name)}, ${whereText(quest)}`;
}

/** A quest of doc that is gone since the save compared with, in a line after its badge. */
export function goneText(doc, quest) {
  return ` ${questText(doc, quest)}`;
}

/** A kind's title ("Get") as the document words it. */
export function kindTitle(doc, kind) {
  const named = doc.kinds.find((k) => k.kind === kind);
  return named ? named.title : kind;
}

/**
 * What a changed quest's terms were in the save compared with, from its entry of the
 * document's `changes.changed`: "deadline was 3 Mar 1422; delivery was Saltreach"; '' when the
 * entry says nothing of it.
 */
export function wasText(change) {
  const was = change && change.was;
  if (!was) return '';
  const parts = [];
  if (change.deadline_changed && 'no_limit' in was) {
    parts.push(`deadline was ${was.no_limit ? 'none' : dateText(was.deadline.day, was.deadline.month, was.deadline.year)}`);
  }
  if (change.delivery_changed && 'delivery' in was) parts.push(`delivery was ${was.delivery ? isolate(placeName(was.delivery)) : 'none'}`);
  return parts.join('; ');
}

/**
 * The panel beside the map: the quest lit (of doc), as the listing words it, with what changed
 * (`change`, its entry of the document's changes) when it did; or how to light one.
 */
export function panelText(doc, quest, change) {
  if (!quest) return 'Point at, tap or focus a marker, a row or a card to read its quest here.';
  const where = quest.on_map ? '' : ' · not on the map';
  const was = wasText(change);
  const changed = change ? `\nChanged since the save compared with${was ? `: ${was}` : ''}.` : '';
  return `${quest.marker} · ${kindTitle(doc, quest.kind)} · ${quest.time_left}${where}${changed}\n${quest.entry}`;
}

/** What the `changes` member of a document says, in words: "2 new quests, 1 gone". */
export function changesText(changes) {
  if (!changes) return 'not compared';
  const parts = [];
  if (changes.new.length) parts.push(`${plural(changes.new.length, 'new quest', 'new quests')}`);
  if (changes.gone.length) parts.push(`${changes.gone.length} gone`);
  if (changes.changed.length) parts.push(`${changes.changed.length} changed`);
  return parts.length ? parts.join(', ') : 'no quest changed';
}

/** The line over what changed: since which save, and what. */
export function changesTitle(changes, sinceRead) {
  if (!changes) return 'The save before could not be read again to compare.';
  const file = isolate(changes.compared_with.file);
  const other = sinceRead ? `${file} as read before` : file;
  return `Since ${other}: ${changesText(changes)}.`;
}

/** The note under the map when new quests are ringed. */
export function ringedText(count) {
  return `Ringed: ${count === 1 ? 'the quest' : `the ${count} quests`} marked “new”.`;
}

/** The note under the map for the quests it cannot place. */
export function offMapText(count) {
  return count === 1
    ? 'One quest has no place on the map; the list says why.'
    : `${count} quests have no place on the map; the list says why.`;
}

export function drawMapText(markers) {
  return `Draw the map (${markers} markers; this takes a while)`;
}

/** How many of the quests the list holds. */
export function listStatusText(matching, all) {
  return matching === all ? `${plural(all, 'quest', 'quests')}.` : `${matching} of ${all} quests match.`;
}

export function moreRowsText(next, shown, total) {
  return `Show ${next} more (${shown} of ${total} shown)`;
}

/** "14:03:22", the local time of day. */
export function clockText(date) {
  const two = (n) => String(n).padStart(2, '0');
  return `${two(date.getHours())}:${two(date.getMinutes())}:${two(date.getSeconds())}`;
}

// ---- saves and folders

/** A save as an option of a list names it: an option is a line of its own, so not isolated. */
export function saveLabel(save) {
  return `${save.name}${save.newest ? ' (newest)' : ''}`;
}

/** The folded picker's line: the folder, and the save shown. */
export function pickedText(folderLabel, save) {
  const folder = folderLabel ? `“${isolate(folderLabel)}”` : 'given';
  return save ? `${folder}, showing ${saveLabel({ ...save, name: isolate(save.name) })}. Change…` : `${folder}. Change…`;
}

/** Beside a save's time, what the page read of it: its date and texts. */
export function readText(read) {
  return `${read.date}: ${isolate(read.first)}${read.second ? `, ${isolate(read.second)}` : ''}`;
}

/** The status line once a folder of `files` files is read. */
export function folderReadText(files, hasSavesFolder) {
  const count = plural(files, 'file', 'files');
  return hasSavesFolder
    ? `${count} read.`
    : `${count} read, but no SAVES folder. Choose the game's own folder, the one that holds SAVES.`;
}

/**
 * The line of the following after a read: at `clock`, the save shown read first, read again
 * (`saved` ""), written, or another written while the chosen one is shown.
 */
export function followedText({ clock, shown: shownName, saved: savedName, first, changes }) {
  const shown = isolate(shownName);
  const saved = savedName === '' ? '' : isolate(savedName);
  if (first) return `${clock} ${shown} read.`;
  const words = changesText(changes);
  if (saved === '') return `${clock} ${shown} read again: ${words}.`;
  if (savedName === shownName) return `${clock} ${saved} saved: ${words}.`;
  return `${clock} ${saved} saved; showing ${shown}, as chosen: ${words}.`;
}

// ---- the command line and the files the page offers

/**
 * The command line a save stands for, as arguments after the program's name: none for the
 * plain report of the newest save (the program reports the newest without a number), none
 * without a save.
 */
export function argumentsOf(save, verbose) {
  if (!save) return [];
  if (save.newest && !verbose) return [];
  return verbose ? [save.number, 'x'] : [save.number];
}

export function commandText(args) {
  return ['ridedov', ...args].join(' ');
}

/** After the command: how it ended. */
export function outcomeText(status) {
  return status === 0 ? '.' : `; it stops with exit status ${status}.`;
}

function stem(save) {
  return save ? save.name.replace(/\.[^.]*$/, '') : 'ridedov';
}

export function reportFileName(save, verbose) {
  return `${stem(save)}${verbose ? '-x' : ''}.txt`;
}

export function mapFileName(save) {
  return `${stem(save)}-map.svg`;
}

/** What a distance from where the player stands is. */
export const kAwayTitle = 'Distances are straight lines on the map: the save holds no roads or travel times.';

/** Where the player stands, and what the distances are. */
export function atText(name) {
  return `You are at ${isolate(name)}. ${kAwayTitle}`;
}

/** A place's name that fits none or several places, and those it might have meant. */
export function placeChoiceText(typed, fitting, candidates) {
  if (fitting > 1) return `${plural(fitting, 'place', 'places')} fit “${isolate(typed)}”: choose one.`;
  if (candidates === 0) return `No place is called “${isolate(typed)}”.`;
  return `No place is called “${isolate(typed)}”. Did you mean:`;
}

/** A quest's distance from where the player stands, as the list shows it. */
export function awayText(away) {
  return away < 0 ? 'not on the map' : `${away} away`;
}

/** A group of the list: its place, how far, and how many quests go there. */
export function groupText(name, away, count) {
  const far = away < 0 ? '' : `, ${away} away`;
  return `${name}${far} — ${plural(count, 'quest', 'quests')}`;
}

/** What a place found on the map says. */
export function foundText(name) {
  return `${isolate(name)} is marked on the map.`;
}
