// node --import ./node-modules.mjs: the suite's npm packages live in the build folder
// (RIDEDOV_NODE_MODULES), not beside the tests; a bare import that is not found here is
// looked up there.
import { register } from 'node:module';
import { isMainThread } from 'node:worker_threads';
import { pathToFileURL } from 'node:url';

const folder = process.env.RIDEDOV_NODE_MODULES;

export async function resolve(specifier, context, nextResolve) {
  try {
    return await nextResolve(specifier, context);
  } catch (error) {
    const bare = !/^(\.|\/|[a-z]+:)/.test(specifier);
    if (!bare || !folder) throw error;
    return nextResolve(specifier, { ...context, parentURL: pathToFileURL(`${folder}/../`).href });
  }
}

if (isMainThread && folder) register(import.meta.url);
