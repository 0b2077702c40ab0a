// The page: the player picks or drops the game folder, chooses a save, and reads what the
// program prints for it. Text from the game reaches the page only through textContent.
import { loadCore } from './api.js';
import { fromPicker, fromDrop } from './files.js';

const $ = (id) => document.getElementById(id);

const state = {
  core: null,
  game: null,
  opening: 0, // counts the folders given, so only the last one given is shown
  saves: [],
  selected: -1, // index into saves; -1 runs the program without a number
  report: null,
  reportName: '',
  views: { key: null, svg: null, name: '' }, // the map and table shown, and for which save
};

function setStatus(text) {
  $('folder-status').textContent = text;
}

// The command line a selection stands for, as arguments after the program's name.
function argumentsOf(selected, verbose) {
  if (selected < 0) return [];
  const save = state.saves[selected];
  // Without a number the program reports the newest save: that is the plain report's command.
  if (save.newest && !verbose) return [];
  return verbose ? [save.number, 'x'] : [save.number];
}

// Lines per block of the report. The blocks off screen are not laid out (content-visibility),
// so a report of a quarter of a million lines shows at once.
const kBlockLines = 200;
const kLineHeight = 1.35; // the report's line-height in style.css

function fillReport(element, text) {
  const blocks = [];
  let start = 0;
  while (start < text.length) {
    let end = start;
    let lines = 0;
    for (; lines < kBlockLines && end < text.length; ++lines) {
      const next = text.indexOf('\n', end);
      end = next < 0 ? text.length : next + 1;
    }
    const block = document.createElement('div');
    block.className = 'block';
    // Its height before it is first laid out: its own lines, so the page does not jump.
    block.style.containIntrinsicBlockSize = `auto ${(lines * kLineHeight).toFixed(2)}em`;
    block.textContent = text.slice(start, end);
    blocks.push(block);
    start = end;
  }
  // A report of one block is laid out whole, like any text.
  element.classList.toggle('blocks', blocks.length > 1);
  element.replaceChildren(...blocks);
}

async function showReport() {
  const verbose = $('verbose').checked;
  const args = argumentsOf(state.selected, verbose);
  const report = await state.game.report(args.length ? args[0] : '', args.length > 1);
  state.report = report;
  const save = state.selected >= 0 ? state.saves[state.selected] : null;
  state.reportName = `${save ? save.name.replace(/\.[^.]*$/, '') : 'ridedov'}${verbose ? '-x' : ''}.txt`;
  $('command').textContent = ['ridedov', ...args].join(' ');
  $('outcome').textContent =
    report.status === 0 ? '.' : `; it stops with exit status ${report.status}.`;
  const shown = $('report');
  fillReport(shown, report.text);
  shown.classList.toggle('failed', report.status !== 0);
  $('copy-status').textContent = '';
  $('report-section').hidden = false;
  // The map and the table follow once the report is on screen.
  const key = `${state.selected}`;
  if (state.views.key !== key) {
    state.views.key = key;
    requestAnimationFrame(() => setTimeout(() => showViews(key), 0));
  }
}

// The number the views of the selected save are asked by: the plain report's own.
function viewNumber() {
  const args = argumentsOf(state.selected, false);
  return args.length ? args[0] : '';
}

// A map of more markers than this, or a table of more rows, waits for the player to ask:
// a save can hold tens of thousands of quests, which take seconds to draw.
const kMarkersAtOnce = 2000;
const kRowsAtOnce = 500;

// The map's SVG from the core, made once per save shown.
async function mapText() {
  if (state.views.svg === null && state.game) state.views.svg = await state.game.mapSvg(viewNumber());
  return state.views.svg;
}

async function drawMap() {
  const figure = $('map');
  figure.replaceChildren();
  const svgText = await mapText();
  if (svgText === null) return;
  // The core's SVG is parsed as an SVG document, never as HTML.
  const doc = new DOMParser().parseFromString(svgText, 'image/svg+xml');
  const svg = doc.documentElement;
  if (svg.namespaceURI !== 'http://www.w3.org/2000/svg' || svg.localName !== 'svg') {
    figure.textContent = 'The map could not be drawn.';
    return;
  }
  figure.append(document.importNode(svg, true));
}

function offerMap(markers) {
  const figure = $('map');
  const button = document.createElement('button');
  button.type = 'button';
  button.id = 'draw-map';
  button.textContent = `Draw the map (${markers} markers; this takes a while)`;
  button.addEventListener('click', () => {
    button.disabled = true;
    button.textContent = 'Drawing the map…';
    requestAnimationFrame(() => setTimeout(drawMap, 0));
  });
  figure.replaceChildren(button);
}

function cell(row, text, className) {
  const td = document.createElement('td');
  td.textContent = text;
  if (className) td.className = className;
  row.append(td);
  return td;
}

function tableRow(quest) {
  const tr = document.createElement('tr');
  tr.title = quest.entry;
  const number = cell(tr, String(quest.marker), 'number');
  if (!quest.onMap) {
    const note = document.createElement('span');
    note.className = 'off-map';
    note.textContent = `not on the map: ${quest.offMap}`;
    number.append(note);
  }
  cell(tr, quest.kindName);
  cell(tr, quest.giver);
  cell(tr, quest.item);
  cell(tr, quest.destination);
  cell(tr, quest.delivery);
  cell(tr, quest.start, 'date');
  cell(tr, quest.deadline, 'date');
  cell(tr, quest.timeLeft, /overdue/.test(quest.timeLeft) ? 'overdue' : '');
  return tr;
}

