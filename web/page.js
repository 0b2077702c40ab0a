// The page: the player picks or drops the game folder and reads the quest board of a save (what
// is due, for whom, where), the list of every quest, the map, and, folded, the report exactly as
// the program prints it. The board is drawn from the core's overview of the save (its document
// without the quests, and an index of them all); whole quests come as they are shown. Each
// panel is its own module; this one makes the page's state once, hands it to them and wires
// them together.
import { loadCore } from './api.js';
import { createBoard } from './board.js';
import { $ } from './elements.js';
import { fromDrop, fromPicker } from './files.js';
import { createFollowing } from './follow_panel.js';
import { createLastVisit } from './last_visit_panel.js';
import { createListExport } from './list_export.js';
import { createMapPanel } from './map_panel.js';
import { createQuestList } from './quest_list.js';
import { marksOf, newFilter } from './quests.js';
import { createReportPanel } from './report_panel.js';
import { createSavesPanel } from './saves_panel.js';
import { createTrip, newTrip } from './trip_panel.js';
import { createViews } from './views.js';
import { shownSave, viewNumberOf } from './selection.js';
import { folderReadText } from './words.js';

// What the page shows, shared by its panels.
function newState() {
  return {
    core: null,
    game: null,
    opening: 0, // counts the folders given, so only the last one given is shown
    folderLabel: '',
    saves: [],
    selected: -1, // index into saves; -1 runs the program without a number
    showing: 0, // counts the saves asked for, so only the last one asked for is drawn
    doc: null, // the save shown as Game.questDocument gives it, or null
    read: new Map(), // save name -> what the page has read of it: its date and texts
    marks: marksOf(null), // indexes of the quests new or changed in doc
    compareWith: '', // the name of the save the one shown is compared with, or ''
    filter: newFilter(), // what the list and the map show
    trip: newTrip(), // where the player stands, the list by place or distance, the ticks
    // Where the map looks (its box, in the map's units) and the quest it lights: what a reload
    // may keep. null while the map is not drawn.
    mapView: { box: null, lit: null },
  };
}

function setStatus(text) {
  $('folder-status').textContent = text;
}

function createPage(state) {
  const views = createViews();
  const map = createMapPanel(state, views);
  const board = createBoard(state, map.link);
  const list = createQuestList(state, {
    link: map.link,
    filtered() {
      list.show();
      map.applyFilter();
    },
    tick: (rank, on) => trip.tick(rank, on),
  });
  const trip = createTrip(state, {
    listChanged: () => list.show(),
    shownRanks: () => list.ranks(),
    mapAtOnce: () => map.drawsAtOnce(),
    showRoute: (figure) => map.showRoute(figure),
  });
  map.onPlace((slot) => trip.setFrom(slot));
  const exported = createListExport(state, () => list.ranks());
  const report = createReportPanel(state);
  const saves = createSavesPanel(state, () => showSave());
  const following = createFollowing(state, {
    status: setStatus,
    forget,
    showSaves: saves.showSaves,
    show: showSave,
    keepPlace: map.keepPlace,
    picked: (folder) => lastVisit.keepHandle(folder),
  });
  const lastVisit = createLastVisit(state, { open: openFolder, reshow: () => showSave() });

  // The game shown closed, and nothing of it kept.
  function forget() {
    if (state.game) state.game.close();
    state.game = null;
    state.doc = null;
    state.read = new Map();
    ++state.showing;
  }

  // The document of the save shown, compared with the save the player chose to compare with.
  function loadDoc() {
    const number = viewNumberOf(shownSave(state));
    const other = state.saves.find((save) => save.name === state.compareWith && !save.isFolder);
    if (!other || other === shownSave(state)) return state.game.questDocument(number);
    return state.game.questDocument(number, { compareWith: viewNumberOf(other) });
  }

  // Shows the selected save: read now, or as the following just read it (`read`).
  async function showSave(read = null) {
    const ticket = ++state.showing;
    const save = shownSave(state);
    map.reset(save);
    report.reset();
    saves.showPicked();
    $('report-section').hidden = false;
    const doc = read ? read.doc : await loadDoc();
    if (ticket !== state.showing) return;
    state.doc = doc;
    state.marks = marksOf(doc);
    for (const id of ['board', 'list-section', 'map-section']) $(id).hidden = doc === null;
    views.offer(doc !== null);
    $('no-board').hidden = doc !== null;
    if (doc === null) {
      // The program reports no save here: its own message says why, so it is opened.
      $('no-board').textContent = 'No save could be read here. The report below says why.';
      $('report-section').open = true;
    } else {
      board.show(doc, save);
      board.showChanges(doc, read !== null && read.since);
      list.showChips(doc);
      // The board is painted first; the list's rows follow in a task of their own.
      list.clear();
      await new Promise((painted) => requestAnimationFrame(() => setTimeout(painted, 0)));
      if (ticket !== state.showing) return;
      await trip.load(doc);
      if (ticket !== state.showing) return;
      await list.show();
      if (ticket !== state.showing) return;
      if (state.selected >= 0) saves.showRead(state.selected);
      const other = state.saves.findIndex((entry) => entry.name === state.compareWith);
      if (other >= 0) saves.showRead(other);
    }
    await report.show();
    // The map follows once the board is on screen.
    if (doc !== null) requestAnimationFrame(() => setTimeout(() => ticket === state.showing && map.show(doc, ticket), 0));
    // What changed since the folder's last visit, unless the save is compared already: marked
    // once every quest is read, without holding up the report or the map, drawn again with it.
    if (doc !== null && (await lastVisit.show(doc, () => ticket === state.showing))) {
      board.show(doc, save);
      await list.show();
      if (ticket === state.showing) map.show(doc, ticket);
    }
  }

  async function openFolder(picked) {
    if (!state.core) return;
    performance.mark('ridedov-folder'); // the board's time is counted from here
    following.stop();
    setStatus('Reading the folder…');
    forget();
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
    const listing = await state.game.saves();
    state.saves = listing.saves;
    state.selected = listing.saves.findIndex((save) => save.newest);
    state.compareWith = '';
    state.folderLabel = picked.label;
    setStatus(folderReadText(picked.files.length, listing.hasSavesFolder));
    saves.showSaves(true);
    views.show('board');
    await showSave();
  }

  function wire() {
    const input = $('folder');
    input.addEventListener('change', () => {
      if (input.files.length > 0) openFolder(fromPicker(input.files));
    });
    report.wire();
    map.wire();
    list.wire();
    exported.wire();
    views.wire();
    saves.wire();
    following.wire();
    lastVisit.wire();
    trip.wire();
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

  return { wire };
}

async function start() {
  const state = newState();
  createPage(state).wire();
  try {
    state.core = await loadCore();
  } catch (error) {
    setStatus(`The page could not start: ${error.message}`);
    return;
  }
  $('folder').disabled = false;
  $('follow').disabled = false;
  setStatus('No folder chosen yet.');
}

start();
