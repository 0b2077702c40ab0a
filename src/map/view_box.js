// The box of the map shown, for the map's script (map_view.js), which comes with this file.

// The box of the map shown in svg, by a scale and a shift of its view group, view: the first
// view fills the SVG's box (the frame laid out, view's data-view, widened to the box's
// proportions when the map is drawn without its legend), and the box shown stays within the
// zooms allowed and its middle over the map drawn (data-full). changed(box) hears each box
// set. Returns
//   box(), first()  the box shown and the first view, { x, y, w, h } in the map's units
//   set(b)          shows box b, as near as the bounds allow
//   fill(laid)      the first view for the SVG's box now, the box shown keeping its middle and
//                   zoom; laid is the SVG's box as the browser first laid it out, when known
//   laidOut(width)  the picture's width inside the SVG's border, in px, as laid out
//   pixels()        screen pixels per map unit now
//   toMap(clientX, clientY)  the point of the map under a point of the screen
//   zoom(factor, at)  a zoom about a point of the map (the middle without one)
//   pan(dx, dy), fit()  a move by so many map units; the first view again
//   bring(b)        moves the map, as little as it can, so that b ({ x0, y0, x1, y1 }) is in view
function ridedovViewBox(svg, view, changed) {
  'use strict';
  const [fx, fy, fw, fh] = ridedovNumbers(view.getAttribute('data-view'));
  // The frame laid out, and the first view: the frame widened to the proportions of the SVG's box.
  const frame = { x: fx, y: fy, w: fw, h: fh };
  let first = { ...frame };
  const fullWords = ridedovNumbers(view.getAttribute('data-full'));
  const full = fullWords.length === 4 ? { x: fullWords[0], y: fullWords[1], w: fullWords[2], h: fullWords[3] } : frame;
  let box = { ...first };
  let across = 0; // the picture's width inside the SVG's border, in px, as last laid out

  // A map drawn without its legend is the frame alone: its picture can take any proportions,
  // so that a box wider or taller than the frame shows more map, not blank strips.
  const clip = svg.querySelector('clipPath rect');
  const outerAtStart = ridedovNumbers(svg.getAttribute('viewBox'));
  const bare = outerAtStart.length === 4 && [fx, fy, fw, fh].every((v, i) => Math.abs(v - outerAtStart[i]) < 0.05);
  // The SVG's own box, and the clip of its picture, set to b.
  function frameAs(b) {
    svg.setAttribute('viewBox', `${b.x} ${b.y} ${b.w} ${b.h}`);
    svg.setAttribute('width', String(b.w));
    svg.setAttribute('height', String(b.h));
    if (clip) {
      clip.setAttribute('x', String(b.x));
      clip.setAttribute('y', String(b.y));
      clip.setAttribute('width', String(b.w));
      clip.setAttribute('height', String(b.h));
    }
  }
  // The first view for the box the page gives the SVG now; the box shown keeps its middle and zoom.
  // Before the first layout is known, a box the page chose keeps its width too.
  function fill(laid) {
    if (!bare) return;
    const chosen = laid && (box.w !== first.w || box.x !== first.x || box.y !== first.y);
    if (!laid) frameAs(frame);
    const rect = laid || svg.getBoundingClientRect();
    let next = { ...frame };
    if (rect.width > 0 && rect.height > 0) {
      const a = rect.width / rect.height;
      const a0 = frame.w / frame.h;
      if (a > a0 * 1.002) next = { ...frame, x: frame.x - (frame.h * a - frame.w) / 2, w: frame.h * a };
      else if (a < a0 / 1.002) next = { ...frame, y: frame.y - (frame.w / a - frame.h) / 2, h: frame.w / a };
    }
    frameAs(next);
    const zoomed = chosen ? box.w / next.w : box.w / first.w;
    const cx = box.x + box.w / 2;
    const cy = box.y + box.h / 2;
    first = next;
    box = { x: cx - (first.w * zoomed) / 2, y: cy - (first.h * zoomed) / 2, w: first.w * zoomed, h: first.h * zoomed };
  }
  const kMost = 16; // the nearest zoom, against the first view
  const widest = () => Math.max(full.w, (full.h * first.w) / first.h, first.w) * 1.1;
  // Box b within the zooms allowed, its middle over the map drawn, in the first view's proportions.
  function clampBox(b) {
    const w = Math.min(Math.max(b.w, first.w / kMost), widest());
    const h = (w * first.h) / first.w;
    const cx = Math.min(Math.max(b.x + b.w / 2, full.x), full.x + full.w);
    const cy = Math.min(Math.max(b.y + b.h / 2, full.y), full.y + full.h);
    return { x: cx - w / 2, y: cy - h / 2, w, h };
  }
  function set(b) {
    box = clampBox(b);
    // The box shown fills the first view's place: a scale and a shift of the group.
    const k = first.w / box.w;
    view.setAttribute('transform', `matrix(${k} 0 0 ${k} ${first.x - k * box.x} ${first.y - k * box.y})`);
    view.setAttribute('data-box', `${box.x} ${box.y} ${box.w} ${box.h}`);
    changed(box);
  }
  // Screen pixels per map unit now.
  function pixels() {
    const wide = across || svg.clientWidth || svg.getBoundingClientRect().width;
    const outer = ridedovNumbers(svg.getAttribute('viewBox'));
    const width = outer.length === 4 ? outer[2] : first.w;
    return (wide / width) * (first.w / box.w) || 1;
  }
  function toMap(clientX, clientY) {
    const m = view.getScreenCTM();
    if (!m) return { x: box.x + box.w / 2, y: box.y + box.h / 2 };
    const p = new DOMPoint(clientX, clientY).matrixTransform(m.inverse());
    return { x: p.x, y: p.y };
  }
  function zoom(factor, at) {
    const p = at || { x: box.x + box.w / 2, y: box.y + box.h / 2 };
    set({ x: p.x - (p.x - box.x) / factor, y: p.y - (p.y - box.y) / factor, w: box.w / factor, h: box.h / factor });
  }
  function pan(dx, dy) {
    set({ ...box, x: box.x + dx, y: box.y + dy });
  }
  function fit() {
    set({ ...first });
  }
  // In view with a margin; the box shown grows only when b is larger than it.
  function bring(b) {
    const margin = Math.min(box.w, box.h) * 0.08;
    const [x0, y0, x1, y1] = [b.x0 - margin, b.y0 - margin, b.x1 + margin, b.y1 + margin];
    if (x0 >= box.x && x1 <= box.x + box.w && y0 >= box.y && y1 <= box.y + box.h) return;
    const w = Math.max(box.w, x1 - x0, ((y1 - y0) * first.w) / first.h);
    const h = (w * first.h) / first.w;
    set({ x: (x0 + x1) / 2 - w / 2, y: (y0 + y1) / 2 - h / 2, w, h });
  }

  return {
    box: () => box,
    first: () => first,
    set,
    fill,
    laidOut(width) {
      across = width;
    },
    pixels,
    toMap,
    zoom,
    pan,
    fit,
    bring,
  };
}
