// Starts the real app under WebKitWebDriver and hands back a WebDriver
// session on its window. Each start gets its own driver port and, unless a
// home is passed in (to restart on the same data), a fresh HOME and
// XDG_CONFIG_HOME in a temporary folder.
//
//   RASU_APP         the app binary (default: build/rasu of this repository)
//   RASU_WEBDRIVER   the driver (default: WebKitWebDriver on PATH)
//
// Run under an X server (xvfb-run); the display comes from DISPLAY.
import { spawn, type ChildProcess } from "node:child_process";
import {
  chmodSync,
  existsSync,
  mkdirSync,
  mkdtempSync,
  readFileSync,
  readdirSync,
  readlinkSync,
  rmSync,
  writeFileSync,
} from "node:fs";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

import { after, before } from "node:test";

import { remote } from "webdriverio";

const here = dirname(fileURLToPath(import.meta.url));
export const repoRoot = resolve(here, "../../../..");
export const appBinary = process.env.RASU_APP || join(repoRoot, "build", "rasu");
const driverBinary = process.env.RASU_WEBDRIVER || "WebKitWebDriver";

export const APP_ORIGIN = "rasu://localhost";

export type Browser = WebdriverIO.Browser;

/** A temporary user: home folder, configuration folder and opener log. */
export interface Home {
  root: string;
  home: string;
  config: string;
  /** The app's configuration folder (config + "/com.rasu.church"). */
  appConfig: string;
  /** Every address the app hands to the system opener, one a line. */
  openerLog: string;
  /** A folder first on PATH holding the stand-in "xdg-open". */
  openerDir: string;
  /** Where the shell prints documents to PDF files instead of opening the print dialog. */
  printed: string;
}

/** The app process running for `home` (found by its binary and HOME). */
export function appPid(home: Home): number {
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      if (readlinkSync(`/proc/${entry}/exe`) !== appBinary) continue;
      const env = readFileSync(`/proc/${entry}/environ`, "utf8").split("\0");
      if (env.includes(`HOME=${home.home}`)) return Number(entry);
    } catch {
      // gone meanwhile, or not ours to read
    }
  }
  throw new Error("the app process was not found");
}

export function makeHome(): Home {
  const root = mkdtempSync(join(tmpdir(), "rasu-e2e-"));
  const home = join(root, "home");
  const config = join(root, "config");
  mkdirSync(home, { recursive: true });
  mkdirSync(config, { recursive: true });
  const openerLog = join(root, "opened.log");
  // The desktop's opener is looked up on PATH: this one only notes the address.
  const opener = join(root, "bin");
  mkdirSync(opener);
  writeFileSync(join(opener, "xdg-open"), `#!/bin/sh\nprintf '%s\\n' "$1" >> '${openerLog}'\n`);
  chmodSync(join(opener, "xdg-open"), 0o755);
  const printed = join(root, "printed");
  mkdirSync(printed);
  return { root, home, config, appConfig: join(config, "com.rasu.church"), openerLog, openerDir: opener, printed };
}

export function removeHome(home: Home): void {
  rmSync(home.root, { recursive: true, force: true });
}

/** The addresses the app asked the system to open so far. */
export function openedAddresses(home: Home): string[] {
  if (!existsSync(home.openerLog)) return [];
  return readFileSync(home.openerLog, "utf8").split("\n").filter(Boolean);
}

/** The PDF files the shell printed so far ("print-1.pdf", ...), oldest first. */
export function printedFiles(home: Home): string[] {
  const number = (name: string) => Number(/\d+/.exec(name)?.[0] ?? 0);
  return readdirSync(home.printed)
    .filter((name) => name.endsWith(".pdf"))
    .sort((a, b) => number(a) - number(b))
    .map((name) => join(home.printed, name));
}

/** What WebKit needs under Xvfb, plus the temporary user's folders. */
export function appEnv(home: Home): NodeJS.ProcessEnv {
  const runtime = join(home.root, "runtime");
  mkdirSync(runtime, { recursive: true, mode: 0o700 });
  return {
    ...process.env,
    HOME: home.home,
    XDG_CONFIG_HOME: home.config,
    XDG_CACHE_HOME: join(home.root, "cache"),
    XDG_DATA_HOME: join(home.root, "data"),
    XDG_RUNTIME_DIR: runtime,
    PATH: `${home.openerDir}:${process.env.PATH ?? ""}`,
    // Documents the shell prints become PDF files here; no print dialog opens.
    RASU_PRINT_TO_PDF: home.printed,
    GDK_BACKEND: "x11",
    // No GPU under Xvfb; no accessibility bus in the test session.
    WEBKIT_DISABLE_COMPOSITING_MODE: "1",
    LIBGL_ALWAYS_SOFTWARE: "1",
    NO_AT_BRIDGE: "1",
    GTK_A11Y: "none",
  };
}

