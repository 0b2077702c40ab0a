// The saves panel: the saves of the folder to choose from, each with what the page read of it,
// the save to compare the one shown with, and the folded picker's line naming both.
import { $, element } from './elements.js';
import { shownSave } from './selection.js';
import { pickedText, readText, saveLabel } from './words.js';

/**
 * The saves of state (state.saves, state.selected, state.compareWith, state.read). show() is
 * the page's: it shows the save chosen, compared as chosen.
 */
export function createSavesPanel(state, show) {
  /** The folded picker's line: the folder and the save shown. */
  function showPicked() {
    $('pick-current').textContent = pickedText(state.folderLabel, shownSave(state));
  }

  // "Compare with": every other save of the list.
  function showCompareChoice() {
    const select = $('compare-with');
    const none = element('option', '', 'no other save');
    none.value = '';
    const options = [none];
    state.saves.forEach((save, index) => {
      if (save.isFolder || index === state.selected) return;
      const option = element('option', '', saveLabel(save));
      option.value = save.name;
      options.push(option);
    });
    select.replaceChildren(...options);
    if (!options.some((o) => o.value === state.compareWith)) state.compareWith = '';
    select.value = state.compareWith;
  }

  /**
   * Beside a save's time, its own date and texts once the page has read them. The row is
   * kept, so a radio button moved to with the arrow keys keeps the focus.
   */
  function showRead(index) {
    const row = $('saves').children[index];
    const read = state.read.get(state.saves[index]?.name);
    const span = row?.querySelector('.read');
    if (!span || !read) return;
    span.textContent = readText(read);
  }

  function row(save, index) {
    const id = `save-${index}`;
    const div = element('div', 'save');
    const input = document.createElement('input');
    input.type = 'radio';
    input.name = 'save';
    input.id = id;
    input.value = String(index);
    input.checked = index === state.selected;
    input.addEventListener('change', () => {
      state.selected = index;
      showCompareChoice();
      show();
    });
    const label = document.createElement('label');
    label.htmlFor = id;
    label.append(element('span', 'name', save.name), ' ');
    label.append(element('span', 'time', save.isFolder ? 'a folder, not a file' : save.time));
    if (save.newest) label.append(' ', element('span', 'newest', 'newest'));
    label.append(' ', element('span', 'read'));
    div.append(input, label);
    return div;
  }

  /**
   * The saves of a folder just read. `fold`: the picker folds into a bar, and stays open while
   * there is no save.
   */
  function showSaves(fold) {
    const list = $('saves');
    list.replaceChildren();
    state.saves.forEach((save, index) => {
      list.append(row(save, index));
      showRead(index);
    });
    $('no-saves').hidden = state.saves.length > 0;
    showCompareChoice();
    $('save-list').hidden = false;
    if (fold) $('pick').open = state.saves.length === 0;
  }

  function wire() {
    // A save chosen to compare with: the bar folds, so the board and its changes come up.
    $('compare-with').addEventListener('change', () => {
      state.compareWith = $('compare-with').value;
      if (state.compareWith) $('pick').open = false;
      if (state.game) show();
    });
  }

  return { showPicked, showSaves, showRead, wire };
}
