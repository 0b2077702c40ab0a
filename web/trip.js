// The trip as the list shows it: the quests by the place they send the player to, and by
// their distance from where the player stands, from the core's answer of where each quest
// goes (Game.placesToGo). Plain functions, with no page behind them.

const collator = new Intl.Collator('en', { sensitivity: 'base', numeric: true });

/**
 * The ranks in `ranks` (the list's order) by distance from the place the player stands at,
 * the nearest first: a quest's distance is its first place's (a Get quest's pick-up); those
 * whose place is off the map last; equal distances in the list's order.
 */
export function byDistance(ranks, places) {
  const span = ranks.length + 1;
  const far = 2 ** 31; // past any distance the map can hold
  const keyed = Float64Array.from(ranks, (r, i) => {
    const away = places.firstAway[r];
    return (away < 0 ? far : away) * span + i;
  });
  keyed.sort();
  return Array.from(keyed, (k) => ranks[k % span]);
}

/**
 * The quests of `ranks` (the list's order) by the place each sends the player to: a Get
 * quest under its pick-up place and again, as its second stop, under its delivery place.
 * Each group is { slot, name, away, entries: [{ rank, second }] }, its entries in the list's
 * order; the groups nearest first when the player stands somewhere (`away` is the place's
 * distance, -1 off the map, those last), else by name. `nameOf(rank, second)` names the
 * place of a quest's first or second stop.
 */
export function groupsOf(ranks, places, nameOf) {
  const bySlot = new Map();
  const add = (slot, rank, second, away) => {
    let group = bySlot.get(slot);
    if (!group) bySlot.set(slot, (group = { slot, name: nameOf(rank, second), away, entries: [] }));
    group.entries.push({ rank, second });
  };
  for (const r of ranks) {
    add(places.first[r], r, false, places.firstAway[r]);
    if (places.second[r] >= 0) add(places.second[r], r, true, places.secondAway[r]);
  }
  const groups = [...bySlot.values()];
  const far = (g) => (g.away < 0 ? Infinity : g.away);
  groups.sort((a, b) => far(a) - far(b) || collator.compare(a.name, b.name) || a.slot - b.slot);
  return groups;
}
