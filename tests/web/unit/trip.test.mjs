// The list's trip under node: quests by distance from where the player stands and grouped by
// the place they send the player to, from the core's answer of where each quest goes.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { byDistance, groupsOf } from '../../../web/trip.js';

// Five quests by rank: a Get quest from Mühwald (slot 3) to Saltreach (100); a Return quest at
// Saltreach; one off the map (450); a Get quest fetched and delivered at Quellmoor (101); a
// hunt at Mühwald.
const places = {
  first: Int32Array.of(3, 100, 450, 101, 3),
  second: Int32Array.of(100, -1, -1, -1, -1),
  firstAway: Int32Array.of(50, 0, -1, 50, 50),
  secondAway: Int32Array.of(0, -1, -1, -1, -1),
};
const names = { 3: 'Mühwald', 100: 'Saltreach', 101: 'Quellmoor', 450: 'place 450' };
const nameOf = (rank, second) => names[second ? places.second[rank] : places.first[rank]];
const noPlace = { ...places, firstAway: places.firstAway.map(() => -1), secondAway: places.secondAway.map(() => -1) };

test('the nearest quests first, ties in the list order, those off the map last', () => {
  assert.deepEqual(byDistance([0, 1, 2, 3, 4], places), [1, 0, 3, 4, 2]);
  assert.deepEqual(byDistance([4, 3, 2, 1, 0], places), [1, 4, 3, 0, 2]);
  assert.deepEqual(byDistance([], places), []);
});

test('a Get quest is grouped at its pick-up and again at its delivery place', () => {
  const groups = groupsOf([0, 1, 2, 3, 4], places, nameOf);
  const shape = groups.map((g) => [g.name, g.away, g.entries.map((e) => (e.second ? `${e.rank}'` : `${e.rank}`))]);
  assert.deepEqual(shape, [
    ['Saltreach', 0, ["0'", '1']],
    ['Mühwald', 50, ['0', '4']],
    ['Quellmoor', 50, ['3']],
    ['place 450', -1, ['2']],
  ]);
});

test('without a place to stand at, groups go by name, the list order kept inside each', () => {
  const groups = groupsOf([4, 3, 2, 1, 0], noPlace, nameOf);
  assert.deepEqual(groups.map((g) => g.name), ['Mühwald', 'place 450', 'Quellmoor', 'Saltreach']);
  assert.deepEqual(groups[0].entries.map((e) => e.rank), [4, 0]);
  assert.deepEqual(groupsOf([2], noPlace, nameOf).map((g) => g.entries.length), [1]);
});
