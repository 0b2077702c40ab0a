// node inline-page.mjs TEMPLATE CORE_JS MAP_STYLE_CSS OUTPUT
// Makes the one-file page: in the template (web/index.html), the stylesheet link becomes a
// <style>, the core's script tag the core itself (the WebAssembly module is embedded in it),
// and the module script the page's modules, each wrapped in a function in import order.
// The modules keep to a small form, checked here: `import { a, b } from './x.js';` and
// `export` before a top-level function, class, const or let; anything else stops the build.
// map_view.js, the map's own script, comes from src/map with route_view.js, so the page and the
// map share them.
// Each script is parsed with acorn (node-acorn, found through NODE_PATH) and goes in without its
// comments, which the page need not carry. The page's Content-Security-Policy then allows
// exactly these inline scripts, by their hashes. The stylesheet's "map palette" comment becomes
// the map's custom properties (MAP_STYLE_CSS, which the build prints from src/map/style.h) and
// the part of src/map/map_view.css between its "map sheet" comments, so the page's map and
// ridedov-map's HTML take one palette and one set of rules for it.
import { createHash } from 'node:crypto';
import { readFileSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join, basename } from 'node:path';
import { fileURLToPath } from 'node:url';

const [templatePath, corePath, mapStylePath, outputPath] = process.argv.slice(2);
if (!outputPath) {
  console.error('usage: node inline-page.mjs TEMPLATE CORE_JS MAP_STYLE_CSS OUTPUT');
  process.exit(2);
}
const sourceDir = dirname(templatePath);

function fail(message) {
  console.error(`inline-page: ${message}`);
  process.exit(1);
}

let acorn;
try {
  acorn = createRequire(import.meta.url)('acorn');
} catch {
  fail('needs acorn (apt-get install node-acorn, and NODE_PATH=/usr/share/nodejs)');
}

// The source without its comments: a comment on lines of its own goes with them, one after
// code goes to the line's end, one inside a line leaves a space.
function withoutComments(source, name, sourceType) {
  const comments = [];
  try {
    acorn.parse(source, { ecmaVersion: 'latest', sourceType, onComment: comments });
  } catch (error) {
    fail(`${name}: ${error.message}`);
  }
  const blank = (text) => /^[ \t]*$/.test(text);
  let out = '';
  let at = 0;
  for (const comment of comments) {
    const lineStart = source.lastIndexOf('\n', comment.start - 1) + 1;
    const lineEnd = source.indexOf('\n', comment.end) < 0 ? source.length : source.indexOf('\n', comment.end);
    const before = source.slice(lineStart, comment.start);
    let start = comment.start;
    let end = comment.end;
    let gap = '';
    if (blank(before) && blank(source.slice(end, lineEnd))) {
      start = lineStart;
      end = Math.min(lineEnd + 1, source.length);
    } else if (blank(source.slice(end, lineEnd))) {
      start = lineStart + before.trimEnd().length;
      end = lineEnd;
    } else {
      gap = ' ';
    }
    start = Math.max(start, at);
    out += source.slice(at, start) + gap;
    at = end;
  }
  return out + source.slice(at);
}

// Text inside <script> or <style> must not close the element early.
function inlineSafe(text, tag) {
  return text.replace(new RegExp(`</(${tag})`, 'gi'), '<\\/$1');
}

// Scripts the page shares with ridedov-map's HTML, kept where the map's code lives: plain
// scripts whose top-level functions are what a module importing them gets.
// map_view.js comes with its parts and route_view.js, whose functions it calls, in one module
// (the files its header names, which the map page runs as scripts of their own).
const mapSource = (file) => join(dirname(fileURLToPath(import.meta.url)), '..', 'src', 'map', file);
const mapViewParts = ['map_view.js', 'view_box.js', 'map_boxes.js', 'map_sizes.js', 'map_names.js',
  'map_input.js', 'quest_links.js', 'map_filters.js', 'route_view.js'];
const shared = { 'map_view.js': mapViewParts.map(mapSource) };
const functionPattern = /^function\s+([A-Za-z_$][\w$]*)/gm;

const importPattern = /^import\s*\{([^}]*)\}\s*from\s*'\.\/([\w-]+\.js)';[ \t]*$/gm;
const exportPattern = /^export\s+((?:async\s+)?function\*?|class|const|let)\s+([A-Za-z_$][\w$]*)/gm;

