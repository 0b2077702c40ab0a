// The player's guide as plain text, for a README.txt that Notepad shows: headings underlined,
// emphasis and code marks dropped, a link as its words and its address (a section of the guide
// by its title, a document beside it by its file name), a picture by its description and file,
// a table's rows each as the first cell followed by the others under their column's heading,
// code blocks indented.
//
//   node scripts/guide-text.mjs doc/guide.md >README.txt
import { readFileSync } from 'node:fs';

// The anchor a heading gets: lower case, punctuation dropped, spaces as hyphens.
function anchorOf(title) {
  return title
    .toLowerCase()
    .replace(/[^\p{L}\p{N} _-]/gu, '')
    .replace(/ /g, '-');
}

// Inline marks: pictures, links, code, emphasis and HTML pictures, resolved to plain words.
function inline(text, sections) {
  return text
    .replace(/<img\s[^>]*>/g, (tag) => {
      const src = (tag.match(/\ssrc="([^"]*)"/) || [])[1] || '';
      const alt = (tag.match(/\salt="([^"]*)"/) || [])[1] || '';
      return `[picture: ${alt} (${src})]`;
    })
    .replace(/!\[([^\]]*)\]\(([^)]*)\)/g, (_, alt, src) => `[picture: ${alt} (${src})]`)
    .replace(/\[([^\]]+)\]\(([^)]*)\)/g, (_, words, target) => {
      if (target.startsWith('#')) {
        const title = sections.get(target.slice(1));
        if (!title) throw new Error(`no section for the link ${target}`);
        return words === title ? `"${title}"` : `${words} (see "${title}")`;
      }
      return words === target ? target : `${words} (${target})`;
    })
    .replace(/`([^`]*)`/g, '$1')
    .replace(/\*\*([^*]+)\*\*/g, '$1')
    .replace(/(^|[\s(])\*([^*\s][^*]*)\*(?=[\s.,;:)]|$)/g, '$1$2')
    .replace(/\\([\\`*_[\]()#|<>])/g, '$1');
}

// The cells of a table row, without its outer bars; a bar inside code stays.
function cells(row) {
  const out = [];
  let cell = '';
  let code = false;
  for (const c of row.trim().replace(/^\||\|$/g, '')) {
    if (c === '`') code = !code;
    if (c === '|' && !code) {
      out.push(cell.trim());
      cell = '';
    } else {
      cell += c;
    }
  }
  out.push(cell.trim());
  return out;
}

export function guideText(markdown) {
  const lines = markdown.replace(/\r\n/g, '\n').split('\n');
  const sections = new Map();
  for (const line of lines) {
    const heading = line.match(/^#{1,6} (.*)$/);
    if (heading) sections.set(anchorOf(heading[1]), inline(heading[1], new Map()));
  }
  const out = [];
  // The lines of a paragraph or list, whose marks may span a line's end, rendered together.
  let text = [];
  const flush = () => {
    if (text.length) out.push(inline(text.join('\n'), sections));
    text = [];
  };
  for (let i = 0; i < lines.length; i++) {
    const line = lines[i];
    const structural = line === '' || line.startsWith('```') || /^#{1,6} /.test(line) || line.startsWith('|');
    if (!structural) {
      text.push(line);
      continue;
    }
    flush();
    if (line.startsWith('```')) {
      for (i++; i < lines.length && !lines[i].startsWith('```'); i++) out.push(lines[i] ? `    ${lines[i]}` : '');
      continue;
    }
    const heading = line.match(/^(#{1,6}) (.*)$/);
    if (heading) {
      const title = inline(heading[2], sections);
      out.push(title);
      if (heading[1].length <= 2) out.push((heading[1].length === 1 ? '=' : '-').repeat([...title].length));
      continue;
    }
    if (line.startsWith('|') && i + 1 < lines.length && /^\|[\s|:-]+\|$/.test(lines[i + 1])) {
      const head = cells(line).map((c) => inline(c, sections));
      for (i += 2; i < lines.length && lines[i].startsWith('|'); i++) {
        const row = cells(lines[i]).map((c) => inline(c, sections));
        out.push(`- ${row[0]}`);
        for (let k = 1; k < row.length; k++) if (row[k]) out.push(`    ${head[k]}: ${row[k]}`);
      }
      i--;
      continue;
    }
    out.push(line);
  }
  flush();
  return `${out.join('\n').replace(/\n{3,}/g, '\n\n').trimEnd()}\n`;
}

if (process.argv[2]) process.stdout.write(guideText(readFileSync(process.argv[2], 'utf8')));
