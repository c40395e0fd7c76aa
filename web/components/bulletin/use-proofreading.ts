"use client";
// The proofreading panel's check cycle: the worker (started with the panel,
// ended with it), a check one second after the document last changed, the
// answers of the current check only, and applying, finding and skipping.
import { useCallback, useEffect, useRef, useState } from "react";

import { PROOFREADING_WORKER_URL, type BibleVersion, type ProofIssue, type ProofResponse } from "@/lib/bulletin/proofreading-protocol";
import { PROOFREADING_TEXT, doneStatus, readBibleVersion, storeBibleVersion } from "@/lib/bulletin/proofreading";
import type { ProofreadingAccess } from "@/lib/bulletin/text-fields";

/** The wait after a change before the document is read and checked. */
const CHECK_DELAY_MS = 1000;

export function useProofreading(access: ProofreadingAccess, changeKey: unknown, disabled: boolean) {
  // The panel is only ever shown in the page (never prerendered), so the stored choice is read at once.
  const [version, setVersion] = useState<BibleVersion>(readBibleVersion);
  const [skipped, setSkipped] = useState<string[]>([]);
  const [issues, setIssues] = useState<ProofIssue[]>([]);
  const [running, setRunning] = useState(false);
  const [lookingUp, setLookingUp] = useState(false);
  const [applying, setApplying] = useState(false);
  const [status, setStatus] = useState<string>(PROOFREADING_TEXT.initial);
  const [alert, setAlert] = useState("");
  const [again, setAgain] = useState(0);
  const [workerEpoch, setWorkerEpoch] = useState(0);
  const worker = useRef<Worker | null>(null);
  const current = useRef(0);
  const snapshot = useRef<{ text: string; revision: number } | null>(null);
  const corrected = useRef(false);

  // The worker lives as long as the panel (a new one after it failed).
  useEffect(() => {
    const failed = () => {
      current.current += 1;
      worker.current = null;
      setRunning(false);
      setLookingUp(false);
      setStatus(PROOFREADING_TEXT.workerFailed);
    };
    let started: Worker;
    try {
      started = new Worker(PROOFREADING_WORKER_URL);
    } catch {
      failed();
      return;
    }
    started.onmessage = (event: MessageEvent<ProofResponse>) => {
      const answer = event.data;
      if (!answer || answer.id !== current.current) return;
      setRunning(false);
      if ("error" in answer) {
        setLookingUp(false);
        setIssues([]);
        setStatus(answer.error);
        return;
      }
      setLookingUp(answer.pending === true);
      setIssues(answer.issues);
      setStatus(doneStatus(answer.issues.length, answer.references));
    };
    started.onerror = (event) => {
      event.preventDefault();
      started.terminate();
      failed();
    };
    worker.current = started;
    return () => {
      started.terminate();
      worker.current = null;
      current.current += 1;
    };
  }, [workerEpoch]);

  // A check whenever the document, the version, the skipped words or the
  // panel's state change: the newest one only.
  useEffect(() => {
    const id = ++current.current;
    snapshot.current = null;
    setIssues([]);
    setLookingUp(false);
    if (disabled || applying) {
      setRunning(false);
      return;
    }
    setRunning(true);
    setStatus(corrected.current ? PROOFREADING_TEXT.corrected : PROOFREADING_TEXT.checking);
    corrected.current = false;
    const timer = setTimeout(async () => {
      const read = await access.read();
      if (id !== current.current) return;
      if (read.error !== null) {
        setRunning(false);
        setStatus(read.error);
        return;
      }
      const target = worker.current;
      if (!target) {
        setRunning(false);
        setStatus(PROOFREADING_TEXT.workerFailed);
        return;
      }
      snapshot.current = read.data;
      target.postMessage({ id, text: read.data.text, version, ignored: skipped });
    }, CHECK_DELAY_MS);
    return () => clearTimeout(timer);
  }, [access, changeKey, version, skipped, disabled, applying, again, workerEpoch]);

  const chooseVersion = useCallback((next: BibleVersion) => {
    storeBibleVersion(next);
    setVersion(next);
  }, []);

  const recheck = useCallback(() => {
    if (!worker.current) setWorkerEpoch((n) => n + 1);
    else setAgain((n) => n + 1);
  }, []);

  const apply = useCallback(
    async (issue: ProofIssue, suggestion: string) => {
      const snap = snapshot.current;
      if (!snap || running || applying) return;
      setAlert("");
      setApplying(true);
      const res = await access.replace(issue.before, suggestion, snap.revision);
      if (res.error !== null) setAlert(res.error);
      else corrected.current = true;
      setApplying(false);
    },
    [access, running, applying],
  );

  const find = useCallback(
    async (issue: ProofIssue) => {
      const snap = snapshot.current;
      if (!snap || !access.find) return;
      const res = await access.find(issue.before, snap.revision);
      if (res.error !== null) setAlert(res.error);
    },
    [access],
  );

  const skip = useCallback((issue: ProofIssue) => setSkipped((list) => (list.includes(issue.before) ? list : [...list, issue.before])), []);

  const shown = issues.filter((i) => !skipped.includes(i.before));
  return { version, chooseVersion, shown, running, lookingUp, applying, status, alert, recheck, apply, find, skip };
}
