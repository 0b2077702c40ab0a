// The save the page shows, among the saves of the folder, and what its views are asked by.

/** The save chosen in state (state.saves, state.selected), or null when there is none. */
export function shownSave(state) {
  return state.selected >= 0 ? state.saves[state.selected] : null;
}

/**
 * What a save's views are asked by: '' for the newest (or no save), else its name as listed,
 * which the core takes for that very entry; its number may name another file, or none.
 */
export function viewNumberOf(save) {
  return save && !save.newest ? save.name : '';
}
