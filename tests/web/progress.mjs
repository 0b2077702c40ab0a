// A reporter for node's test runner, beside its own: a line as each file and each test starts,
// and one every 15 s while a test runs on, so that a long browser case never leaves the
// terminal silent. The spec reporter still tells each result when the test ends.
//
//   node --test --test-reporter=spec --test-reporter-destination=stdout \
//     --test-reporter=./progress.mjs --test-reporter-destination=stdout ...
import { relative } from 'node:path';
import { Transform } from 'node:stream';

const kBeatMs = 15_000;
const running = new Map(); // name -> { since: when it started, file: whether it is a file }
const label = (data) => (data.nesting === 0 && data.file && data.name === data.file ? relative(process.cwd(), data.file) : data.name);

const progress = new Transform({
  writableObjectMode: true,
  transform(event, _encoding, done) {
    const { type, data } = event;
    if (type === 'test:dequeue') {
      running.set(label(data), { since: Date.now(), file: data.nesting === 0 });
      this.push(`… ${label(data)}\n`);
    } else if (type === 'test:pass' || type === 'test:fail') {
      running.delete(label(data));
    }
    done();
  },
  flush(done) {
    clearInterval(beat);
    done();
  },
});

const beat = setInterval(() => {
  const now = Date.now();
  // The tests that run, or the file, while none of its tests has started (its hooks).
  const tests = [...running].filter(([, run]) => !run.file);
  for (const [name, { since }] of tests.length ? tests : [...running]) {
    const seconds = Math.round((now - since) / 1000);
    if (seconds >= kBeatMs / 1000) progress.push(`… ${name}: running for ${seconds} s\n`);
  }
}, kBeatMs);
beat.unref();

export default progress;
