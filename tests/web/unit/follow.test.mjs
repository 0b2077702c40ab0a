// The page's following of a folder under node, with the folder, the core and the clock stood in
// for: a save is read once it held still over two looks, nothing is shown again while nothing
// changes, a save that changes while it is read is not shown, and the save named as written is
// the right one when several were written between two looks.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { Follower } from '../../../web/follow.js';

// A game folder held in memory: its files by path ("SAVES/RXSAVE2.SAV"), each a size and a time
// the test changes as the game would.
class Folder {
  constructor(files) {
    this.name = 'Frostmere';
    this.files = new Map(Object.entries(files));
    this.onRead = null; // run with 'open' as a save is opened and 'document' as it is read
  }
  write(path, size, time) {
    this.files.set(path, { size, time });
  }
  #handle(path) {
    return {
      kind: 'file',
      getFile: async () => {
        const { size, time } = this.files.get(path);
        return { size, lastModified: time };
      },
    };
  }
  #folder(prefix) {
    const self = this;
    return {
      kind: 'directory',
      async *entries() {
        const folders = new Set();
        for (const path of self.files.keys()) {
          if (!path.startsWith(prefix)) continue;
          const rest = path.slice(prefix.length);
          const slash = rest.indexOf('/');
          if (slash < 0) yield [rest, self.#handle(path)];
          else folders.add(rest.slice(0, slash));
        }
        for (const name of folders) yield [name, self.#folder(`${prefix}${name}/`)];
      },
    };
  }
  get handle() {
    return { name: this.name, ...this.#folder('') };
  }
}

// The core: the saves are RXSAVEn.SAV; opening the game opens each save once.
function coreOver(folder) {
  return {
    savePaths: (paths) => paths.filter((p) => /RXSAVE\d+\.SAV$/i.test(p)),
    async openGame(files) {
      const saves = files.filter((f) => /RXSAVE\d+\.SAV$/i.test(f.path));
      for (const save of saves) {
        if (folder.onRead) folder.onRead('open');
        await save.open();
      }
      return {
        saves: () => ({ saves: saves.map((f) => ({ name: f.path.slice(f.path.lastIndexOf('/') + 1) })) }),
        questDocument: async (number) => {
          if (folder.onRead) folder.onRead('document');
          return { number };
        },
        close() {},
      };
    },
  };
}

// A follower of `folder` whose looks the test makes one at a time; `shows` records each save
// handed to the page as its name and the save named as written.
function follow(folder, { chosen = -1 } = {}) {
  let pending = null;
  const clock = {
    after: (ms, run) => {
      pending = run;
      return 1;
    },
    cancel: () => {
      pending = null;
    },
  };
  const shows = [];
  const statuses = [];
  const follower = new Follower(
    {
      core: () => coreOver(folder),
      shown: () => ({ game: null, number: '' }),
      choose: (saves) => (chosen >= 0 ? chosen : saves.length - 1),
      numberOf: (saves, index) => saves[index].name.match(/\d+/)[0],
      show: (read) => shows.push(`${read.saves[read.selected].name} saved=${read.saved}`),
      status: (text) => statuses.push(text),
    },
    clock,
  );
  return {
    follower,
    shows,
    statuses,
    start: () => follower.start(folder.handle),
    // One look, as the timer would make it.
    async look() {
      assert.ok(pending, 'a next look is scheduled');
      const run = pending;
      pending = null;
      await run();
    },
  };
}

test('a save written is read once it held still over two looks, and only then', async () => {
  const folder = new Folder({ 'SAVES/RXSAVE1.SAV': { size: 100, time: 1000 } });
  const f = follow(folder);
  await f.start();
  assert.deepEqual(f.shows, ['RXSAVE1.SAV saved='], 'read at once when following starts');

  folder.write('SAVES/RXSAVE1.SAV', 60, 2000); // the game begins to write it
  await f.look();
  assert.equal(f.shows.length, 1, 'not read at the first look that sees the change');
  folder.write('SAVES/RXSAVE1.SAV', 120, 2001); // still writing
  await f.look();
  assert.equal(f.shows.length, 1, 'not read while it grows');
  await f.look();
  assert.deepEqual(f.shows, ['RXSAVE1.SAV saved=', 'RXSAVE1.SAV saved=RXSAVE1.SAV'], 'read once it held still');
});

test('nothing is shown again while nothing changes', async () => {
  const folder = new Folder({ 'SAVES/RXSAVE1.SAV': { size: 100, time: 1000 }, 'TESSMERE.LST': { size: 9, time: 5 } });
  const f = follow(folder);
  await f.start();
  for (let i = 0; i < 5; i++) await f.look();
  assert.deepEqual(f.shows, ['RXSAVE1.SAV saved=']);
  folder.write('TESSMERE.LST', 9, 6); // not a save: no read
  for (let i = 0; i < 3; i++) await f.look();
  assert.equal(f.shows.length, 1);
});

test('a save that changes while it is read is not shown; the looks after read it again', async () => {
  // A change seen as the save is opened fails the read; one seen by the look after the read is
  // that look's, so one look fewer is needed to see it held still.
  for (const [stage, looks] of [['open', 2], ['document', 1]]) {
    const folder = new Folder({ 'SAVES/RXSAVE1.SAV': { size: 100, time: 1000 } });
    const f = follow(folder);
    await f.start();
    folder.write('SAVES/RXSAVE1.SAV', 120, 2000);
    await f.look();
    folder.onRead = (now) => {
      if (now !== stage) return;
      folder.onRead = null;
      folder.write('SAVES/RXSAVE1.SAV', 140, 3000); // the game saves again mid-read
    };
    await f.look();
    assert.equal(f.shows.length, 1, `${stage}: the read that saw the save change shows nothing`);
    for (let i = 1; i < looks; i++) await f.look();
    assert.equal(f.shows.length, 1, `${stage}: the new save not yet seen holding still`);
    await f.look();
    assert.deepEqual(f.shows, ['RXSAVE1.SAV saved=', 'RXSAVE1.SAV saved=RXSAVE1.SAV'], stage);
  }
});

test('two saves written between two looks: the one shown is named, else the newest', async () => {
  // chosen: the index of the save shown (RXSAVE1, 2, 3); times: when saves 2 and 3 were written.
  const cases = [
    { what: 'the newest shown', chosen: 2, times: [4000, 5000], saved: 'RXSAVE3.SAV' },
    { what: 'the older of the two shown', chosen: 1, times: [4000, 5000], saved: 'RXSAVE2.SAV' },
    { what: 'another shown, the later written named', chosen: 0, times: [4000, 5000], saved: 'RXSAVE3.SAV' },
    { what: 'another shown, the lower number written later', chosen: 0, times: [5000, 4000], saved: 'RXSAVE2.SAV' },
  ];
  for (const c of cases) {
    const folder = new Folder({
      'SAVES/RXSAVE1.SAV': { size: 100, time: 1000 },
      'SAVES/RXSAVE2.SAV': { size: 100, time: 1100 },
      'SAVES/RXSAVE3.SAV': { size: 100, time: 1200 },
    });
    const f = follow(folder, { chosen: c.chosen });
    await f.start();
    folder.write('SAVES/RXSAVE2.SAV', 130, c.times[0]);
    folder.write('SAVES/RXSAVE3.SAV', 130, c.times[1]);
    await f.look();
    await f.look();
    assert.equal(f.shows.length, 2, c.what);
    assert.match(f.shows[1], new RegExp(`saved=${c.saved}$`), c.what);
  }
});
