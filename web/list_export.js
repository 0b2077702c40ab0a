// The list taken away: what the filters show, as plain text to copy (one quest a line, as the
// board words it), as a CSV file for a spreadsheet, and as a printed checklist with a box to
// tick per quest. Every quest the filters keep, fetched from the core a part at a time so the
// page never freezes on a save of tens of thousands.
import { $, download, element } from './elements.js';
import { deadlineText, destinationText, kindTitle, placeName, questText } from './words.js';

// The page's bidirectional isolates are for the page's own lines; plain text goes without.
const plain = (text) => String(text).replace(/[\u2066-\u2069]/g, '');

/** The quest in a line of plain text, as the board words it. */
export function questLine(doc, quest) {
  const delivery = quest.delivery ? `; deliver to ${placeName(quest.delivery)}` : '';
  const due = quest.no_limit ? 'no time limit' : `due ${deadlineText(quest)} (${quest.time_left})`;
  return plain(`${quest.marker}. ${questText(doc, quest)}${delivery}; ${due}`);
}

const kColumns = ['No.', 'Quest', 'Item', 'For', 'Go to', 'Deliver to', 'Deadline', 'Time left'];

// A cell of the CSV: quoted when it holds a quote, a comma or a line break; a text that a
// spreadsheet would take for a formula (= + - @ first) is led by an apostrophe, so a name in a
// save can never run as one.
function cell(value) {
  let text = plain(value);
  if (/^[=+\-@\t\r]/.test(text)) text = `'${text}`;
  return /[",\r\n]/.test(text) ? `"${text.replace(/"/g, '""')}"` : text;
}

/** The quests as a CSV file: a header row, then one row per quest, the list's columns. */
export function csvOf(doc, quests) {
  const rows = [kColumns];
  for (const q of quests) {
    const near = q.nearest_landmark;
    const where = near ? `${destinationText(q)} (${near.bearing} of ${placeName(near)})` : destinationText(q);
    rows.push([String(q.marker), kindTitle(doc, q.kind), q.item, q.giver_name, where, placeName(q.delivery), deadlineText(q), q.time_left]);
  }
  return `${rows.map((row) => row.map(cell).join(',')).join('\r\n')}\r\n`;
}

/**
 * The list's taking away for the page's state; ranks() gives the ranks the list holds now, in
 * its order, of state.doc.set.
 */
export function createListExport(state, ranks) {
  // Every quest the list holds, in its order.
  async function quests() {
    const doc = state.doc;
    return { doc, quests: await doc.set.fetchInParts(ranks()) };
  }

  const say = (text) => {
    $('export-status').textContent = text;
  };

  async function copy() {
    const { doc, quests: list } = await quests();
    const text = `${list.map((q) => questLine(doc, q)).join('\n')}\n`;
    try {
      await navigator.clipboard.writeText(text);
      say(list.length === 1 ? 'Copied 1 quest.' : `Copied ${list.length} quests.`);
    } catch {
      say('The browser does not let the page copy: use Download CSV.');
    }
  }

  async function csv() {
    const { doc, quests: list } = await quests();
    download(`\ufeff${csvOf(doc, list)}`, `${doc.save.file.replace(/\.[^.]*$/, '')}-quests.csv`, 'text/csv;charset=utf-8');
    say(list.length === 1 ? 'CSV of 1 quest.' : `CSV of ${list.length} quests.`);
  }

  async function print() {
    const { doc, quests: list } = await quests();
    const sheet = $('checklist');
    const items = list.map((q) => {
      const li = element('li');
      li.append(element('span', 'tick', '\u2610'), ` ${questLine(doc, q)}`);
      return li;
    });
    sheet.replaceChildren(element('h2', '', `Quests of ${plain(doc.save.file)}`), element('ul', ''));
    sheet.lastChild.append(...items);
    document.body.classList.add('printing-checklist');
    window.print();
    document.body.classList.remove('printing-checklist');
  }

  function wire() {
    $('copy-list').addEventListener('click', copy);
    $('download-csv').addEventListener('click', csv);
    $('print-list').addEventListener('click', print);
  }

  return { wire };
}
