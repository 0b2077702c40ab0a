// The report panel, folded under the board: the report exactly as the program prints it for the
// save shown, plain or with the full list of events, with the command it stands for, to copy
// or to download as the program's bytes.
import { $, download, element } from './elements.js';
import { shownSave } from './selection.js';
import { argumentsOf, commandText, outcomeText, reportFileName } from './words.js';

// Lines per block of the report. The blocks off screen are not laid out (content-visibility),
// so a report of a quarter of a million lines shows at once.
const kBlockLines = 200;
const kLineHeight = 1.35; // the report's line-height in style.css

function fillReport(target, text) {
  const blocks = [];
  let start = 0;
  while (start < text.length) {
    let end = start;
    let lines = 0;
    for (; lines < kBlockLines && end < text.length; ++lines) {
      const next = text.indexOf('\n', end);
      end = next < 0 ? text.length : next + 1;
    }
    const block = element('div', 'block');
    // Its height before it is first laid out: its own lines, so the page does not jump.
    block.style.containIntrinsicBlockSize = `auto ${(lines * kLineHeight).toFixed(2)}em`;
    block.textContent = text.slice(start, end);
    blocks.push(block);
    start = end;
  }
  // A report of one block is laid out whole, like any text.
  target.classList.toggle('blocks', blocks.length > 1);
  target.replaceChildren(...blocks);
}

/** The report of the game and save of state (state.game, the save shown, state.showing). */
export function createReportPanel(state) {
  let made = { key: null, text: '', status: 0 }; // the report last made, by its arguments

  const verbose = () => $('verbose').checked;
  const args = () => argumentsOf(shownSave(state), verbose());

  // The report's text, made when first needed for the save shown.
  async function report() {
    const now = args();
    const key = now.join(' ');
    if (made.key !== key) {
      const { status, text } = await state.game.reportText(now.length ? now[0] : '', now.length > 1);
      made = { key, text, status };
    }
    return made;
  }

  /** Forgets the report made, for another save or game. */
  function reset() {
    made = { key: null, text: '', status: 0 };
  }

  /** The command, and the report when its section is open; a closed one is filled when opened. */
  async function show() {
    $('command').textContent = commandText(args());
    if (!state.game || !$('report-section').open) return;
    const ticket = state.showing;
    const shown = await report();
    if (ticket !== state.showing) return;
    $('outcome').textContent = outcomeText(shown.status);
    const target = $('report');
    fillReport(target, shown.text);
    target.classList.toggle('failed', shown.status !== 0);
    $('copy-status').textContent = '';
  }

  async function copy() {
    const { text } = await report();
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

  // The stored bytes, as `ridedov N > file` writes them.
  async function save() {
    const now = args();
    const bytes = await state.game.report(now.length ? now[0] : '', now.length > 1);
    download(bytes.bytes, reportFileName(shownSave(state), verbose()), 'text/plain');
  }

  function wire() {
    $('verbose').addEventListener('change', () => {
      if (state.game) show();
    });
    $('report-section').addEventListener('toggle', () => {
      if (state.game) show();
    });
    $('copy').addEventListener('click', copy);
    $('download-report').addEventListener('click', () => {
      if (state.game) save();
    });
  }

  return { reset, show, wire };
}
