// The map panel: the save's map drawn from the core's SVG and made live by the map's own script
// (ridedov-map's, in map_view.js), which zooms, pans and lights the quests. The page follows
// what the script lights through its events, links the list's rows and the board's cards with
// the quests through the script's own linking, and filters the map through its filter.
import { $, download, element } from './elements.js';
import { ridedovLinkRow, ridedovMapView } from './map_view.js';
import { matcher } from './quests.js';
import { shownSave, viewNumberOf } from './selection.js';
import { placeNameOf, wirePlaceForm } from './place_form.js';
import { drawMapText, foundText, mapFileName, offMapText, panelText } from './words.js';

// A legend line's sample: the small SVG the core drew in the map's shapes, which the map's
// sheet colours.
function legendSample(markup) {
  const picture = new DOMParser().parseFromString(markup, 'image/svg+xml').documentElement;
  return document.importNode(picture, true);
}

// A map of more markers than this waits for the player to ask: a save can hold tens of
// thousands of quests, which take seconds to draw.
const kMarkersAtOnce = 2000;

// The script zooms about a point; the point that turns the box shown into b, found from both.
function lookAt(api, b) {
  for (let tries = 0; tries < 2; ++tries) {
    const c = api.view();
    const k = c.w / b.w;
    if (Math.abs(k - 1) > 1e-9) {
      api.zoom(k, { x: (b.x - c.x / k) / (1 - 1 / k), y: (b.y - c.y / k) / (1 - 1 / k) });
      return;
    }
    if (Math.abs(c.x - b.x) < 1e-9 && Math.abs(c.y - b.y) < 1e-9) return;
    api.zoom(2); // the same size elsewhere: through another size
  }
}

/**
 * The map of state.doc, for the game and save of state. state.mapView is where the map looks
 * and the quest it lights ({ box, lit }): what a reload may keep, `pending` while it waits for
 * the map to be drawn again.
 */
