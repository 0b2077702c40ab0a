// A form where the player names a place of the save shown ("I am at", "Find a place"): the
// core finds it as ridedov-map's --from does (any case, with or without accents, or a slot
// number), and where the name fits none or several places, the places it might have meant are
// offered as buttons.
import { $, element } from './elements.js';
import { shownSave, viewNumberOf } from './selection.js';
import { placeChoiceText } from './words.js';

/** The shown name of each place of doc, by slot. */
export function placeNames(doc) {
  return new Map((doc ? doc.places : []).map((p) => [p.slot, p.shown_name]));
}

/** The name of the place of `slot` as the core shows it; the slot's number for one doc lacks. */
export function placeNameOf(doc, slot) {
  return placeNames(doc).get(slot) ?? String(slot);
}

/**
 * Wires the form `formId` (its one search input) and its status line `statusId`: a place
 * named and found, or chosen among those offered, goes to chosen(slot).
 */
export function wirePlaceForm(state, formId, statusId, chosen) {
  const form = $(formId);
  const input = form.querySelector('input');
  const status = $(statusId);
  form.addEventListener('submit', async (event) => {
    event.preventDefault();
    const typed = input.value.trim();
    if (!state.game || !state.doc || typed === '') return;
    const doc = state.doc;
    const answer = await state.game.findPlace(viewNumberOf(shownSave(state)), typed);
    if (!answer || state.doc !== doc) return;
    if (answer.found !== null) {
      status.replaceChildren();
      chosen(answer.found);
      return;
    }
    const offered = answer.candidates.map((slot) => {
      const name = placeNameOf(doc, slot);
      const button = element('button', 'place-choice', name);
      button.type = 'button';
      button.addEventListener('click', () => {
        status.replaceChildren();
        input.value = name;
        chosen(slot);
      });
      return button;
    });
    status.replaceChildren(placeChoiceText(typed, answer.fitting, offered.length), ...offered.flatMap((b) => [' ', b]));
    if (offered.length > 0) offered[0].focus();
  });
}
