// The trip: where the player stands ("I am at", kept for the folder across its saves), the
// distances and places the list groups and sorts by, and the route through the quests the list
// shows or those ticked, listed beside the map and drawn on it by the core.
import { $, element, localStore } from './elements.js';
import { placeNameOf, placeNames, wirePlaceForm } from './place_form.js';
import { shownSave, viewNumberOf } from './selection.js';
import { atText, plural } from './words.js';

const kKeyPrefix = 'ridedov-at:'; // then the folder's name

/** What the trip holds for the save shown. */
export function newTrip() {
  return {
    from: -1, // the slot the player stands at, or -1
    places: null, // Game.placesToGo of the save shown, from there
    grouped: false, // the list grouped by place
    ticked: new Set(), // ranks of the quests ticked for the route
    folder: '', // the folder the place was chosen in
  };
}

/**
 * The trip's controls. hooks: listChanged() draws the list again; shownRanks() gives the ranks
 * the list's filters show; mapAtOnce() whether the map would draw a route at once;
 * showRoute(ask) draws the map with the route, whose figure ask() gives (null: the map without
 * a route).
 */
export function createTrip(state, hooks) {
  const trip = state.trip;
  const key = () => kKeyPrefix + state.folderLabel;
  const number = () => viewNumberOf(shownSave(state));

  // The place kept for the folder, if the save shown has it.
  function kept(doc) {
    try {
      const slot = JSON.parse(localStore().getItem(key()) || 'null');
      return Number.isInteger(slot) && placeNames(doc).has(slot) ? slot : -1;
    } catch {
      return -1;
    }
  }

  function keep() {
    try {
      if (trip.from < 0) localStore().removeItem(key());
      else localStore().setItem(key(), JSON.stringify(trip.from));
    } catch {
      // kept for the page's life only
    }
  }

  function showFrom(doc) {
    const at = trip.from >= 0;
    const status = $('at-status');
    status.replaceChildren();
    if (at) {
      const clear = element('button', '', 'Clear');
      clear.type = 'button';
      clear.addEventListener('click', () => setFrom(-1));
      status.append(atText(placeNameOf(doc, trip.from)), ' ', clear);
    }
    const sort = $('sort');
    sort.querySelector('option[value="distance"]').disabled = !at;
    if (!at && sort.value === 'distance') sort.value = 'time';
    $('plan-route').disabled = !at;
  }

  // Where each quest goes, and how far, from where the player stands now: asked of the core
  // only when the list groups by place or the player stands somewhere.
  async function measure(doc) {
    const wanted = trip.from >= 0 || trip.grouped;
    const places = wanted ? await state.game.placesToGo(number(), trip.from) : null;
    if (state.doc !== doc) return false;
    trip.places = places;
    showFrom(doc);
    return true;
  }

  /** For each save shown, before its list: the place kept, and no route or ticks of another. */
  async function load(doc) {
    trip.ticked.clear();
    trip.places = null;
    showTicks();
    if (trip.folder !== state.folderLabel) trip.from = -1; // another folder's place is not this one's
    trip.folder = state.folderLabel;
    $('route-plan').hidden = true;
    if (trip.from < 0 || !placeNames(doc).has(trip.from)) trip.from = kept(doc);
    return measure(doc);
  }

  /** The player stands at the place of `slot` (-1: nowhere chosen). */
  async function setFrom(slot) {
    const doc = state.doc;
    if (!doc) return;
    trip.from = slot;
    keep();
    if (await measure(doc)) hooks.listChanged();
  }

  async function planRoute() {
    const doc = state.doc;
    if (!doc || trip.from < 0) return;
    const ticked = trip.ticked.size > 0;
    const ranks = ticked ? [...trip.ticked].sort((a, b) => a - b) : hooks.shownRanks();
    const save = number();
    const game = state.game;
    // Planned once, with its map when the map is drawn at once; else the map asks again.
    const withMap = hooks.mapAtOnce();
    const answer = await game.route(save, trip.from, ranks, ticked, withMap);
    if (!answer || state.doc !== doc) return;
    const { route, lines } = answer;
    const stops = route.stops.length;
    $('route-title').textContent = lines[0];
    $('route-stops').replaceChildren(...route.stops.map((stop, i) => {
      const li = element('li', '', lines[1 + i]);
      li.dataset.stop = String(i + 1);
      li.dataset.slot = String(stop.place);
      li.tabIndex = 0;
      return li;
    }));
    $('route-notes').textContent = lines.slice(1 + stops).join('\n');
    $('route-plan').hidden = false;
    const from = trip.from;
    const figure = withMap ? () => Promise.resolve(answer.figure) : () => game.route(save, from, ranks, ticked, true).then((a) => a && a.figure);
    hooks.showRoute(stops > 0 ? figure : null);
  }

  function clearRoute() {
    $('route-plan').hidden = true;
    $('route-stops').replaceChildren();
    hooks.showRoute(null);
  }

  // The route's button says whether it goes through the quests ticked.
  function showTicks() {
    const n = trip.ticked.size;
    $('plan-route').textContent = n > 0 ? `Plan a route through the ${plural(n, 'quest', 'quests')} ticked` : 'Plan a route';
  }

  /** A quest ticked for the route, or not. */
  function tick(rank, on) {
    if (on) trip.ticked.add(rank);
    else trip.ticked.delete(rank);
    showTicks();
  }

  function wire() {
    wirePlaceForm(state, 'at-form', 'at-status', setFrom);
    $('group-places').addEventListener('change', async () => {
      trip.grouped = $('group-places').checked;
      if (state.doc && (await measure(state.doc))) hooks.listChanged();
    });
    $('plan-route').addEventListener('click', planRoute);
    $('route-clear').addEventListener('click', clearRoute);
    // Forgetting the folder forgets where the player stood in it too.
    $('visit-forget').addEventListener('click', () => {
      try {
        localStore().removeItem(key());
      } catch {
        // nothing was kept
      }
    });
  }

  return { load, setFrom, tick, wire };
}