export function createMapPanel(state, views) {
  let figureOf = null; // the core's map of the save shown, once asked for: { svg, legend }
  let routeAsk = null; // asks for the map with the route the player planned, or null
  let routeFigure = null; // what it gave, once asked
  let markers = 0; // how many markers the map of the save shown draws
  let found = null; // the slot of the place found or clicked on the map, or null
  let placeChosen = () => {}; // hears "I am here" for the place found
  let fileName = '';
  let live = null; // the map's script on the map shown: { svg, api }, or null

  // The rank in the save shown of the quest of marker m, as the map writes it; -1 for none.
  function rankOf(m) {
    const r = Number(m) - 1;
    return state.doc && Number.isInteger(r) && r >= 0 && r < state.doc.set.count ? r : -1;
  }

  function drop() {
    if (live) live.api.remove();
    live = null;
  }

  /** No map for the save about to be shown; a place kept for it stays pending. */
  function reset(save) {
    drop();
    figureOf = null;
    routeAsk = null;
    routeFigure = null;
    found = null;
    $('find-status').replaceChildren();
    fileName = mapFileName(save);
    $('map-tools').hidden = true;
    $('find-form').hidden = true;
    $('quest-panel').hidden = true;
    showLegend([]);
    if (!state.mapView.pending) state.mapView = { box: null, lit: null };
  }

  // The map without its legend, which the page words in its own type below it.
  async function figureText() {
    if (routeAsk) {
      if (routeFigure === null) routeFigure = await routeAsk();
      return routeFigure;
    }
    if (figureOf === null && state.game) figureOf = await state.game.mapFigure(viewNumberOf(shownSave(state)));
    return figureOf;
  }

  // The markers of new quests, found by the number each one shows.
  function markNew(svg) {
    if (state.marks.new.size === 0 || !state.doc) return;
    const set = state.doc.set;
    const numbers = new Set();
    for (let r = 0; r < set.count; ++r) if (state.marks.new.has(set.index[r])) numbers.add(String(r + 1));
    for (const group of svg.querySelectorAll('g.quest')) {
      if (numbers.has(group.querySelector('text')?.textContent)) group.classList.add('new');
    }
  }

  async function draw(ticket) {
    const figure = $('map');
    const shown = await figureText();
    if (ticket !== state.showing) return;
    figure.replaceChildren();
    showLegend(shown ? shown.legend : []);
    if (shown === null) return;
    // The core's SVG is parsed as an SVG document, never as HTML.
    const parsed = new DOMParser().parseFromString(shown.svg, 'image/svg+xml');
    const svg = parsed.documentElement;
    if (svg.namespaceURI !== 'http://www.w3.org/2000/svg' || svg.localName !== 'svg') {
      figure.textContent = 'The map could not be drawn.';
      return;
    }
    markNew(svg);
    const imported = document.importNode(svg, true);
    figure.append(imported);
    makeLive(imported);
  }

  // The legend's lines as the core words them: each its sample, in the map's shapes, and its
  // words, every name among them isolated so that its direction never turns the words after it.
  function showLegend(lines) {
    const list = $('map-legend');
    list.replaceChildren(...lines.map((line) => {
      const li = element('li');
      if (line.svg) li.append(legendSample(line.svg));
      const words = element('span');
      line.words.forEach((text, i) => words.append(i % 2 === 1 ? element('bdi', '', text) : text));
      li.append(words);
      return li;
    }));
    list.hidden = lines.length === 0;
  }

  function offer(count, ticket) {
    const button = element('button', '', drawMapText(count));
    button.type = 'button';
    button.id = 'draw-map';
    button.addEventListener('click', () => {
      button.disabled = true;
      button.textContent = 'Drawing the map…';
      requestAnimationFrame(() => setTimeout(() => draw(ticket), 0));
    });
    $('map').replaceChildren(button);
  }

  /** The map of doc, drawn now or, when large, once the player asks; ticket as showSave's. */
  function show(doc, ticket) {
    markers = 0;
    for (let r = 0; r < doc.set.count; ++r) if (doc.set.onMap(r)) ++markers;
    const offMap = doc.set.count - markers;
    if (markers > kMarkersAtOnce) offer(markers, ticket);
    else draw(ticket);
    const note = $('off-map');
    note.hidden = offMap === 0;
    note.textContent = offMapText(offMap);
  }

  function makeLive(svg) {
    drop();
    const wanted = state.mapView.pending ? state.mapView : null;
    // Its name is the script's: the title, and how the keys move it.
    svg.removeAttribute('aria-labelledby');
    const api = ridedovMapView(svg, null, { tools: $('map-tools'), route: $('route-stops') });
    live = { svg, api };
    state.mapView = { box: api.view(), lit: null };
    api.on('view', (box) => {
      state.mapView.box = box;
    });
    api.on('lit', (m) => {
      state.mapView.lit = m;
      showLit(m);
    });
    $('quest-panel').hidden = false;
    $('find-form').hidden = false;
    applyFilter();
    showLit(null);
    if (found !== null) markPlace(found, false);
    if (wanted) restore(wanted);
  }

  // The map draws a dot for each of the document's places, in their order: the dot of the
  // place of `slot`, and the place of a dot.
  const dots = () => (live ? [...live.svg.querySelectorAll('#places .dot')] : []);
  function dotOf(slot) {
    const at = state.doc ? state.doc.places.findIndex((p) => p.slot === slot) : -1;
    return at < 0 ? null : dots()[at] || null;
  }
  function placeOf(dot) {
    return state.doc ? state.doc.places[dots().indexOf(dot)] || null : null;
  }

  /** Whether a map with a route shown now would be drawn at once (else when asked for). */
  function drawsAtOnce() {
    return live !== null || markers <= kMarkersAtOnce;
  }

  // Marks the place of `slot` on the map, moving the map to it when `move`, and offers it as
  // where the player stands.
  function markPlace(slot, move) {
    if (live) for (const el of live.svg.querySelectorAll('.dot.found')) el.classList.remove('found');
    found = slot;
    const dot = dotOf(slot);
    const status = $('find-status');
    const name = placeNameOf(state.doc, slot);
    if (!dot) {
      status.textContent = `${name} is not on the map.`;
      return;
    }
    dot.classList.add('found');
    if (move) {
      const c = live.api.view();
      const x = Number(dot.getAttribute('cx'));
      const y = Number(dot.getAttribute('cy'));
      lookAt(live.api, { x: x - c.w / 2, y: y - c.h / 2, w: c.w, h: c.h });
    }
    const here = element('button', '', 'I am here');
    here.type = 'button';
    here.addEventListener('click', () => placeChosen(slot));
    status.replaceChildren(foundText(name), ' ', here);
  }

  /**
   * The map with the route the player planned, whose figure ask() gives as Game.route does
   * (null: the map without): drawn now when the map is, else when the player asks for it.
   */
  function showRoute(ask) {
    routeAsk = ask;
    routeFigure = null;
    if (!state.doc) return;
    if (drawsAtOnce()) draw(state.showing);
    else offer(markers, state.showing);
  }

  /** listener(slot) hears the player say they stand at a place found on the map. */
  function onPlace(listener) {
    placeChosen = listener;
  }

  // The rows and cards of quest m lit, the others not, and the quest's entry in the panel.
  function showLit(m) {
    for (const el of document.querySelectorAll('#quest-rows [data-lit], #next-list [data-lit]')) delete el.dataset.lit;
    const r = m === null ? -1 : rankOf(m);
    const quest = r < 0 ? undefined : state.doc.set.quest(r);
    if (r >= 0 && !quest) {
      // Its words once the core gave them, if it is still the quest lit.
      const doc = state.doc;
      doc.set.fetch([r]).then(() => state.doc === doc && state.mapView.lit === m && showLit(m));
    }
    $('quest-panel').textContent = panelText(state.doc, quest, quest && state.marks.changed.get(quest.index));
    if (!quest) return;
    const selector = `[data-m="${CSS.escape(m)}"]`;
    for (const el of document.querySelectorAll(`#quest-rows ${selector}, #next-list ${selector}`)) el.dataset.lit = '';
  }

  // What a row or a card does to the map: through the script while the map is live.
  const lighting = {
    light(m) {
      if (live) live.api.light(m);
      else showLit(m === null ? state.mapView.lit : m);
    },
    // A chosen quest: the map moves to it and keeps it lit, and comes into sight if it is not.
    // On a phone the map is shown in place of the list or the board, with a way back to the
    // row or card, and the focus on the quest's marker.
    choose(m) {
      if (views.narrow()) {
        const selector = `[data-m="${CSS.escape(m)}"]`;
        const active = document.activeElement;
        const from = active && active.matches(`#quest-rows ${selector}, #next-list ${selector}`)
          ? active
          : document.querySelector(`#quest-rows ${selector}, #next-list ${selector}`);
        views.show('map', { from });
        if (!live || !live.api.shows(m)) {
          lighting.light(m);
          return;
        }
        const { api, svg } = live;
        requestAnimationFrame(() => {
          if (!live || live.api !== api) return;
          api.show(m);
          const marker = svg.querySelector(`g.quest${selector}`);
          if (marker) marker.focus({ preventScroll: true });
        });
        return;
      }
      if (!live || !live.api.shows(m)) {
        lighting.light(m);
        return;
      }
      live.api.show(m);
      const r = live.svg.getBoundingClientRect();
      const seen = Math.min(r.bottom, window.innerHeight) - Math.max(r.top, 0);
      // The map with its panel, which a narrow screen shows below it.
      if (seen < Math.min(r.height, window.innerHeight) / 3) (live.svg.closest('.map-area') || live.svg).scrollIntoView({ block: 'nearest' });
    },
    clear() {
      if (live) live.api.clear();
    },
  };

  /** Links a row or a card with its quest's marker, as the map's script links its own rows. */
  function link(el, quest) {
    const m = String(quest.marker);
    el.dataset.m = m;
    if (state.mapView.lit === m) el.dataset.lit = '';
    ridedovLinkRow(el, m, lighting);
  }

  /** The list's filter on the map: what the list leaves out is not drawn. */
  function applyFilter() {
    if (!live || !state.doc) return;
    const keeps = matcher(state.filter, state.doc.set);
    live.api.setFilter((m) => {
      const r = rankOf(m);
      return r < 0 || keeps(r);
    });
  }

  // Puts the live map back where view ({ box, litKey }) says: the quest of that key lit.
  async function restore(view) {
    const api = live.api;
    if (view.box) lookAt(api, view.box);
    if (!view.litKey) return;
    const set = state.doc.set;
    const quests = await set.fetch([...Array(set.count).keys()]);
    const same = quests.find((q) => q.key === view.litKey);
    if (!same || !live || live.api !== api) return;
    const m = String(same.marker);
    if (api.shows(m)) api.show(m);
    else api.light(m);
    if (view.box) lookAt(api, view.box);
  }

  /**
   * Keeps the player's place for the next read of the save shown: where the map looks, and
   * the quest lit, found in that read as the same quest (by its key).
   */
  function keepPlace() {
    if (!live || !state.doc) return;
    const lit = state.mapView.lit;
    const old = lit === null ? undefined : state.doc.set.quest(rankOf(lit));
    state.mapView = { box: state.mapView.box, lit: null, litKey: old ? old.key : null, pending: true };
  }

  // The map's own button: the SVG of the save shown, as ridedov-map writes it.
  function wire() {
    wirePlaceForm(state, 'find-form', 'find-status', (slot) => markPlace(slot, true));
    // A click on a place's dot marks it, as a place found does.
    $('map').addEventListener('click', (event) => {
      const at = document.elementFromPoint(event.clientX, event.clientY);
      const dot = at && at.closest && at.closest('#places .dot');
      const place = dot ? placeOf(dot) : null;
      if (place) markPlace(place.slot, false);
    });
    $('download-map').addEventListener('click', async () => {
      const svg = state.game ? await state.game.mapSvg(viewNumberOf(shownSave(state))) : null;
      if (svg !== null) download(svg, fileName, 'image/svg+xml');
    });
  }

  return { reset, show, link, applyFilter, keepPlace, drawsAtOnce, showRoute, onPlace, wire };
}