// Each module once, after the modules it imports.
function bundle(entry) {
  const order = [];
  const state = new Map(); // name -> 'visiting' | 'done'
  const modules = new Map();
  function visit(name) {
    if (state.get(name) === 'done') return;
    if (state.get(name) === 'visiting') fail(`import cycle through ${name}`);
    state.set(name, 'visiting');
    if (shared[name]) {
      const body = shared[name].map((file) => withoutComments(readFileSync(file, 'utf8'), name, 'script')).join('\n');
      const exports = [...body.matchAll(functionPattern)].map((m) => m[1]);
      const stray = body.match(/^\s*(import|export)\b.*$/m);
      if (stray) fail(`${name}: a shared script holds no modules' forms: ${stray[0].trim()}`);
      modules.set(name, { imports: [], exports, body });
      state.set(name, 'done');
      order.push(name);
      return;
    }
    const source = withoutComments(readFileSync(join(sourceDir, name), 'utf8'), name, 'module');
    const imports = [];
    for (const m of source.matchAll(importPattern)) {
      const names = m[1].split(',').map((s) => s.trim()).filter(Boolean);
      imports.push({ names, from: m[2] });
    }
    const exports = [...source.matchAll(exportPattern)].map((m) => m[2]);
    let body = source.replace(importPattern, '').replace(exportPattern, '$1 $2');
    const stray = body.match(/^\s*(import|export)\b.*$/m);
    if (stray) fail(`${name}: unsupported form: ${stray[0].trim()}`);
    for (const dep of imports) visit(dep.from);
    modules.set(name, { imports, exports, body });
    state.set(name, 'done');
    order.push(name);
  }
  visit(entry);
  const variable = (name) => `module_${name.replace(/\W/g, '_')}`;
  const parts = order.map((name) => {
    const { imports, exports, body } = modules.get(name);
    const bindings = imports
      .map((dep) => {
        for (const n of dep.names) {
          if (!modules.get(dep.from).exports.includes(n)) fail(`${name}: ${dep.from} has no export ${n}`);
        }
        return `const { ${dep.names.join(', ')} } = ${variable(dep.from)};\n`;
      })
      .join('');
    return `// ${name}\nconst ${variable(name)} = (() => {\n${bindings}${body}\nreturn { ${exports.join(', ')} };\n})();\n`;
  });
  return parts.join('\n');
}

let page = readFileSync(templatePath, 'utf8');
function replaceOnce(pattern, make, what) {
  const found = page.match(pattern);
  if (!found) fail(`the template has no ${what}`);
  page = page.replace(pattern, () => make(found));
}

// The map's sheet: the rules between "/* map sheet: start" and "/* map sheet: end */".
function mapSheet() {
  const css = readFileSync(join(dirname(fileURLToPath(import.meta.url)), '..', 'src', 'map', 'map_view.css'), 'utf8');
  const found = css.match(/\/\* map sheet: start[\s\S]*?\*\/\n([\s\S]*?)\/\* map sheet: end \*\//);
  if (!found) fail('map_view.css has no "map sheet" part');
  return found[1];
}

replaceOnce(/<link rel="stylesheet" href="([\w-]+\.css)">/, (m) => {
  const css = readFileSync(join(sourceDir, m[1]), 'utf8');
  const marker = '/* map palette */\n';
  if (css.split(marker).length !== 2) fail(`${m[1]} must hold ${marker.trim()} once`);
  const withMap = css.replace(marker, () => readFileSync(mapStylePath, 'utf8') + mapSheet());
  return `<style>\n${inlineSafe(withMap, 'style')}</style>`;
}, 'stylesheet link');
replaceOnce(/<script src="ridedov-core\.js"><\/script>/, () => {
  const core = readFileSync(corePath, 'utf8');
  return `<script>\n${inlineSafe(core, 'script')}\n</script>`;
}, `script tag for ${basename(corePath)}`);
replaceOnce(/<script type="module" src="([\w-]+\.js)"><\/script>/, (m) => {
  return `<script type="module">\n${inlineSafe(bundle(m[1]), 'script')}</script>`;
}, 'module script tag');

// The template's scripts are its own files ('self'); the page's are the inline ones, by hash.
const hashes = [...page.matchAll(/<script(?: type="module")?>([\s\S]*?)<\/script>/g)].map(
  (m) => `'sha256-${createHash('sha256').update(m[1], 'utf8').digest('base64')}'`,
);
if (hashes.length !== 2) fail(`expected 2 inline scripts, found ${hashes.length}`);
replaceOnce(/(<meta http-equiv="Content-Security-Policy" content="[^"]*script-src )'self'/, (m) => `${m[1]}${hashes.join(' ')}`,
  "script-src 'self' in its policy");
replaceOnce(/(<meta http-equiv="Content-Security-Policy" content="[^"]*style-src )'self' /, (m) => m[1],
  "style-src 'self' in its policy");

writeFileSync(outputPath, page);
