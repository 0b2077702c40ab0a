// The map script's box helpers under node (src/map/map_boxes.js, a plain script): the rings of
// cells a marker grid tries in order, boxes filed by cells found across cells and signs, and a
// segment's crossing of a box.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';

const source = readFileSync(new URL('../../../src/map/map_boxes.js', import.meta.url), 'utf8');
const { ridedovBoxGrid, ridedovRingCell, ridedovCrosses } =
  new Function(`${source}\nreturn { ridedovBoxGrid, ridedovRingCell, ridedovCrosses };`)();

test('a ring of cells is its whole border once: the top row, the bottom row, then the sides by turns', () => {
  const ring = (r) => Array.from({ length: 8 * r }, (_, cell) => ridedovRingCell(r, cell));
  assert.deepEqual(ridedovRingCell(0, 0), [0, 0]);
  assert.deepEqual(ring(1), [[-1, -1], [0, -1], [1, -1], [-1, 1], [0, 1], [1, 1], [-1, 0], [1, 0]]);
  assert.deepEqual(ring(2).slice(10), [[-2, -1], [2, -1], [-2, 0], [2, 0], [-2, 1], [2, 1]]);
  for (const r of [1, 2, 3, 7]) {
    const cells = ring(r);
    const border = cells.filter(([k, j]) => Math.max(Math.abs(k), Math.abs(j)) === r);
    assert.equal(border.length, 8 * r, `ring ${r} stays on its border`);
    assert.equal(new Set(cells.map((c) => c.join())).size, 8 * r, `ring ${r} visits each cell once`);
  }
});

test('boxes filed by cells are found from any cell they reach, by overlap alone', () => {
  const grid = ridedovBoxGrid(10);
  const wide = { x0: -35, y0: -4, x1: 42, y1: 3, name: 'wide' };
  const small = { x0: 101, y0: 101, x1: 102, y1: 102, name: 'small' };
  grid.add(wide);
  grid.add(small);
  const cases = [
    { why: 'inside the wide box, cells from its start', b: { x0: -34, y0: -1, x1: -33, y1: 0 }, hit: true },
    { why: 'inside it, far cells', b: { x0: 40, y0: 1, x1: 41, y1: 2 }, hit: true },
    { why: 'beside it, touching its edge', b: { x0: 42, y0: 0, x1: 50, y1: 1 }, hit: false },
    { why: 'below it in the same cells', b: { x0: 0, y0: 3.5, x1: 5, y1: 9 }, hit: false },
    { why: 'over the small box from a larger one', b: { x0: 95, y0: 95, x1: 125, y1: 125 }, hit: true },
    { why: 'in the small box\'s cell but clear of it', b: { x0: 103, y0: 103, x1: 109, y1: 109 }, hit: false },
  ];
  for (const { why, b, hit } of cases) assert.equal(grid.hits(b), hit, why);
  const big = { x0: -100, y0: -100, x1: 200, y1: 200 };
  assert.equal(grid.hits(big, (o) => o.name === 'wide'), true, 'the small box still found');
  assert.equal(grid.hits(big, () => true), false, 'every box skipped');
});

test('a segment meets a box when an end is inside or it crosses an edge', () => {
  const b = { x0: 0, y0: 0, x1: 10, y1: 10 };
  const cases = [
    { why: 'through, both ends outside', s: [-5, 5, 15, 5], meets: true },
    { why: 'diagonally through the corners', s: [-1, -1, 11, 11], meets: true },
    { why: 'one end inside', s: [5, 5, 50, 60], meets: true },
    { why: 'a point inside', s: [3, 3, 3, 3], meets: true },
    { why: 'passing a corner', s: [8, -5, 15, 3], meets: false },
    { why: 'level with it, outside', s: [-5, 12, 15, 12], meets: false },
    { why: 'upright beside it', s: [11, -5, 11, 15], meets: false },
    { why: 'along its edge', s: [10, -5, 10, 15], meets: true },
    { why: 'stopping short of it', s: [-9, 5, -1, 5], meets: false },
  ];
  for (const { why, s, meets } of cases) {
    assert.equal(ridedovCrosses(...s, b), meets, why);
    assert.equal(ridedovCrosses(s[2], s[3], s[0], s[1], b), meets, `${why}, the other way`);
  }
});
