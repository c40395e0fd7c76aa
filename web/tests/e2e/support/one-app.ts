// One app for several test files. The end-to-end runner (tests/e2e/run.ts)
// loads the files that import this module into one Node process, so they
// share one app life: the first file starts the app, each next file finds
// it running (an app that no longer answers is replaced first, so a file
// that broke it fails alone), and it is closed once every test of the
// process has ended. A file run alone starts and closes the app the same way.
//
// A file that shares the app sets up what it checks (its own rows, folders,
// the shell-check panel), puts back what it changes for the whole app (the
// window's size, the system opener) and asserts nothing about what the app
// holds as a whole. Files that test the start, closing, restarts or a fresh
// database start an app of their own (startApp, useApp in ./app).
import { after, before } from "node:test";

import { openShellCheck, startApp, type RunningApp } from "./app";

let shared: RunningApp | undefined;

// Registered when the first sharing file is loaded: a hook of the whole run.
after(async () => {
  const app = shared;
  shared = undefined;
  await app?.close();
});

/** True when the app's page still runs a script within 10 s. */
async function answers(app: RunningApp): Promise<boolean> {
  let timer: NodeJS.Timeout | undefined;
  try {
    return await Promise.race([
      app.browser.execute(() => true),
      new Promise<boolean>((resolve) => {
        timer = setTimeout(() => resolve(false), 10_000);
      }),
    ]);
  } catch {
    return false;
  } finally {
    clearTimeout(timer);
  }
}

/**
 * The shared app for the tests of the calling suite, ready before its first
 * test; optionally with the shell-check panel opened.
 */
export function useSharedApp(options: { shellCheck?: boolean } = {}): () => RunningApp {
  before(async () => {
    if (shared && !(await answers(shared))) {
      const broken = shared;
      shared = undefined;
      await broken.close().catch(() => {});
    }
    shared ??= await startApp();
    if (options.shellCheck) await openShellCheck(shared.browser);
  });
  return () => {
    if (!shared) throw new Error("the app did not start");
    return shared;
  };
}
