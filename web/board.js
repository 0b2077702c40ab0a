// The board: the save shown (its file, its texts and its date in the game), what it holds in
// counts, the quests next due as cards, and what changed since the save it is compared with.
import { $, badge, element, markOf, timeChip } from './elements.js';
import { countsOf } from './quests.js';
import { kBoardQuests } from './quest_set.js';
import {
  changesTitle,
  dateText,
  goneText,
  kindTitle,
  kKinds,
  placeName,
  ringedText,
  taskText,
  whereText,
} from './words.js';

function countItem(list, number, words, className, icon) {
  const li = element('li', className);
  if (icon) li.append(icon);
  li.append(element('strong', '', String(number)), ` ${words}`);
  list.append(li);
}

/**
 * The board of the page's state: it marks what state.marks holds and notes in state.read what
 * it read of each save. link(el, quest) links a card with its quest, as the map panel does.
 */
export function createBoard(state, link) {
  function card(doc, quest) {
    const li = element('li', `next-card kind-${quest.kind}`);
    link(li, quest);
    const head = element('p', 'next-head');
    head.append(badge(quest.kind, quest.marker), element('span', 'visually-hidden', `${quest.marker}. `));
    head.append(element('span', 'next-task', taskText(doc, quest)), ...markOf(state.marks, quest));
    const facts = element('p', 'next-facts');
    const add = (label, value) => {
      const span = element('span', 'fact');
      span.append(element('span', 'fact-label', `${label} `), value);
      facts.append(span);
    };
    add('for', element('bdi', '', quest.giver_name));
    if (quest.kind === 'get') {
      add('from', whereText(quest));
      add('deliver to', element('bdi', '', placeName(quest.delivery)));
    } else {
      add('at', whereText(quest));
    }
    li.append(head, facts, timeChip(quest));
    return li;
  }

  /**
   * The board of doc, the document of `save` (null when the program chose the save), whose
   * most urgent quests its set holds (Game.questDocument fetched them).
   */
  function show(doc, save) {
    const nextQuests = [];
    for (let r = 0; r < Math.min(kBoardQuests, doc.set.count); ++r) nextQuests.push(doc.set.quest(r));
    const s = doc.save;
    $('save-file').replaceChildren(element('bdi', '', s.file));
    $('save-first').replaceChildren(s.first_text ? element('bdi', '', s.first_text) : '(empty)');
    $('save-second').replaceChildren(s.second_text ? element('bdi', '', s.second_text) : '(empty)');
    const date = dateText(s.date.day, s.date.month, s.date.year);
    $('save-date').textContent = date;
    if (save) state.read.set(save.name, { first: s.first_text, second: s.second_text, date });
    // The save compared with was read too: the list of saves shows what it holds.
    const other = doc.changes && doc.changes.compared_with;
    const otherSave = other && state.saves.find((entry) => entry.name === state.compareWith);
    if (otherSave && other.date) {
      state.read.set(otherSave.name, {
        first: other.first_text,
        second: other.second_text,
        date: dateText(other.date.day, other.date.month, other.date.year),
      });
    }

    const list = $('counts');
    list.replaceChildren();
    const counts = countsOf(doc.set);
    countItem(list, counts.all, counts.all === 1 ? 'quest in all' : 'quests in all', 'count-all');
    for (const kind of kKinds) countItem(list, counts.byKind[kind], kindTitle(doc, kind), 'count-kind', badge(kind));
    countItem(list, counts.overdue, 'overdue', 'count-overdue');
    countItem(list, counts.dueSoon, 'due within 30 days', 'count-month');

    const next = $('next-list');
    next.replaceChildren();
    for (const quest of nextQuests) next.append(card(doc, quest));
    if (nextQuests.length === 0) next.append(element('li', 'next-none', 'No open quests in this save.'));
    // The frame that shows it, for the bench and a profile: its callback runs once the task
    // that drew the board (and the list with it) is done.
    requestAnimationFrame(() => performance.mark('ridedov-board'));
  }

  /** What changed since the save compared with (`sinceRead`: since the read before). */
  function showChanges(doc, sinceRead) {
    const box = $('changes');
    const changes = doc.changes;
    const ringed = changes ? changes.new.length : 0;
    $('map-new').hidden = ringed === 0;
    $('map-new').textContent = ringedText(ringed);
    box.hidden = !changes && !sinceRead;
    if (box.hidden) return;
    const list = $('gone-list');
    list.replaceChildren();
    $('changes-title').textContent = changesTitle(changes, sinceRead);
    if (!changes) return;
    for (const quest of changes.gone) {
      const li = element('li', `gone kind-${quest.kind}`);
      li.append(badge(quest.kind), goneText(doc, quest));
      list.append(li);
    }
    $('gone-heading').hidden = changes.gone.length === 0;
  }

  return { show, showChanges };
}