function freePort(): Promise<number> {
  return new Promise((resolvePort, reject) => {
    const server = createServer();
    server.once("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const address = server.address();
      const port = typeof address === "object" && address ? address.port : 0;
      server.close(() => resolvePort(port));
    });
  });
}

const sleep = (ms: number) => new Promise((r) => setTimeout(r, ms));

async function waitForDriver(port: number, driver: ChildProcess): Promise<void> {
  for (let i = 0; i < 200; i++) {
    if (driver.exitCode !== null) throw new Error(`${driverBinary} exited with ${driver.exitCode}`);
    try {
      const res = await fetch(`http://127.0.0.1:${port}/status`);
      if (res.ok) return;
    } catch {
      // not listening yet
    }
    await sleep(50);
  }
  throw new Error(`${driverBinary} did not start on port ${port}`);
}

function childPids(pid: number): number[] {
  try {
    const tasks = readdirSync(`/proc/${pid}/task`);
    return tasks.flatMap((t) =>
      readFileSync(`/proc/${pid}/task/${t}/children`, "utf8")
        .split(/\s+/)
        .filter(Boolean)
        .map(Number),
    );
  } catch {
    return [];
  }
}

function alive(pid: number): boolean {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
    return !/^\d+ \(.*\) Z/.test(stat);
  } catch {
    return false;
  }
}

export interface RunningApp {
  browser: Browser;
  home: Home;
  /**
   * Ends the session; the app closes its window and exits. The temporary
   * home is removed unless kept for a restart.
   */
  close(options?: { keepHome?: boolean }): Promise<void>;
}

/** Starts the app on a driver of its own. */
export async function startApp(options: { home?: Home } = {}): Promise<RunningApp> {
  if (!existsSync(appBinary)) throw new Error(`app binary not found: ${appBinary} (set RASU_APP)`);
  const home = options.home ?? makeHome();
  const port = await freePort();
  const driver = spawn(driverBinary, [`--port=${port}`, "--host=127.0.0.1"], {
    env: appEnv(home),
    stdio: ["ignore", "ignore", "pipe"],
  });
  let driverLog = "";
  driver.stderr?.on("data", (chunk: Buffer) => {
    driverLog += chunk.toString();
    if (process.env.RASU_E2E_VERBOSE) process.stderr.write(chunk);
  });
  try {
    await waitForDriver(port, driver);
  } catch (err) {
    driver.kill("SIGKILL");
    throw new Error(`${String(err)}\n${driverLog}`);
  }

  let browser: Browser;
  try {
    browser = await remote({
      hostname: "127.0.0.1",
      port,
      path: "/",
      logLevel: "warn",
      connectionRetryCount: 0,
      connectionRetryTimeout: 120_000,
      capabilities: {
        "webkitgtk:browserOptions": { binary: appBinary, args: ["--automation"] },
        "wdio:enforceWebDriverClassic": true,
      } as WebdriverIO.Capabilities,
    });
  } catch (err) {
    driver.kill("SIGKILL");
    throw new Error(`no session: ${String(err)}\n${driverLog}`);
  }

  const close = async ({ keepHome = false }: { keepHome?: boolean } = {}) => {
    const apps = childPids(driver.pid ?? 0);
    try {
      await browser.deleteSession();
    } catch {
      // the app may be gone already
    }
    // The app closes its window and exits by itself; wait for that before
    // the driver goes, so its storage is written out.
    for (let i = 0; i < 200 && apps.some(alive); i++) await sleep(50);
    const hung = apps.filter(alive);
    const exited = new Promise((r) => driver.once("exit", r));
    if (driver.exitCode === null) driver.kill("SIGTERM");
    await exited;
    for (const pid of hung) {
      try {
        process.kill(pid, "SIGKILL");
      } catch {
        // gone meanwhile
      }
    }
    if (hung.length > 0) throw new Error(`the app did not exit after its session ended\n${driverLog}`);
    if (!keepHome) removeHome(home);
  };
  return { browser, home, close };
}

/**
 * Loads a page of the app's own origin. Nothing else may be sent to the
 * driver until it returns: the web view keeps one navigation wait per page,
 * and the wait that comes before another command's script takes the place
 * of this one, which is then never answered (bench/url-nav.ts).
 */
export async function openPage(browser: Browser, path: string): Promise<void> {
  await browser.url(APP_ORIGIN + path);
}

/**
 * Waits until nothing matches `selector`. Asked inside the page in one step:
 * WebDriver's own wait finds the element and then makes a handle for it, and
 * an element removed between the two fails with "stale element" instead of
 * counting as gone.
 */
