// The page's parts on a phone: one at a time (the board, the list, the map or the report),
// chosen in a bar that stays on screen, so no part lies thousands of pixels below another. A
// quest chosen in the list or on the board shows on the map with a way back to where it was
// chosen. A wider screen shows every part, the list in a region of its own (the style sheet's).
import { $ } from './elements.js';

const kNarrow = '(max-width: 599.98px)';
const kSections = { board: '#board', list: '#list-section', map: '#map-section', report: '#report-section' };

export function createViews() {
  let back = null; // the row or card the quest on the map was chosen from

  /** Whether the page shows one part at a time. */
  const narrow = () => window.matchMedia(kNarrow).matches;

  /** Shows one part; `from`, for the map, is the row or card to go back to. */
  function show(view, { from = null } = {}) {
    document.body.dataset.view = view;
    for (const b of $('views').querySelectorAll('button')) b.setAttribute('aria-pressed', String(b.dataset.view === view));
    back = view === 'map' ? from : null;
    $('map-back-line').hidden = back === null;
    if (view === 'report') $('report-section').open = true;
    if (narrow()) window.scrollTo(0, 0);
  }

  // Back to the row or card the quest was chosen from, with the focus on it.
  function goBack() {
    const to = back;
    show(to && to.closest('#next-list') ? 'board' : 'list');
    if (to && to.isConnected) {
      to.focus({ preventScroll: true });
      to.scrollIntoView({ block: 'center' });
    }
  }

  /** The bar shown while a save is. */
  function offer(hasSave) {
    $('views').hidden = !hasSave;
  }

  function wire() {
    show('board');
    for (const b of $('views').querySelectorAll('button')) b.addEventListener('click', () => show(b.dataset.view));
    $('map-back').addEventListener('click', goBack);
    // The board's links to the other parts choose them on a phone.
    for (const a of document.querySelectorAll('.jump a')) {
      a.addEventListener('click', (event) => {
        const view = Object.keys(kSections).find((k) => kSections[k] === a.getAttribute('href'));
        if (!narrow() || !view) return;
        event.preventDefault();
        show(view);
      });
    }
  }

  return { show, offer, narrow, wire };
}
