"use client";
// The settings page's external-connections tab: the user's only control of
// the calendar connection for AI assistants. It explains what is shared,
// shows whether an assistant is connected and offers the two install
// actions and the switch. It keeps no state of its own: everything comes
// from the dashboard's ExternalCalendarProvider, and without one (outside
// the dashboard) it renders nothing.
import { buttonClass } from "@/components/common/button";
import { useExternalCalendar } from "@/components/calendar-connection/provider";
import { BUNDLE_ASSET, saveConnectorFile } from "@/lib/calendar-connection/install";
import { shellSavePort } from "@/lib/calendar-connection/ports";
import { messageDialog } from "@/lib/dialogs";

const CLAUDE_DOWNLOAD = "https://claude.ai/download";
const CODEX_GUIDE = "https://developers.openai.com/codex/";

/** The state line: confirmed, waiting, or off. */
export function connectionStateText(enabled: boolean, connected: boolean): string {
  if (enabled && connected) return "외부 앱 연결 확인됨";
  if (enabled) return "외부 앱 연결을 기다리는 중";
  return "연결 꺼짐";
}

/** "연결 파일을 저장": the shell handles no downloads, so the native save dialog asks for the place. */
async function saveFile(): Promise<void> {
  const saved = await saveConnectorFile(shellSavePort);
  if (saved.error !== null) await messageDialog(saved.error, { title: "연결 파일 저장", kind: "error" });
}

const link = "font-semibold text-brand underline underline-offset-2";

export function ExternalConnectionsSection() {
  const connection = useExternalCalendar();
  if (!connection) return null;
  const { enabled, connected, busy, message, toggle, install, installCodex } = connection;

  return (
    <section
      aria-label="외부 일정 연결"
      className="flex flex-col gap-4 rounded-xl border border-line-soft bg-card p-5 break-keep"
      data-connections-settings
    >
      <h2 className="text-[15px] font-bold text-text">외부 일정 연결 · Claude / Codex</h2>
      <p className="text-[13px] text-text">
        Claude Desktop 또는 Codex에서 교회 일정을 조회하고 등록할 수 있습니다. 조회한 일정의 제목·날짜·시간·장소는 사용하는 AI 서비스로
        전달됩니다. 교인 명부·생일·헌금 내역은 제공하지 않습니다.
      </p>
      <p className="text-[13px] text-text">
        라수가 실행 중이고 연결이 켜져 있을 때만 작동합니다. 앱을 잠그거나 다시 시작하면 연결이 꺼집니다. 새 일정은 라수에서 내용을 확인한
        뒤 저장합니다.
      </p>
      <ol className="list-decimal space-y-1 pl-5 text-[13px] text-text">
        <li>사용할 앱을 설치하고 로그인한 뒤 아래 연결 버튼을 누릅니다.</li>
        <li>Claude는 설치 창에서 승인합니다. Codex는 설정 완료 안내 후 Codex를 재시작합니다. 폴더 입력은 필요 없습니다.</li>
        <li>해당 앱의 새 대화에서 “이번 주 라수 일정을 보여줘”라고 요청합니다.</li>
      </ol>
      <p className="text-[14px] font-bold text-text" role="status" data-connection-state>
        {connectionStateText(enabled, connected)}
      </p>
      <div className="flex flex-wrap gap-2">
        <button type="button" className={buttonClass("primary")} disabled={busy} onClick={install} data-connect-claude>
          Claude 연결
        </button>
        <button type="button" className={buttonClass("primary")} disabled={busy} onClick={installCodex} data-connect-codex>
          Codex 연결
        </button>
        <button type="button" className={buttonClass("primary")} disabled={busy} onClick={toggle} data-connection-switch>
          {enabled ? "연결 끄기" : "이미 설치했어요 · 연결 켜기"}
        </button>
      </div>
      <p className="text-[12px] text-text-secondary">연결 버튼을 누르면 위에 안내한 일정 정보 제공에 동의하고 연결을 켭니다.</p>
      <p className="text-[12px] text-text-secondary">
        Codex 자동 설정은 Windows에서 지원합니다. Codex 설정의 라수 연결 항목만 추가·갱신하며 다른 연결은 유지합니다.
      </p>
      <details className="rounded-lg border border-line-soft p-3 text-[13px] text-text-secondary">
        <summary className="cursor-pointer font-semibold text-text">연결이 안 되나요?</summary>
        <div className="mt-2 flex flex-col gap-2">
          <p>
            Claude Desktop을 먼저 설치해 주세요. 설치 창에서 취소했다면 ‘Claude 연결’을 다시 누르세요. 설치 후에도 대기 중이라면 Claude를
            재시작하고 확장 프로그램이 켜져 있는지 확인하세요.
          </p>
          <a href={CLAUDE_DOWNLOAD} target="_blank" rel="noreferrer" className={link}>
            Claude Desktop 다운로드
          </a>
          <p>Codex는 연결 설정 완료 후 재시작하고 새 대화를 열어 주세요. 라수의 ‘연결 켜기’도 켜져 있어야 합니다.</p>
          <a href={CODEX_GUIDE} target="_blank" rel="noreferrer" className={link}>
            Codex 다운로드 안내
          </a>
          <p>
            설치 창이 자동으로 열리지 않는 경우{" "}
            <a
              href={BUNDLE_ASSET}
              download
              className={link}
              onClick={(e) => {
                e.preventDefault();
                void saveFile();
              }}
              data-save-connector
            >
              연결 파일을 저장
            </a>
            하고 Claude 설정 → 확장 프로그램에서 설치할 수 있습니다. 경로 입력은 필요 없습니다.
          </p>
        </div>
      </details>
      <p className="text-[13px] text-text-secondary" role="status" data-connection-message>
        {message}
      </p>
      <p className="text-[12px] text-text-secondary">시간은 한국 시간 기준입니다. 이 시험 버전은 일정 수정·삭제를 지원하지 않습니다.</p>
    </section>
  );
}
