"use client";
// The proofreading panel beside a bulletin: the Bible version choice, the
// check's status, one card per finding with its suggestions, and the note
// of where the checking data comes from. The checks run in a worker on this
// computer (use-proofreading.ts); the document is read and changed only
// through the `access` its host gives.
import { RefreshCw, X } from "lucide-react";
import { useEffect, useState } from "react";

import { BIBLE_VERSIONS, ISSUE_LABELS, PROOFREADING_NOTICE_URL, PROOFREADING_TEXT, versionExplanation } from "@/lib/bulletin/proofreading";
import type { BibleVersion } from "@/lib/bulletin/proofreading-protocol";
import type { ProofreadingAccess } from "@/lib/bulletin/text-fields";
import { IconButton } from "@/components/common/icon-button";
import { Modal } from "@/components/common/modal";

import { useProofreading } from "./use-proofreading";

const SMALL_BUTTON = "rounded-md border border-line bg-card px-2 py-1 text-xs font-semibold hover:bg-hover disabled:cursor-not-allowed disabled:opacity-40";

export function ProofreadingPanel({
  access,
  changeKey,
  disabled = false,
  onClose,
}: {
  access: ProofreadingAccess;
  changeKey: unknown;
  disabled?: boolean;
  onClose: () => void;
}) {
  const p = useProofreading(access, changeKey, disabled);
  const [noticeOpen, setNoticeOpen] = useState(false);
  const busy = p.running || p.applying || disabled;

  return (
    <aside
      aria-label="주보 문구 검사"
      data-proofreading-panel
      data-running={p.running ? "true" : "false"}
      className="flex w-full shrink-0 flex-col overflow-hidden rounded-xl border border-line bg-card break-keep lg:w-[320px]"
    >
      <div className="flex items-center justify-between border-b border-line px-3 py-2">
        <h2 className="text-sm font-bold">문구 검사</h2>
        <IconButton icon={X} label="문구 검사 닫기" onClick={onClose} />
      </div>
      <div className="flex flex-col gap-2 border-b border-line px-3 py-2 text-xs">
        <label className="font-semibold text-text-secondary" htmlFor="proofreading-version">
          우리 교회 성경 번역본
        </label>
        <select
          id="proofreading-version"
          className="w-full rounded-md border border-line px-2 py-1.5 text-sm"
          value={p.version}
          onChange={(e) => p.chooseVersion(e.target.value as BibleVersion)}
        >
          {BIBLE_VERSIONS.map((v) => (
            <option key={v.value} value={v.value}>
              {v.label}
            </option>
          ))}
        </select>
        <p className="text-text-tertiary">{versionExplanation(p.version)}</p>
        <details className="text-text-tertiary">
          <summary className="cursor-pointer font-semibold">검사 범위와 주의사항</summary>
          <p className="mt-1">{PROOFREADING_TEXT.scope}</p>
        </details>
      </div>
      <div className="flex items-center gap-2 border-b border-line px-3 py-2">
        <p role="status" className="min-w-0 flex-1 text-xs text-text-secondary" data-proofreading-status>
          {p.status}
        </p>
        <button type="button" className={`${SMALL_BUTTON} inline-flex items-center gap-1`} disabled={disabled || p.applying} onClick={p.recheck}>
          <RefreshCw size={12} className={p.running || p.lookingUp ? "animate-spin" : ""} /> 다시 검사
        </button>
      </div>
      <div className="flex min-h-0 flex-1 flex-col gap-2 overflow-y-auto p-3">
        {p.alert && (
          <p role="alert" className="rounded-md bg-danger-soft px-2 py-1.5 text-xs text-danger">
            {p.alert}
          </p>
        )}
        {!p.running && p.shown.length === 0 ? (
          <p className="text-xs text-text-tertiary">{PROOFREADING_TEXT.empty}</p>
        ) : (
          p.shown.map((issue, i) => (
            <article key={`${issue.kind}:${issue.before}:${i}`} className="rounded-lg border border-line p-2 text-xs" data-proofreading-card={issue.kind}>
              <p className="font-semibold text-brand">{ISSUE_LABELS[issue.kind]}</p>
              <p className="mt-1 text-sm font-bold" data-before>
                {issue.before}
              </p>
              <p className="mt-1 text-text-secondary">{issue.message}</p>
              <p className="mt-1 line-clamp-3 text-text-tertiary">{issue.excerpt}</p>
              <div className="mt-2 flex flex-wrap gap-1">
                {issue.suggestions.map((s) => (
                  <button key={s} type="button" className={SMALL_BUTTON} disabled={busy} onClick={() => void p.apply(issue, s)}>
                    {s} · 적용
                  </button>
                ))}
                {access.find && (
                  <button type="button" className={SMALL_BUTTON} disabled={busy} onClick={() => void p.find(issue)}>
                    위치 찾기
                  </button>
                )}
                <button type="button" className={SMALL_BUTTON} onClick={() => p.skip(issue)}>
                  이번에는 건너뛰기
                </button>
              </div>
            </article>
          ))
        )}
      </div>
      <div className="flex flex-wrap items-center justify-between gap-1 border-t border-line px-3 py-2 text-[11px] text-text-tertiary">
        <span>{PROOFREADING_TEXT.footer}</span>
        <a
          href={PROOFREADING_NOTICE_URL}
          target="_blank"
          rel="noreferrer"
          className="font-semibold text-brand underline"
          onClick={(e) => {
            // A new window for an app address opens nothing in the app: the notice shows here.
            e.preventDefault();
            setNoticeOpen(true);
          }}
        >
          {PROOFREADING_TEXT.notice}
        </a>
      </div>
      {noticeOpen && <NoticeDialog onClose={() => setNoticeOpen(false)} />}
    </aside>
  );
}

/** The notice of the checking data's sources and licences, read from the app's own files. */
function NoticeDialog({ onClose }: { onClose: () => void }) {
  const [text, setText] = useState<string | null>(null);
  const [error, setError] = useState("");
  useEffect(() => {
    let live = true;
    fetch(PROOFREADING_NOTICE_URL)
      .then((r) => (r.ok ? r.text() : Promise.reject(new Error(String(r.status)))))
      .then(
        (t) => live && setText(t),
        () => live && setError("안내문을 읽지 못했습니다."),
      );
    return () => {
      live = false;
    };
  }, []);
  return (
    <Modal title={PROOFREADING_TEXT.notice} onClose={onClose} width="max-w-[720px]" data-proofreading-notice>
      {error ? (
        <p role="alert" className="text-sm text-danger">
          {error}
        </p>
      ) : (
        <pre className="whitespace-pre-wrap break-words font-mono text-xs text-text-secondary">{text ?? "불러오는 중…"}</pre>
      )}
    </Modal>
  );
}