export async function waitForGone(browser: Browser, selector: string, timeout = 10_000): Promise<void> {
  await browser.waitUntil(() => browser.execute((sel: string) => document.querySelector(sel) === null, selector), {
    timeout,
    timeoutMsg: `${selector} is still shown after ${timeout} ms`,
  });
}

/**
 * Waits until `selector` is shown and no longer covered (the app lock and
 * the start's loading cover keep the frame inert).
 */
export async function waitUncovered(browser: Browser, selector: string, timeout = 30_000): Promise<void> {
  await browser.$(selector).waitForExist({ timeout });
  await browser.waitUntil(() => browser.execute((sel: string) => document.querySelector(sel)?.closest("[inert]") === null, selector), {
    timeout,
    timeoutMsg: `${selector} is still covered after ${timeout} ms`,
  });
}

/** Opens a page of the app and waits until `selector` is shown and no longer covered. */
export async function openUncovered(browser: Browser, path: string, selector: string, timeout = 30_000): Promise<void> {
  await openPage(browser, path);
  await waitUncovered(browser, selector, timeout);
}

/** The shipped page the shell-check panel is put into. */
export const SHELL_CHECK_PAGE = "/";

const shellCheckScript = readFileSync(join(here, "shell-check.js"), "utf8");

/**
 * Opens a page of the app (the home page unless told otherwise) and puts the
 * test-only shell-check panel (support/shell-check.js) into it, then waits
 * until the panel is ready. The panel is not part of the app: it lives only
 * here, in the test harness.
 *
 * The panel goes in only after React has claimed every element of the
 * server-rendered body: a panel put in before that (a loaded document is not
 * yet a hydrated one, and on a busy machine hydration comes seconds later) is
 * a node React did not render, so it renders the body anew and the panel is
 * gone. The script does nothing when the panel is in already, so it is run
 * again until the panel is there.
 */
export async function openShellCheck(browser: Browser, path: string = SHELL_CHECK_PAGE): Promise<void> {
  await openPage(browser, path);
  await browser.waitUntil(
    () =>
      browser.execute(() => {
        if (document.readyState !== "complete") return false;
        const claimed = (el: Element) => Object.keys(el).some((key) => key.startsWith("__reactFiber$"));
        // Scripts and custom elements (Next.js's route announcer) are none of React's nodes.
        const rendered = Array.from(document.body.children).filter(
          (el) => el.id !== "shell-check" && el.tagName !== "SCRIPT" && !el.tagName.includes("-"),
        );
        return claimed(document.body) && rendered.every(claimed);
      }),
    { timeout: 20_000, timeoutMsg: `${path} did not load` },
  );
  await browser.waitUntil(
    async () => {
      await browser.execute(shellCheckScript);
      return browser.execute(() => document.querySelector("#shell-check-ready[data-ready='true']") !== null);
    },
    { timeout: 20_000, interval: 200, timeoutMsg: "the shell-check panel did not get ready" },
  );
}

/**
 * The localStorage key the restart tests write through the panel. A key of no
 * meaning to the app: a real one such as the display scale ("rasu:ui:scale")
 * changes the web view's zoom at the next start as soon as the dashboard
 * gets to it, and WebKitWebDriver places its clicks as if the zoom were 100 %,
 * so a click after that lands beside its button.
 */
export const STORED_KEY = "rasu:e2e:stored";

/** Fills a field of the shell-check panel the way a user types. */
export async function fill(browser: Browser, id: string, value: string): Promise<void> {
  const el = await browser.$(`#${id}`);
  await el.clearValue();
  await el.setValue(value);
}

/** Runs a probe of the shell-check panel and waits for its outcome. */
export async function runProbe(
  browser: Browser,
  id: string,
): Promise<{ status: string; result: string; error: string }> {
  await browser.$(`#${id}-run`).click();
  const status = await browser.$(`#${id}-status`);
  await browser.waitUntil(
    async () => ["ok", "error"].includes((await status.getAttribute("data-status")) ?? ""),
    { timeout: 60_000, timeoutMsg: `probe ${id} did not finish` },
  );
  return {
    status: (await status.getAttribute("data-status")) ?? "",
    result: await browser.$(`#${id}-result`).getText(),
    error: await browser.$(`#${id}-error`).getText(),
  };
}

/**
 * One app for the tests of the calling suite: started before the first,
 * closed after the last. Optionally opens the shell-check panel first.
 */
export function useApp(options: { shellCheck?: boolean } = {}): () => RunningApp {
  let app: RunningApp | undefined;
  before(async () => {
    app = await startApp();
    if (options.shellCheck) await openShellCheck(app.browser);
  });
  after(async () => {
    await app?.close();
  });
  return () => {
    if (!app) throw new Error("the app did not start");
    return app;
  };
}
