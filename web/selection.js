// The save the page shows, among the saves of the folder, and the number its views are asked by.
import { argumentsOf } from './words.js';

/** The save chosen in state (state.saves, state.selected), or null when there is none. */
export function shownSave(state) {
  return state.selected >= 0 ? state.saves[state.selected] : null;
}

/** The number a save's views are asked by: its plain report's own, '' for the newest. */
export function viewNumberOf(save) {
  const args = argumentsOf(save, false);
  return args.length ? args[0] : '';
}
