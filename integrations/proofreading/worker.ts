// The proofreading worker, served as "/integrations/proofreading/worker.js"
// (bundled by integrations/build.mjs with the Hunspell engine, hunspell-asm).
//
// It answers each request {id, text, version, ignored} with
// {id, issues, references} or {id, error}, one request after another. The
// speller (engine + ko.aff/ko.dic beside this script) loads with the first
// request, the Bible text (korrv.json beside it, with its index of verse
// texts) with the first request for "korrv"; both stay loaded for the worker's life. A load that fails is
// forgotten, so the next request tries again.
//
// A check may be answered in two steps (checkInSteps): between two words
// whose suggestions the engine has to look up, the worker looks at its
// mailbox, and once a newer request has come the older check's second
// answer is dropped (the panel only shows the newest check).
import { loadModule } from "hunspell-asm";

import { PROOF_WORKER_MESSAGES, type ProofRequest, type ProofResponse } from "../../web/lib/bulletin/proofreading-protocol";
import { checkInSteps, MAX_TEXT_LENGTH, prepareBible, rememberingSpeller, type BibleText, type Speller } from "./checks";

class DataError extends Error {
  constructor() {
    super(PROOF_WORKER_MESSAGES.dataUnreadable);
  }
}

async function fetchData(name: string): Promise<Response> {
  let response: Response;
  try {
    response = await fetch(new URL(name, self.location.href));
  } catch {
    throw new DataError();
  }
  if (!response.ok) throw new DataError();
  return response;
}

async function fetchBytes(name: string): Promise<Uint8Array> {
  const response = await fetchData(name);
  try {
    return new Uint8Array(await response.arrayBuffer());
  } catch {
    throw new DataError();
  }
}

async function loadSpeller(): Promise<Speller> {
  const [factory, aff, dic] = await Promise.all([loadModule(), fetchBytes("ko.aff"), fetchBytes("ko.dic")]);
  const affPath = factory.mountBuffer(aff, "ko.aff");
  const dicPath = factory.mountBuffer(dic, "ko.dic");
  return rememberingSpeller(factory.create(affPath, dicPath));
}

async function loadBible(): Promise<BibleText> {
  const response = await fetchData("korrv.json");
  try {
    const text = new TextDecoder("utf-8").decode(await response.arrayBuffer());
    const value: unknown = JSON.parse(text);
    if (!value || typeof value !== "object" || Array.isArray(value)) throw new Error("not an object");
    // The index of verse texts is part of loading the Bible.
    prepareBible(value as BibleText);
    return value as BibleText;
  } catch {
    throw new DataError();
  }
}

// Each resource is loaded once; a failed load is dropped so the next
// request tries again.
function once<T>(load: () => Promise<T>): () => Promise<T> {
  let pending: Promise<T> | null = null;
  return () => {
    if (!pending) {
      pending = load();
      pending.catch(() => {
        pending = null;
      });
    }
    return pending;
  };
}
const speller = once(loadSpeller);
const bible = once(loadBible);

/** Requests that came in and are not yet answered (read between two words). */
let waiting = 0;
const breath = () => new Promise<void>((resolve) => setTimeout(resolve, 0));

async function check(data: Partial<ProofRequest>, post: (response: ProofResponse) => void): Promise<void> {
  const id = Number(data?.id);
  try {
    const text = data?.text;
    if (typeof text !== "string" || text.length > MAX_TEXT_LENGTH) throw new Error(PROOF_WORKER_MESSAGES.tooLong);
    const ignored = Array.isArray(data.ignored) ? data.ignored.filter((s): s is string => typeof s === "string") : [];
    const spell = await speller();
    const verses = data.version === "korrv" ? await bible() : null;
    await checkInSteps({ text, ignored }, spell, verses, {
      post: (answer) => post({ id, ...answer }),
      goOn: async () => {
        await breath();
        return waiting === 0;
      },
    });
  } catch (e) {
    post({ id, error: e instanceof Error ? e.message : String(e) });
  }
}

// One request at a time, in the order they came.
let queue: Promise<void> = Promise.resolve();
self.addEventListener("message", (event: MessageEvent) => {
  waiting++;
  queue = queue.then(async () => {
    waiting--;
    await check(event.data, (response) => self.postMessage(response));
  });
});
