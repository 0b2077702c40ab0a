// The page's side of following the game folder while the game is played: the controls, the
// line that says what the following did last, and each read shown in place of what was, the
// player's choice of save and place on the map kept. The following itself is follow.js's.
import { $ } from './elements.js';
import { Follower, canFollow } from './follow.js';
import { shownSave, viewNumberOf } from './selection.js';
import { clockText, followedText } from './words.js';

/**
 * Following for the page of state. hooks: status(text) the folder's status line; forget()
 * closes the game shown; showSaves(fold) and show(read) show the saves and the save read, as
 * the page does; keepPlace(doc) keeps the map's place for the next read of the save shown;
 * picked(folder) is given each folder handle the player picks.
 */
export function createFollowing(state, hooks) {
  const line = (text) => {
    $('follow-status').textContent = text;
  };

  // The save to show after a read: the one the player chose, or the newest when they follow it.
  function choose(saves) {
    const current = shownSave(state);
    if (current && !current.newest) {
      const same = saves.findIndex((save) => save.name === current.name && !save.isFolder);
      if (same >= 0) return same;
    }
    return saves.findIndex((save) => save.newest);
  }

  // A read of the followed folder, checked: shown in place of what was.
  function showRead({ game, saves, selected, doc, saved, first, label }) {
    if (state.game && state.game !== game) state.game.close();
    state.game = game;
    state.saves = saves;
    state.selected = selected;
    state.folderLabel = label;
    state.compareWith = '';
    ++state.opening; // a folder being opened from the picker meanwhile gives way
    hooks.status(`Following “${label}”: the page looks at its saves every 2 seconds.`);
    hooks.showSaves(first);
    const shown = selected >= 0 ? saves[selected].name : 'no save';
    line(followedText({ clock: clockText(new Date()), shown, saved, first, changes: doc?.changes }));
    if (!first) hooks.keepPlace(doc);
    hooks.show({ doc, since: !first });
  }

  const follower = new Follower({
    core: () => state.core,
    shown: () => ({ game: state.game, number: viewNumberOf(shownSave(state)) }),
    choose,
    numberOf: (saves, index) => (index < 0 ? '' : viewNumberOf(saves[index])),
    show: showRead,
    status: line,
  });

  /** Stops following, if the page follows a folder. */
  function stop() {
    if (!follower.following) return;
    follower.stop();
    line('');
    $('follow-stop').hidden = true;
  }

  async function start() {
    let folder;
    try {
      folder = await window.showDirectoryPicker({ id: 'game', mode: 'read' });
    } catch (error) {
      if (error.name !== 'AbortError') line(`The folder could not be opened: ${error.message}`);
      return;
    }
    hooks.picked(folder);
    hooks.forget();
    state.saves = [];
    state.selected = -1;
    hooks.status(`Reading “${folder.name}”…`);
    $('follow-stop').hidden = false;
    await follower.start(folder);
  }

  // Where the browser cannot keep a folder open, the player picks it again after each save.
  function wire() {
    $('follow-control').hidden = !canFollow();
    $('follow-none').hidden = canFollow();
    if (!canFollow()) return;
    $('follow').addEventListener('click', start);
    $('follow-stop').addEventListener('click', stop);
  }

  return { stop, wire };
}