function showTable(table) {
  const body = $('quest-rows');
  const shown = table.rows.length > kRowsAtOnce ? table.rows.slice(0, kRowsAtOnce) : table.rows;
  body.replaceChildren(...shown.map(tableRow));
  $('table-caption').textContent = `${table.header}: time left counted from the save's own date`;
  $('no-quests').hidden = table.rows.length > 0;
  const more = $('more-quests');
  more.hidden = shown.length === table.rows.length;
  more.textContent = `Show all ${table.rows.length} quests (${shown.length} shown)`;
  more.onclick = () => {
    more.hidden = true;
    body.append(...table.rows.slice(shown.length).map(tableRow));
  };
}

async function showViews(key) {
  if (!state.game || state.views.key !== key) return; // another save was chosen meanwhile
  const table = await state.game.questTable(viewNumber());
  const save = state.selected >= 0 ? state.saves[state.selected] : null;
  state.views.svg = null;
  state.views.name = `${save ? save.name.replace(/\.[^.]*$/, '') : 'ridedov'}-map.svg`;
  $('map-section').hidden = table === null;
  $('table-section').hidden = table === null;
  if (!table) return;
  const markers = table.rows.filter((quest) => quest.onMap).length;
  const offMap = table.rows.length - markers;
  if (markers > kMarkersAtOnce) offerMap(markers);
  else drawMap();
  showTable(table);
  const note = $('off-map');
  note.hidden = offMap === 0;
  note.textContent =
    offMap === 1
      ? 'One quest has no place on the map; the table says why.'
      : `${offMap} quests have no place on the map; the table says why.`;
}

function showSaves() {
  const list = $('saves');
  list.replaceChildren();
  state.saves.forEach((save, index) => {
    const id = `save-${index}`;
    const row = document.createElement('div');
    row.className = 'save';
    const input = document.createElement('input');
    input.type = 'radio';
    input.name = 'save';
    input.id = id;
    input.value = String(index);
    input.checked = index === state.selected;
    input.addEventListener('change', () => {
      state.selected = index;
      showReport();
    });
    const label = document.createElement('label');
    label.htmlFor = id;
    const name = document.createElement('span');
    name.className = 'name';
    name.textContent = save.name;
    const time = document.createElement('span');
    time.className = 'time';
    time.textContent = save.isFolder ? 'a folder, not a file' : save.time;
    label.append(name, ' ', time);
    if (save.newest) {
      const newest = document.createElement('span');
      newest.className = 'newest';
      newest.textContent = 'newest';
      label.append(' ', newest);
    }
    row.append(input, label);
    list.append(row);
  });
  $('no-saves').hidden = state.saves.length > 0;
}

async function openFolder(picked) {
  if (!state.core) return;
  setStatus('Reading the folder…');
  if (state.game) state.game.close();
  state.game = null;
  state.views = { key: null, svg: null, name: '' };
  $('map-section').hidden = true;
  $('table-section').hidden = true;
  const ticket = ++state.opening;
  let game;
  try {
    game = await state.core.openGame(picked.files, picked.folders);
  } catch (error) {
    if (ticket === state.opening) setStatus(`The folder could not be read: ${error.message}`);
    return;
  }
  if (ticket !== state.opening) {
    game.close(); // another folder was given meanwhile
    return;
  }
  state.game = game;
  const { hasSavesFolder, saves } = state.game.saves();
  state.saves = saves;
  state.selected = saves.findIndex((save) => save.newest);
  const count = `${picked.files.length} file${picked.files.length === 1 ? '' : 's'}`;
  const what = picked.label ? `Folder “${picked.label}”: ${count}` : `${count} given`;
  setStatus(
    hasSavesFolder
      ? `${what}.`
      : `${what}, but no SAVES folder. Choose the game's own folder, the one that holds SAVES.`,
  );
  showSaves();
  $('save-section').hidden = false;
  showReport();
}

function download(bytes, name, type) {
  const url = URL.createObjectURL(new Blob([bytes], { type }));
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 1000);
}

async function copyReport() {
  const text = state.report ? state.report.text : '';
  try {
    await navigator.clipboard.writeText(text);
  } catch {
    // Where the clipboard is not offered to a page opened from disk: select and copy.
    const range = document.createRange();
    range.selectNodeContents($('report'));
    const selection = window.getSelection();
    selection.removeAllRanges();
    selection.addRange(range);
    if (!document.execCommand('copy')) {
      $('copy-status').textContent = 'Select the report and copy it with the keyboard.';
      return;
    }
  }
  $('copy-status').textContent = 'Copied.';
}

function wire() {
  const input = $('folder');
  input.addEventListener('change', () => {
    if (input.files.length > 0) openFolder(fromPicker(input.files));
  });
  $('verbose').addEventListener('change', () => {
    if (state.game) showReport();
  });
  $('copy').addEventListener('click', copyReport);
  $('download-report').addEventListener('click', () => {
    if (state.report) download(state.report.bytes, state.reportName, 'text/plain');
  });
  $('download-map').addEventListener('click', async () => {
    const svg = await mapText();
    if (svg !== null) download(svg, state.views.name, 'image/svg+xml');
  });
  // The whole page takes a drop, so the player need not aim.
  document.addEventListener('dragover', (event) => {
    event.preventDefault();
    document.body.classList.add('dragging');
  });
  document.addEventListener('dragleave', (event) => {
    if (event.relatedTarget === null) document.body.classList.remove('dragging');
  });
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    document.body.classList.remove('dragging');
    fromDrop(event.dataTransfer).then(openFolder, (error) => {
      setStatus(`The dropped files could not be read: ${error.message}`);
    });
  });
}

async function start() {
  wire();
  try {
    state.core = await loadCore();
  } catch (error) {
    setStatus(`The page could not start: ${error.message}`);
    return;
  }
  $('folder').disabled = false;
  setStatus('No folder chosen yet.');
}

start();
