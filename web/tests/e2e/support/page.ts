// What the end-to-end files do to the app's page besides clicking: set a
// controlled field, hold the print call, answer the native dialogs WebDriver
// cannot see, and record the page's alerts. The stand-ins live in the page
// until it is loaded again.
import type { Browser } from "./app";

/** Sets a controlled input's or select's value the way React notices it. */
export async function setField(browser: Browser, selector: string, value: string): Promise<void> {
  await browser.execute(
    (sel: string, v: string) => {
      const el = document.querySelector(sel) as HTMLInputElement | HTMLSelectElement;
      const proto = el instanceof HTMLSelectElement ? HTMLSelectElement.prototype : HTMLInputElement.prototype;
      Object.getOwnPropertyDescriptor(proto, "value")!.set!.call(el, v);
      el.dispatchEvent(new Event(el instanceof HTMLSelectElement ? "change" : "input", { bubbles: true }));
    },
    selector,
    value,
  );
}

/**
 * Holds the page's next print: the document the page hands to the shell
 * (print_document) is kept for the test (`__heldPrint`, read it with
 * heldPrint), with the page's time of the hand-over (`__heldAt`, for the
 * benchmarks), and answered "printed" without being printed.
 */
export async function holdPrint(browser: Browser): Promise<void> {
  await browser.execute(() => {
    const w = window as unknown as {
      __RASU_INTERNALS__: { invoke: (c: string, a?: Record<string, unknown>) => Promise<unknown> };
      __heldPrint?: string;
      __heldAt?: number;
    };
    const internals = w.__RASU_INTERNALS__;
    const through = internals.invoke;
    delete w.__heldPrint;
    delete w.__heldAt;
    internals.invoke = (cmd, args) => {
      if (cmd !== "plugin:webview|print_document") return through.call(internals, cmd, args);
      internals.invoke = through;
      w.__heldPrint = String(args?.html ?? "");
      w.__heldAt = performance.now();
      return Promise.resolve("printed");
    };
  });
}

/** The held print's document (see holdPrint), once the page has handed it over. */
export async function heldPrint(browser: Browser): Promise<string> {
  await browser.waitUntil(() => browser.execute(() => typeof (window as unknown as { __heldPrint?: string }).__heldPrint === "string"), {
    timeout: 10_000,
    timeoutMsg: "the page printed nothing",
  });
  return browser.execute(() => (window as unknown as { __heldPrint: string }).__heldPrint);
}

/**
 * Records every print the page hands to the shell, which prints it (to a
 * PDF file under the tests): `printAnswers` reads how each one ended.
 */
export async function recordPrints(browser: Browser): Promise<void> {
  await browser.execute(() => {
    const w = window as unknown as {
      __RASU_INTERNALS__: { invoke: (c: string, a?: Record<string, unknown>) => Promise<unknown> };
      __printAnswers: unknown[];
    };
    const internals = w.__RASU_INTERNALS__;
    const through = internals.invoke.bind(internals);
    w.__printAnswers = [];
    internals.invoke = (cmd, args) => {
      if (cmd !== "plugin:webview|print_document") return through(cmd, args);
      return through(cmd, args).then(
        (answer) => (w.__printAnswers.push(answer), answer),
        (error: unknown) => {
          w.__printAnswers.push(`error: ${String(error)}`);
          throw error;
        },
      );
    };
  });
}

/** Waits until `count` prints have ended and answers how each did. */
export async function printAnswers(browser: Browser, count: number): Promise<unknown[]> {
  await browser.waitUntil(() => browser.execute((n: number) => (window as unknown as { __printAnswers: unknown[] }).__printAnswers.length >= n, count), {
    timeout: 60_000,
    timeoutMsg: `print ${count} did not end`,
  });
  return browser.execute(() => (window as unknown as { __printAnswers: unknown[] }).__printAnswers);
}

/**
 * Answers the native dialogs in the page's place (GTK windows WebDriver
 * cannot reach): every message and question is recorded (nativeDialogs) and
 * questions are answered yes (or as setNativeAnswer says); the save dialog,
 * when a path is given, picks that path. Other commands reach the app.
 */
export async function answerNativeDialogs(browser: Browser, options: { savePath?: string } = {}): Promise<void> {
  await browser.execute((savePath: string | null) => {
    const w = window as unknown as {
      __RASU_INTERNALS__: { invoke: (c: string, a: Record<string, unknown>) => Promise<unknown> };
      __nativeDialogs: string[];
      __nativeAnswer?: boolean;
    };
    const internals = w.__RASU_INTERNALS__;
    const original = internals.invoke.bind(internals);
    w.__nativeDialogs = [];
    internals.invoke = (cmd, args) => {
      if (cmd === "plugin:dialog|save" && savePath !== null) return Promise.resolve(savePath);
      if (cmd === "plugin:dialog|message") {
        w.__nativeDialogs.push(String(args.message));
        return Promise.resolve(args.buttons ? w.__nativeAnswer !== false : "Ok");
      }
      return original(cmd, args);
    };
  }, options.savePath ?? null);
}

/** How the stand-in answers the native questions from now on (yes by default). */
export async function setNativeAnswer(browser: Browser, yes: boolean): Promise<void> {
  await browser.execute((v: boolean) => {
    (window as unknown as { __nativeAnswer?: boolean }).__nativeAnswer = v;
  }, yes);
}

/** The texts of the native dialogs answered so far, oldest first. */
export async function nativeDialogs(browser: Browser): Promise<string[]> {
  return browser.execute(() => (window as unknown as { __nativeDialogs: string[] }).__nativeDialogs);
}

/** The page's alerts are recorded instead of shown. */
export async function recordAlerts(browser: Browser): Promise<void> {
  await browser.execute(() => {
    const w = window as unknown as { __alerts: string[] };
    w.__alerts = [];
    window.alert = (message?: unknown) => {
      w.__alerts.push(String(message));
    };
  });
}

/** The alerts recorded and not yet taken, oldest first; they stay recorded. */
export async function recordedAlerts(browser: Browser): Promise<string[]> {
  return browser.execute(() => (window as unknown as { __alerts: string[] }).__alerts);
}

/** The alerts recorded and not yet taken, oldest first; taken. */
export async function takeAlerts(browser: Browser): Promise<string[]> {
  return browser.execute(() => (window as unknown as { __alerts: string[] }).__alerts.splice(0));
}

/** Waits for an alert and takes the oldest one not yet taken. */
export async function nextAlert(browser: Browser, timeout = 20_000): Promise<string> {
  let alert = "";
  await browser.waitUntil(
    async () => {
      alert = await browser.execute(() => (window as unknown as { __alerts: string[] }).__alerts.shift() ?? "");
      return alert !== "";
    },
    { timeout, timeoutMsg: "no alert shown" },
  );
  return alert;
}

/** A date as YYYY-MM-DD in the local time zone (the app's calendar day). */
export function localIso(d: Date): string {
  return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, "0")}-${String(d.getDate()).padStart(2, "0")}`;
}
